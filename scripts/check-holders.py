#!/usr/bin/env python3
"""Checks that every program-wide holder exists once in each program.

For every program of a build folder (the program, the station generator, the test programs and
benchmarks) the program and the shared libraries of the build that it loads are read with nm; each
holder below must be defined in at most one of them, and the core's holders in exactly one. A holder
defined twice (a static copy of the core in a shared library, a test's own ui seam ...) would let
two parts of one program see two different states. Exits 1 naming the program, the holder and
where it is defined.

A holder of internal linkage (in an anonymous namespace) is named by the object it holds, not by
its function: an optimised build inlines such a function into its callers and keeps no symbol of
it, while the object stays, with its own symbol, wherever the function was compiled. So the check
reads a Debug build and an optimised one alike.

Usage: check-holders.py <build folder>
"""
import os
import subprocess
import sys

# The holders, as nm -C prints their definitions: an extern holder by its function, one of internal
# linkage by its object. Those of the core must be in every program.
CORE_HOLDERS = [
    'State()',
    'vbrt::Err()',
    'vbrt::SetClock(std::function<QDateTime ()>)',
    'ui::(anonymous namespace)::seam()::state',
    'ui::(anonymous namespace)::pictureStore()::store',
    'Sonavel_FN::Directory()',
    'MainWindow::Services()',
    'ProgramPrinter()',
    'ItemDrag::RunToken()',
    'vbrt::ResetProgramHolders()',
    '(anonymous namespace)::CartPlayersHolder()::players',
]
OTHER_HOLDERS = [
    'ProgramDatabase()',
    'clsSVDatabase::FixupServices()',
    'Sonavel_FN::Startup()',
    'ScheduleLinks()',
    'PlayoutDialogLinks()',
    'RuleTextLookups()',
    'Sonavel_LogFiles::SetPlayoutProgressMaker(std::function<std::unique_ptr<Sonavel_LogFiles::iPlayoutProgress, '
    'std::default_delete<Sonavel_LogFiles::iPlayoutProgress> > ()>)',
    'Sonavel_FN::RefreshDeckWindows(bool, short, short, short)',
    'DayLogFaults::(anonymous namespace)::TheSeam()::seam',
    'RulesClipboard::(anonymous namespace)::TheEntries()::held',
]
# Holders that only some builds have (the fault seam of -DSONAVEL_FAULTS=ON): checked where present.
OPTIONAL_HOLDERS = [
    'DayLogFaults::(anonymous namespace)::TheSeam()::seam',
]


def elf_kind(path):
    try:
        with open(path, 'rb') as f:
            head = f.read(18)
    except OSError:
        return None
    if len(head) < 18 or head[:4] != b'\x7fELF':
        return None
    return int.from_bytes(head[16:18], 'little')  # 2 executable, 3 shared object or PIE


def programs_and_libraries(build):
    programs, libraries = [], {}
    for dirpath, dirnames, files in os.walk(build):
        dirnames[:] = [d for d in dirnames if not d.endswith('_autogen') and d != 'CMakeFiles']
        for name in files:
            path = os.path.join(dirpath, name)
            if os.path.islink(path) or elf_kind(path) is None:
                continue
            if name.startswith('lib') and '.so' in name:
                # Programs name a versioned library by its soname (libx.so.2), whose file is a
                # link to the real one (libx.so.2.6.0): key the real file by both names.
                libraries[name] = path
                soname = so_name(path)
                if soname:
                    libraries[soname] = path
            elif os.access(path, os.X_OK) and not name.endswith(('.o', '.a')):
                programs.append(path)
    return sorted(programs), libraries


def so_name(path):
    out = subprocess.run(['readelf', '-d', path], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        if '(SONAME)' in line:
            return line.split('[', 1)[1].split(']', 1)[0]
    return None


def needed(path):
    out = subprocess.run(['readelf', '-d', path], capture_output=True, text=True, check=True).stdout
    return [line.split('[', 1)[1].split(']', 1)[0] for line in out.splitlines() if '(NEEDED)' in line]


_defined = {}


def defined(path):
    if path not in _defined:
        out = subprocess.run(['nm', '-C', '--defined-only', path], capture_output=True, text=True).stdout
        names = set()
        for line in out.splitlines():
            parts = line.split(' ', 2)
            if len(parts) == 3 and parts[1] in 'TtWwDdBbVvRru':
                names.add(parts[2])
        _defined[path] = names
    return _defined[path]


def loaded_set(program, libraries):
    """The program and every library of the build that it loads, directly or through another."""
    seen, todo = [program], [program]
    while todo:
        for soname in needed(todo.pop()):
            lib = libraries.get(soname)
            if lib and lib not in seen:
                seen.append(lib)
                todo.append(lib)
    return seen


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = sys.argv[1]
    programs, libraries = programs_and_libraries(build)
    if not programs:
        print(f'check-holders: no programs in {build}')
        return 1
    problems = []
    seen_anywhere = set()
    for program in programs:
        binaries = loaded_set(program, libraries)
        for holder in CORE_HOLDERS + OTHER_HOLDERS:
            where = [os.path.relpath(b, build) for b in binaries if holder in defined(b)]
            if where:
                seen_anywhere.add(holder)
            if len(where) > 1 or (holder in CORE_HOLDERS and not where):
                problems.append(f'{os.path.relpath(program, build)}: {holder} is defined {len(where)} times'
                                + (f' ({", ".join(where)})' if where else ''))
    for holder in CORE_HOLDERS + OTHER_HOLDERS:
        if holder not in seen_anywhere and holder not in OPTIONAL_HOLDERS:
            problems.append(f'{holder} is in no program of {build}: was it renamed? Update this list')
    for p in problems:
        print(p)
    if problems:
        print(f'check-holders: {len(problems)} holder(s) not defined exactly once')
        return 1
    print(f'check-holders: every holder is defined once in each of {len(programs)} programs')
    return 0


if __name__ == '__main__':
    sys.exit(main())
