#!/usr/bin/env bash
# The test command, what CI runs. On a Debian 12 machine it sets everything up, checks the
# formatting and the layers, and configures the two builds; then, together: clang-tidy and clazy over
# every source (from the start, at a lower priority), the g++ sanitizer build of Sonavel with the check
# that every program-wide holder exists once, and after it every test (with a private PostgreSQL
# server for the server tests) and the clang build of the fuzz targets (clazy runs inside it on what
# it compiles); last the bounded fuzz pass. Each stage prints its seconds (scripts/stages.sh); every
# stage of the parallel part runs to its end, so one run reports each kind of finding it has.
#
# SONAVEL_JOBS limits the cores of every stage (all by default): each build, each checker, the tests
# and the fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/stages.sh

jobs=${SONAVEL_JOBS:-$(nproc)}
export SONAVEL_JOBS=$jobs CMAKE_BUILD_PARALLEL_LEVEL=$jobs
build=${SONAVEL_TEST_BUILD:-build/test}
export SONAVEL_FUZZ_BUILD=${SONAVEL_FUZZ_BUILD:-build/fuzz}
source scripts/cache-env.sh
logs=$(mktemp -d "${TMPDIR:-/tmp}/sonavel-test-logs.XXXXXX")
# The tests' own folders: on the shared-memory file system when there is one, where a database's
# sync costs nothing (the tests make thousands of station databases); removed at the end.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
testtmp=$(mktemp -d "$base/sonavel-tests.XXXXXX")

pids=()
sonavel_test_cleanup() {
  # What still runs in the background when the script stops early (a failed build).
  for pid in "${pids[@]}"; do
    kill -- "$pid" 2>/dev/null || true
  done
  if declare -F sonavel_pg_stop >/dev/null; then
    sonavel_pg_stop
  fi
  if declare -F sonavel_sound_stop >/dev/null; then
    sonavel_sound_stop
  fi
  if declare -F sonavel_x_stop >/dev/null; then
    sonavel_x_stop
  fi
  rm -rf "$logs" "$testtmp"
}
trap 'sonavel_test_cleanup; stage_summary' EXIT

stage setup ./scripts/setup.sh

# The formatting first: it takes seconds.
stage format ./scripts/check-format.sh

# Includes and links only go down the layers.
stage layers python3 scripts/check-layers.py

# No function of the program's own code over 150 lines.
stage functions python3 scripts/check-functions.py

configure() {
  cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DSONAVEL_TESTS=ON \
    -DSONAVEL_SANITIZE=ON \
    -DSONAVEL_WERROR=ON \
    -DSONAVEL_FAULTS=ON >/dev/null
  # moc looks again at every target's headers, so a Q_OBJECT header that arrived in an existing
  # build folder (a glob picks it up) gets its meta-object.
  find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
  # The clang folder: its compile commands are what the checkers read.
  ./fuzz/build.sh --configure
}
stage configure configure

# A stage of the parallel part, in the background: its output goes to its log, and the moment it
# ends to <log>.end, since it is reported only when the script waits for it.
background() {
  local name=$1
  shift
  stage_begin "$name"
  (
    status=0
    "$@" || status=$?
    echo "$SECONDS $(date +%T)" >"$logs/$name.end"
    exit $status
  ) >"$logs/$name" 2>&1 &
  pids+=($!)
  parallel+=("$name")
}
parallel=()
# The checkers need only the clang folder's compile commands: they start now, beside the g++ build,
# on all the cores at a lower priority, so that the build the tests wait for goes first and the
# checkers take what it leaves (each source starts only while memory is free).
background clang-tidy nice -n 10 python3 scripts/check-sources.py clang-tidy "$SONAVEL_FUZZ_BUILD" --jobs "$jobs"
background clazy nice -n 10 python3 scripts/check-sources.py clazy "$SONAVEL_FUZZ_BUILD" --except-built fuzz_targets \
  --jobs "$jobs"

stage build cmake --build "$build"

# Every program-wide holder exists once in each program.
stage holders python3 scripts/check-holders.py "$build"

# A private PostgreSQL server for the server tests, stopped and removed when this script ends.
stage server source scripts/test-server.sh
# A private sound server for the sound tests (the CTest label "sound"), the same way.
stage sound-server source scripts/test-sound-server.sh
trap 'sonavel_test_cleanup; stage_summary' EXIT

# intercept_tls_get_addr=0: GCC 12's leak checker keeps its own list of the threads' dynamic TLS
# blocks and, with Debian 12's C library, can list a slot that holds no block; scanning it kills the
# checker at exit ("Tracer caught signal 11"), whatever the test did. Without the list the blocks are
# still found through the threads' static TLS, which it scans.
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0

# Then the tests and the clang build join the checkers, each on all the cores (the clang build on
# half), so that whichever ends first leaves its cores to the others and the machine stays busy to
# the end of the longest. Each needs well under 1 GB a process.
run_tests() {
  TMPDIR=$testtmp ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 "$@" || {
    local status=$?
    # Each failing case by name, from the shards' output, and each sanitizer report (a shard that a
    # report ended runs no case after it; the report names the case's body).
    echo "The failing cases:"
    { grep -ho '^\[  FAILED  \] [^ ,]*\.[^ ,]*' "$build/Testing/Temporary/LastTest.log" || true; } |
      sort -u | sed 's/^/  /'
    { grep -h '^SUMMARY: [A-Za-z]*Sanitizer' "$build/Testing/Temporary/LastTest.log" || true; } |
      sort -u | sed 's/^/  /'
    return $status
  }
}
half=$(((jobs + 1) / 2))
# The sound tests play and record in real time: they run in a stage of their own once the machine
# is quiet (below), since a machine busy with the other stages starves the sound server itself.
background tests run_tests -LE "sound|window-manager"
background fuzz-build env SONAVEL_JOBS=$half ./fuzz/build.sh

failed=()
running=("${pids[@]}")
while [ ${#running[@]} -gt 0 ]; do
  # The stages end in any order; each is reported as it ends.
  status=0
  wait -n -p ended "${running[@]}" || status=$?
  still=()
  for pid in "${running[@]}"; do
    [ "$pid" = "$ended" ] || still+=("$pid")
  done
  running=("${still[@]}")
  for i in "${!pids[@]}"; do
    [ "${pids[$i]}" = "$ended" ] && name=${parallel[$i]}
  done
  echo
  echo "==== $name ===="
  if [ "$name" = tests ]; then
    # The tests' output is long: the failures and the summary.
    grep -v -E '^ *(Start +[0-9]+:|[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed )' "$logs/$name" | tail -n 400
  else
    tail -n 400 "$logs/$name"
  fi
  stage_end "$name" "$status" $(cat "$logs/$name.end" 2>/dev/null) # the end: seconds, clock
  if [ "$name" = fuzz-build ] && [ "$status" -eq 3 ]; then
    failed+=("clazy(fuzz-build)") # built, with clazy's findings
  elif [ "$status" -ne 0 ]; then
    failed+=("$name")
  fi
done
pids=()

# The sound tests (the label "sound"), alone on the machine: about a minute of real-time playing.
# A program whose cases failed runs once more: real-time playing and recording through a sound
# server now and then loses a few milliseconds on a machine that is not busy (a timer late, a
# buffer the server mixed late), which no retry inside a case covers; a fault of ours fails both.
stage sound run_tests -L sound --repeat until-pass:2 || failed+=(sound)

# The window tests (the label "window-manager"), alone on the machine too: on a private X server
# at 1024x768, each case under the window manager it starts (their pauses are a person's).
stage x-server source scripts/test-window-server.sh
trap 'sonavel_test_cleanup; stage_summary' EXIT
stage windows run_tests -L window-manager || failed+=(windows)

# The installed tree: the g++ build installed into a temporary prefix and run from there by a user
# who is not root, with the build folder moved away (no stage uses it any more).
stage install ./scripts/check-install.sh "$build" || failed+=(install)

# The bounded fuzz pass over every reader of outside bytes or text, alone on the machine (its
# inputs are timed), after the tests so that a reader's known faults show as failing tests first;
# it runs whatever the checkers found.
if [[ " ${failed[*]} " == *" fuzz-build "* ]]; then
  echo "fuzz: not run, the fuzz targets did not build"
else
  stage fuzz ./fuzz/run-ci.sh || failed+=(fuzz)
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed: ${failed[*]}" >&2
  exit 1
fi
echo "Every check passed."
