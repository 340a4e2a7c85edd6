#!/bin/sh
# Qtractor's own plug-in scanner, which offers a plug-in no host extension at all, lists the CLAP library as
# one stereo effect with its eight parameters, real-time capable, with an editor and a state.
# Usage: qtractor_scan_test.sh SCANNER LIBRARY
set -u
scanner=$1 library=$2
line=$(echo "CLAP:$library" | timeout 60 "$scanner" 2>/dev/null | grep '^CLAP|') ||
  { echo "the scanner listed nothing for $library" >&2; exit 1; }
echo "$line"
case "$line" in
  "CLAP|Resonance|2:2|0:0|8:0|"*) ;;
  *) echo "wanted CLAP|Resonance|2:2|0:0|8:0|..." >&2; exit 1 ;;
esac
flags=$(echo "$line" | cut -d'|' -f6)
for flag in RT GUI EXT; do
  echo ",$flags," | grep -q ",$flag," || { echo "flag $flag missing from $flags" >&2; exit 1; }
done
