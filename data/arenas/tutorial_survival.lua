-- Survival: four waves through the lymphocytes; a bonus node to infect and
-- an immortal node that pays while the player stays on it. The second and
-- third waves bring the charging HUNTER and the HOPPER.
require("utils")
require("game_object_wrapper")
require("timed_actions")
require("wave_manager")

local started = false
local told = {}
local waves

local finish = endRunOnce

local function tell(key)
  if not told[key] then
    told[key] = true
    Director.showPopup(key)
  end
end

local waveStartKeys = {
  [2] = { "TUTORIAL_ENEMY_CHARGE", "TUTORIAL_CHARGE_INDICATOR" },
  [3] = { "TUTORIAL_DRONE_HOPPER" },
}

local function waveStarted(index)
  local keys = waveStartKeys[index]
  if keys == nil then return end
  tell(keys[1])
  if keys[2] then after(5, function() tell(keys[2]) end) end
end

local function waveEnded(index)
  if index == 1 then tell("TUTORIAL_BURSTING_ENEMY_INTRO")
  elseif index == 3 then tell("TUTORIAL_WAVE_SURVIVED") end
end

function init()
  trackObjects()
end

local function setUp()
  started = true
  local list = {}
  for i = 1, 4 do
    table.insert(list, { spawnPoints = findObjects("wave" .. i), points = 40 + 20 * i })
  end
  waves = newWaveManager(list, {
    onWaveStart = waveStarted,
    onWaveEnd = waveEnded,
    onFinished = function() after(2, function() finish(true) end) end,
  })
  after(0.5, function() tell("TUTORIAL_SURVIVAL_GOAL") end)
  local bonus = findObject("bonus")
  local immortal = findObject("immortal")
  after(4, function()
    tell("TUTORIAL_BONUS_ZONE")
    if bonus ~= nil then Director.setHudIndicator(bonus, true) end
  end)
  if bonus ~= nil then
    Object.onEnable(bonus, function(id, enabled)
      if enabled then return end
      Director.setHudIndicator(id, false)
      tell("TUTORIAL_IMMORTAL_ZONE")
      if immortal ~= nil then Director.setHudIndicator(immortal, true) end
    end)
  end
  if immortal ~= nil then
    Object.onLeaveArea(immortal, function(id, other)
      if other == playerObject() then Director.setHudIndicator(id, false) end
    end)
  end
  after(12, function() waves:start() end)
end

function update(dt)
  if runEnded() then return end
  if not started then setUp() end
  updateTimers(dt)
  if waves then waves:update(dt) end
end
