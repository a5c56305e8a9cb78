-- ANKORO: a spiral winding in; five nodes on the way wake the heart.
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
  local heart = findObject("heart")
  local outer = #nodes
  watchNodes(nodes, function()
    outer = outer - 1
    if outer == 0 and heart ~= nil then
      Object.enable(heart, true)
      Director.setHudIndicator(heart, true)
      Camera.zoom(0.8, 3)
    end
  end)
  if heart ~= nil then watchNodes({ heart }) end
  pointAt(nodes)
end

function update(dt)
  if runEnded() then return end
  if not started then setUp() end
  updateTimers(dt)
end
