-- Degenerating: after each wave a ring of calcified blocks grows in from
-- the rim, block by block, and the next wave comes from inside it; the
-- last wave is fought in a small cell in the middle.
require("game_object_wrapper")
require("timed_actions")
require("wave_manager")

local ended = false
local waves

local function finish()
  if not ended then
    ended = true
    Director.endGame(true)
  end
end

-- The blocks of ring i appear one after another around the circle.
local function closeRing(i)
  local blocks = findObjects("ring" .. i)
  local placed = 0
  if #blocks == 0 then return end
  every(0.05, function()
    placed = placed + 1
    Object.enable(blocks[placed], true)
  end, #blocks)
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
  if ended then return end
  if waves == nil then setUp() end
  updateTimers(dt)
  waves:update(dt)
end
