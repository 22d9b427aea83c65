#!/usr/bin/env bash
# Configures and builds the fuzz targets with clang 14 in their own build folder (SONAVEL_FUZZ_BUILD,
# build/fuzz by default), with ccache when present, on BUILD_JOBS cores (all by default).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${SONAVEL_FUZZ_BUILD:-build/fuzz}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
export CCACHE_DIR=${CCACHE_DIR:-$PWD/.ccache}

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DSONAVEL_FUZZ=ON \
  -DSONAVEL_TESTS=OFF \
  -DSONAVEL_SANITIZE=OFF \
  -DSONAVEL_WERROR=ON >/dev/null
cmake --build "$build" --target fuzz_targets -j "${BUILD_JOBS:-$(nproc)}"
