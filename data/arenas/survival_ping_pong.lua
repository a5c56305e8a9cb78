-- Ping-pong: the waves are served from one end of the box, then from the
-- other, then from both; the HUD points at the lymphocytes serving.
require("utils")
require("game_object_wrapper")
require("timed_actions")
require("wave_manager")

local waves
local serving = {}

local function finish()
  endRunOnce(true)
end

local function point(ids)
  for _, id in ipairs(serving) do Director.setHudIndicator(id, false) end
  serving = ids
  for _, id in ipairs(serving) do Director.setHudIndicator(id, true) end
end

function init()
  trackObjects()
end

local function setUp()
  local list = {}
  for i, points in ipairs({ 150, 200, 250, 300, 400 }) do
    table.insert(list, { spawnPoints = findObjects("wave" .. i), points = points, duration = 30 })
  end
  waves = newWaveManager(list, {
    onWaveStart = function(i) point(list[i].spawnPoints) end,
    onFinished = function()
      point({})
      after(1.5, finish)
    end,
  })
  after(2, function() waves:start() end)
end

function update(dt)
  if runEnded() then return end
  if waves == nil then setUp() end
  updateTimers(dt)
  waves:update(dt)
end
