#!/usr/bin/env bash
# Ardour 7, a host we did not write, scans the plug-in, loads it on a stereo track, sees its
# parameters and programs as we publish them, and renders a region through it as our own replay does.
#
#   ardour_test.sh PLUGIN.so ardour_render_check session.lua
#
# Every Ardour call runs under `timeout` with its own cache and configuration folders, one session
# per process. On failure it prints what Ardour said.
set -uo pipefail

plugin=$1
check_tool=$2
session_script=$3

scanner=/usr/lib/ardour7/ardour-vst-scanner
for tool in ardour7-lua ardour7-export "$scanner"; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing; install Ardour with: tools/deps.sh test" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/resonance-ardour.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$work/vst"

# The plug-in in a folder of its own, so that Ardour sees nothing else there. Ardour trusts its
# scan cache only when the cache is newer, in whole seconds, than the library.
library=$work/vst/resonance.so
cp "$plugin" "$library"
touch -d "2 seconds ago" "$library"
export LXVST_PATH=$work/vst

fail() {
  echo "FAIL: $1" >&2
  if [ $# -gt 1 ]; then
    echo "---- what Ardour said ----" >&2
    cat "$2" >&2
    echo "--------------------------" >&2
  fi
  exit 1
}

# 1. Scan. The scanner answers 0 even when it cannot load the file: the cache entry is the verdict.
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" -f "$library" >"$work/scan.log" 2>&1 ||
  fail "the VST scanner failed or timed out" "$work/scan.log"
entry=$XDG_CACHE_HOME/ardour7/vst/$(printf '%s' "$library" | sha1sum | cut -c1-40)-x64.v2i
[ -f "$entry" ] || fail "the scanner wrote no cache entry for $library" "$work/scan.log"
# Named after its file: the plug-in answers no effect, vendor or product name. It has an editor of its own.
for field in 'id="1265792622"' 'name="resonance"' 'creator="Unknown"' 'category="Unknown"' \
  'n_inputs="2"' 'n_outputs="2"' 'is_instrument="0"' 'can_process_replace="1"' 'has_editor="1"'; do
  grep -qF "$field" "$entry" || fail "the scan cache entry lacks $field" "$entry"
done

# 2. The session: the region, then Ardour builds the session, checking what it sees on the way.
region=$work/region.wav
region_frames=$("$check_tool" signal "$region") || fail "could not write the region"
session_frames=$((region_frames + 72000))  # and 1.5 s of the strings ringing
program=4              # "Almost reverb"
mix=0.625
detune=0.375
session=$work/render
timeout 120 stdbuf -oL ardour7-lua "$session_script" "$session" "$region" \
  "$region_frames" "$session_frames" "$program" "$mix" "$detune" >"$work/session.log" 2>&1
status=$?
grep -q '^session ready$' "$work/session.log" ||
  fail "building the session in ardour7-lua failed (exit status $status)" "$work/session.log"

# 3. Render the session range through the master bus, as 32-bit float.
rendered=$work/ardour.wav
timeout 120 ardour7-export -b float -o "$rendered" "$session" render >"$work/export.log" 2>&1 ||
  fail "ardour7-export failed or timed out" "$work/export.log"
[ -s "$rendered" ] || fail "ardour7-export wrote no file" "$work/export.log"

# 4. Ardour's render against ours.
"$check_tool" compare "$rendered" "$region" "$program" "$mix" "$detune" ||
  fail "Ardour's render does not agree with ours" "$work/export.log"
