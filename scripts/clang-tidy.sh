#!/usr/bin/env bash
# Runs clang-tidy 14 with the checks of .clang-tidy over every source of ours (the program, the tests, the tools,
# the benchmarks and the fuzz targets) and exits non-zero on any finding; scripts/check-sources.py
# says how. SONAVEL_JOBS limits the cores; CLANG_TIDY names another clang-tidy.
#
#   scripts/clang-tidy.sh [regex]    only the sources whose path (from the source root) matches regex
exec python3 "$(dirname "$0")/check-sources.py" clang-tidy ${1:+--only "$1"}
