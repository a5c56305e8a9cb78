-- Helpers over groups of object ids (plain lists).

function forEachId(ids, fn)
  for _, id in ipairs(ids) do fn(id) end
end

function enableAll(ids, enabled)
  for _, id in ipairs(ids) do Object.enable(id, enabled and true or false) end
end

function showAll(ids, visible)
  for _, id in ipairs(ids) do Object.setVisible(id, visible and true or false) end
end

function destroyAll(ids)
  for _, id in ipairs(ids) do Object.destroy(id) end
end

-- How many of the ids still name an object.
function countAlive(ids)
  local n = 0
  for _, id in ipairs(ids) do
    if Object.getType(id) ~= nil then n = n + 1 end
  end
  return n
end

-- The ids whose object is of that type.
function filterByType(ids, objectType)
  local found = {}
  for _, id in ipairs(ids) do
    if Object.getType(id) == objectType then table.insert(found, id) end
  end
  return found
end

-- Calls fn once when every object of the group has been destroyed; ids
-- already gone count as destroyed.
function whenAllDestroyed(ids, fn)
  local left = 0
  local done = false
  local function finish()
    if left == 0 and not done then
      done = true
      fn()
    end
  end
  for _, id in ipairs(ids) do
    if Object.getType(id) ~= nil then
      left = left + 1
      Object.onDestroy(id, function()
        left = left - 1
        finish()
      end)
    end
  end
  finish()
end

-- Lymph nodes to drain, counted over every group handed to
-- watchDrainedNodes (a drained node switches itself off).
local nodesLeft = 0

function nodesStillToDrain()
  return nodesLeft
end

-- Counts the nodes down as they are drained: each drained node loses its
-- HUD marker and goes to onDrained(id); onAllDrained() runs once none of
-- the watched nodes is left.
function watchDrainedNodes(ids, onDrained, onAllDrained)
  for _, id in ipairs(ids) do
    nodesLeft = nodesLeft + 1
    local done = false
    Object.onEnable(id, function(nodeId, enabled)
      if enabled or done then return end
      done = true
      nodesLeft = nodesLeft - 1
      Director.setHudIndicator(nodeId, false)
      if onDrained then onDrained(nodeId) end
      if nodesLeft == 0 and onAllDrained then onAllDrained() end
    end)
  end
end

-- Puts a HUD marker on each object of the group.
function pointAt(ids)
  for _, id in ipairs(ids) do Director.setHudIndicator(id, true) end
end
