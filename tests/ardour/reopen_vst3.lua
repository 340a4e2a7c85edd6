-- Opens a saved session with the VST 3 edition on its track "FX" and prints the values Ardour reads back, one
-- "value: INDEX VALUE" line each, then "reopened"; "FAIL:" when the session or the plug-in cannot be found.
--
--   ardour7-lua reopen_vst3.lua SESSION_DIR
local dir = arg[1]
local name = dir:match("([^/]+)/*$")
local s = load_session(dir, name)
if not s then
  print("FAIL: could not open " .. dir)
  return
end
local track = s:route_by_name("FX")
local proc = track and track:nth_plugin(0) or nil
if not proc or proc:isnil() then
  print("FAIL: no plug-in on the track FX")
else
  for i = 0, 7 do print(string.format("value: %d %.9g", i, (ARDOUR.LuaAPI.get_processor_param(proc, i)))) end
  print("reopened")
end
proc = nil
track = nil
close_session()
