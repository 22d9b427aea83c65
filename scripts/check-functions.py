#!/usr/bin/env python3
"""Fails on a function of the program's own code (app/, platform/, controls/, tools/) longer than
LIMIT lines, from its first to its last line as universal-ctags reads them. A long table belongs at
file scope as data, walked by short functions; a long procedure is split into its named steps.

    scripts/check-functions.py [--limit N] [TREE]
"""
import argparse
import os
import subprocess
import sys

FOLDERS = ('app', 'platform', 'controls', 'tools')


def sources(tree):
    listed = subprocess.run(['git', '-C', tree, 'ls-files', '--cached', '--others', '--exclude-standard', '--']
                            + [f'{folder}/*' for folder in FOLDERS],
                            check=True, capture_output=True, text=True).stdout.split('\n')
    return [path for path in listed if path.endswith(('.cpp', '.h')) and os.path.isfile(os.path.join(tree, path))]


def long_functions(tree, limit):
    files = sources(tree)
    if not files:
        return []
    out = subprocess.run(['ctags-universal', '--language-force=C++', '--kinds-C++=f', '--fields=+ne', '-o', '-',
                          '-L', '-'], cwd=tree, input='\n'.join(files), check=True, capture_output=True,
                         text=True).stdout
    found = []
    for line in out.splitlines():
        parts = line.split('\t')
        fields = dict(part.split(':', 1) for part in parts[3:] if ':' in part)
        if 'line' not in fields or 'end' not in fields:
            continue
        length = int(fields['end']) - int(fields['line']) + 1
        if length > limit:
            found.append((length, parts[1], int(fields['line']), parts[0]))
    return sorted(found, reverse=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--limit', type=int, default=150)
    parser.add_argument('tree', nargs='?', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    args = parser.parse_args()
    found = long_functions(os.path.abspath(args.tree), args.limit)
    for length, path, line, name in found:
        print(f'{path}:{line}: {name} is {length} lines (at most {args.limit})')
    if found:
        print(f'check-functions: {len(found)} functions over {args.limit} lines', file=sys.stderr)
        return 1
    print(f'check-functions: no function over {args.limit} lines')
    return 0


if __name__ == '__main__':
    sys.exit(main())
