-- FUSUKI: a random cave with five lymph nodes and a lymphocyte of DOTs.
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

local function setUp()
  started = true
  local nodes = findObjects("node")
  watchNodes(nodes)
  pointAt(nodes)
end

function update(dt)
  if runEnded() then return end
  if not started then setUp() end
  updateTimers(dt)
end
