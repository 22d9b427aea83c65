#!/usr/bin/env python3
"""Tests of the tree's checks: scripts/check-layers.py over small source trees in a temporary
folder, scripts/check-holders.py over small programs and libraries built there with c++, and
scripts/check-copyright.py over the shipped copyright file and changed copies of it."""
import contextlib
import importlib.util
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import unittest.mock

# The scripts are loaded from the source tree, which gets no compiled copies of them.
sys.dont_write_bytecode = True
SCRIPTS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), 'scripts')

# A tree whose includes and links all go down: platform folders over vbrt and late, the common
# helpers over the platform, an app library over the core, and a module loaded at its first use
# with the header its loader shares.
RIGHT_TREE = {
    'platform/CMakeLists.txt': 'add_library(sonavel_core SHARED)\nadd_subdirectory(vbrt)\n',
    'platform/vbrt/Err.h': '#pragma once\n#include <QString>\n',
    'platform/vbrt/Err.cpp': '#include "platform/vbrt/Err.h"\n',
    'platform/vbrt/CMakeLists.txt': 'sonavel_core_sources(LIBS Qt6::Core)\n',
    'platform/late/LateLibrary.h': '#pragma once\n',
    'platform/ui/Dialogs.h': '#pragma once\n#include "platform/vbrt/Err.h"\n',
    'platform/jet/Database.h': '#pragma once\n#include "platform/vbrt/Err.h"\n#include "platform/late/LateLibrary.h"\n',
    'platform/jet/CMakeLists.txt': 'sonavel_core_sources(LIBS SQLite::SQLite3 Qt6::Core LATE PkgConfig::FREEXL)\n',
    'platform/dbserver/Session.cpp': '#include "platform/jet/Database.h"\n#include "../vbrt/Err.h"\n',
    'platform/dbserver/Session.h': '#pragma once\n',
    'platform/audio/Riff.h': '#pragma once\n',
    'platform/audio/Riff.cpp': '#include "platform/ui/Dialogs.h"\n#include "platform/late/LateLibrary.h"\n',
    'platform/directory/Directory.h': '#pragma once\n#include "platform/registry/RegistryStore.h"\n',
    'platform/registry/RegistryStore.h': '#pragma once\n',
    'platform/directory/Directory.cpp': '#include "platform/jet/Database.h"\n#include "platform/ui/Dialogs.h"\n',
    'app/CMakeLists.txt': 'add_executable(sonavel sonavel.cpp)\ntarget_link_libraries(sonavel PRIVATE sonavel_main)\n',
    'app/common/GeneralFunctions.h': '#pragma once\n#include "platform/directory/Directory.h"\n',
    'app/common/GeneralFunctions.cpp': '#include "app/common/GeneralFunctions.h"\n#include "platform/jet/Database.h"\n',
    'app/database/Decks.h': '#pragma once\n',
    'app/database/Decks.cpp': '#include "app/common/GeneralFunctions.h"\n#include "platform/jet/Database.h"\n',
    'app/database/CMakeLists.txt': 'sonavel_static_library(sonavel_database LIBS vtsvcl3 vtDb1)\n',
    'app/library/PieChart.h': '#pragma once\n#include <QString>\n',
    'app/library/frmCategoryStatistics.h': '#pragma once\n#include "app/library/PieChart.h"\n',
    'app/library/frmCategoryStatistics.cpp': '#include "app/library/frmCategoryStatistics.h"\n#include "app/database/Decks.h"\n',
    'app/library/piechart/PieChartModule.cpp': '#include "app/library/PieChart.h"\n#include "platform/ui/Dialogs.h"\n',
    'app/library/CMakeLists.txt': ('sonavel_static_library(sonavel_library LIBS sonavel_database vtsvcl3)\n'
                                   'sonavel_module(sonavel_piechart FOR sonavel_library LIBS sonavel_core Qt6::Charts\n'
                                   '               SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/piechart/PieChartModule.cpp)\n'),
    'app/main/ProgramServices.cpp': '#include "app/library/PieChart.h"\n#include "app/database/Decks.h"\n',
    'tests/app/library/CMakeLists.txt': 'target_link_libraries(test_piechart PRIVATE sonavel_piechart)\n',
    'tests/support/TestMain.h': '#pragma once\n',
    'tests/platform/vbrt/ErrTest.cpp': '#include "tests/support/TestMain.h"\n#include "app/library/frmCategoryStatistics.h"\n',
}

# Each wrong-way change to the right tree, the file it changes, the file's new text and the start
# of the line the check must print (file and line, and the layers named).
WRONG_WAYS = [
    ('the runtime includes the database engine', 'platform/vbrt/Err.cpp',
     '#include "platform/vbrt/Err.h"\n#include "platform/jet/Database.h"\n',
     'platform/vbrt/Err.cpp:2: platform/vbrt includes "platform/jet/Database.h" of platform/jet'),
    ('the runtime includes the engine through a relative path', 'platform/vbrt/Err.cpp',
     '#include "../jet/Database.h"\n',
     'platform/vbrt/Err.cpp:1: platform/vbrt includes "../jet/Database.h" of platform/jet'),
    ('the dialogs include the audio engine over them', 'platform/ui/Dialogs.h',
     '#pragma once\n#include "platform/audio/Riff.h"\n',
     'platform/ui/Dialogs.h:2: platform/ui includes "platform/audio/Riff.h" of platform/audio'),
    ('the database engine includes the server store over it', 'platform/jet/Database.h',
     '#pragma once\n#include "platform/dbserver/Session.h"\n',
     'platform/jet/Database.h:2: platform/jet includes "platform/dbserver/Session.h" of platform/dbserver'),
    ('the platform includes the common helpers', 'platform/jet/Database.h',
     '#pragma once\n#include "app/common/GeneralFunctions.h"\n',
     'platform/jet/Database.h:2: platform/jet includes "app/common/GeneralFunctions.h" of app/common'),
    ('an app library includes one over it', 'app/database/Decks.cpp',
     '#include "app/library/frmCategoryStatistics.h"\n',
     'app/database/Decks.cpp:1: app/database includes "app/library/frmCategoryStatistics.h" of app/library'),
    ('a lower library includes a module\'s shared header', 'app/database/Decks.cpp',
     '#include "app/library/PieChart.h"\n',
     'app/database/Decks.cpp:1: app/database includes "app/library/PieChart.h" of sonavel_piechart'),
    ('a module includes the library that loads it', 'app/library/piechart/PieChartModule.cpp',
     '#include "app/library/PieChart.h"\n#include "app/library/frmCategoryStatistics.h"\n',
     'app/library/piechart/PieChartModule.cpp:2: sonavel_piechart includes '
     '"app/library/frmCategoryStatistics.h" of app/library'),
    ('the product includes a test\'s file', 'app/main/ProgramServices.cpp',
     '#include "tests/support/TestMain.h"\n',
     'app/main/ProgramServices.cpp:1: includes "tests/support/TestMain.h" of tests'),
    ('an app library links one over it', 'app/database/CMakeLists.txt',
     'sonavel_static_library(sonavel_database LIBS vtsvcl3)\n'
     'target_link_libraries(sonavel_database PUBLIC\n  sonavel_library)\n',
     'app/database/CMakeLists.txt:2: app/database links sonavel_library of app/library'),
    ('a platform folder links an app library', 'platform/jet/CMakeLists.txt',
     'sonavel_core_sources(LIBS Qt6::Core sonavel_database)\n',
     'platform/jet/CMakeLists.txt:1: platform/jet links sonavel_database of app/database'),
    ('a module links a library over the core', 'app/library/CMakeLists.txt',
     'sonavel_module(sonavel_piechart FOR sonavel_library LIBS sonavel_core sonavel_database)\n',
     'app/library/CMakeLists.txt:1: sonavel_piechart links sonavel_database of app/database'),
    ('the library that loads a module links it', 'app/library/CMakeLists.txt',
     'sonavel_static_library(sonavel_library LIBS sonavel_database sonavel_piechart)\n',
     'app/library/CMakeLists.txt:1: app/library links sonavel_piechart, a module loaded at its first use'),
    ('the program links a module', 'app/CMakeLists.txt',
     'target_link_libraries(sonavel PRIVATE sonavel_main sonavel_quickbrowser)\n',
     'app/CMakeLists.txt:1: app/sonavel.cpp links sonavel_quickbrowser, a module loaded at its first use'),
    ('a platform folder without a row', 'platform/newfolder/New.cpp',
     '#include "platform/vbrt/Err.h"\n',
     'platform/newfolder/New.cpp: its folder has no row in the layer table'),
]


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)


def run(args):
    return subprocess.run([sys.executable] + args, capture_output=True, text=True)


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)

    def check(self, files):
        tree = os.path.join(self.root, str(len(os.listdir(self.root))))
        write_tree(tree, files)
        return run([os.path.join(SCRIPTS, 'check-layers.py'), tree])

    def test_a_tree_whose_uses_go_down_passes(self):
        done = self.check(RIGHT_TREE)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertIn('every include and link goes down the layers', done.stdout)

    def test_each_wrong_way_include_or_link_is_refused_with_its_file_and_line(self):
        for what, rel, text, expected in WRONG_WAYS:
            with self.subTest(what):
                done = self.check({**RIGHT_TREE, rel: text})
                self.assertEqual(done.returncode, 1, done.stdout)
                lines = done.stdout.splitlines()
                self.assertEqual(len(lines), 2, done.stdout)
                self.assertTrue(lines[0].startswith(expected), done.stdout)
                self.assertIn('check-layers: 1 ', lines[1])


# A core library with a holder of internal linkage and an extern one, a second library and a
# program over them. The checks below name the holders as the script names those of the product.
CORE_SOURCE = r"""
namespace {
int& Counter()
{
    static int held = 0;
    return held;
}
} // namespace
int& Total()
{
    static int total = 0;
    return total;
}
int Next() { return ++Counter() + Total(); }
"""
PLUGIN_SOURCE = 'int Next();\nint Twice() { return 2 * Next(); }\n'
PROGRAM_SOURCE = 'int Next();\nint Twice();\nint main() { return Next() + Twice() > 100; }\n'
INTERNAL = '(anonymous namespace)::Counter()::held'
EXTERN = 'Total()'


def load_check_holders():
    found = importlib.util.spec_from_file_location('check_holders', os.path.join(SCRIPTS, 'check-holders.py'))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


class CheckHolders(unittest.TestCase):
    def setUp(self):
        self.build = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.build)
        write_tree(self.build, {'src/core.cpp': CORE_SOURCE, 'src/plugin.cpp': PLUGIN_SOURCE,
                                'src/main.cpp': PROGRAM_SOURCE})
        os.makedirs(os.path.join(self.build, 'app'))

    def compile(self, optimise, output, sources, libraries=()):
        src = [os.path.join(self.build, 'src', name) for name in sources]
        shared = ['-shared', '-fPIC'] if output.endswith('.so') else []
        links = ['-L' + os.path.join(self.build, 'app')] + ['-l' + name[3:-3] for name in libraries]
        subprocess.run([os.environ.get('CXX', 'c++'), optimise, *shared, '-o', os.path.join(self.build, output),
                        *src, *links], check=True)

    def check(self, core, other):
        module = load_check_holders()
        module.CORE_HOLDERS, module.OTHER_HOLDERS, module.OPTIONAL_HOLDERS = core, other, []
        out = io.StringIO()
        with contextlib.redirect_stdout(out), unittest.mock.patch.object(sys, 'argv', ['check-holders.py', self.build]):
            code = module.main()
        return code, out.getvalue()

    def test_holders_of_a_debug_and_an_optimised_build_are_found_once(self):
        for optimise in ('-O0', '-O2'):
            with self.subTest(optimise):
                self.compile(optimise, 'app/libcore.so', ['core.cpp'])
                self.compile(optimise, 'app/libplugin.so', ['plugin.cpp'], ['libcore.so'])
                self.compile(optimise, 'app/program', ['main.cpp'], ['libcore.so', 'libplugin.so'])
                code, out = self.check([INTERNAL, EXTERN], [])
                self.assertEqual(code, 0, out)
                self.assertIn('every holder is defined once in each of 1 programs', out)

    def test_a_holder_compiled_into_a_second_library_is_refused_in_either_build(self):
        for optimise in ('-O0', '-O2'):
            with self.subTest(optimise):
                self.compile(optimise, 'app/libcore.so', ['core.cpp'])
                self.compile(optimise, 'app/libplugin.so', ['plugin.cpp', 'core.cpp'])
                self.compile(optimise, 'app/program', ['main.cpp'], ['libcore.so', 'libplugin.so'])
                code, out = self.check([INTERNAL, EXTERN], [])
                self.assertEqual(code, 1, out)
                for holder in (INTERNAL, EXTERN):
                    self.assertIn(f'app/program: {holder} is defined 2 times (app/libcore.so, app/libplugin.so)', out)

    def test_a_core_holder_in_no_binary_and_a_listed_holder_in_no_program_are_refused(self):
        self.compile('-O2', 'app/libcore.so', ['core.cpp'])
        self.compile('-O2', 'app/libplugin.so', ['plugin.cpp'], ['libcore.so'])
        self.compile('-O2', 'app/program', ['main.cpp'], ['libcore.so', 'libplugin.so'])
        code, out = self.check([INTERNAL, 'Renamed()'], ['Gone()'])
        self.assertEqual(code, 1, out)
        self.assertIn('app/program: Renamed() is defined 0 times', out)
        self.assertIn(f'Gone() is in no program of {self.build}', out)
        self.assertNotIn(INTERNAL, out)


def function_of(name, lines):
    """A C++ function of the given number of lines, first to last."""
    body = ''.join(f'    value += {i};\n' for i in range(lines - 5))
    return f'int {name}()\n{{\n    int value = 0;\n{body}    return value;\n}}\n'


class CheckFunctions(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        subprocess.run(['git', 'init', '-q', self.root], check=True)

    def check(self, files):
        write_tree(self.root, files)
        return run([os.path.join(SCRIPTS, 'check-functions.py'), self.root])

    def test_a_function_of_150_lines_passes_and_one_of_151_is_named(self):
        done = self.check({'app/common/Short.cpp': function_of('shortEnough', 150),
                           'tests/app/Long.cpp': function_of('testsAreNotChecked', 400)})
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        done = self.check({'platform/vbrt/Long.cpp': function_of('tooLong', 151)})
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertIn('platform/vbrt/Long.cpp:1: tooLong is 151 lines (at most 150)', done.stdout)
        self.assertNotIn('shortEnough', done.stdout)


# The test macros of a program's two sources, and each isolate filter with the cases its shards
# keep: a disabled case never counts, nor does one the filter isolates (a parameterised macro
# counts once, and a pattern of its instances' names leaves it counted).
SHARD_SOURCES = {
    'First.cpp': ('TEST(RecorderDeviceLoss, ALostDevice)\n{\n}\nTEST_F(RecorderDeviceLoss, BackAgain)\n'
                  'TEST(Other, Plays)\nTEST(ServerRace, DISABLED_Racer)\n  TEST(Indented, NotAMacroLine)\n'),
    'Second.cpp': 'TEST_P(Windows, Open)\nTEST( Work , book )\nTEST(A_B, y)\n',
}
SHARD_FILTERS = [
    ('', 6),
    ('RecorderDeviceLoss.*', 4),
    ('RecorderDeviceLoss.*:Other.Plays:Windows.Open:Work.book:A_B.y', 0),
    ('*/frmQuickBrowser', 6),
    ('Work.b??k', 5),
    ('A.B.y', 6),
    ('-Other.*', 1),
    ('*-RecorderDeviceLoss.ALostDevice', 1),
]


class ShardCases(unittest.TestCase):
    def test_the_shards_count_the_cases_the_isolate_filter_leaves(self):
        root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, root)
        write_tree(root, SHARD_SOURCES)
        sources = ' '.join(os.path.join(root, name) for name in sorted(SHARD_SOURCES))
        module = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'ShardCases.cmake')
        for isolate, kept in SHARD_FILTERS:
            with self.subTest(isolate=isolate):
                script = os.path.join(root, 'count.cmake')
                with open(script, 'w', encoding='utf-8') as out:
                    out.write('cmake_policy(VERSION 3.25)\ninclude(%s)\n'
                              'sonavel_shard_cases(cases [==[%s]==] %s)\nmessage("cases=${cases}")\n'
                              % (module, isolate, sources))
                done = subprocess.run(['cmake', '-P', script], capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertIn('cases=%d' % kept, done.stderr)


@unittest.skipUnless(shutil.which('clang-tidy-14') and shutil.which('clang++-14'), 'clang-tidy 14 is not installed')
class CheckSourcesCache(unittest.TestCase):
    """The checkers' clean results are kept outside the checkout, by paths relative to it: a second
    checkout at another path starts warm, and a result stands only while what it read is the same."""

    SOURCES = {'platform/vbrt/Sum.h': '#pragma once\nint sum(int a, int b);\n',
               'platform/vbrt/Sum.cpp': '#include "platform/vbrt/Sum.h"\nint sum(int a, int b) { return a + b; }\n'}

    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        self.cache = os.path.join(self.root, 'cache')

    def checkout(self, name):
        tree = os.path.join(self.root, name, 'sonavel')
        write_tree(tree, self.SOURCES)
        os.makedirs(os.path.join(tree, 'scripts'))
        shutil.copy(os.path.join(SCRIPTS, 'check-sources.py'), os.path.join(tree, 'scripts'))
        shutil.copy(os.path.join(os.path.dirname(SCRIPTS), '.clang-tidy'), tree)
        build = os.path.join(tree, 'build', 'fuzz')
        source = os.path.join(tree, 'platform', 'vbrt', 'Sum.cpp')
        write_tree(build, {'compile_commands.json': json.dumps([{
            'directory': build, 'file': source,
            'arguments': ['clang++-14', '-std=c++20', f'-I{tree}', '-c', source, '-o', 'Sum.o']}])})
        return tree

    def check(self, tree):
        done = subprocess.run([sys.executable, os.path.join(tree, 'scripts', 'check-sources.py'), 'clang-tidy',
                               '--jobs', '1'], capture_output=True, text=True, cwd=tree,
                              env=dict(os.environ, SONAVEL_CACHE_DIR=self.cache))
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        return done.stdout

    def test_a_second_checkout_at_another_path_reuses_the_results_until_a_file_read_changes(self):
        self.assertIn('(1 checked, 0 unchanged', self.check(self.checkout('first')))
        second = self.checkout('second')
        self.assertIn('(0 checked, 1 unchanged', self.check(second))
        self.assertFalse(os.path.exists(os.path.join(second, 'build', 'fuzz', 'check-cache')))
        with open(os.path.join(second, 'platform', 'vbrt', 'Sum.h'), 'a') as f:
            f.write('int difference(int a, int b);\n')
        self.assertIn('(1 checked, 0 unchanged', self.check(second))


# The shipped copyright file and metainfo, and what each change to the file makes the check print
# (None: it passes).
SOURCE = os.path.dirname(SCRIPTS)
COPYRIGHT = os.path.join(SOURCE, 'cmake', 'debian', 'copyright')
METAINFO = os.path.join(SOURCE, 'desktop', 'com.veltrane.sonavel.metainfo.xml.in')
COPYRIGHT_CHANGES = [
    ('as shipped', lambda text: text, None),
    ('a licence the metainfo does not give', lambda text: text.replace('License: CC0-1.0', 'License: MIT'),
     "desktop/com.veltrane.sonavel.metainfo.xml.in: licence 'MIT', the metainfo gives 'CC0-1.0'"),
    ('the program under no licence', lambda text: text.replace('License: LicenseRef-proprietary\n', ''),
     'a paragraph lacks License'),
    ('no format named', lambda text: text.replace('Format:', 'Formats:'),
     'the first paragraph names no machine-readable format'),
    ('a line that is no field', lambda text: text.replace('Files: *', 'Files *'), 'not a field: Files *'),
]


class CheckCopyright(unittest.TestCase):
    def check(self, text):
        with tempfile.NamedTemporaryFile('w', suffix='copyright', encoding='utf-8') as f:
            f.write(text)
            f.flush()
            return run([os.path.join(SCRIPTS, 'check-copyright.py'), f.name, METAINFO])

    def test_the_shipped_file_passes_and_each_fault_is_named(self):
        with open(COPYRIGHT, encoding='utf-8') as f:
            shipped = f.read()
        for name, change, printed in COPYRIGHT_CHANGES:
            with self.subTest(name):
                done = self.check(change(shipped))
                if printed is None:
                    self.assertEqual((done.returncode, done.stdout), (0, ''))
                else:
                    self.assertEqual(done.returncode, 1)
                    self.assertIn(printed, done.stdout)

    def test_a_missing_file_fails(self):
        done = run([os.path.join(SCRIPTS, 'check-copyright.py'), os.path.join(SOURCE, 'no-such-copyright'), METAINFO])
        self.assertEqual(done.returncode, 1)
        self.assertIn('no-such-copyright', done.stdout)


if __name__ == '__main__':
    unittest.main()
