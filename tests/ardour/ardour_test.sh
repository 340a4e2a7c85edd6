#!/usr/bin/env bash
# Ardour 7, a host we did not write, scans the plug-in, loads it on a stereo track, sees its
# parameters and programs as we publish them, and renders a region through it as our own replay does.
#
#   ardour_test.sh PLUGIN.so ardour_render_check session.lua
#
# The steps it shares with the LV2 edition's test are in ardour_common.sh.
set -uo pipefail

plugin=$1
check_tool=$2
session_script=$3

. "$(dirname "${BASH_SOURCE[0]}")/ardour_common.sh"

scanner=/usr/lib/ardour7/ardour-vst-scanner
require_tools ardour7-lua ardour7-export "$scanner"
make_work_folder resonance-ardour
mkdir -p "$work/vst"

# The plug-in in a folder of its own, so that Ardour sees nothing else there. Ardour trusts its
# scan cache only when the cache is newer, in whole seconds, than the library.
library=$work/vst/resonance.so
cp "$plugin" "$library"
touch -d "2 seconds ago" "$library"
export LXVST_PATH=$work/vst
# And no LV2 plug-in at all: scanning every bundle on the machine would take longer than the rest of the test.
mkdir -p "$work/lv2"
export LV2_PATH=$work/lv2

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

# 2. The session, with the program and the values it is left at.
program=4              # "Almost reverb"
mix=0.625
detune=0.375
build_session "$check_tool" "$session_script" "$program" "$mix" "$detune"

# 3. Render the session range through the master bus, as 32-bit float.
render_session

# 4. Ardour's render against ours.
"$check_tool" compare "$rendered" "$region" "$program" "$mix" "$detune" ||
  fail "Ardour's render does not agree with ours" "$work/export.log"
