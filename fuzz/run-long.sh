#!/usr/bin/env bash
# Long fuzz runs, not part of CI: builds the targets (fuzz/build.sh), then runs one target or all of
# them for a number of seconds each, from a corpus kept outside the checkout that every run merges
# its new inputs into (the seeds of fuzz/corpus/<target>/ are read too), and prints per target the
# inputs run, the inputs a second, the coverage and the findings.
#
#   fuzz/run-long.sh <target|all> <seconds>
#
# SONAVEL_FUZZ_CORPUS is the corpus folder (~/.cache/sonavel-fuzz by default; one folder per target
# inside), findings go to <folder>/findings/<target>/. FUZZ_JOBS runs that many targets at once
# (default: the cores, and 2 GB of free memory each); FUZZ_FORK gives each target that many
# processes of its own (-fork), for one target over a long time.
set -euo pipefail
script=$(realpath "$0")
cd "$(dirname "$script")/.."
root=$PWD
build=${SONAVEL_FUZZ_BUILD:-build/fuzz}
store=${SONAVEL_FUZZ_CORPUS:-${XDG_CACHE_HOME:-$HOME/.cache}/sonavel-fuzz}

if [ "${1:-}" = "--one" ]; then
  seconds=$2 target=$3 maxlen=$4 dict=$5
  corpus=$store/$target
  found=$store/findings/$target
  mkdir -p "$corpus" "$found"
  private=$(mktemp -d "${SONAVEL_FUZZ_DIR:-/dev/shm}/sonavel-fuzz-long-XXXXXX" 2>/dev/null || mktemp -d)
  log=$store/$target.log
  dictarg=()
  [ "$dict" != "-" ] && dictarg=("-dict=$dict")
  forkarg=()
  [ -n "${FUZZ_FORK:-}" ] && forkarg=("-fork=$FUZZ_FORK" -ignore_crashes=1)
  status=0
  SONAVEL_FUZZ_DIR=$private "$build/fuzz/bin/${target}_fuzz" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$maxlen" "${dictarg[@]}" \
    "${forkarg[@]}" -print_final_stats=1 -artifact_prefix="$found/" \
    "$corpus" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  rm -rf "$private"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  if [ -z "$runs" ]; then
    # -fork prints its figures on its status lines ("#<inputs>: cov: ... exec/s <n> ...").
    runs=$(sed -n 's/^#\([0-9]*\): .*/\1/p' "$log" | tail -1)
    rate=$(sed -n 's/^#[0-9]*: .* exec\/s \([0-9]*\) .*/\1/p' "$log" | tail -1)
  fi
  count=$(find "$found" -type f | wc -l)
  printf '%-20s %12s %10s %8s %9s  %s\n' "$target" "${runs:-?}" "${rate:-?}" "${cov:-?}" "$count" \
    "$([ "$status" = 0 ] && echo ok || echo "exit $status, log $log")"
  exit 0
fi

if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run-long.sh <target|all> <seconds>" >&2
  exit 2
fi
what=$1 seconds=$2

./fuzz/build.sh >/dev/null
mapfile -t lines <"$build/fuzz/targets.txt"
if [ "$what" != all ]; then
  kept=()
  for line in "${lines[@]}"; do
    [ "${line%% *}" = "$what" ] && kept+=("$line")
  done
  if [ ${#kept[@]} -eq 0 ]; then
    echo "fuzz: no target $what; the targets are: $(cut -d' ' -f1 "$build/fuzz/targets.txt" | tr '\n' ' ')" >&2
    exit 2
  fi
  lines=("${kept[@]}")
fi

free_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
jobs=$(nproc)
[ $((free_mb / 2048)) -lt "$jobs" ] && jobs=$((free_mb / 2048))
[ "$jobs" -lt 1 ] && jobs=1
jobs=${FUZZ_JOBS:-$jobs}

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export build store FUZZ_FORK

mkdir -p "$store"
echo "fuzz: corpus in $store, ${seconds} s per target, $jobs at once"
printf '%-20s %12s %10s %8s %9s  %s\n' target inputs inputs/s cov findings result
printf '%s\n' "${lines[@]}" | xargs -P "$jobs" -L 1 "$script" --one "$seconds"
if [ -n "$(find "$store/findings" -type f 2>/dev/null | head -1)" ]; then
  echo "fuzz: findings in $store/findings; reproduce one with $build/fuzz/bin/<target>_fuzz <file>"
fi
