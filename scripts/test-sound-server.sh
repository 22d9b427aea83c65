#!/usr/bin/env bash
# A private PulseAudio server for the sound tests: started in a new 0700 temporary folder with its
# own runtime, state and configuration folders there, so that it never meets the user's own server
# (none is asked, none is spawned), and no desktop message bus is needed. It has no card: two null
# sinks, "studio" (the default output: the tests record what plays from "studio.monitor") and "feed"
# (the tests play their signals into it; its monitor is the default input), and the Unix socket in
# its folder, anonymous, for this user only.
#
# Sourced (scripts/test.sh): starts the server, exports
#   PULSE_SERVER                the server's socket (unix:<folder>/native), for every client
#   PULSE_CLIENTCONFIG          a client configuration without autospawn
#   SONAVEL_TEST_SOUND_SERVER   the same socket, which tells the sound tests the server runs
#   SONAVEL_TEST_SOUND_FOLDER   the folder (the server's log is pulse.log there)
# and stops it and removes the folder when the shell exits (a trap), whatever the tests did.
# Run by itself with a command: starts the server, runs the command with those variables, stops it:
#   scripts/test-sound-server.sh ctest --test-dir build/test -L sound
# A server that will not start fails under CI=true with its log's tail; elsewhere the sound tests
# are left to skip, saying why.
# A test that stops the server under a playing cart runs one of its own in a folder it names:
#   scripts/test-sound-server.sh --start-in <folder>   (left running; its socket <folder>/native)
#   scripts/test-sound-server.sh --stop-in <folder>    (stopped; the folder's contents removed)

# Stops the server of a folder and empties it (keeps the folder itself when `keep` is given).
sonavel_sound_stop_in() {
  local folder=$1 keep=${2:-}
  local pid
  pid=$(cat "$folder/runtime/pid" 2>/dev/null || true)
  if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null && [ -z "$keep" ]; then
    echo "sound server: the server had stopped by itself; its log ends:" >&2
    tail -n 20 "$folder/pulse.log" >&2 2>/dev/null
  elif [ -n "$pid" ]; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    ! kill -0 "$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
  fi
  if [ -n "$keep" ]; then
    find "$folder" -mindepth 1 -delete
  else
    rm -rf "$folder"
  fi
}

sonavel_sound_stop() {
  local folder=${SONAVEL_TEST_SOUND_FOLDER:-}
  [ -n "$folder" ] || return 0
  sonavel_sound_stop_in "$folder"
  unset PULSE_SERVER PULSE_CLIENTCONFIG SONAVEL_TEST_SOUND_SERVER SONAVEL_TEST_SOUND_FOLDER
}

# Starts a server in an empty 0700 folder; 0 when it answers, 1 (after saying why) when not.
sonavel_sound_start_in() {
  local folder=$1
  if ! command -v pulseaudio >/dev/null 2>&1 || ! command -v pactl >/dev/null 2>&1; then
    echo "sound server: no pulseaudio or pactl (scripts/setup.sh installs them)" >&2
    return 1
  fi
  mkdir -m 0700 "$folder/runtime" "$folder/state" "$folder/config"
  # No shared memory between the server and its clients: every block goes over the socket, which
  # costs nothing at these rates and keeps clear of the memfd hand-over's known faults.
  printf 'autospawn = no\nenable-shm = no\nenable-memfd = no\n' >"$folder/client.conf"
  # The server's own folders: nothing under the caller's HOME or XDG_RUNTIME_DIR is read or written.
  if ! env XDG_RUNTIME_DIR="$folder/runtime" XDG_CONFIG_HOME="$folder/config" HOME="$folder" \
    PULSE_RUNTIME_PATH="$folder/runtime" PULSE_STATE_PATH="$folder/state" PULSE_CLIENTCONFIG="$folder/client.conf" \
    DBUS_SESSION_BUS_ADDRESS=disabled: \
    pulseaudio -n --daemonize=yes --exit-idle-time=-1 --disallow-exit --disallow-module-loading=no \
    --use-pid-file=yes --system=no --realtime=no --high-priority=no --no-cpu-limit=yes --disable-shm=yes \
    --log-target="file:$folder/pulse.log" \
    -L "module-null-sink sink_name=studio rate=44100 channels=2" \
    -L "module-null-sink sink_name=feed rate=44100 channels=2" \
    -L "module-native-protocol-unix socket=$folder/native auth-anonymous=1" \
    -L "module-always-sink" >"$folder/start.log" 2>&1; then
    echo "sound server: pulseaudio did not start; its log ends:" >&2
    tail -n 20 "$folder/start.log" "$folder/pulse.log" >&2 2>/dev/null
    return 1
  fi
  local client=(env PULSE_SERVER="unix:$folder/native" PULSE_CLIENTCONFIG="$folder/client.conf")
  local ready=0
  for _ in $(seq 1 100); do
    if "${client[@]}" pactl info >/dev/null 2>&1; then
      ready=1
      break
    fi
    sleep 0.1
  done
  if [ $ready -ne 1 ] || ! "${client[@]}" pactl set-default-sink studio ||
    ! "${client[@]}" pactl set-default-source feed.monitor; then
    echo "sound server: the server does not answer; its log ends:" >&2
    tail -n 20 "$folder/pulse.log" >&2 2>/dev/null
    return 1
  fi
  return 0
}

# The server of the test run, in a new folder; 0 when it runs, 1 (after saying why) when not.
sonavel_sound_start() {
  local folder
  folder=$(mktemp -d "${TMPDIR:-/tmp}/sonavel-pulse.XXXXXX")
  chmod 0700 "$folder"
  export SONAVEL_TEST_SOUND_FOLDER=$folder
  sonavel_sound_start_in "$folder" || return 1
  export PULSE_SERVER="unix:$folder/native" PULSE_CLIENTCONFIG="$folder/client.conf"
  export SONAVEL_TEST_SOUND_SERVER=$PULSE_SERVER
  echo "sound server: $(pulseaudio --version), folder $folder"
  return 0
}

sonavel_sound_start_or_fail() {
  if ! sonavel_sound_start; then
    sonavel_sound_stop
    if [ "${CI:-}" = "true" ]; then
      echo "sound server: required under CI" >&2
      return 1
    fi
    echo "sound server: not running; the sound tests skip" >&2
  fi
  return 0
}

if [ "${BASH_SOURCE[0]}" != "$0" ]; then
  # Sourced: start now, stop when the shell exits (before what the shell's own exit trap does).
  eval "set -- $(trap -p EXIT)"
  trap "sonavel_sound_stop; ${3:-}" EXIT
  sonavel_sound_start_or_fail || exit 1
elif [ "${1:-}" = --start-in ] && [ $# -eq 2 ]; then
  mkdir -p -m 0700 "$2"
  sonavel_sound_start_in "$2"
elif [ "${1:-}" = --stop-in ] && [ $# -eq 2 ]; then
  sonavel_sound_stop_in "$2" keep
else
  set -euo pipefail
  trap sonavel_sound_stop EXIT
  sonavel_sound_start_or_fail
  if [ $# -gt 0 ]; then
    "$@"
  fi
fi
