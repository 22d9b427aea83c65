#!/usr/bin/env bash
# Writes a picture of every window of Sonavel: builds the programs (release, no tests), makes a
# fresh demonstration station in a folder of its own (build/release/screenshots-demo; or the
# station of $SONAVEL_DEMO_DIR), schedules its coming week unattended as scripts/run.sh does, and
# starts the program on it offscreen at 96 dpi, then opens every window of the window catalogue,
# the same list the text-fits test checks, and writes one PNG per window and per tab into FOLDER
# (default screenshots/, which git ignores). It also prints the song plays report into
# FOLDER/report.pdf and turns its first page into FOLDER/report-page.png. Pictures of an earlier
# run in FOLDER are replaced.
#
# With --readme it then copies the README's pictures into docs/pictures/ under plain names. With
# --on-display the program runs on the X server of $DISPLAY instead (a screen of the size a user
# has, under the window manager that runs there, e.g. Xvfb at 1024x768 with openbox), where the
# main window opens at its first start's size for that screen.
#
#   scripts/screenshots.sh [--readme] [--on-display] [FOLDER] [--window NAME]...
set -euo pipefail
readme=
on_display=
while [ "${1:-}" = --readme ] || [ "${1:-}" = --on-display ]; do
  [ "$1" = --readme ] && readme=1
  [ "$1" = --on-display ] && on_display=1
  shift
done
if [ -n "$on_display" ] && [ -z "${DISPLAY:-}" ]; then
  echo "screenshots: --on-display needs an X server in DISPLAY" >&2
  exit 2
fi
# The pictures' folder (not "folder": demo-env.sh uses that name).
shots=$(realpath -m "${1:-screenshots}")
shift $(( $# > 0 ? 1 : 0 ))
cd "$(dirname "$0")/.."
root=$PWD

./scripts/setup.sh

build=${SONAVEL_RUN_BUILD:-build/release}
./scripts/build-release.sh sonavel sonavel-screenshots sonavel-stationgen

# A fresh demonstration station in the build folder, so that every run pictures the same one; a
# folder given in SONAVEL_DEMO_DIR is used as it is.
if [ -n "${SONAVEL_DEMO_DIR:-}" ]; then
  demo=$SONAVEL_DEMO_DIR
else
  demo=$root/$build/screenshots-demo
  rm -rf "$demo"
fi
. scripts/demo-env.sh

mkdir -p "$shots"
rm -f "$shots"/*.png "$shots"/report.pdf
export QT_FONT_DPI=96 QT_ENABLE_HIGHDPI_SCALING=0 QT_SCALE_FACTOR=1
if [ -n "$on_display" ]; then
  export QT_QPA_PLATFORM=xcb
else
  export QT_QPA_PLATFORM=offscreen
fi
# The players play into the null device: no sound card is opened.
export SONAVEL_AUDIO_DEVICES=null

# The coming week scheduled, so that the schedule viewer shows a scheduled day.
echo "Scheduling the coming week of the demo station ..."
status=0
"$build/app/sonavel" /NOPREVCHECK /SCHEDULE /QUIT /DATABASE=demo /start=nowday+1T00:00 /end=nowday+7T23:00 \
  </dev/null || status=$?
if [ "$status" -ne 0 ]; then
  echo "screenshots: scheduling the demo station's week failed (exit code $status)" >&2
  exit "$status"
fi
# The web search window's engine: no GPU offscreen, and no sandbox in a run as root, where the
# engine refuses to start with it (the window is shown over a local page that cannot be reached).
export QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
"$build/tools/screenshots/sonavel-screenshots" --report-pdf "$shots/report.pdf" "$@" "$shots"
pdftoppm -png -r 80 -singlefile "$shots/report.pdf" "$shots/report-page"
echo "Pictures: $shots"

if [ -n "$readme" ]; then
  # The README's pictures: each plain name from the picture it is a copy of.
  pictures=(
    main-window.png:frmMain.png
    schedule-window.png:frmSchedule.png
    schedule-viewer.png:frmScheduleViewer.png
    clock-editor.png:frmClock.Stored.png
    song-card.png:frmSong.MostPlayed.png
    audio-browser.png:frmMain.AudioBrowser.png
    report-page.png:report-page.png
  )
  for picture in "${pictures[@]}"; do
    if [ ! -f "$shots/${picture#*:}" ]; then
      echo "screenshots: $shots/${picture#*:} is missing: the README's pictures were not copied" >&2
      exit 1
    fi
  done
  mkdir -p docs/pictures
  for picture in "${pictures[@]}"; do
    cp "$shots/${picture#*:}" "docs/pictures/${picture%%:*}"
  done
  echo "README pictures: $root/docs/pictures"
fi
