-- Small utilities for arena scripts.

function clamp(value, low, high)
  if value < low then return low end
  if value > high then return high end
  return value
end

function lerp(a, b, t)
  return a + (b - a) * t
end

function distance(x1, y1, x2, y2)
  local dx, dy = x2 - x1, y2 - y1
  return math.sqrt(dx * dx + dy * dy)
end

-- The distance between two objects, or nil when one is gone.
function distanceBetween(idA, idB)
  local ax, ay = Object.getPosition(idA)
  local bx, by = Object.getPosition(idB)
  if ax == nil or bx == nil then return nil end
  return distance(ax, ay, bx, by)
end

function contains(list, value)
  for _, v in ipairs(list) do
    if v == value then return true end
  end
  return false
end

-- Removes the first occurrence; true when there was one.
function removeValue(list, value)
  for i, v in ipairs(list) do
    if v == value then
      table.remove(list, i)
      return true
    end
  end
  return false
end

function copyTable(t)
  local copy = {}
  for k, v in pairs(t) do copy[k] = v end
  return copy
end

function countKeys(t)
  local n = 0
  for _ in pairs(t) do n = n + 1 end
  return n
end

-- A random element of a non-empty list.
function randomChoice(list)
  return list[math.random(#list)]
end

-- log with string.format's arguments.
function logf(format, ...)
  log(string.format(format, ...))
end

-- A run ends once: `update` still runs after the end, and later calls do
-- nothing.
local runHasEnded = false

function endRunOnce(won)
  if runHasEnded then return end
  runHasEnded = true
  Director.endGame(won)
end

function runEnded()
  return runHasEnded
end
