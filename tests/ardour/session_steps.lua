-- The steps both Ardour sessions take, one for each plug-in edition: the arguments they share, the
-- failed checks, a session with the plug-in on a stereo track "FX", and the end: Mix and Detune set
-- and read back, the session saved and closed, the region placed.
--
--   local steps = dofile(folder .. "session_steps.lua")(arg)
--   steps.check(OK, WHAT)                              -- one "FAIL:" line when OK is false
--   local s = steps.create()                           -- the session, named after its folder
--   local proc, plug = steps.add_to_track(s, ID, PLUGIN_TYPE, WHAT_IF_NOT_LOADED)
--   steps.finish(s, proc, MIX, DETUNE, CLOSE)          -- CLOSE(a, b) is the script's tolerance
--
-- Ardour connects a new track's outputs to the master bus on a thread of its own: the session is
-- saved only once both are connected, or the export renders silence.
--
-- The arguments are SESSION_DIR REGION_FILE REGION_FRAMES SESSION_FRAMES, then the script's own.
-- "session ready" ends the output only when every check passed.
local folder = debug.getinfo(1, "S").source:match("^@(.*/)")

return function(arg)
  local steps = {
    dir = arg[1],
    region_file = arg[2],
    region_frames = math.tointeger(tonumber(arg[3])),
    session_frames = math.tointeger(tonumber(arg[4])),
  }
  steps.name = steps.dir:match("([^/]+)/*$")

  local failures = 0
  function steps.check(ok, what)
    if not ok then
      failures = failures + 1
      print("FAIL: " .. what)
    end
  end

  function steps.create()
    local s = create_session(steps.dir, steps.name, 48000)
    assert(s, "could not create the session in " .. steps.dir)
    return s
  end

  function steps.add_to_track(s, id, plugin_type, not_loaded)
    local track = s:new_audio_track(2, 2, nil, 1, "FX", ARDOUR.PresentationInfo.max_order,
      ARDOUR.TrackMode.Normal, true):front()
    -- Without its panner the track hands the plug-in's two outputs to the master bus untouched.
    track:panner_shell():set_bypassed(true)

    steps.track = track

    local proc = ARDOUR.LuaAPI.new_plugin(s, id, plugin_type, "")
    assert(not proc:isnil(), not_loaded)
    steps.check(track:add_processor_by_index(proc, 0, nil, true) == 0, "the plug-in could not be put on the track")
    return proc, proc:to_insert():plugin(0)
  end

  -- Waits, up to a minute, until each of the track's two outputs reaches its master bus input.
  function steps.wait_for_outputs(s)
    local master = s:master_out():input()
    local function connected(i) return steps.track:output():nth(i):connected_to(master:nth(i):name()) end
    for _ = 1, 6000 do
      if connected(0) and connected(1) then return end
      ARDOUR.LuaAPI.usleep(10000)
    end
    for i = 0, 1 do
      steps.check(connected(i), string.format("after a minute Ardour still had not connected %s to %s",
        steps.track:output():nth(i):name(), master:nth(i):name()))
    end
  end

  function steps.finish(s, proc, mix, detune, close)
    local function value(i) return (ARDOUR.LuaAPI.get_processor_param(proc, i)) end
    ARDOUR.LuaAPI.set_processor_param(proc, 1, mix)
    ARDOUR.LuaAPI.set_processor_param(proc, 6, detune)
    steps.check(close(value(1), mix), string.format("Mix reads %.9g after setting %.9g", value(1), mix))
    steps.check(close(value(6), detune), string.format("Detune reads %.9g after setting %.9g", value(6), detune))

    steps.wait_for_outputs(s)
    s:save_state("")
    close_session()

    local place_region = dofile(folder .. "place_region.lua")
    local placed, why = place_region(steps.dir, steps.name, steps.region_file, steps.region_frames,
      steps.session_frames)
    steps.check(placed, tostring(why))

    if failures == 0 then print("session ready") end
  end

  return steps
end
