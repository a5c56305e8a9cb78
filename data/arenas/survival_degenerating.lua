-- Degenerating: after each wave a ring of calcified blocks grows in from
-- the rim, block by block, and the next wave comes from inside it; the
-- last wave is fought in a small cell in the middle.
require("utils")
require("game_object_wrapper")
require("timed_actions")
require("group_helpers")
require("wave_manager")

local waves

local function finish()
  endRunOnce(true)
end

-- Ring i shows faintly first, then its blocks turn solid one after another
-- around the circle: a moment to get clear of it.
local function closeRing(i)
  local blocks = findObjects("ring" .. i)
  if #blocks == 0 then return end
  showAll(blocks, true)
  local placed = 0
  after(2, function()
    every(0.05, function()
      placed = placed + 1
      Object.enable(blocks[placed], true)
    end, #blocks)
  end)
end

function init()
  trackObjects()
end

local function setUp()
  local list = {}
  for i, points in ipairs({ 300, 500, 700, 1000 }) do
    table.insert(list, { spawnPoints = findObjects("wave" .. i), points = points, duration = 30 })
  end
  waves = newWaveManager(list, {
    onWaveEnd = closeRing,
    onFinished = function() after(1.5, finish) end,
  })
  after(2, function() waves:start() end)
end

function update(dt)
  if runEnded() then return end
  if waves == nil then setUp() end
  updateTimers(dt)
  waves:update(dt)
end
