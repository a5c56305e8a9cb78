-- CHAREN: a ring of neurons; lighting a path of two wakes a node in the
-- middle, and draining it starts the next path.
require("utils")
require("game_object_wrapper")
require("timed_actions")
require("neuron_paths")

local ended = false
local started = false
local left = 0

local function finish(won)
  if not ended then
    ended = true
    Director.endGame(won)
  end
end

-- Counts the nodes down as they are drained (a drained node switches
-- itself off); the run is won when none is left.
local function watchNodes(ids, onDrained)
  for _, id in ipairs(ids) do
    left = left + 1
    local done = false
    Object.onEnable(id, function(nodeId, enabled)
      if enabled or done then return end
      done = true
      left = left - 1
      Director.setHudIndicator(nodeId, false)
      if onDrained then onDrained(nodeId) end
      if left == 0 then after(1.5, function() finish(true) end) end
    end)
  end
end

local function pointAt(ids)
  for _, id in ipairs(ids) do Director.setHudIndicator(id, true) end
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
  if ended then return end
  if not started then setUp() end
  updateTimers(dt)
end
