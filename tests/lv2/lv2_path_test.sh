#!/usr/bin/env bash
# The README's LV2 commands in a build tree: with LV2_PATH at the bundle's own folder, lv2ls lists Resonance and
# nothing else, and neither it nor lv2info says a word on standard error.
#
#   lv2_path_test.sh BUNDLE_FOLDER
set -euo pipefail
folder=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
listed=$(LV2_PATH=$folder lv2ls 2>"$err")
[ "$listed" = urn:resonance:resonance ] || { echo "FAIL: lv2ls listed '$listed'"; exit 1; }
[ ! -s "$err" ] || { echo "FAIL: lv2ls said on standard error:"; cat "$err"; exit 1; }
info=$(LV2_PATH=$folder lv2info urn:resonance:resonance 2>"$err")
grep -q 'Name: *Resonance' <<<"$info" || { echo "FAIL: lv2info did not name the plug-in:"; echo "$info"; exit 1; }
[ ! -s "$err" ] || { echo "FAIL: lv2info said on standard error:"; cat "$err"; exit 1; }
echo "lv2ls and lv2info find the bundle in $folder"
