-- Builds the Ardour session the export renders through the VST 3 edition, and checks on the way what Ardour sees
-- of it: its name and vendor, its eight automatable parameters by name, its six programs as presets by name, and
-- the values a preset sets read back.
--
--   ardour7-lua session_vst3.lua SESSION_DIR REGION_FILE REGION_FRAMES SESSION_FRAMES PROGRAM MIX DETUNE
--
-- Prints one "FAIL:" line per failed check and ends with "session ready" only when every check passed. The steps
-- it shares with the other editions' sessions are in session_steps.lua.

local steps = dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "session_steps.lua")(arg)
local check = steps.check
local program, mix, detune = table.unpack(arg, 5)
program = math.tointeger(tonumber(program))
mix = tonumber(mix)
detune = tonumber(detune)

-- The program list is Ardour's presets, hidden from its parameters.
local names = { "Output", "Mix", "Decay", "Damp", "Transpose", "Tune", "Detune", "Bypass" }
local program_names = { [0] = "Default", "Bright", "High", "Low & Dark", "Almost reverb", "Detuned" }
local programs = {
  [0] = { 0.5, 0.25, 0.25, 0.25, 0.5, 0.5, 0.0 },
  { 0.5, 0.25, 0.5, 0.05, 0.5, 0.5, 0.0 },
  { 0.5, 0.25, 0.5, 0.1, 0.75, 0.5, 0.0 },
  { 0.5, 0.25, 0.6, 0.75, 0.25, 0.5, 0.0 },
  { 0.5, 0.25, 0.75, 0.2, 0.0, 0.5, 0.0 },
  { 0.5, 0.25, 0.6, 0.25, 0.5, 0.5, 1.0 },
}
local class_id = "5653544B72766E7265736F6E616E6365"

local function close(a, b) return math.abs(a - b) < 1e-6 end

local s = steps.create()

local listed = false
for info in ARDOUR.LuaAPI.list_plugins():iter() do
  if info.type == ARDOUR.PluginType.VST3 and info.name == "Resonance" then
    listed = true
    check(info.unique_id == class_id, "the class ID is '" .. info.unique_id .. "'")
    check(info.creator == "The Resonance project", "creator is '" .. info.creator .. "'")
    check(info.category == "Fx|Reverb", "category is '" .. info.category .. "'")
    print("listed: " .. info.name .. " | " .. info.creator .. " | " .. info.category .. " | " .. info.unique_id)
  end
end
check(listed, "Ardour lists no VST 3 plug-in named 'Resonance'")

local proc, plug = steps.add_to_track(s, "Resonance", ARDOUR.PluginType.VST3, "Ardour could not load the plug-in")

local function value(i) return (ARDOUR.LuaAPI.get_processor_param(proc, i)) end

check(plug:parameter_count() == #names, "parameter count " .. plug:parameter_count())
for i = 0, plug:parameter_count() - 1 do
  local _, t = plug:get_parameter_descriptor(i, ARDOUR.ParameterDescriptor())
  check(t[2].label == names[i + 1],
    string.format("parameter %d is named '%s', not '%s'", i, t[2].label, tostring(names[i + 1])))
end

for k = 0, 5 do
  local uri = string.format("VST3-P:%s:%04d", class_id, k)
  local record = plug:preset_by_uri(uri)
  check(record ~= nil, "no preset " .. uri)
  if record then
    check(record.label == program_names[k], string.format("preset %s is labelled '%s'", uri, record.label))
    print(string.format("preset: %s %s", record.uri, record.label))
  end
end

-- A preset reaches the plug-in in its next cycle, and Ardour reads the values the plug-in reports back then:
-- waited for, a tenth of a second at a time, at most two seconds.
local function load_program(k)
  local record = plug:preset_by_uri(string.format("VST3-P:%s:%04d", class_id, k))
  if record == nil then return end
  check(plug:load_preset(record), "Ardour could not load preset " .. k)
  local function arrived()
    for i = 0, 6 do
      if not close(value(i), programs[k][i + 1]) then return false end
    end
    return true
  end
  for _ = 1, 20 do
    if arrived() then break end
    ARDOUR.LuaAPI.usleep(100000)
  end
  for i = 0, 6 do
    check(close(value(i), programs[k][i + 1]),
      string.format("after preset %d parameter %d reads %.9g, not %.9g", k, i, value(i), programs[k][i + 1]))
  end
end
for k = 0, 5 do load_program(k) end
load_program(program)

steps.finish(s, proc, mix, detune, close)
