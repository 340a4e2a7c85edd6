-- Builds the Ardour session the export renders through the LV2 edition, and checks on the way what
-- Ardour sees of it: its name, its eight controls, its six presets by name, and values read back.
--
--   ardour7-lua session_lv2.lua SESSION_DIR REGION_FILE REGION_FRAMES SESSION_FRAMES PRESET MIX DETUNE
--
-- PRESET is a preset's label, MIX and DETUNE port values in %. The session is named after its
-- folder. Prints one "FAIL:" line per failed check and ends with "session ready" only when every
-- check passed. The steps it shares with session.lua are in session_steps.lua.

local steps = dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "session_steps.lua")(arg)
local check = steps.check
local preset, mix, detune = table.unpack(arg, 5)
mix = tonumber(mix)
detune = tonumber(detune)
local uri = "urn:resonance:resonance"

-- The controls: name, lowest, highest and default value, in the units the ports publish.
local controls = {
  { "Output", -90, 12.0412, 0 }, { "Mix", 0, 100, 25 }, { "Decay", 0, 100, 25 }, { "Damp", 0, 100, 25 },
  { "Transpose", -24, 24, 0 }, { "Tune", -100, 100, 0 }, { "Detune", 0, 100, 0 }, { "Bypass", 0, 1, 0 },
}
-- The presets: Decay, Damp, Transpose, Tune and Detune (ports 2 to 6) of each factory program.
local presets = {
  ["Default"] = { 25, 25, 0, 0, 0 },
  ["Bright"] = { 50, 5, 0, 0, 0 },
  ["High"] = { 50, 10, 12, 0, 0 },
  ["Low & Dark"] = { 60, 75, -12, 0, 0 },
  ["Almost reverb"] = { 75, 20, -24, 0, 0 },
  ["Detuned"] = { 60, 25, 0, 0, 100 },
}

local function close(a, b) return math.abs(a - b) < 1e-4 end

local s = steps.create()

local listed = false
for info in ARDOUR.LuaAPI.list_plugins():iter() do
  if info.type == ARDOUR.PluginType.LV2 and info.unique_id == uri then
    listed = true
    check(info.name == "Resonance", "the LV2 plug-in is named '" .. info.name .. "', not 'Resonance'")
  end
end
check(listed, "Ardour lists no LV2 plug-in " .. uri)

local proc, plug = steps.add_to_track(s, uri, ARDOUR.PluginType.LV2, "Ardour could not load the LV2 plug-in")

local function value(i) return (ARDOUR.LuaAPI.get_processor_param(proc, i)) end

for i, c in ipairs(controls) do
  local _, t = plug:get_parameter_descriptor(i - 1, ARDOUR.ParameterDescriptor())
  local d = t[2]
  check(d.label == c[1], string.format("control %d is named '%s', not '%s'", i - 1, d.label, c[1]))
  check(close(d.lower, c[2]) and close(d.upper, c[3]) and close(d.normal, c[4]),
    string.format("%s spans %.9g to %.9g from %.9g", c[1], d.lower, d.upper, d.normal))
end

local labels, uris = {}, {}
for p in plug:get_info():get_presets(false):iter() do
  labels[#labels + 1] = p.label
  uris[p.label] = p.uri
end
check(#labels == 6, "Ardour lists " .. #labels .. " presets, not 6")
for label in pairs(presets) do check(uris[label] ~= nil, "no preset labelled '" .. label .. "'") end

-- Loading each preset sets its five controls and leaves Output and Mix where the user put them.
ARDOUR.LuaAPI.set_processor_param(proc, 0, -6)
ARDOUR.LuaAPI.set_processor_param(proc, 1, 40)
local function load_preset(label)
  local record = uris[label] and plug:preset_by_uri(uris[label])
  if record == nil then
    check(false, "no preset record for '" .. label .. "'")
    return
  end
  check(plug:load_preset(record), "Ardour could not load the preset '" .. label .. "'")
  for k = 2, 6 do
    check(close(value(k), presets[label][k - 1]),
      string.format("after '%s' control %d reads %.9g, not %.9g", label, k, value(k), presets[label][k - 1]))
  end
end
for label in pairs(presets) do load_preset(label) end
check(close(value(0), -6) and close(value(1), 40),
  string.format("the presets moved Output and Mix to %.9g and %.9g", value(0), value(1)))

ARDOUR.LuaAPI.set_processor_param(proc, 0, 0)
load_preset(preset)
steps.finish(s, proc, mix, detune, close)
