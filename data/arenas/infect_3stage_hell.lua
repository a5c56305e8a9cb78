-- DAGATO: three rings of hell. Draining a ring's nodes opens the door to
-- the next ring in; the heart of the last one regenerates.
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
  if runEnded() then return end
  if not started then setUp() end
  updateTimers(dt)
end
