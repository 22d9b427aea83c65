#!/usr/bin/env python3
"""The clazy findings of a build with clazy's compiler plugin (the clang build, fuzz/build.sh).

    scripts/clazy-build-log.py <build> <log>

Prints each finding in the build's log once (with its source lines) and exits 1 when there is any.
The objects of every source that read a file with a finding are removed, so that the next build
compiles them again and shows the finding again (a clean object is not compiled again, and its
finding would be gone from the log): a finding shows on every run until it is mended.
"""

import os
import re
import subprocess
import sys

FINDING = re.compile(r'^(/[^:]+):\d+:\d+: warning: .*\[-Wclazy-[a-z0-9-]+\]$')
DIAGNOSTIC = re.compile(r'^(/[^:]+:\d+:\d+: |\[\d+/\d+\] |FAILED: |ninja: )')


def main():
    build, log = sys.argv[1], sys.argv[2]
    seen = set()
    files = set()
    printed = []
    keep = False
    for line in open(log, errors='replace').read().splitlines():
        finding = FINDING.match(line)
        if finding:
            keep = line not in seen
            seen.add(line)
            files.add(os.path.normpath(finding.group(1)))
        elif DIAGNOSTIC.match(line):
            # A note belongs to the finding before it; anything else ends it.
            keep = keep and ': note: ' in line
        if keep:
            printed.append(line)
    if not files:
        return 0
    for line in printed:
        print(line)
    # Every object whose sources read one of those files.
    deps = subprocess.run(['ninja', '-C', build, '-t', 'deps'], capture_output=True, text=True).stdout
    target = None
    stale = set()
    for line in deps.splitlines():
        if line and not line.startswith(' '):
            target = line.split(':', 1)[0]
        elif target and os.path.normpath(os.path.join(build, line.strip())) in files:
            stale.add(target)
    for target in stale:
        path = os.path.join(build, target)
        if os.path.exists(path):
            os.remove(path)
    print(f'clazy: {len(seen)} findings in the clang build', file=sys.stderr)
    return 1


if __name__ == '__main__':
    sys.exit(main())
