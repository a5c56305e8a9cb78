-- DAGATO: three rings of hell. Draining a ring's nodes opens the door to
-- the next ring in; the heart of the last one regenerates.
require("utils")
require("game_object_wrapper")
require("timed_actions")
require("group_helpers")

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

local stages = {}
local doors = {}
local stage = 0

local function openStage()
  stage = stage + 1
  local nodes = stages[stage]
  if nodes == nil then return end
  local door = doors[stage - 1]
  if door ~= nil then
    Object.enable(door, false)
    Object.setVisible(door, false)
  end
  enableAll(nodes, true)
  pointAt(nodes)
  if stage > 1 then Camera.zoom(1.2, 2) end
end

local function setUp()
  started = true
  for i = 1, 3 do stages[i] = findObjects("stage " .. i) end
  doors = { findObject("door 1"), findObject("door 2") }
  for i = 2, 3 do enableAll(stages[i], false) end
  for i = 1, 3 do
    local remaining = #stages[i]
    watchNodes(stages[i], function()
      remaining = remaining - 1
      if remaining == 0 then openStage() end
    end)
  end
  openStage()
end

function update(dt)
  if ended then return end
  if not started then setUp() end
  updateTimers(dt)
end
