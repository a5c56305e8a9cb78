-- Timers driven by the script's update: call updateTimers(dt) from update.

local timers = {}
local nextHandle = 1

local function add(delay, interval, times, fn)
  local handle = nextHandle
  nextHandle = nextHandle + 1
  timers[handle] = { left = delay, interval = interval, times = times, fn = fn }
  return handle
end

-- Calls fn once after `seconds`; returns a handle for cancelTimer.
function after(seconds, fn)
  return add(seconds, nil, 1, fn)
end

-- Calls fn every `seconds`, `times` times (forever when nil).
function every(seconds, fn, times)
  return add(seconds, seconds, times, fn)
end

function cancelTimer(handle)
  timers[handle] = nil
end

function cancelAllTimers()
  timers = {}
end

function timerCount()
  local n = 0
  for _ in pairs(timers) do n = n + 1 end
  return n
end

-- Runs the timers that are due, in the order they were made. A timer
-- made meanwhile starts counting at the next update.
function updateTimers(dt)
  local due = {}
  for handle in pairs(timers) do table.insert(due, handle) end
  table.sort(due)
  for _, handle in ipairs(due) do
    local timer = timers[handle]
    if timer then
      timer.left = timer.left - dt
      if timer.left <= 0 then
        if timer.times then timer.times = timer.times - 1 end
        if timer.interval and (timer.times == nil or timer.times > 0) then
          timer.left = timer.left + timer.interval
        else
          timers[handle] = nil
        end
        timer.fn()
      end
    end
  end
end
