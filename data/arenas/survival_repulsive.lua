-- Repulsive: mitochondria push everything away; the side pairs take turns,
-- and the core bursts in shock waves. Antibodies are flung around, and so
-- is the microbe.
require("utils")
require("game_object_wrapper")
require("timed_actions")
require("group_helpers")
require("wave_manager")

local waves

local function finish()
  endRunOnce(true)
end

function init()
  trackObjects()
end

local function setUp()
  -- the four side pushers: two push while the other two rest
  local pushers = findObjects("pusher")
  local first, second = {}, {}
  for i, id in ipairs(pushers) do
    table.insert(i % 2 == 1 and first or second, id)
  end
  local turn = false
  enableAll(second, false)
  every(6, function()
    turn = not turn
    enableAll(first, not turn)
    enableAll(second, turn)
  end)
  local list = {}
  for i, points in ipairs({ 300, 400, 500, 600, 800 }) do
    table.insert(list, { spawnPoints = findObjects("wave" .. i), points = points, duration = 30 })
  end
  waves = newWaveManager(list, { onFinished = function() after(1.5, finish) end })
  after(2, function() waves:start() end)
end

function update(dt)
  if runEnded() then return end
  if waves == nil then setUp() end
  updateTimers(dt)
  waves:update(dt)
end
