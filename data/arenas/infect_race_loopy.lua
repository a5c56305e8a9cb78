-- TAWAGA: a loopy race. Nodes wake one after another along the figure of
-- eight; mitochondria by the crossing spring to life as the player passes.
require("utils")
require("group_helpers")
require("game_object_wrapper")
require("timed_actions")
require("gravity_trap")

local started = false

local finish = endRunOnce

-- The run is won a moment after the last node is drained.
local function watchNodes(ids, onDrained)
  watchDrainedNodes(ids, onDrained, function() after(1.5, function() finish(true) end) end)
end

function init()
  trackObjects()
end

local nodes = {}
local current = 0
local traps = {}

local function wakeNext()
  current = current + 1
  local id = nodes[current]
  if id == nil then return end
  Object.enable(id, true)
  Object.setVisible(id, true)
  Director.setHudIndicator(id, true)
end

local function setUp()
  started = true
  nodes = findObjects("node")
  watchNodes(nodes, wakeNext)
  wakeNext()
  local gravitons = findObjects("mito")
  local triggers = findObjects("trigger")
  for i, graviton in ipairs(gravitons) do
    if triggers[i] ~= nil then
      traps[i] = newGravityTrap(graviton, triggers[i], { active = 2.5, cooldown = 3 })
    end
  end
end

function update(dt)
  if runEnded() then return end
  if not started then setUp() end
  updateTimers(dt)
end
