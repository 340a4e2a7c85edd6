-- Puts a stereo region on the track "FX" of a saved, closed session, which the Lua interface cannot
-- do: shared by the Ardour sessions of both plug-in editions.
--
--   local place_region = dofile(folder .. "place_region.lua")
--   local ok, why = place_region(SESSION_DIR, SESSION_NAME, REGION_FILE, REGION_FRAMES, SESSION_FRAMES)
--
-- The Lua interface cannot import audio, so the region goes into the saved session file: one
-- source per channel of the file, a region over both on the track's playlist, and the session
-- range, which is what the export renders. Times are in superclocks.
return function(dir, name, region_file, region_frames, session_frames)
  local file = dir .. "/" .. name .. ".ardour"
  local f = assert(io.open(file))
  local xml = f:read("a")
  f:close()

  local per_second = math.tointeger(tonumber(xml:match('superclocks%-per%-second="(%d+)"')))
  local function at(frames) return "a" .. (frames * per_second // 48000) end
  local source_name = region_file:match("([^/]+)$")
  local sources = string.format(
    '<Sources>\n' ..
    '    <Source name="%s" type="audio" flags="" id="900001" captured-for="" channel="0" origin="" gain="1"/>\n' ..
    '    <Source name="%s" type="audio" flags="" id="900002" captured-for="" channel="1" origin="" gain="1"/>\n' ..
    '  </Sources>', source_name, source_name)
  local function region(id, whole)
    return string.format(
      '<Region name="region" length="%s@%s" start="%s" sync-position="%s" whole-file="%d" ' ..
      'muted="0" opaque="1" locked="0" envelope-active="0" default-fade-in="0" default-fade-out="0" ' ..
      'fade-in-active="0" fade-out-active="0" scale-amplitude="1" layering-index="0" id="%d" type="audio" ' ..
      'channels="2" source-0="900001" source-1="900002" master-source-0="900001" master-source-1="900002"/>',
      at(region_frames), at(0), at(0), at(0), whole and 1 or 0, id)
  end
  local locations = string.format(
    '<Locations>\n' ..
    '    <Location id="900010" name="session" start="%s" end="%s" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/>\n' ..
    '  </Locations>', at(0), at(session_frames))

  local edits = 0
  local function edit(pattern, replacement)
    local n
    xml, n = xml:gsub(pattern, replacement, 1)
    edits = edits + n
  end
  edit("<Sources/>", sources)
  edit("<Regions/>", "<Regions>\n    " .. region(900003, true) .. "\n  </Regions>")
  edit("<Locations/>", locations)
  edit('(<Playlist [^>]-name="FX"[^>]-)/>', function(open) return open .. ">\n      " .. region(900004, false) .. "\n    </Playlist>" end)
  edit('id%-counter="%d+"', 'id-counter="900100"')
  if edits ~= 5 then return false, "the session file did not have the expected shape (" .. edits .. " of 5 edits)" end

  f = assert(io.open(file, "w"))
  f:write(xml)
  f:close()

  local audio = dir .. "/interchange/" .. name .. "/audiofiles/" .. source_name
  local from, to = assert(io.open(region_file, "rb")), assert(io.open(audio, "wb"))
  to:write(from:read("a"))
  from:close()
  to:close()
  return true
end
