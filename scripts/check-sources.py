#!/usr/bin/env python3
"""Runs one static checker (clang-tidy or clazy) over every source file of ours, in parallel.

    scripts/check-sources.py <tool> [<build>] [--only REGEX] [--jobs N]

<tool> is "clang-tidy" or "clazy"; <build> a clang 14 build folder whose compile_commands.json
holds every source of ours: the fuzz build folder (SONAVEL_FUZZ_BUILD, build/fuzz by default),
configured with the tests, tools and benchmarks, here when it is not yet. Only the compile commands are used; the checker parses each source itself, without the
precompiled header (its flags are left out), so that nothing of the folder has to be built first.

A source's result is kept in <build>/check-cache/<tool>/ under a key made of the checker's version
and configuration, the source's compile command and its preprocessed text (every header it includes
with it): a source that was clean is not checked again until one of those changes. Only clean
results are kept, so a finding shows on every run until it is mended.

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

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), '..'))
OURS = re.compile(r'(app|bench|classes|controls|databases|fuzz|platform|tests|tools)/')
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
        self.identity = version.stdout + self.config + HEADER_FILTER

    def command(self, database, source):
        if self.name == 'clang-tidy':
            return [self.program, '-p', database, '--quiet', f'--header-filter={HEADER_FILTER}', source]
        return [self.program, '-p', database, f'-checks={self.checks}', f'-header-filter={HEADER_FILTER}',
                '-ignore-dirs=^/usr/', source]

    def findings(self, returncode, output):
        """The output's findings, or '' for a clean source."""
        if self.name == 'clang-tidy':
            return '' if returncode == 0 else output
        # clazy-standalone exits 0 with warnings; its own carry [-Wclazy-<check>]; a compiler error
        # (the source does not parse) counts too. Compiler warnings are the builds' business: their
        # diagnostics (with their notes and source lines) are dropped.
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
    """The compile arguments less the precompiled header's, and with the compiler's own warnings left
    as warnings: they are the builds' findings, not the checkers'."""
    out = []
    skip = 0
    for i, arg in enumerate(arguments):
        if skip:
            skip -= 1
            continue
        if arg == '-Xclang' and i + 1 < len(arguments) and arguments[i + 1] in ('-include-pch', '-include'):
            following = arguments[i + 3] if i + 3 < len(arguments) else ''
            if 'cmake_pch' in following:
                skip = 3
                continue
        if arg == '-Xclang' and i + 1 < len(arguments) and arguments[i + 1] == '-fno-pch-timestamp':
            skip = 1
            continue
        if arg in ('-Winvalid-pch', '-Werror'):
            continue
        out.append(arg)
    return out


def preprocess_command(arguments):
    """The compile arguments turned into a preprocessing to standard output."""
    out = []
    skip = 0
    for arg in arguments:
        if skip:
            skip -= 1
            continue
        if arg in ('-o', '-MF', '-MT', '-MQ'):
            skip = 1
            continue
        if arg in ('-c', '-MD', '-MMD'):
            continue
        out.append(arg)
    # The launcher (ccache) is not needed to preprocess.
    if out and os.path.basename(out[0]) == 'ccache':
        out = out[1:]
    return out + ['-E', '-o', '-']


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('tool')
    parser.add_argument('build', nargs='?', default=os.environ.get('SONAVEL_FUZZ_BUILD', 'build/fuzz'))
    parser.add_argument('--only', default='')
    parser.add_argument('--jobs', type=int, default=int(os.environ.get('SONAVEL_JOBS', os.cpu_count())))
    options = parser.parse_args()
    tool = Tool(options.tool)
    build = os.path.realpath(os.path.join(ROOT, options.build))
    if not os.path.exists(os.path.join(build, 'compile_commands.json')):
        subprocess.run([os.path.join(ROOT, 'fuzz', 'build.sh'), '--configure'], check=True,
                       env=dict(os.environ, SONAVEL_FUZZ_BUILD=build))
    commands = json.load(open(os.path.join(build, 'compile_commands.json')))

    entries = {}
    for entry in commands:
        path = os.path.normpath(os.path.join(entry['directory'], entry['file']))
        relative = os.path.relpath(path, ROOT)
        if not OURS.match(relative) or (options.only and not re.search(options.only, relative)):
            continue
        arguments = entry['arguments'] if 'arguments' in entry else shlex.split(entry['command'])
        entries[path] = {'directory': entry['directory'], 'file': path, 'arguments': checker_arguments(arguments)}
    if not entries:
        print(f"{tool.name}: no source matches '{options.only}'", file=sys.stderr)
        return 2

    cache = os.path.join(build, 'check-cache', tool.name)
    os.makedirs(cache, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        with open(os.path.join(scratch, 'compile_commands.json'), 'w') as out:
            json.dump(list(entries.values()), out)

        def key(path):
            entry = entries[path]
            result = subprocess.run(preprocess_command(entry['arguments']), cwd=entry['directory'],
                                    capture_output=True)
            digest = hashlib.sha256(tool.identity.encode())
            digest.update('\0'.join(entry['arguments']).encode())
            digest.update(result.stdout if result.returncode == 0 else os.urandom(16))
            return path, digest.hexdigest(), len(result.stdout)

        with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
            keyed = list(pool.map(key, entries))
        todo = [(path, k, size) for path, k, size in keyed if not os.path.exists(os.path.join(cache, k))]
        # The largest first, so that the long ones do not finish last.
        todo.sort(key=lambda item: -item[2])

        def check(item):
            path, k, _ = item
            result = subprocess.run(tool.command(scratch, path), capture_output=True, text=True,
                                    cwd=entries[path]['directory'])
            found = tool.findings(result.returncode, result.stdout + result.stderr)
            if not found:
                open(os.path.join(cache, k), 'w').close()
            return path, found

        with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
            results = list(pool.map(check, todo))

    failed = [(path, found) for path, found in results if found]
    seen = set()
    for _, found in failed:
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
    if failed:
        print(f'{tool.name}: findings in {len(failed)} of {len(entries)} sources ({checked} checked, '
              f'{len(entries) - checked} unchanged since a clean check)', file=sys.stderr)
        return 1
    print(f'{tool.name}: {len(entries)} sources, no findings ({checked} checked, '
          f'{len(entries) - checked} unchanged since a clean check)')
    return 0


if __name__ == '__main__':
    sys.exit(main())
