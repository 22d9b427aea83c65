#!/usr/bin/env python3
"""The build folder's compile commands define no macro whose value names the checkout or the build
folder. Such a definition is in every object of its target, so that a clean checkout at another path
compiles all of them anew instead of taking them from the compiler cache; the tests read those paths
from tests/support/BuildPaths.h.

    test_compile_definitions.py <source folder> <build folder>"""
import json
import os
import shlex
import sys
import unittest

SOURCE, BUILD = sys.argv[1:3]
del sys.argv[1:3]


def definitions(entry):
    """Each -D of a compile command, as NAME=value."""
    arguments = entry['arguments'] if 'arguments' in entry else shlex.split(entry['command'])
    for i, argument in enumerate(arguments):
        if argument == '-D' and i + 1 < len(arguments):
            yield arguments[i + 1]
        elif argument.startswith('-D') and len(argument) > 2:
            yield argument[2:]


class CompileDefinitions(unittest.TestCase):
    maxDiff = None

    def test_no_definition_names_the_checkout_or_the_build_folder(self):
        with open(os.path.join(BUILD, 'compile_commands.json')) as f:
            commands = json.load(f)
        self.assertTrue(commands)
        folders = {os.path.normpath(p) for p in (SOURCE, BUILD, os.path.realpath(SOURCE), os.path.realpath(BUILD))}
        found = {}
        for entry in commands:
            for definition in definitions(entry):
                if any(folder in definition.partition('=')[2] for folder in folders):
                    found.setdefault(definition, []).append(os.path.relpath(entry['file'], SOURCE))
        self.assertEqual({d: f'{len(files)} sources, {sorted(files)[0]} first' for d, files in found.items()}, {})


if __name__ == '__main__':
    unittest.main()
