-- A small arena to try the objects in: survive a minute. The camera comes
-- in close at the start; the nest sends one wave of drones; the gate neuron
-- opens the rock.
require('game_object_wrapper')
require('timed_actions')
require('wave_manager')
require('neuron_paths')

local elapsed = 0
local ready = false

function init()
  log("sample arena")
  trackObjects()
  Camera.zoom(1.6, 5)
end

-- The arena's objects exist from the first update on.
local function setUp()
  local nest, gate, rock = findObject('nest'), findObject('gate'), findObject('rock')
  if nest then
    waves = newWaveManager({ { spawnPoints = { nest }, points = 200, duration = 20 } })
    after(3, function() waves:start() end)
  end
  if gate and rock then
    door = newNeuronPath({ gate }, { onComplete = function()
      wrap(rock):hide()
      wrap(rock):disable()
      Audio.playSound('GAME_HUD_INDICATOR')
    end })
    door:start()
  end
end

function update(dt)
  if not ready then
    ready = true
    setUp()
  end
  updateTimers(dt)
  if waves then waves:update(dt) end
  elapsed = elapsed + dt
  if elapsed > 60 then
    Director.endGame(true)
  end
end
