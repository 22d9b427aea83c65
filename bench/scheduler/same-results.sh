#!/bin/sh
# Schedules four generated stations (the fourth with a rule of every kind) with fixed seeds and
# compares every day log, tested-item file and written table with the digests of a reference build:
#
#   bench/scheduler/same-results.sh BENCH_PROGRAM FOLDER [record]
#
# "record" writes the reference digests into FOLDER; without it the digests of this build are
# compared with them and any difference is shown. The stations are kept in FOLDER and reused.
set -eu
bench=$1
folder=$2
mode=${3:-compare}
mkdir -p "$folder"
status=0
for station in "small --songs 2000 --links 200 --history-days 30 --seed 1" \
               "tight --songs 600 --links 60 --history-days 14 --seed 7" \
               "wide --songs 5000 --links 400 --history-days 90 --seed 11" \
               "every --songs 3000 --links 300 --history-days 30 --seed 5 --every-rule-kind"; do
    set -- $station
    name=$1
    shift
    "$bench" "$@" --keep "$folder/$name" --digest "$folder/$name.digest" >"$folder/$name.out" 2>&1
    if [ "$mode" = record ]; then
        cp "$folder/$name.digest" "$folder/$name.reference"
    elif diff "$folder/$name.reference" "$folder/$name.digest"; then
        echo "$name: same results"
    else
        echo "$name: RESULTS DIFFER"
        status=1
    fi
    tail -n 2 "$folder/$name.out"
done
exit $status
