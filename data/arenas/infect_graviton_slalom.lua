-- KOBASA: a slalom between mitochondria that pull and push; every third
-- one also bursts. The lymphocytes wake as the player gets half-way.
require("utils")
require("game_object_wrapper")
require("timed_actions")
require("group_helpers")

local started = false

local finish = endRunOnce

-- The run is won a moment after the last node is drained.
local function watchNodes(ids, onDrained)
  watchDrainedNodes(ids, onDrained, function() after(1.5, function() finish(true) end) end)
end

function init()
  trackObjects()
end

local lymphocytes = {}

local function setUp()
  started = true
  local nodes = findObjects("node")
  watchNodes(nodes)
  pointAt(nodes)
  lymphocytes = findObjects("lymphocyte")
  enableAll(lymphocytes, false)
end

function update(dt)
  if runEnded() then return end
  if not started then setUp() end
  updateTimers(dt)
  local player = playerObject()
  local x = player and Object.getPosition(player)
  if x ~= nil and x > 150 and #lymphocytes > 0 then
    enableAll(lymphocytes, true)
    lymphocytes = {}
  end
end
