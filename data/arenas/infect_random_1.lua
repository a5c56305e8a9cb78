-- FUSUKI: a random cave with five lymph nodes and a lymphocyte of DOTs.
require("utils")
require("game_object_wrapper")
require("timed_actions")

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

local function setUp()
  started = true
  local nodes = findObjects("node")
  watchNodes(nodes)
  pointAt(nodes)
end

function update(dt)
  if ended then return end
  if not started then setUp() end
  updateTimers(dt)
end
