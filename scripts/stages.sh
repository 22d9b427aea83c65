#!/usr/bin/env bash
# The stage timer of the test command, sourced by scripts/test.sh.
#
#   stage <name> <command...>        runs the command as one stage: prints its start, then one line
#                                    with its end, its seconds, its exit status and the load average
#   stage_begin <name> / stage_end <name> <status> [<seconds> <clock>]
#                                    the same for a stage that is not one command (work run in the
#                                    background and waited for); <seconds> ($SECONDS) and <clock>
#                                    (HH:MM:SS) give the moment it ended when that was earlier
#   stage_summary                    every stage's line again and the whole run's seconds; run from
#                                    the script's EXIT trap, so a failing run shows it too
#
# Each line reads "stage <name>: <start> - <end>, <seconds> s, exit <status>, load <1-minute load>".

sonavel_stage_lines=()
sonavel_stage_started=$SECONDS
declare -A sonavel_stage_start_at sonavel_stage_start_clock

sonavel_stage_load() {
  cut -d' ' -f1 /proc/loadavg
}

stage_begin() {
  sonavel_stage_start_at[$1]=$SECONDS
  sonavel_stage_start_clock[$1]=$(date +%T)
  echo "stage $1: started at ${sonavel_stage_start_clock[$1]} (load $(sonavel_stage_load))"
}

stage_end() {
  local name=$1 status=$2 at=${3:-$SECONDS} clock=${4:-$(date +%T)} line
  line="stage $name: ${sonavel_stage_start_clock[$name]} - $clock, $((at - sonavel_stage_start_at[$name])) s, exit $status, load $(sonavel_stage_load)"
  sonavel_stage_lines+=("$line")
  echo "$line"
}

stage() {
  local name=$1 status=0
  shift
  stage_begin "$name"
  "$@" || status=$?
  stage_end "$name" "$status"
  return "$status"
}

stage_summary() {
  echo
  echo "Stages:"
  local line
  for line in "${sonavel_stage_lines[@]}"; do
    echo "  ${line#stage }"
  done
  echo "  the whole run: $((SECONDS - sonavel_stage_started)) s, load $(sonavel_stage_load)"
}
