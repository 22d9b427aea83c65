#!/usr/bin/env bash
# Sets everything up on a Debian 12 machine, builds Sonavel and runs it on a demonstration station
# kept in a folder of its own (demo/, or $SONAVEL_DEMO_DIR): its registry, directory, data, debug,
# temporary, documents and XDG folders all lie there, so the user's own stores are never touched.
# The first run makes the demo station with the station generator, presets what the first start
# would ask, and makes a second user who may schedule, whose password it prints that once.
#
# With a display the program starts on the demo station. Without one it schedules the coming week
# unattended, sends it to every playout system of the station, and prints what it did in counts:
# the days, the items placed, the slots left empty, the schedule warnings, where the day logs and
# each playout system's output went. It exits with the program's code: 0 only when the login, the
# opening, the scheduling and every send succeeded (README.md lists the others).
#
# SONAVEL_RUN_BUILD names another build folder (default build/release); SONAVEL_RUN_PREBUILT=1
# takes the programs already built there, without the set-up and the build (the tests use it).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=${SONAVEL_RUN_BUILD:-build/release}
if [ -z "${SONAVEL_RUN_PREBUILT:-}" ]; then
  ./scripts/setup.sh
  ./scripts/build-release.sh sonavel sonavel-stationgen
fi

demo=${SONAVEL_DEMO_DIR:-$root/demo}
. scripts/demo-env.sh

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/app/sonavel" /NOPREVCHECK /DATABASE=demo
fi

echo "No display: scheduling the coming week of the demo station unattended ..."
status=0
QT_QPA_PLATFORM=offscreen "$build/app/sonavel" /NOPREVCHECK /SCHEDULE /QUIT /DATABASE=demo \
  /start=nowday+1T00:00 /end=nowday+7T23:00 </dev/null || status=$?
if [ "$status" -eq 0 ]; then
  echo "Scheduled and sent."
fi
exit "$status"
