#!/usr/bin/env bash
# Sets everything up on a Debian 12 machine, builds Sonavel and runs it on a demonstration station
# kept in a folder of its own (demo/, or $SONAVEL_DEMO_DIR): its registry, data, debug and temporary
# folders all lie there, so the user's own stores are never touched. The first run makes the demo
# station with the station generator and presets what the first start would ask.
#
# With a display the program starts on the demo station. Without one it schedules the coming week
# unattended, sends it to the station's playout system (a generic text log in demo/playout) and
# quits; it exits 0 only when the login, the opening, the scheduling and every send succeeded.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

./scripts/setup.sh

build=${SONAVEL_RUN_BUILD:-build/release}
./scripts/build-release.sh sonavel sonavel-stationgen

demo=${SONAVEL_DEMO_DIR:-$root/demo}
. scripts/demo-env.sh

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/app/sonavel" /NOPREVCHECK /DATABASE=demo
fi

echo "No display: scheduling the coming week of the demo station unattended ..."
status=0
QT_QPA_PLATFORM=offscreen "$build/app/sonavel" /NOPREVCHECK /SCHEDULE /QUIT /DATABASE=demo \
  /start=nowday+1T00:00 /end=nowday+7T23:00 || status=$?
echo "Day logs:     $demo/data/demo/LOGS"
echo "Playout logs: $demo/playout"
if [ "$status" -eq 0 ]; then
  echo "Scheduled and sent."
fi
exit "$status"
