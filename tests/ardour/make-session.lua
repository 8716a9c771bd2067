-- Builds an Ardour session with one stereo track that plays a WAV file from its start through
-- one plug-in, and saves it, for ardour7-export to render:
--   ardour7-lua make-session.lua DIR NAME FORMAT PLUGIN INPUT [SETTING]...
-- FORMAT is lv2 (PLUGIN a URI), vst2 (PLUGIN the name Ardour lists) or vst3 (PLUGIN the class's
-- identifier); INPUT a stereo WAV whose
-- rate becomes the session's. A SETTING is tempo=BPM (quarter notes a minute; else 120),
-- metre=BEATS/UNIT (else 4/4), or INDEX=VALUE, which sets the plug-in's parameter INDEX.
-- Ardour's scripting has no headless import, so the file enters the session as a source and a
-- region written into the saved session file, as a recorded take stands there.
local dir, name, format, plugin_id, input = arg[1], arg[2], arg[3], arg[4], arg[5]
local function fail(message)
  print("make-session: " .. message)
  os.exit(1)
end
if not input then fail("usage: DIR NAME FORMAT PLUGIN INPUT [SETTING]...") end
local types = { lv2 = ARDOUR.PluginType.LV2, vst2 = ARDOUR.PluginType.LXVST, vst3 = ARDOUR.PluginType.VST3 }
if not types[format] then fail("unknown format " .. format) end

-- The rate and length of a RIFF WAV file, from its fmt and data chunks.
local function wav_shape(path)
  local file = io.open(path, "rb")
  if not file then fail("cannot read " .. path) end
  local bytes = file:read("a")
  file:close()
  if bytes:sub(1, 4) ~= "RIFF" or bytes:sub(9, 12) ~= "WAVE" then fail(path .. " is no WAV file") end
  local at, channels, rate, block_align = 13, nil, nil, nil
  while at + 8 <= #bytes do
    local id, size = bytes:sub(at, at + 3), string.unpack("<I4", bytes, at + 4)
    if id == "fmt " then
      channels, rate, _, block_align = string.unpack("<I2I4I4I2", bytes, at + 10)
    elseif id == "data" and rate then
      if channels ~= 2 then fail(path .. " is not stereo") end
      return rate, size // block_align
    end
    at = at + 8 + size + size % 2
  end
  fail(path .. " has no fmt and data chunks")
end
local rate, frames = wav_shape(input)

assert(AudioEngine:set_backend("None (Dummy)", "", ""))
local session = create_session(dir, name, rate)
if not session then fail("no session made in " .. dir) end
local track = session:new_audio_track(2, 2, nil, 1, "fx", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, false):front()
local processor = ARDOUR.LuaAPI.new_plugin(session, plugin_id, types[format], "")
if processor:isnil() then fail("Ardour found no " .. format .. " plug-in " .. plugin_id) end
track:add_processor_by_index(processor, 0, nil, true)
local map = Temporal.TempoMap.write_copy()
for i = 6, #arg do
  local tempo = arg[i]:match("^tempo=([%d.]+)$")
  local beats, unit = arg[i]:match("^metre=(%d+)/(%d+)$")
  local index, value = arg[i]:match("^(%d+)=(.+)$")
  if tempo then
    map:set_tempo(Temporal.Tempo(tonumber(tempo), tonumber(tempo), 4), Temporal.timepos_t(0))
  elseif beats then
    map:set_meter(Temporal.Meter(tonumber(beats), tonumber(unit)), Temporal.timepos_t(0))
  elseif index then
    if not ARDOUR.LuaAPI.set_processor_param(processor, tonumber(index), tonumber(value)) then
      fail("parameter " .. index .. " not set")
    end
  else
    fail("bad setting " .. arg[i])
  end
end
Temporal.TempoMap.update(map)
-- Ardour hands a VST 3 its parameter changes in its next process cycle and saves the state the
-- plug-in then holds: the dummy backend runs some cycles before the session is saved.
if format == "vst3" then ARDOUR.LuaAPI.usleep(200000) end
session:save_state("", false, false, false, false, false)
close_session()

-- Positions and lengths in the session file are superclocks: 282240000 a second.
local length = "a" .. string.format("%d", frames * (282240000 // rate))
local file_name = "input.wav"
local function copy(from, to)
  local source = assert(io.open(from, "rb"))
  local target = assert(io.open(to, "wb"))
  target:write(source:read("a"))
  source:close()
  target:close()
end
copy(input, dir .. "/interchange/" .. name .. "/audiofiles/" .. file_name)

local path = dir .. "/" .. name .. ".ardour"
local handle = assert(io.open(path, "rb"))
local xml = handle:read("a")
handle:close()
-- Identifiers far above the session's own counter.
local sources = string.format(
  '<Sources>\n    <Source name="%s" type="audio" flags="" id="990001" channel="0" origin="" gain="1"/>\n' ..
  '    <Source name="%s" type="audio" flags="" id="990002" channel="1" origin="" gain="1"/>\n  </Sources>',
  file_name, file_name)
local function region(id, region_name)
  return string.format(
    '<Region name="%s" muted="0" opaque="1" locked="0" automatic="0" whole-file="%d" import="0" external="0" ' ..
    'hidden="0" position-locked="0" start="a0" length="%s@a0" position="a0" sync-position="a0" ' ..
    'layering-index="0" envelope-active="0" default-fade-in="0" default-fade-out="0" fade-in-active="0" ' ..
    'fade-out-active="0" scale-amplitude="1" id="%d" type="audio" source-0="990001" source-1="990002" ' ..
    'master-source-0="990001" master-source-1="990002" channels="2"/>',
    region_name, id == 990003 and 1 or 0, length, id)
end
local count
xml, count = xml:gsub("<Sources/>", function() return sources end)
if count ~= 1 then fail("no empty Sources in the session file") end
xml, count = xml:gsub("<Regions/>", function() return "<Regions>\n    " .. region(990003, "input") .. "\n  </Regions>" end)
if count ~= 1 then fail("no empty Regions in the session file") end
xml, count = xml:gsub('(<Playlist [^>]-name="fx"[^>]-)/>', function(head)
  return head .. ">\n      " .. region(990004, "input.1") .. "\n    </Playlist>"
end)
if count ~= 1 then fail("no empty playlist of the track in the session file") end
xml, count = xml:gsub("<Locations/>", function()
  return '<Locations>\n    <Location id="990005" name="session" start="a0" end="' .. length ..
         '" flags="IsSessionRange" locked="0" cue="0"/>\n  </Locations>'
end)
if count ~= 1 then fail("no empty Locations in the session file") end
handle = assert(io.open(path, "wb"))
handle:write(xml)
handle:close()
