#!/usr/bin/env bash
# Runs clazy 1.11 with the checks of .clazy over every source of ours (the program, the tests, the tools,
# the benchmarks and the fuzz targets) and exits non-zero on any finding; scripts/check-sources.py
# says how. SONAVEL_JOBS limits the cores; CLAZY names another clazy-standalone.
#
#   scripts/clazy.sh [regex]    only the sources whose path (from the source root) matches regex
exec python3 "$(dirname "$0")/check-sources.py" clazy ${1:+--only "$1"}
