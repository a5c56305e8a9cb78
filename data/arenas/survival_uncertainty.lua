-- Uncertainty: twelve lymphocytes of every kind sleep around a misty hall;
-- each wave wakes a handful of them chosen at random, and pays a random
-- bonus. The immortal node in the middle pays while the microbe holds it.
require("utils")
require("game_object_wrapper")
require("timed_actions")
require("wave_manager")

local waves

local function finish()
  endRunOnce(true)
end

-- count lymphocytes drawn from the pool, none twice in one wave
local function draw(pool, count)
  local left = copyTable(pool)
  local chosen = {}
  while #chosen < count and #left > 0 do
    local id = randomChoice(left)
    removeValue(left, id)
    table.insert(chosen, id)
  end
  return chosen
end

function init()
  trackObjects()
end

local function setUp()
  local pool = {}
  for i = 1, 12 do
    local id = findObject("lymph" .. i)
    if id ~= nil then table.insert(pool, id) end
  end
  local list = {}
  for i = 1, 6 do
    local count = clamp(2 + math.floor(i / 2), 2, 5)
    table.insert(list, { spawnPoints = draw(pool, count), points = 250 + 50 * i + 10 * math.random(0, 10),
                         duration = 30 })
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
