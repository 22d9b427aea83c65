#!/usr/bin/env bash
# Sets everything up on a Debian 12 machine, checks the formatting and the layers, builds Sonavel with
# the sanitizers, checks that every program-wide holder exists once, runs every test, runs the fuzz
# targets for a bounded time, and ends with clang-tidy over every source. What CI runs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stages.sh
trap stage_summary EXIT

stage setup ./scripts/setup.sh

# The formatting first: it takes seconds.
stage format ./scripts/check-format.sh

# Includes and links only go down the layers.
stage layers python3 scripts/check-layers.py

build=${SONAVEL_TEST_BUILD:-build/test}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR=${CCACHE_DIR:-$PWD/.ccache}

stage configure cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DSONAVEL_TESTS=ON \
  -DSONAVEL_SANITIZE=ON \
  -DSONAVEL_WERROR=ON \
  -DSONAVEL_FAULTS=ON
# moc looks again at every target's headers, so a Q_OBJECT header that arrived in an existing build
# folder (a glob picks it up) gets its meta-object.
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
stage build cmake --build "$build"

# Every program-wide holder exists once in each program.
stage holders python3 scripts/check-holders.py "$build"

# A private PostgreSQL server for the server tests, stopped and removed when this script ends.
stage server source scripts/test-server.sh
trap 'sonavel_pg_stop; stage_summary' EXIT

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
stage ctest ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300

# The bounded fuzz pass over every reader of outside bytes or text, in its own clang build folder:
# after the tests, so that a reader's known faults show as failing tests first, and before
# clang-tidy, so that a crash is reported even when a style finding would stop the run.
stage fuzz-build ./fuzz/build.sh
stage fuzz-run ./fuzz/run-ci.sh

# clang-tidy over every source of ours, last.
stage clang-tidy ./scripts/clang-tidy.sh
