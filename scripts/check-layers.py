#!/usr/bin/env python3
"""Holds the tree to its layers: includes and links only go down.

Every folder of the product has a row in the table below and may include or link only what its
entry allows. A wrong-way include or link is printed with its file and line, and the script exits 1;
so is a source in a folder that has no row. Folders of tests, benchmarks and fuzz targets may use
everything they test or drive.

Usage: check-layers.py [source tree]   (the tree this script is in by default)
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The platform folders (all in the core library) and the platform folders each is directly over;
# a folder may use what those may use as well. vbrt is at the bottom.
PLATFORM_OVER = {
    'vbrt': [],
    'late': ['vbrt'],
    'zip': ['vbrt'],
    'paths': ['vbrt'],
    'registry': ['vbrt'],
    'ui': ['vbrt'],
    'rtf': ['vbrt'],
    'inifile': ['paths'],
    'jet': ['vbrt', 'late'],
    'dbserver': ['jet', 'late'],
    'audio': ['ui', 'late'],
    'directory': ['jet', 'ui', 'registry'],
}
PLATFORM = ['platform/' + folder for folder in PLATFORM_OVER]
CORE = PLATFORM + ['app/common']
SHARED = ['classes', 'controls/graphics', 'controls/player', 'controls/harddisk', 'databases']
APP_CHAIN = ['app/database', 'app/clocks', 'app/scheduling', 'app/playout', 'app/audio', 'app/library']
APP_SIDE = ['app/reports', 'app/admin']

# The modules loaded at their first use (platform/late), each a row of its own: its files (a folder
# or single files, the header it shares with the code that loads it among them), the row whose code
# loads it (and every row over that may include the shared header), and what the module itself may
# use. Nothing of the product links a module: linking it would load it at every start.
MODULES = {
    'sonavel_piechart': (['app/library/piechart', 'app/library/PieChart.h'], 'app/library', CORE),
    'sonavel_quickbrowser': (['app/audio/dialogs/frmQuickBrowser.cpp', 'app/audio/dialogs/frmQuickBrowser.h',
                              'app/audio/dialogs/QuickBrowserModule.cpp', 'app/audio/dialogs/QuickBrowserModule.h'],
                             'app/audio', CORE),
    'sonavel_upload': (['app/admin/upload', 'app/admin/SupportUpload.h'], 'app/admin', []),
}


def platform_table():
    """Platform folder -> the platform folders it may use, itself and everything below it."""
    allowed = {}

    def below(folder):
        if folder not in allowed:
            allowed[folder] = {'platform/' + folder}
            for lower in PLATFORM_OVER[folder]:
                allowed[folder] |= below(lower)
        return allowed[folder]

    return {'platform/' + folder: below(folder) for folder in PLATFORM_OVER}


def allowed_table():
    """Row -> the rows (its own included) whose headers it may include and libraries it may link."""
    allowed = platform_table()
    allowed['platform/CMakeLists.txt'] = set(PLATFORM)  # where the core library is made
    allowed['app/common'] = set(CORE)
    for i, folder in enumerate(SHARED):
        allowed[folder] = set(CORE) | set(SHARED[: i + 1])
    below_apps = set(CORE) | set(SHARED)
    for i, folder in enumerate(APP_CHAIN):
        allowed[folder] = below_apps | set(APP_CHAIN[: i + 1])
    upto_playout = set(APP_CHAIN[: APP_CHAIN.index('app/playout') + 1])
    for folder in APP_SIDE:
        allowed[folder] = below_apps | upto_playout | {folder}
    for module, (_, loader, uses) in MODULES.items():
        allowed[module] = set(uses) | {module}
        for row in list(allowed):
            if loader in allowed[row] and row not in MODULES:
                allowed[row].add(module)
    everything = below_apps | set(APP_CHAIN) | set(APP_SIDE) | set(MODULES)
    allowed['app/main'] = everything | {'app/main'}
    allowed['app/sonavel.cpp'] = everything | {'app/main', 'app/sonavel.cpp'}
    allowed['tools/stationgen'] = everything | {'tools/stationgen'}
    allowed['tools/screenshots'] = everything | {'app/main', 'tools/enginesettings', 'tools/screenshots'}
    allowed['tools/enginesettings'] = set(CORE) | {'controls/graphics', 'controls/player',
                                                   'controls/harddisk', 'tools/enginesettings'}
    return allowed


ALLOWED = allowed_table()
# Folders that may use anything of the product.
FREE = ('tests', 'bench', 'fuzz')
# Folders whose CMakeLists.txt only adds the folders below it.
GROUPS = ('controls/CMakeLists.txt',)

# Library targets and the row each belongs to.
TARGETS = {
    'sonavel_core': 'app/common',
    'vtsvcl3': 'classes',
    'vtGraCtl3': 'controls/graphics',
    'Glissey': 'controls/player',
    'vthdisk3': 'controls/harddisk',
    'vtDb1': 'databases',
    'sonavel_database': 'app/database',
    'sonavel_clocks': 'app/clocks',
    'sonavel_scheduling': 'app/scheduling',
    'sonavel_playout': 'app/playout',
    'sonavel_audio': 'app/audio',
    'sonavel_library': 'app/library',
    'sonavel_reports': 'app/reports',
    'sonavel_admin': 'app/admin',
    'sonavel_main': 'app/main',
    'sonavel_stationgen': 'tools/stationgen',
    'sonavel_windowcatalogue': 'tools/screenshots',
    'sonavel_enginesettings': 'tools/enginesettings',
}
TARGETS.update({module: module for module in MODULES})


def folder_of(rel):
    """The table's row for a path relative to the root, or None for a path outside the product or
    in a folder without a row."""
    rel = rel.replace(os.sep, '/')
    if rel.startswith(FREE):
        return None
    for module, (paths, _, _) in MODULES.items():
        if any(rel == path or rel.startswith(path + '/') for path in paths):
            return module
    if rel in ('app/sonavel.cpp', 'app/CMakeLists.txt'):
        return 'app/sonavel.cpp'
    if rel == 'platform/CMakeLists.txt':
        return rel
    best = None
    for folder in ALLOWED:
        if rel.startswith(folder + '/') and (best is None or len(folder) > len(best)):
            best = folder
    return best


def source_files(root):
    for top in ['platform', 'app', 'classes', 'controls', 'databases', 'tools']:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                path = os.path.join(dirpath, name)
                yield os.path.relpath(path, root).replace(os.sep, '/')


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# The calls that link: their words after the target's name (all words of sonavel_core_sources,
# which names no target) are what the folder links. A module's FOR names its loader, not a link.
LINK_LINE = re.compile(r'\b(target_link_libraries|sonavel_(?:static|shared)_library|sonavel_module|'
                       r'sonavel_core_sources)\s*\(')


def check_includes(root, rel, row, problems):
    here = os.path.dirname(rel)
    with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            name = m.group(1)
            target = name if os.path.exists(os.path.join(root, name)) else os.path.normpath(os.path.join(here, name))
            if not os.path.exists(os.path.join(root, target)):
                continue  # a generated header (moc, ui) or an outside one
            other = folder_of(target.replace(os.sep, '/'))
            if other is None:
                problems.append(f'{rel}:{number}: includes "{name}" of {target.split("/")[0]}, '
                                'which the product may not use')
            elif other not in ALLOWED[row]:
                problems.append(f'{rel}:{number}: {row} includes "{name}" of {other}, a layer it may not use')


def check_links(root, rel, row, problems):
    with open(os.path.join(root, rel), encoding='utf-8') as f:
        text = f.read()
    for m in LINK_LINE.finditer(text):
        start = m.end()
        depth, end = 1, start
        while end < len(text) and depth:
            depth += {'(': 1, ')': -1}.get(text[end], 0)
            end += 1
        words = re.findall(r'[A-Za-z_][A-Za-z0-9_:]*', text[start:end - 1])
        line = text.count('\n', 0, start) + 1
        call = m.group(1)
        if call != 'sonavel_core_sources':
            target, words = (words[0] if words else None), words[1:]
        if call == 'sonavel_module':
            row = TARGETS.get(target, row)
            if 'FOR' in words:
                del words[words.index('FOR'):words.index('FOR') + 2]
        for word in words:
            other = TARGETS.get(word)
            if other in MODULES and other != row:
                problems.append(f'{rel}:{line}: {row} links {word}, a module loaded at its first use, '
                                'which nothing of the product links')
            elif other is not None and other not in ALLOWED[row]:
                problems.append(f'{rel}:{line}: {row} links {word} of {other}, a layer it may not use')


def check_tree(root):
    """The problems of the tree at root, one text each."""
    problems = []
    for rel in sorted(source_files(root)):
        name = os.path.basename(rel)
        if not name.endswith(('.h', '.cpp')) and name != 'CMakeLists.txt':
            continue
        row = folder_of(rel)
        if row is None:
            if rel not in GROUPS:
                problems.append(f'{rel}: its folder has no row in the layer table (scripts/check-layers.py)')
        elif name == 'CMakeLists.txt':
            check_links(root, rel, row, problems)
        else:
            check_includes(root, rel, row, problems)
    return problems


def main():
    if len(sys.argv) > 2:
        print(__doc__)
        return 2
    problems = check_tree(sys.argv[1] if len(sys.argv) == 2 else ROOT)
    for p in problems:
        print(p)
    if problems:
        print(f'check-layers: {len(problems)} wrong-way include(s) or link(s)')
        return 1
    print('check-layers: every include and link goes down the layers')
    return 0


if __name__ == '__main__':
    sys.exit(main())
