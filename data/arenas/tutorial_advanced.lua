-- Advanced: along the hall the player meets mitochondria, a thrombocyte,
-- megakaryocytes, an optional lymph node and a neuron that opens the door
-- to the last neuron. Each popup shows when its thing comes into view.
require("utils")
require("game_object_wrapper")
require("timed_actions")

local started = false
local told = {}
local door, goal, bonus

local finish = endRunOnce

local function tell(key)
  if not told[key] then
    told[key] = true
    Director.showPopup(key)
  end
end

-- Popups by how far along the hall the player is (x in world units).
local milestones = {
  { x = 15, key = "TUTORIAL_GRAVITONS" },
  { x = 95, key = "TUTORIAL_BUBBLE_TRAPS" },
  { x = 140, key = "TUTORIAL_DEBRIS" },
  { x = 168, key = "TUTORIAL_DEBRIS_SPIKY" },
  { x = 182, key = "TUTORIAL_OPTIONAL_INDICATOR" },
}

function init()
  trackObjects()
end

local function setUp()
  started = true
  door = findObject("door")
  goal = findObject("goal")
  bonus = findObject("bonus")
  local neuron = findObject("neuron")
  if goal ~= nil then Object.enable(goal, false) end
  if neuron ~= nil then
    Object.onEnterArea(neuron, function(id, other)
      if other ~= playerObject() or not Object.isEnabled(id) then return end
      Object.enable(id, false)
      Director.setHudIndicator(id, false)
      if door ~= nil then
        Object.enable(door, false)
        Object.setVisible(door, false)
      end
      if goal ~= nil then
        Object.enable(goal, true)
        Director.setHudIndicator(goal, true)
      end
    end)
  end
  if goal ~= nil then
    Object.onEnterArea(goal, function(id, other)
      if other ~= playerObject() or not Object.isEnabled(id) then return end
      Object.enable(id, false)
      Director.setHudIndicator(id, false)
      tell("TUTORIAL_ADVANCED_FINISHED")
      after(3, function() finish(true) end)
    end)
  end
end

function update(dt)
  if runEnded() then return end
  if not started then setUp() end
  updateTimers(dt)
  local player = playerObject()
  if player == nil then return end
  local x = Object.getPosition(player)
  for _, m in ipairs(milestones) do
    if x ~= nil and x >= m.x then tell(m.key) end
  end
  if x ~= nil and x >= 182 and bonus ~= nil and not told.bonusIndicator then
    told.bonusIndicator = true
    Director.setHudIndicator(bonus, true)
  end
  if x ~= nil and x >= 215 and not told["TUTORIAL_SENSOR"] then
    if bonus ~= nil then Director.setHudIndicator(bonus, false) end
    local neuron = findObject("neuron")
    if neuron ~= nil then Director.setHudIndicator(neuron, true) end
    tell("TUTORIAL_SENSOR")
  end
end
