-- Builds the Ardour session the export renders, and checks on the way what Ardour sees of the
-- plug-in: its name, its nine parameters, its six programs as presets, and values read back.
--
--   ardour7-lua session.lua SESSION_DIR REGION_FILE REGION_FRAMES SESSION_FRAMES PROGRAM MIX DETUNE
--
-- The session is named after its folder. Prints one "FAIL:" line per failed check and ends with
-- "session ready" only when every check passed. The steps it shares with session_lv2.lua are in
-- session_steps.lua.

local steps = dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "session_steps.lua")(arg)
local check = steps.check
local program, mix, detune = table.unpack(arg, 5)
program = math.tointeger(tonumber(program))
mix = tonumber(mix)
detune = tonumber(detune)

-- As the plug-in writes them, blanks kept; index 8 has no name.
local names = { " Output ", " Mix ", " Decay ", " Damp ", " Transpose ", " Tune ", " Detune ", " Bypass ", "" }
-- The factory programs, parameters 0 to 6.
local programs = {
  [0] = { 0.5, 0.25, 0.25, 0.25, 0.5, 0.5, 0.0 },
  { 0.5, 0.25, 0.5, 0.05, 0.5, 0.5, 0.0 },
  { 0.5, 0.25, 0.5, 0.1, 0.75, 0.5, 0.0 },
  { 0.5, 0.25, 0.6, 0.75, 0.25, 0.5, 0.0 },
  { 0.5, 0.25, 0.75, 0.2, 0.0, 0.5, 0.0 },
  { 0.5, 0.25, 0.6, 0.25, 0.5, 0.5, 1.0 },
}
local unique_id = 1265792622 -- 'Krvn'

local function close(a, b) return math.abs(a - b) < 1e-6 end

local s = steps.create()

local listed = false
for info in ARDOUR.LuaAPI.list_plugins():iter() do
  if info.type == ARDOUR.PluginType.LXVST and info.name == "resonance" then
    listed = true
    check(info.creator == "Unknown", "creator is '" .. info.creator .. "', not 'Unknown'")
  end
end
check(listed, "Ardour lists no LXVST plug-in named 'resonance'")

local proc, plug = steps.add_to_track(s, "resonance", ARDOUR.PluginType.LXVST, "Ardour could not load the plug-in")

local function value(i) return (ARDOUR.LuaAPI.get_processor_param(proc, i)) end

check(plug:parameter_count() == #names, "parameter count " .. plug:parameter_count())
for i = 0, plug:parameter_count() - 1 do
  local _, t = plug:get_parameter_descriptor(i, ARDOUR.ParameterDescriptor())
  check(t[2].label == names[i + 1],
    string.format("parameter %d is named '%s', not '%s'", i, t[2].label, tostring(names[i + 1])))
end

local presets = {}
for p in plug:get_info():get_presets(false):iter() do presets[#presets + 1] = { uri = p.uri, label = p.label } end
check(#presets == 6, "Ardour lists " .. #presets .. " presets, not 6")
for n, p in ipairs(presets) do
  local k = n - 1
  local uri = string.format("VST:%d:%04d", unique_id, k)
  check(p.uri == uri, string.format("preset %d has the URI '%s', not '%s'", k, p.uri, uri))
  check(p.label == "Preset " .. k, string.format("preset %d is labelled '%s'", k, p.label))
end

local function load_program(k)
  local record = plug:preset_by_uri(string.format("VST:%d:%04d", unique_id, k))
  if record == nil then
    check(false, "no preset record for program " .. k)
    return
  end
  check(plug:load_preset(record), "Ardour could not load preset " .. k)
  for i = 0, 6 do
    check(close(value(i), programs[k][i + 1]),
      string.format("after preset %d parameter %d reads %.9g, not %.9g", k, i, value(i), programs[k][i + 1]))
  end
end
for k = 0, 5 do load_program(k) end
load_program(program)

steps.finish(s, proc, mix, detune, close)
