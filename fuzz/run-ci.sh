#!/usr/bin/env bash
# The bounded fuzz pass of CI: builds every fuzz target (fuzz/build.sh) and runs each from a copy of
# its seeds with a fixed seed and budget, as many at once as the cores and the free memory allow
# (2 GB each). Any crash, leak, timeout, out-of-memory or sanitizer report fails the pass; for each
# one the input is kept under <build>/findings/<target>/ and the command that reproduces it printed.
#
#   fuzz/run-ci.sh [target...]     only the named targets (all by default)
#
# A clazy finding of the clang build (its exit 3) does not stop the pass.
#
# FUZZ_RUNS (inputs per target, default 400000, capped by 30 s each) and FUZZ_JOBS (runs at once,
# else SONAVEL_JOBS, else the cores) change the budget; FUZZ_SEED (1 by default) the fuzzer's seed.
set -euo pipefail
script=$(realpath "$0")
cd "$(dirname "$script")/.."
root=$PWD
build=${SONAVEL_FUZZ_BUILD:-build/fuzz}

if [ "${1:-}" = "--one" ]; then
  # One target's run (called below, in parallel): writes <work>/<target>.result.
  work=$2 target=$3 maxlen=$4 dict=$5
  dir=$work/$target
  mkdir -p "$dir/corpus" "$dir/private" "$dir/artifacts"
  cp -r "fuzz/corpus/$target/." "$dir/corpus/"
  dictarg=()
  [ "$dict" != "-" ] && dictarg=("-dict=$dict")
  status=0
  SONAVEL_FUZZ_DIR=$dir/private timeout 300 "$build/fuzz/bin/${target}_fuzz" \
    -seed="${FUZZ_SEED:-1}" -runs="${FUZZ_RUNS:-400000}" -max_total_time=30 -timeout=10 -rss_limit_mb=2048 \
    -max_len="$maxlen" "${dictarg[@]}" -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/" "$dir/corpus" >"$dir/log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$dir/log" | tail -1 | cut -d' ' -f2)
  echo "$target ${status} ${runs:-0} ${rate:-0} ${cov:-0}" >"$work/$target.result"
  exit 0
fi

# Exit 3: built, with clazy's findings (printed by the build); the targets run all the same.
built=0
./fuzz/build.sh || built=$?
if [ "$built" -ne 0 ] && [ "$built" -ne 3 ]; then
  exit "$built"
fi

list=$build/fuzz/targets.txt
mapfile -t lines <"$list"
if [ $# -gt 0 ]; then
  wanted=" $* "
  kept=()
  for line in "${lines[@]}"; do
    [[ "$wanted" == *" ${line%% *} "* ]] && kept+=("$line")
  done
  lines=("${kept[@]}")
fi
if [ ${#lines[@]} -eq 0 ]; then
  echo "fuzz: no target to run" >&2
  exit 2
fi

# Runs at once: the cores, and 2 GB of the memory free now for each.
free_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
jobs=${SONAVEL_JOBS:-$(nproc)}
by_memory=$((free_mb / 2048))
[ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
[ "$jobs" -lt 1 ] && jobs=1
jobs=${FUZZ_JOBS:-$jobs}

# The work folder: on the shared-memory file system when there is one (the targets write their
# inputs as files), removed at the end.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/sonavel-fuzz-ci-XXXXXX")
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export FUZZ_RUNS FUZZ_SEED build

echo "fuzz: ${#lines[@]} targets, $jobs at once"
start=$SECONDS
printf '%s\n' "${lines[@]}" | xargs -P "$jobs" -L 1 "$script" --one "$work"

# The figures, then every finding with the command that reproduces it.
findings=$build/findings
rm -rf "$findings"
failed=0
printf '%-20s %10s %10s %8s  %s\n' target inputs inputs/s cov result
for line in "${lines[@]}"; do
  name=${line%% *}
  read -r _ status runs rate cov <"$work/$name.result" || status=missing
  artifacts=("$work/$name/artifacts/"*)
  if [ "$status" = 0 ] && [ ! -e "${artifacts[0]}" ]; then
    result=clean
  else
    result="FAILED (exit $status)"
    failed=1
  fi
  printf '%-20s %10s %10s %8s  %s\n' "$name" "${runs:-0}" "${rate:-0}" "${cov:-0}" "$result"
done
for line in "${lines[@]}"; do
  name=${line%% *}
  read -r _ status _ <"$work/$name.result" || status=missing
  artifacts=("$work/$name/artifacts/"*)
  if [ "$status" = 0 ] && [ ! -e "${artifacts[0]}" ]; then
    continue
  fi
  mkdir -p "$findings/$name"
  cp "$work/$name/log" "$findings/$name/log"
  echo
  echo "fuzz: $name failed (exit $status); its log is $findings/$name/log:"
  # What went wrong, when the log says (a slow input's log may hold none of these lines).
  { grep -E '^==[0-9]+==|^SUMMARY|ERROR: libFuzzer|runtime error|^ALARM|^Slowest unit' "$work/$name/log" || true; } |
    head -5
  if [ -e "${artifacts[0]}" ]; then
    for artifact in "${artifacts[@]}"; do
      cp "$artifact" "$findings/$name/"
      kept=$findings/$name/$(basename "$artifact")
      echo "  input: $kept"
      echo "  reproduce: LSAN_OPTIONS=suppressions=$root/tests/lsan.supp $build/fuzz/bin/${name}_fuzz $kept"
    done
  else
    echo "  no input was kept (it failed before or outside an input); the log's end:"
    tail -5 "$work/$name/log" | sed 's/^/  /'
  fi
done
echo "fuzz: $((SECONDS - start)) s for the runs"
if [ "$failed" -ne 0 ]; then
  echo "fuzz: findings above" >&2
  exit 1
fi
