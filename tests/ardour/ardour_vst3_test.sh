#!/usr/bin/env bash
# Ardour 7, a host we did not write, scans the VST 3 edition, loads it on a stereo track, sees its parameters and
# its programs by name as presets, renders a region through it as the VST 2 library renders it driven as Ardour
# drives VST 2, and opens the saved session again with the same values.
#
#   ardour_vst3_test.sh BUNDLE_DIR ardour_render_check session_vst3.lua reopen_vst3.lua
#
# The steps it shares with the other editions' tests are in ardour_common.sh.
set -uo pipefail

bundle=$1
check_tool=$2
session_script=$3
reopen_script=$4

. "$(dirname "${BASH_SOURCE[0]}")/ardour_common.sh"

scanner=/usr/lib/ardour7/ardour-vst3-scanner
require_tools ardour7-lua ardour7-export "$scanner"
make_work_folder resonance-ardour-vst3
# Two exports and two Lua sessions: under the whole suite's load an export has taken over two minutes.
ardour_timeout=300
mkdir -p "$work/vst3"

# The bundle in a folder of its own, so that Ardour sees nothing else there. Ardour reads VST3_PATH only into a
# fresh configuration, and trusts its scan cache only when the cache is newer, in whole seconds, than the module.
cp -r "$bundle" "$work/vst3/Resonance.vst3"
touch -d "2 seconds ago" "$work/vst3/Resonance.vst3/Contents/"*/Resonance.so
export VST3_PATH=$work/vst3

# 1. Scan: the scanner's own line for the plug-in, and its cache entry.
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" -f "$work/vst3/Resonance.vst3" >"$work/scan.log" 2>&1 ||
  fail "the VST 3 scanner failed or timed out" "$work/scan.log"
grep -q 'Found Plugin: Resonance' "$work/scan.log" || fail "the scanner found no Resonance" "$work/scan.log"
entry=$(grep -l 'uid="5653544B72766E7265736F6E616E6365"' "$XDG_CACHE_HOME"/ardour7/vst/*.v3i 2>/dev/null | head -1)
[ -n "$entry" ] || fail "the scanner wrote no cache entry for the class" "$work/scan.log"
for field in 'name="Resonance"' 'vendor="The Resonance project"' 'category="Fx|Reverb"' 'n_inputs="2"' 'n_outputs="2"'; do
  grep -qF "$field" "$entry" || fail "the scan cache entry lacks $field" "$entry"
done

# 2. The session, with the program and the values it is left at.
program=4              # "Almost reverb"
mix=0.625
detune=0.375
build_session "$check_tool" "$session_script" "$program" "$mix" "$detune"
grep -q 'last-preset-label="Almost reverb"' "$session/render.ardour" ||
  fail "the saved session does not name the preset Almost reverb" "$session/render.ardour"

# 3. Render the session range through the master bus, as 32-bit float: Ardour opens the saved session, the
# plug-in's state in it, to render.
render_session

# 4. Ardour's render against the VST 2 library's, driven as Ardour drives VST 2.
"$check_tool" compare "$rendered" "$region" "$program" "$mix" "$detune" ||
  fail "Ardour's render does not agree with ours" "$work/export.log"

# 5. The saved session opens again with the values it was saved with: Almost reverb, Mix and Detune as set.
timeout "$ardour_timeout" stdbuf -oL ardour7-lua "$reopen_script" "$session" >"$work/reopen.log" 2>&1
grep -q '^reopened$' "$work/reopen.log" || fail "reopening the session failed" "$work/reopen.log"
expected="0 0.5 1 $mix 2 0.75 3 0.2 4 0 5 0.5 6 $detune 7 0"
got=$(sed -n 's/^value: //p' "$work/reopen.log" | awk '{printf "%s %.9g ", $1, $2}' | sed 's/ $//')
want=$(echo "$expected" | awk '{for (i = 1; i <= NF; i += 2) printf "%s %.9g ", $i, $(i + 1)}' | sed 's/ $//')
# Decay and Damp are stored as floats: compared as the floats they are.
want=$(echo "$want" | sed 's/2 0.75/2 0.75/; s/3 0.2/3 0.200000003/')
[ "$got" = "$want" ] || fail "the reopened session reads '$got', not '$want'" "$work/reopen.log"

# 6. The saved session renders again as the VST 2 library does. Not to the bit against the first render: how many
# cycles of silence Ardour runs between loading the session and the export's first frame depends on the machine's
# load, and the glides the loaded state started run on through them.
render_session
"$check_tool" compare "$rendered" "$region" "$program" "$mix" "$detune" ||
  fail "a second render of the saved session does not agree with ours" "$work/export.log"
echo "scan: $(grep 'Found Plugin' "$work/scan.log")"
grep '^listed: \|^preset: ' "$work/session.log"
