#!/usr/bin/env python3
"""Holds the tree to its layers: includes and links only go down.

Every folder of the product has a row in the table below and may include or link only what its
entry allows. A wrong-way include or link is printed with its file and line, and the script exits 1.
Folders of tests, benchmarks and fuzz targets may use everything they test or drive.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

PLATFORM = 'platform'
CORE = [PLATFORM, 'app/common']
SHARED = ['classes', 'controls/graphics', 'controls/player', 'controls/harddisk', 'databases']
APP_CHAIN = ['app/database', 'app/clocks', 'app/scheduling', 'app/playout', 'app/audio', 'app/library']
APP_SIDE = ['app/reports', 'app/admin']


def allowed_table():
    """Folder -> the folders (its own included) whose headers it may include and libraries it may link."""
    allowed = {}
    allowed[PLATFORM] = {PLATFORM}
    allowed['app/common'] = {PLATFORM, 'app/common'}
    for i, folder in enumerate(SHARED):
        allowed[folder] = set(CORE) | set(SHARED[: i + 1])
    below_apps = set(CORE) | set(SHARED)
    for i, folder in enumerate(APP_CHAIN):
        allowed[folder] = below_apps | set(APP_CHAIN[: i + 1])
    upto_playout = set(APP_CHAIN[: APP_CHAIN.index('app/playout') + 1])
    for folder in APP_SIDE:
        allowed[folder] = below_apps | upto_playout | {folder}
    everything = below_apps | set(APP_CHAIN) | set(APP_SIDE)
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

# Library targets and the folder each belongs to.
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


def folder_of(rel):
    """The table's row for a path relative to the root, or None for a path outside the product."""
    rel = rel.replace(os.sep, '/')
    if rel.startswith(FREE):
        return None
    if rel == 'app/sonavel.cpp':
        return rel
    if rel.startswith(PLATFORM + '/'):
        return PLATFORM
    best = None
    for folder in ALLOWED:
        if rel.startswith(folder + '/') and (best is None or len(folder) > len(best)):
            best = folder
    return best


def source_files():
    for top in ['platform', 'app', 'classes', 'controls', 'databases', 'tools']:
        for dirpath, _, files in os.walk(os.path.join(ROOT, top)):
            for name in files:
                path = os.path.join(dirpath, name)
                yield os.path.relpath(path, ROOT)


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
LINK_LINE = re.compile(r'\b(target_link_libraries|sonavel_(?:static|shared)_library)\s*\(')


def check_includes(rel, row, problems):
    here = os.path.dirname(rel)
    with open(os.path.join(ROOT, rel), encoding='utf-8', errors='replace') as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            name = m.group(1)
            target = name if os.path.exists(os.path.join(ROOT, name)) else os.path.normpath(os.path.join(here, name))
            if not os.path.exists(os.path.join(ROOT, target)):
                continue  # a generated header (moc, ui) or an outside one
            other = folder_of(target)
            if other is None:
                problems.append(f'{rel}:{number}: includes "{name}" of {target.split("/")[0]}, '
                                'which the product may not use')
            elif other not in ALLOWED[row]:
                problems.append(f'{rel}:{number}: {row} includes "{name}" of {other}, a layer it may not use')


def check_links(rel, row, problems):
    with open(os.path.join(ROOT, rel), encoding='utf-8') as f:
        text = f.read()
    for m in LINK_LINE.finditer(text):
        start = m.end()
        depth, end = 1, start
        while end < len(text) and depth:
            depth += {'(': 1, ')': -1}.get(text[end], 0)
            end += 1
        words = re.findall(r'[A-Za-z_][A-Za-z0-9_:]*', text[start:end - 1])
        for word in words[1:]:
            other = TARGETS.get(word)
            if other is not None and other not in ALLOWED[row] and folder_of(other + '/x') != row:
                line = text.count('\n', 0, start) + 1
                problems.append(f'{rel}:{line}: {row} links {word} of {other}, a layer it may not use')


def main():
    problems = []
    for rel in sorted(source_files()):
        row = folder_of(rel)
        if row is None:
            continue
        name = os.path.basename(rel)
        if name == 'CMakeLists.txt':
            check_links(rel, row if rel != 'app/CMakeLists.txt' else 'app/sonavel.cpp', problems)
        elif name.endswith(('.h', '.cpp')):
            check_includes(rel, row, problems)
    for p in problems:
        print(p)
    if problems:
        print(f'check-layers: {len(problems)} wrong-way include(s) or link(s)')
        return 1
    print('check-layers: every include and link goes down the layers')
    return 0


if __name__ == '__main__':
    sys.exit(main())
