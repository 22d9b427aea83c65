#!/usr/bin/env bash
# Runs clang-tidy 14 with the checks of .clang-tidy over every source file of ours (the program, the tests,
# the tools, the benchmarks and the fuzz targets; not what moc and rcc generate), on all cores. Prints the findings and exits
# non-zero when there is any.
#
#   scripts/clang-tidy.sh [regex]    only the sources whose path (from the source root) matches regex
#
# The build folder (SONAVEL_TIDY_BUILD, build/tidy by default) is a clang 14 configuration without
# precompiled headers; only its compile commands are used, nothing is built. The fuzz targets' commands
# come from a second such folder configured for them (SONAVEL_TIDY_FUZZ_BUILD, build/tidy-fuzz by
# default). CLANG_TIDY names another clang-tidy, TIDY_JOBS another number of parallel runs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=${SONAVEL_TIDY_BUILD:-build/tidy}
fuzzbuild=${SONAVEL_TIDY_FUZZ_BUILD:-build/tidy-fuzz}
tidy=${CLANG_TIDY:-clang-tidy-14}
jobs=${TIDY_JOBS:-$(nproc)}
only=${1:-}

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
  -DSONAVEL_TESTS=ON \
  -DSONAVEL_BENCH=ON >/dev/null
CC=clang-14 CXX=clang++-14 cmake -S . -B "$fuzzbuild" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
  -DSONAVEL_FUZZ=ON \
  -DSONAVEL_TESTS=OFF >/dev/null
# Our sources include nothing that moc or rcc generate (no "x.moc" or "moc_x.cpp" includes, no ui_*.h),
# so the compile commands are all clang-tidy needs: a source that starts to include one has to build
# its target's <target>_autogen here first.

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Our translation units, largest first, so that the long ones do not finish last; their commands (the
# fuzz targets' from the second folder) go into one compile_commands.json in $out.
mapfile -t files < <(python3 - "$build/compile_commands.json" "$fuzzbuild/compile_commands.json" "$root" "$only" \
  "$out/compile_commands.json" <<'EOF'
import json, os, re, sys
commands, fuzzcommands, root, only, merged = sys.argv[1:6]
ours = re.compile(r'(app|bench|classes|controls|databases|platform|tests|tools)/')
fuzz = re.compile(r'fuzz/')
files = {}
for source, pattern in ((commands, ours), (fuzzcommands, fuzz)):
    for entry in json.load(open(source)):
        path = os.path.normpath(os.path.join(entry['directory'], entry['file']))
        relative = os.path.relpath(path, root)
        if pattern.match(relative) and (not only or re.search(only, relative)):
            files[path] = entry
json.dump(list(files.values()), open(merged, 'w'))
for path in sorted(files, key=lambda p: -os.path.getsize(p)):
    print(path)
EOF
)
if [ ${#files[@]} -eq 0 ]; then
  echo "clang-tidy: no source matches '$only'" >&2
  exit 2
fi

# Findings in our headers count too; Qt's, the system's and the generated ones do not.
header_filter="^$(printf '%s' "$root" | sed 's/[][\.*^$+?(){}|]/\\&/g')/(app|bench|classes|controls|databases|fuzz|platform|tests|tools)/"

export tidy header_filter out
printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 1 sh -c '
  log=$out/$(printf "%s" "$1" | cksum | cut -d" " -f1).log
  if ! "$tidy" -p "$out" --quiet --header-filter="$header_filter" "$1" >"$log" 2>&1; then
    echo "$log" >>"$out/failed"
  fi
' sh || true

if [ -s "$out/failed" ]; then
  # A header's finding shows once, however many sources include it.
  sort -u "$out/failed" | xargs cat | awk '
    /^[0-9]+ warnings? generated\.$/ { next }
    /^\/.*: (error|warning): / { keep = !seen[$0]++ }
    keep' >&2
  echo "clang-tidy: findings in $(sort -u "$out/failed" | wc -l) of ${#files[@]} sources" >&2
  exit 1
fi
echo "clang-tidy: ${#files[@]} sources, no findings"
