-- Basics: steer to the neuron, learn the special move, then outlive one
-- lymphocyte's antibodies. Popups come as the player meets each thing.
require("utils")
require("game_object_wrapper")
require("timed_actions")
require("wave_manager")

local started = false
local waves
local told = {}

local finish = endRunOnce

-- Each popup once.
local function tell(key)
  if not told[key] then
    told[key] = true
    Director.showPopup(key)
  end
end

local function hit(playerId, otherId, otherType)
  if otherType == ObjectType.DRONE then tell("TUTORIAL_GETTING_HIT") end
end

local function droneBorn(spawnerId, droneId)
  if not told["TUTORIAL_DANGER_INDICATOR"] then
    tell("TUTORIAL_DANGER_INDICATOR")
    after(4, function() tell("TUTORIAL_DRONE_LIFE_LIMIT") end)
    after(9, function() tell("TUTORIAL_SURVIVE_GOAL") end)
  end
  Object.onDestroy(droneId, function()
    if not told["TUTORIAL_PLASMA"] then
      tell("TUTORIAL_PLASMA")
      after(5, function() tell("TUTORIAL_PLASMA_2") end)
    end
  end)
end

local function releaseAntibodies()
  local spawner = findObject("lymphocyte")
  if spawner == nil then return end
  Director.setHudIndicator(spawner, true)
  tell("TUTORIAL_SPAWN_POINT")
  Object.onSpawn(spawner, droneBorn)
  waves:start()
end

function init()
  trackObjects()
end

local function setUp()
  started = true
  local player = playerObject()
  if player ~= nil then Object.onCollision(player, hit) end
  waves = newWaveManager({ { spawnPoints = findObjects("lymphocyte"), points = 150 } }, {
    onFinished = function() after(2, function() finish(true) end) end
  })
  after(0.5, function() tell("TUTORIAL_CONTROLS") end)
  local neuron = findObject("first steps")
  if neuron ~= nil then
    Director.setHudIndicator(neuron, true)
    Object.onEnterArea(neuron, function(id, other)
      if other ~= playerObject() or told["TUTORIAL_SPECIAL_MOVE"] then return end
      Director.setHudIndicator(id, false)
      Object.enable(id, false)
      tell("TUTORIAL_SPECIAL_MOVE")
      after(4, releaseAntibodies)
    end)
  end
end

function update(dt)
  if runEnded() then return end
  if not started then setUp() end
  updateTimers(dt)
  waves:update(dt)
end
