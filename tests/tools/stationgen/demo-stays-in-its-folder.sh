#!/usr/bin/env bash
# The run command without a display, in a home folder of its own holding the demonstration folder:
# it makes the demo station, schedules and sends the coming week, and exits 0; it writes nothing in
# the home folder outside the demonstration folder, nor in the temporary folder it was given; the
# second user's password is printed once and found in no file of the demonstration folder.
#
#   demo-stays-in-its-folder.sh SOURCE_FOLDER BUILD_FOLDER
set -euo pipefail
source_folder=$1
build_folder=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/demo-stays.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
home=$scratch/home
demo=$home/demo
tmp=$scratch/tmp
mkdir -p "$home" "$tmp"
# A home folder as a user has it, with settings of other programs that must stay as they are.
mkdir -p "$home/.config" "$home/Documents"
echo 'keep' >"$home/.config/other.conf"

# Every entry outside the demonstration folder, with its size and time of change.
listing() {
  (cd "$1" && find . -mindepth 1 -path ./demo -prune -o -printf '%p %s %T@\n' | LC_ALL=C sort)
}
before=$(listing "$home")

status=0
env -i PATH="$PATH" HOME="$home" TMPDIR="$tmp" LANG=C.UTF-8 \
  ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} \
  SONAVEL_RUN_PREBUILT=1 SONAVEL_RUN_BUILD="$build_folder" SONAVEL_DEMO_DIR="$demo" \
  bash "$source_folder/scripts/run.sh" </dev/null >"$scratch/output" 2>&1 || status=$?
after=$(listing "$home")

fail() {
  echo "FAILED: $*"
  echo "--- output of the run"
  cat "$scratch/output"
  exit 1
}
[ "$status" -eq 0 ] || fail "the run ended with exit code $status"
if [ "$before" != "$after" ]; then
  diff <(echo "$before") <(echo "$after") || true
  fail "the run wrote in the home folder outside the demonstration folder"
fi
if [ -n "$(ls -A "$tmp")" ]; then
  ls -lA "$tmp"
  fail "the run wrote in the temporary folder it was given"
fi
for line in "Items placed: " "Slots left empty: " "Schedule warnings: " "Day logs: $demo/data/demo/LOGS" \
  "Playout system 1, " "Scheduled and sent."; do
  grep -qF "$line" "$scratch/output" || fail "no line \"$line\""
done
[ "$(grep -c '^Password of scheduler: ' "$scratch/output")" -eq 1 ] || fail "the password was not printed once"
password=$(sed -n 's/^Password of scheduler: //p' "$scratch/output")
[ "${#password}" -ge 12 ] || fail "the password is too short: ${#password} characters"
if grep -rlF -- "$password" "$demo"; then
  fail "the password is stored in the clear"
fi
echo "1 passed, 0 failed"
