-- Pure waves: seven waves from eight lymphocytes around a hall of
-- calcified pillars, every kind of antibody; the last waves overlap sides.
require("utils")
require("game_object_wrapper")
require("timed_actions")
require("wave_manager")

local waves

local function finish()
  endRunOnce(true)
end

function init()
  trackObjects()
end

local function setUp()
  local list = {}
  for i, points in ipairs({ 250, 300, 350, 400, 450, 500, 650 }) do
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
