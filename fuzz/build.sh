#!/usr/bin/env bash
# Configures the tree's clang 14 build folder (SONAVEL_FUZZ_BUILD, build/fuzz by default) and builds
# the fuzz targets in it, with ccache when present, on SONAVEL_JOBS cores (all by default). The folder
# also configures the tests, tools and benchmarks without building them, so that its compile commands
# cover every source for clang-tidy and clazy (scripts/check-sources.py). clazy runs inside the build
# on every source it compiles (cmake/SonavelFuzz.cmake): its findings are printed at the end, and the
# script then exits 3 (the fuzz targets are built all the same).
#
#   fuzz/build.sh [--configure]     --configure: configure only
set -euo pipefail
cd "$(dirname "$0")/.."

build=${SONAVEL_FUZZ_BUILD:-build/fuzz}
source scripts/cache-env.sh

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DSONAVEL_FUZZ=ON \
  -DSONAVEL_TESTS=ON \
  -DSONAVEL_BENCH=ON \
  -DSONAVEL_SANITIZE=OFF \
  -DSONAVEL_WERROR=ON >/dev/null
[ "${1:-}" = "--configure" ] && exit 0
# clazy's plugin: our own files only (not the system's headers, not the code moc generates), and its
# findings kept as warnings under -Werror, so that every target builds.
export CLAZY_IGNORE_DIRS="^(/usr/|$(realpath "$build")/)" CLAZY_NO_WERROR=1
log=$build/build.log
cmake --build "$build" --target fuzz_targets -j "${SONAVEL_JOBS:-$(nproc)}" 2>&1 | tee "$log"
python3 scripts/clazy-build-log.py "$build" "$log" || exit 3
