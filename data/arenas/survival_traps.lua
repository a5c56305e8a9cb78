-- Traps: thrombocytes full of antibodies, red megakaryocytes, a field of
-- sleeping mines re-armed with every wave and a mitochondrion that snaps
-- on for a few seconds when the microbe strays into its neuron.
require("utils")
require("game_object_wrapper")
require("timed_actions")
require("wave_manager")
require("gravity_trap")

local waves

local function finish()
  endRunOnce(true)
end

local function armMines()
  local mines = findObject("mines")
  if mines == nil then return end
  Object.reset(mines)
  Object.setVisible(mines, true)
  Object.enable(mines, true)
end

function init()
  trackObjects()
end

local function setUp()
  local snare = findObject("snare")
  local trigger = findObject("snare trigger")
  if snare ~= nil and trigger ~= nil then newGravityTrap(snare, trigger, { active = 2.5, cooldown = 3 }) end
  local list = {}
  for i, points in ipairs({ 300, 400, 500, 600, 800 }) do
    table.insert(list, { spawnPoints = findObjects("wave" .. i), points = points, duration = 30 })
  end
  waves = newWaveManager(list, {
    onWaveStart = armMines,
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
