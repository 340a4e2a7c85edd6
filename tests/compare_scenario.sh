#!/bin/sh
# Runs the seeded session through two trees' libraries, each with its own tree's program, and fails unless both
# wrote the same bytes (NaNs as one) with the same vectors.
# Usage: compare_scenario.sh PROGRAM LIBRARY OTHER_PROGRAM OTHER_LIBRARY WORK_FOLDER
set -u
program=$1 library=$2 other_program=$3 other_library=$4 work=$5

if [ ! -x "$program" ] || [ ! -f "$library" ]; then
  echo "no build at $(dirname "$library"): build it first (make build)" >&2
  exit 1
fi
for side in one other; do
  if [ $side = one ]; then run=$program lib=$library; else run=$other_program lib=$other_library; fi
  "$run" "$lib" "$work/scenario_$side.raw" >"$work/scenario_$side.txt" ||
    { echo "the run through $lib failed: $(cat "$work/scenario_$side.txt")" >&2; exit 1; }
done
cmp "$work/scenario_one.txt" "$work/scenario_other.txt" >/dev/null ||
  { echo "the two libraries ran different vectors" >&2; exit 1; }
cmp "$work/scenario_one.raw" "$work/scenario_other.raw" || exit 1
echo "$(wc -c <"$work/scenario_one.raw") bytes alike; $(cat "$work/scenario_one.txt")"
