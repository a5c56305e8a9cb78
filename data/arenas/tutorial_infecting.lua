-- Infect: drain every lymph node. The nodes wake one after another, each
-- with its popup: an easy one, one among sleeping antibodies, a shielded
-- one and two that regenerate.
require("utils")
require("game_object_wrapper")
require("timed_actions")
require("group_helpers")

local started = false
local told = {}
local order = { "easy", "mined", "shielded", "regen" }
-- What each stage teaches, in the order of the stages.
local stageKeys = {
  { "TUTORIAL_INFECT_ZONE", "TUTORIAL_TARGET_INDICATOR" },
  { "TUTORIAL_MINES" },
  { "TUTORIAL_ZONE_SHIELD" },
  { "TUTORIAL_REGENERATING_ZONES" },
}
local stage = 0
local left = 0

local finish = endRunOnce

local function tell(key)
  if not told[key] then
    told[key] = true
    Director.showPopup(key)
  end
end

-- Tells what the stages up to this one teach, each popup once and in order,
-- however fast the player got here.
local function introduce(upTo)
  for s = 1, upTo do
    for _, key in ipairs(stageKeys[s]) do tell(key) end
  end
end

local nextStage

local function drained(id, enabled)
  if enabled then return end
  Director.setHudIndicator(id, false)
  left = left - 1
  if left == 0 then nextStage() end
end

nextStage = function()
  stage = stage + 1
  local name = order[stage]
  if name == nil then
    tell("TUTORIAL_TIME_BONUS")
    after(3, function() finish(true) end)
    return
  end
  local zones = findObjects(name)
  left = #zones
  for _, id in ipairs(zones) do
    Object.enable(id, true)
    Object.setVisible(id, true)
    Object.onEnable(id, drained)
    Director.setHudIndicator(id, true)
  end
  if stage == 1 then
    after(3, function() introduce(1) end)
  else
    introduce(stage)
  end
  if left == 0 then nextStage() end
end

function init()
  trackObjects()
end

local function setUp()
  started = true
  -- Only the stage's nodes are awake; the others wait their turn.
  for i = 2, #order do
    for _, id in ipairs(findObjects(order[i])) do Object.enable(id, false) end
  end
  after(0.5, function() tell("TUTORIAL_INFECT_GOAL") end)
  nextStage()
end

function update(dt)
  if runEnded() then return end
  if not started then setUp() end
  updateTimers(dt)
end
