-- REISHI: a barrier across the hall; each neuron opens one of its doors.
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

local function opens(neuronName, doorName)
  local neuron = wrap(findObject(neuronName))
  local door = findObject(doorName)
  neuron:onEnterArea(function(id, other)
    if other ~= playerObject() or not Object.isEnabled(id) then return end
    Object.enable(id, false)
    Object.setVisible(id, false)
    if door ~= nil then
      Object.enable(door, false)
      Object.setVisible(door, false)
    end
  end)
end

local function setUp()
  started = true
  local nodes = findObjects("node")
  watchNodes(nodes)
  pointAt(nodes)
  opens("neuron 1", "door 1")
  opens("neuron 2", "door 2")
end

function update(dt)
  if runEnded() then return end
  if not started then setUp() end
  updateTimers(dt)
end
