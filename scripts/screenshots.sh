#!/usr/bin/env bash
# Writes a picture of every window of Sonavel: builds the program (release, no tests), makes a
# fresh demonstration station in a folder of its own (build/release/screenshots-demo; or the
# station of $SONAVEL_DEMO_DIR) and starts the program on it offscreen at 96 dpi, then opens every window of
# the window catalogue, the same list the text-fits test checks, and writes one PNG per window
# and per tab into FOLDER (default screenshots/, which git ignores). Pictures of an earlier run in
# FOLDER are replaced.
#
#   scripts/screenshots.sh [FOLDER] [--window NAME]...
set -euo pipefail
folder=$(realpath -m "${1:-screenshots}")
shift $(( $# > 0 ? 1 : 0 ))
cd "$(dirname "$0")/.."
root=$PWD

./scripts/setup.sh

build=${SONAVEL_RUN_BUILD:-build/release}
./scripts/build-release.sh sonavel-screenshots sonavel-stationgen

# A fresh demonstration station in the build folder, so that every run pictures the same one; a
# folder given in SONAVEL_DEMO_DIR is used as it is.
if [ -n "${SONAVEL_DEMO_DIR:-}" ]; then
  demo=$SONAVEL_DEMO_DIR
else
  demo=$root/$build/screenshots-demo
  rm -rf "$demo"
fi
. scripts/demo-env.sh

mkdir -p "$folder"
rm -f "$folder"/*.png
export QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 QT_ENABLE_HIGHDPI_SCALING=0 QT_SCALE_FACTOR=1
# The web search window's engine: no GPU offscreen, and no sandbox in a run as root, where the
# engine refuses to start with it (the window is shown over a local page that cannot be reached).
export QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
"$build/tools/screenshots/sonavel-screenshots" "$@" "$folder"
echo "Pictures: $folder"
