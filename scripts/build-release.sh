#!/usr/bin/env bash
# Builds the named targets of Sonavel in its release build folder (build/release, or the folder
# $SONAVEL_RUN_BUILD names), without the tests, through ccache; what the run and screenshot scripts
# share. Run from the source root after scripts/setup.sh. SONAVEL_JOBS, when set, is the number of
# cores the build keeps to, as in every stage of the test command.
#
#   scripts/build-release.sh TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SONAVEL_RUN_BUILD:-build/release}
source scripts/cache-env.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSONAVEL_TESTS=OFF > /dev/null
# moc looks again at every target's headers, so a Q_OBJECT header that arrived since gets its
# meta-object.
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
jobs=()
if [ -n "${SONAVEL_JOBS:-}" ]; then
  jobs=(-j "$SONAVEL_JOBS")
fi
cmake --build "$build" "${jobs[@]}" --target "$@"
