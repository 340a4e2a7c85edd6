-- Lists the Linux VST 2 and VST 3 plug-ins Ardour's plug-in manager knows, one "LXVST NAME PATH" or
-- "VST3 NAME PATH" line each.
--
--   ardour7-lua list_plugins.lua SESSION_DIR
local s = create_session(arg[1], "list", 48000)
assert(s, "could not create the session in " .. arg[1])
for info in ARDOUR.LuaAPI.list_plugins():iter() do
  if info.type == ARDOUR.PluginType.LXVST then print("LXVST " .. info.name .. " " .. info.path) end
  if info.type == ARDOUR.PluginType.VST3 then print("VST3 " .. info.name .. " " .. info.path) end
end
close_session()
