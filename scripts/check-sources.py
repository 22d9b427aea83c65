#!/usr/bin/env python3
"""Runs one static checker (clang-tidy or clazy) over every source file of ours, in parallel.

    scripts/check-sources.py <tool> [<build>] [--only REGEX] [--except-built TARGET] [--jobs N]

<tool> is "clang-tidy" or "clazy"; <build> a clang 14 build folder whose compile_commands.json
holds every source of ours: the fuzz build folder (SONAVEL_FUZZ_BUILD, build/fuzz by default),
configured with the tests, tools and benchmarks, here when it is not yet. Only the compile commands are used; the checker parses each source itself, without the
precompiled header or the clang build's clazy plugin (their flags are left out), so that nothing of
the folder has to be built first. --except-built leaves out the sources that the folder's TARGET
compiles: with clazy, the clang build checks those itself (its plugin) when it builds them.

A source's clean result is kept in the machine's cache folder, outside the checkout
($SONAVEL_CACHE_DIR, else $XDG_CACHE_HOME/sonavel, else ~/.cache/sonavel: check-cache/<tool>/),
under a key made of the checker's version and configuration and the source's compile command, with
the list of every file the checker read for it (the source and each header, as the compiler lists
them) and their contents' digests: the source is not checked again until its command, the checker
or one of those files changes. The key and the list name the checkout's and the build folder's
files by paths relative to them, so a clean checkout at another path finds the results of this one
for the sources whose files are the same. (A new header that would be found before one of them on the include path is not seen;
a changed command or a clean folder is.) Only clean results are kept, so a finding shows on every
run until it is mended.

A source is started only while the machine has memory to spare (MIN_FREE_MB), so that the checkers
can share the machine with the builds and the tests.

Prints every finding once (a header's finding shows once, however many sources include it) and
exits 1 when there is any, 2 when no source matches REGEX.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), '..'))
OURS = re.compile(r'(app|bench|classes|controls|databases|fuzz|platform|tests|tools)/')
# A source starts only when this much memory is free (a checker takes up to about 1 GB).
MIN_FREE_MB = 2500
# The compiler lists every header it reads (-H: one line a header, dots for the depth).
LIST_HEADERS = ['--extra-arg=-H']
HEADER_LINE = re.compile(r'^\.+ (\S.*)$')
HEADER_FILTER = '^' + re.escape(ROOT) + '/(app|bench|classes|controls|databases|fuzz|platform|tests|tools)/'


def clazy_checks():
    """The -checks value from .clazy: its lines less comments; "-name" leaves a check out."""
    names = []
    for line in open(os.path.join(ROOT, '.clazy')):
        line = line.split('#', 1)[0].strip()
        if line:
            names.append('no-' + line[1:] if line.startswith('-') else line)
    return ','.join(names)


class Tool:
    def __init__(self, name):
        self.name = name
        if name == 'clang-tidy':
            self.program = os.environ.get('CLANG_TIDY', 'clang-tidy-14')
            self.config = open(os.path.join(ROOT, '.clang-tidy')).read()
        elif name == 'clazy':
            self.program = os.environ.get('CLAZY', 'clazy-standalone')
            self.checks = clazy_checks()
            self.config = self.checks
        else:
            sys.exit(f'check-sources: unknown tool {name}')
        version = subprocess.run([self.program, '--version'], capture_output=True, text=True)
        if version.returncode != 0:
            sys.exit(f'check-sources: {self.program} does not run (scripts/setup.sh installs it)')
        self.identity = version.stdout + self.config + HEADER_FILTER.replace(re.escape(ROOT), '@ROOT@')

    def command(self, database, source):
        if self.name == 'clang-tidy':
            return [self.program, '-p', database, '--quiet', f'--header-filter={HEADER_FILTER}'] + LIST_HEADERS + [source]
        return [self.program, '-p', database, f'-checks={self.checks}', f'-header-filter={HEADER_FILTER}',
                '-ignore-dirs=^/usr/'] + LIST_HEADERS + [source]

    def findings(self, returncode, output):
        """The output's findings, or '' for a clean source."""
        if self.name == 'clang-tidy':
            return '' if returncode == 0 else output
        # clazy-standalone exits 0 with warnings, and also when the source could not be checked at
        # all; its own carry [-Wclazy-<check>]; a compiler error (the source does not parse) counts
        # too. Compiler warnings are the builds' business: their diagnostics (with their notes and
        # source lines) are dropped.
        if re.search(r'^Error while processing ', output, re.M):
            return output
        kept = []
        keep = False
        for line in output.splitlines():
            if re.match(r'^/.*: (error|warning): ', line):
                keep = bool(re.search(r'\[-Wclazy-[a-z0-9-]+\]|: error: ', line))
            if keep:
                kept.append(line)
        if kept or returncode != 0:
            return '\n'.join(kept) if kept else output
        return ''


def checker_arguments(arguments):
    """The compile arguments less the precompiled header's (clang's or GCC's) and the clazy
    plugin's, and with the compiler's own warnings left as warnings: they are the builds'
    findings, not the checkers'."""
    out = []
    skip = 0
    for i, arg in enumerate(arguments):
        if skip:
            skip -= 1
            continue
        if arg == '-Xclang' and i + 1 < len(arguments):
            following = arguments[i + 1]
            if following in ('-load', '-add-plugin') or following.startswith('-plugin-arg-clazy'):
                skip = 3  # -Xclang <option> -Xclang <value>
                continue
        if arg == '-Xclang' and i + 1 < len(arguments) and arguments[i + 1] in ('-include-pch', '-include'):
            following = arguments[i + 3] if i + 3 < len(arguments) else ''
            if 'cmake_pch' in following:
                skip = 3
                continue
        # GCC's form (a GCC build's precompiled header, which clang cannot read).
        if arg == '-include' and i + 1 < len(arguments) and 'cmake_pch' in arguments[i + 1]:
            skip = 1
            continue
        if arg == '-Xclang' and i + 1 < len(arguments) and arguments[i + 1] == '-fno-pch-timestamp':
            skip = 1
            continue
        if arg in ('-Winvalid-pch', '-Werror'):
            continue
        out.append(arg)
    return out


def cache_folder():
    """The machine's per-user cache folder of the tree's tools."""
    folder = os.environ.get('SONAVEL_CACHE_DIR', '')
    if os.path.isabs(folder):
        return folder
    home = os.environ.get('XDG_CACHE_HOME', '')
    if not os.path.isabs(home):
        home = os.path.join(os.path.expanduser('~'), '.cache')
    return os.path.join(home, 'sonavel')


class Places:
    """The checkout's and the build folder's paths written as marks, so that what one checkout
    stores stands in another at any path."""

    def __init__(self, build):
        self.places = sorted({(build, '@BUILD@'), (ROOT, '@ROOT@')}, key=lambda place: -len(place[0]))

    def marked(self, text):
        for place, mark in self.places:
            text = text.replace(place, mark)
        return text

    def path(self, stored):
        for place, mark in self.places:
            if stored.startswith(mark):
                return place + stored[len(mark):]
        return stored


class Digests:
    """The digests of files' contents, each file read once a run."""

    def __init__(self):
        self.known = {}
        self.lock = threading.Lock()

    def of(self, path):
        with self.lock:
            if path in self.known:
                return self.known[path]
        try:
            with open(path, 'rb') as f:
                digest = hashlib.sha256(f.read()).hexdigest()
        except OSError:
            digest = ''
        with self.lock:
            self.known[path] = digest
        return digest


def wait_for_memory():
    """Returns when the machine has MIN_FREE_MB of memory available (or after ten minutes)."""
    for _ in range(600):
        try:
            with open('/proc/meminfo') as f:
                free = next(int(line.split()[1]) // 1024 for line in f if line.startswith('MemAvailable:'))
        except (OSError, StopIteration):
            return
        if free >= MIN_FREE_MB:
            return
        time.sleep(1)


def built_sources(build, target):
    """The sources that the build folder's target compiles."""
    result = subprocess.run(['ninja', '-C', build, '-t', 'inputs', target], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f'check-sources: the inputs of {target} in {build} are not known: {result.stderr.strip()}')
    return {os.path.normpath(os.path.join(build, line)) for line in result.stdout.splitlines()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('tool')
    parser.add_argument('build', nargs='?', default=os.environ.get('SONAVEL_FUZZ_BUILD', 'build/fuzz'))
    parser.add_argument('--only', default='')
    parser.add_argument('--except-built', default='')
    parser.add_argument('--jobs', type=int, default=int(os.environ.get('SONAVEL_JOBS', os.cpu_count())))
    options = parser.parse_args()
    tool = Tool(options.tool)
    build = os.path.realpath(os.path.join(ROOT, options.build))
    if not os.path.exists(os.path.join(build, 'compile_commands.json')):
        subprocess.run([os.path.join(ROOT, 'fuzz', 'build.sh'), '--configure'], check=True,
                       env=dict(os.environ, SONAVEL_FUZZ_BUILD=build))
    commands = json.load(open(os.path.join(build, 'compile_commands.json')))
    built = built_sources(build, options.except_built) if options.except_built else set()

    entries = {}
    skipped = 0
    for entry in commands:
        path = os.path.normpath(os.path.join(entry['directory'], entry['file']))
        relative = os.path.relpath(path, ROOT)
        if not OURS.match(relative) or (options.only and not re.search(options.only, relative)):
            continue
        if path in built:
            skipped += 1
            continue
        arguments = entry['arguments'] if 'arguments' in entry else shlex.split(entry['command'])
        entries[path] = {'directory': entry['directory'], 'file': path, 'arguments': checker_arguments(arguments)}
    if not entries:
        print(f"{tool.name}: no source matches '{options.only}'", file=sys.stderr)
        return 2

    cache = os.path.join(cache_folder(), 'check-cache', tool.name)
    os.makedirs(cache, exist_ok=True)
    places = Places(build)
    with tempfile.TemporaryDirectory() as scratch:
        with open(os.path.join(scratch, 'compile_commands.json'), 'w') as out:
            json.dump(list(entries.values()), out)

        digests = Digests()

        def key(path):
            digest = hashlib.sha256(tool.identity.encode())
            digest.update(places.marked(path).encode())
            digest.update(places.marked('\0'.join(entries[path]['arguments'])).encode())
            digest.update(places.marked(entries[path]['directory']).encode())
            return digest.hexdigest()

        def unchanged(path):
            """Whether the source's last clean check read the files it would read now."""
            try:
                with open(os.path.join(cache, key(path))) as f:
                    files = json.load(f)
            except (OSError, ValueError):
                return False
            return bool(files) and all(digests.of(places.path(name)) == digest for name, digest in files)

        with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
            todo = [path for path, same in zip(entries, pool.map(unchanged, entries)) if not same]
        # The largest first (by the size of the source), so that the long ones do not finish last.
        todo.sort(key=lambda path: -os.path.getsize(path))
        starting = threading.Lock()

        def check(path):
            with starting:
                wait_for_memory()
            result = subprocess.run(tool.command(scratch, path), capture_output=True, text=True,
                                    cwd=entries[path]['directory'])
            read = [path]
            output = []
            guards = False  # -H ends with the headers that have no include guard, one a line
            for line in (result.stdout + result.stderr).splitlines():
                header = HEADER_LINE.match(line)
                if header:
                    read.append(os.path.normpath(os.path.join(entries[path]['directory'], header.group(1))))
                elif line == 'Multiple include guards may be useful for:':
                    guards = True
                elif not (guards and os.path.isfile(line)):
                    output.append(line)
            found = tool.findings(result.returncode, '\n'.join(output))
            if not found:
                # The digests of what was read, each file read once a run: one that changes during the
                # run keeps its earlier digest here, so it is checked again next time.
                files = [[places.marked(name), digest] for name in dict.fromkeys(read) if (digest := digests.of(name))]
                # Written beside and renamed, since checkouts of the machine share the folder.
                stored = os.path.join(cache, key(path))
                with open(f'{stored}.{os.getpid()}.{threading.get_ident()}', 'w') as f:
                    json.dump(files, f)
                os.replace(f.name, stored)
            return path, found

        with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
            results = list(pool.map(check, todo))

    failed = [(path, found) for path, found in results if found]
    seen = set()
    for path, found in failed:
        if not re.search(r'^/.*: (error|warning): ', found, re.M):
            # No diagnostic (the checker stopped, or could not start): what it printed, as it is.
            print(f'{path}: the check failed:', file=sys.stderr)
            print('\n'.join(found.splitlines()[:60]), file=sys.stderr)
            continue
        keep = False
        for line in found.splitlines():
            if re.match(r'^\d+ warnings? (and \d+ errors? )?generated\.$', line):
                continue
            if re.match(r'^/.*: (error|warning): ', line):
                keep = line not in seen
                seen.add(line)
            if keep:
                print(line, file=sys.stderr)
    checked = len(todo)
    if skipped:
        print(f'{tool.name}: {skipped} more sources checked by the build of {options.except_built}')
    if failed:
        print(f'{tool.name}: findings in {len(failed)} of {len(entries)} sources ({checked} checked, '
              f'{len(entries) - checked} unchanged since a clean check)', file=sys.stderr)
        return 1
    print(f'{tool.name}: {len(entries)} sources, no findings ({checked} checked, '
          f'{len(entries) - checked} unchanged since a clean check)')
    return 0


if __name__ == '__main__':
    sys.exit(main())
