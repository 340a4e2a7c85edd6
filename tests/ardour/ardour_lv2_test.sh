#!/usr/bin/env bash
# Ardour 7, a host we did not write, finds the LV2 edition, loads it on a stereo track, sees its
# controls and its presets by name as the bundle publishes them, and renders a region through it as
# the VST 2 library does when driven the way Ardour drove the LV2 plug-in.
#
#   ardour_lv2_test.sh BUNDLE_DIR ardour_render_check session_lv2.lua
#
# The steps it shares with the VST 2 library's test are in ardour_common.sh.
set -uo pipefail

bundle=$1
check_tool=$2
session_script=$3

. "$(dirname "${BASH_SOURCE[0]}")/ardour_common.sh"

require_tools ardour7-lua ardour7-export
make_work_folder resonance-ardour-lv2
mkdir -p "$work/lv2"

# The bundle alone in a folder of its own, so that Ardour sees no other LV2 plug-in there.
cp -r "$bundle" "$work/lv2/resonance.lv2"
export LV2_PATH=$work/lv2

# 1. The session, with the preset and the values it is left at.
program=4              # "Almost reverb"
preset="Almost reverb"
mix=62.5               # %
detune=37.5            # %
build_session "$check_tool" "$session_script" "$preset" "$mix" "$detune"

# 2. Render the session range through the master bus, as 32-bit float.
render_session

# 3. Ardour's render against ours.
"$check_tool" compare-lv2 "$rendered" "$region" "$program" "$mix" "$detune" ||
  fail "Ardour's render does not agree with ours" "$work/export.log"
