-- DOTAGI: a mega-hex hall of calcified pillars; a node at the end of each
-- avenue. Hunters join once half the nodes are drained.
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
  local hunters = findObjects("lymphocyte")
  local hunter = hunters[1]
  if hunter ~= nil then Object.enable(hunter, false) end
  watchNodes(nodes, function()
    if nodesStillToDrain() == 3 and hunter ~= nil then
      Object.enable(hunter, true)
      Director.setHudIndicator(hunter, true)
      after(4, function() Director.setHudIndicator(hunter, false) end)
    end
  end)
  pointAt(nodes)
end

function update(dt)
  if runEnded() then return end
  if not started then setUp() end
  updateTimers(dt)
end
