-- Infect waves: with each wave one more lymph node wakes up for extra
-- points (the HUD points at it until it is infected); the immortal node in
-- the middle pays for every second spent on it.
require("utils")
require("game_object_wrapper")
require("timed_actions")
require("wave_manager")

local waves

local function finish()
  endRunOnce(true)
end

local function wakeNode(i)
  local node = findObject("node" .. i)
  if node == nil then return end
  Object.setVisible(node, true)
  Object.enable(node, true)
  Director.setHudIndicator(node, true)
end

function init()
  trackObjects()
end

local function setUp()
  for i = 1, 3 do
    local node = findObject("node" .. i)
    if node ~= nil then
      -- drained: the node switches itself off
      Object.onEnable(node, function(id, enabled)
        if not enabled then Director.setHudIndicator(id, false) end
      end)
    end
  end
  local list = {}
  for i, points in ipairs({ 200, 250, 300, 400 }) do
    table.insert(list, { spawnPoints = findObjects("wave" .. i), points = points, duration = 30 })
  end
  waves = newWaveManager(list, {
    onWaveStart = wakeNode,
    onFinished = function() after(1.5, finish) end,
  })
  after(2, function() waves:start() end)
end

function update(dt)
  if runEnded() then return end
  if waves == nil then setUp() end
  updateTimers(dt)
  waves:update(dt)
end
