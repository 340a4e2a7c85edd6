#!/usr/bin/env bash
# Ardour 7, a host we did not write, finds the LV2 edition, loads it on a stereo track, sees its
# controls and its presets by name as the bundle publishes them, and renders a region through it as
# the VST 2 library does when driven the way Ardour drove the LV2 plug-in.
#
#   ardour_lv2_test.sh BUNDLE_DIR ardour_render_check session_lv2.lua
#
# Every Ardour call runs under `timeout` with its own cache and configuration folders, one session
# per process. On failure it prints what Ardour said.
set -uo pipefail

bundle=$1
check_tool=$2
session_script=$3

for tool in ardour7-lua ardour7-export; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing; install Ardour with: tools/deps.sh test" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/resonance-ardour-lv2.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$work/lv2"

# The bundle alone in a folder of its own, so that Ardour sees no other LV2 plug-in there.
cp -r "$bundle" "$work/lv2/resonance.lv2"
export LV2_PATH=$work/lv2

fail() {
  echo "FAIL: $1" >&2
  if [ $# -gt 1 ]; then
    echo "---- what Ardour said ----" >&2
    cat "$2" >&2
    echo "--------------------------" >&2
  fi
  exit 1
}

# 1. The session: the region, then Ardour builds the session, checking what it sees on the way.
region=$work/region.wav
region_frames=$("$check_tool" signal "$region") || fail "could not write the region"
session_frames=$((region_frames + 72000))  # and 1.5 s of the strings ringing
program=4              # "Almost reverb"
preset="Almost reverb"
mix=62.5               # %
detune=37.5            # %
session=$work/render
timeout 120 stdbuf -oL ardour7-lua "$session_script" "$session" "$region" \
  "$region_frames" "$session_frames" "$preset" "$mix" "$detune" >"$work/session.log" 2>&1
status=$?
grep -q '^session ready$' "$work/session.log" ||
  fail "building the session in ardour7-lua failed (exit status $status)" "$work/session.log"

# 2. Render the session range through the master bus, as 32-bit float.
rendered=$work/ardour.wav
timeout 120 ardour7-export -b float -o "$rendered" "$session" render >"$work/export.log" 2>&1 ||
  fail "ardour7-export failed or timed out" "$work/export.log"
[ -s "$rendered" ] || fail "ardour7-export wrote no file" "$work/export.log"

# 3. Ardour's render against ours.
"$check_tool" compare-lv2 "$rendered" "$region" "$program" "$mix" "$detune" ||
  fail "Ardour's render does not agree with ours" "$work/export.log"
