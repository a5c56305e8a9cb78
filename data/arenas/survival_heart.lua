-- Heart: the waves follow the blood through the four chambers, then come
-- from all of them at once. A path of neurons beats through the chambers:
-- lighting all four pays extra.
require("utils")
require("game_object_wrapper")
require("timed_actions")
require("wave_manager")
require("neuron_paths")

local waves
local beat

local function finish()
  endRunOnce(true)
end

function init()
  trackObjects()
end

local function setUp()
  local sensors = {}
  for i = 1, 4 do
    local id = findObject("beat" .. i)
    if id ~= nil then table.insert(sensors, id) end
  end
  local shown
  local function pointAt(id)
    if shown ~= nil then Director.setHudIndicator(shown, false) end
    shown = id
    if id ~= nil then Director.setHudIndicator(id, true) end
  end
  beat = newNeuronPath(sensors, {
    onStep = function(i) pointAt(sensors[i + 1]) end,
    onComplete = function()
      pointAt(nil)
      Director.addPoints(ScoreCategory.POINTS_SPECIAL_ZONE_FINISH, 400, true)
    end,
  })
  beat:start()
  pointAt(sensors[1])
  local list = {}
  for i, points in ipairs({ 200, 250, 300, 350, 500 }) do
    table.insert(list, { spawnPoints = findObjects("wave" .. i), points = points, duration = 30 })
  end
  waves = newWaveManager(list, { onFinished = function() after(1.5, finish) end })
  after(3, function() waves:start() end)
end

function update(dt)
  if runEnded() then return end
  if waves == nil then setUp() end
  updateTimers(dt)
  waves:update(dt)
end
