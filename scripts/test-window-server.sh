#!/usr/bin/env bash
# A private X server for the window tests (the CTest label "window-manager"): Xvfb with one
# 1024x768 screen, the size of a station's small monitor, listening only on its local socket and
# answering only the clients given its key (a new MIT cookie in a 0700 temporary folder). No window
# manager: each case starts the one it is about (tests/support/XServer.h).
#
# Sourced (scripts/test.sh): starts the server, exports
#   SONAVEL_TEST_X_DISPLAY   the display (":N"), which the window tests take for theirs
#   SONAVEL_TEST_X_FOLDER    the folder (the key is Xauthority there, the server's log xvfb.log)
#   XAUTHORITY               the key's file, for every client
# and stops it and removes the folder when the shell exits (a trap), whatever the tests did.
# Run by itself with a command: starts the server, runs the command with those variables, stops it:
#   scripts/test-window-server.sh ctest --test-dir build/test -L window-manager
# A server that will not start fails under CI=true with its log's tail; elsewhere the window tests
# are left to skip, saying why.

sonavel_x_stop() {
  local folder=${SONAVEL_TEST_X_FOLDER:-} pid
  [ -n "$folder" ] || return 0
  pid=$(cat "$folder/pid" 2>/dev/null || true)
  if [ -n "$pid" ]; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    ! kill -0 "$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -rf "$folder"
  unset SONAVEL_TEST_X_DISPLAY SONAVEL_TEST_X_FOLDER XAUTHORITY
}

# Starts the server; 0 when it answers, 1 (after saying why) when not.
sonavel_x_start() {
  local folder display number
  for tool in Xvfb xauth xdpyinfo; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "X server: no $tool (scripts/setup.sh installs it)" >&2
      return 1
    fi
  done
  folder=$(mktemp -d "${TMPDIR:-/tmp}/sonavel-x.XXXXXX")
  chmod 0700 "$folder"
  export SONAVEL_TEST_X_FOLDER=$folder
  export XAUTHORITY=$folder/Xauthority
  : >"$XAUTHORITY"
  # The first free display from 90 on: one whose socket and lock no other server holds (a server
  # that loses the race for it ends at once, and the next number is tried).
  for number in $(seq 90 190); do
    [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
    display=:$number
    xauth -q -f "$XAUTHORITY" add "$display" MIT-MAGIC-COOKIE-1 "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -nolisten local -auth "$XAUTHORITY" -noreset \
      >"$folder/xvfb.log" 2>&1 &
    echo $! >"$folder/pid"
    for _ in $(seq 1 100); do
      if xdpyinfo -display "$display" >/dev/null 2>&1; then
        export SONAVEL_TEST_X_DISPLAY=$display
        echo "X server: display $display, 1024x768, folder $folder"
        return 0
      fi
      kill -0 "$(cat "$folder/pid")" 2>/dev/null || break
      sleep 0.1
    done
    kill -TERM "$(cat "$folder/pid")" 2>/dev/null || true
    xauth -q -f "$XAUTHORITY" remove "$display"
  done
  echo "X server: Xvfb did not start; its log ends:" >&2
  tail -n 20 "$folder/xvfb.log" >&2 2>/dev/null
  return 1
}

sonavel_x_start_or_fail() {
  if ! sonavel_x_start; then
    sonavel_x_stop
    if [ "${CI:-}" = "true" ]; then
      echo "X server: required under CI" >&2
      return 1
    fi
    echo "X server: not running; the window tests skip" >&2
  fi
  return 0
}

if [ "${BASH_SOURCE[0]}" != "$0" ]; then
  # Sourced: start now, stop when the shell exits (before what the shell's own exit trap does).
  eval "set -- $(trap -p EXIT)"
  trap "sonavel_x_stop; ${3:-}" EXIT
  sonavel_x_start_or_fail || exit 1
else
  set -euo pipefail
  trap sonavel_x_stop EXIT
  sonavel_x_start_or_fail
  if [ $# -gt 0 ]; then
    "$@"
  fi
fi
