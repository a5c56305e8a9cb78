-- KOZUKU: a race round the loop; the nodes wake one after another and
-- regenerate when left alone.
require("utils")
require("group_helpers")
require("game_object_wrapper")
require("timed_actions")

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
end

function update(dt)
  if runEnded() then return end
  if not started then setUp() end
  updateTimers(dt)
end
