#!/usr/bin/env bash
# lv2apply, Debian's command-line LV2 host, renders a file through the bundle, found by its URI,
# with control values given on the command line; the result is held to our own render.
#
#   lv2apply_test.sh BUNDLE_DIR ardour_render_check lv2apply_check
set -uo pipefail

bundle=$1
signal_tool=$2
check_tool=$3

command -v lv2apply >/dev/null || { echo "FAIL: lv2apply is missing; install it with: tools/deps.sh test" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/resonance-lv2apply.XXXXXX")
trap 'rm -rf "$work"' EXIT
# A folder holding only the bundle: lilv tries every entry of LV2_PATH as a bundle.
mkdir "$work/lv2"
ln -s "$(realpath "$bundle")" "$work/lv2/resonance.lv2"

"$signal_tool" signal "$work/in.wav" >/dev/null || { echo "FAIL: could not write the input" >&2; exit 1; }
controls=(decay 60 damp 10 transpose 7 tune 25 mix 50 output -3)
args=()
for ((i = 0; i < ${#controls[@]}; i += 2)); do args+=(-c "${controls[i]}" "${controls[i + 1]}"); done
if ! LV2_PATH=$work/lv2 timeout 60 lv2apply -i "$work/in.wav" -o "$work/out.wav" "${args[@]}" \
  urn:resonance:resonance >"$work/lv2apply.log" 2>&1; then
  echo "FAIL: lv2apply failed" >&2
  cat "$work/lv2apply.log" >&2
  exit 1
fi
"$check_tool" "$work/in.wav" "$work/out.wav" "${controls[@]}"
