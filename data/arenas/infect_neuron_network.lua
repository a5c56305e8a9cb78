-- CHAREN: a ring of neurons; lighting a path of two wakes a node in the
-- middle, and draining it starts the next path.
require("utils")
require("group_helpers")
require("game_object_wrapper")
require("timed_actions")
require("neuron_paths")

local started = false

local finish = endRunOnce

-- The run is won a moment after the last node is drained.
local function watchNodes(ids, onDrained)
  watchDrainedNodes(ids, onDrained, function() after(1.5, function() finish(true) end) end)
end

function init()
  trackObjects()
end

local paths = {}
local nodes = {}
local stage = 0

local function nextPath()
  stage = stage + 1
  local path = paths[stage]
  if path ~= nil then
    path:start()
    if path.sensors[1] ~= nil then Director.setHudIndicator(path.sensors[1], true) end
  end
end

local function setUp()
  started = true
  nodes = findObjects("node")
  for i, name in ipairs({ "path a", "path b", "path c" }) do
    local sensors = findObjects(name)
    local node = nodes[i]
    if node ~= nil then Object.enable(node, false) end
    paths[i] = newNeuronPath(sensors, {
      hidePassed = true,
      onStep = function(index, sensorId)
        Director.setHudIndicator(sensorId, false)
        if sensors[index + 1] ~= nil then Director.setHudIndicator(sensors[index + 1], true) end
      end,
      onComplete = function()
        if node ~= nil then
          Object.enable(node, true)
          Director.setHudIndicator(node, true)
        end
      end,
    })
  end
  watchNodes(nodes, nextPath)
  nextPath()
end

function update(dt)
  if runEnded() then return end
  if not started then setUp() end
  updateTimers(dt)
end
