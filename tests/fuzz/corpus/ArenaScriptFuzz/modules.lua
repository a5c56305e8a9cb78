require('game_object_wrapper') require('timed_actions') require('group_helpers')
require('wave_manager') require('utils') require('gravity_trap') require('neuron_paths')
function init() trackObjects() end
local ready = false
function update(dt)
  updateTimers(dt)
  if not ready then
    ready = true
    local gate, door, nest = findObject('gate'), findObject('door'), findObject('nest')
    path = newNeuronPath({ gate }, { onComplete = function() wrap(door):hide() end })
    path:start()
    waves = newWaveManager({ { spawnPoints = { nest }, points = 10, duration = 0.05 } })
    waves:start()
    trap = newGravityTrap(door, gate, { active = 0.02 })
    every(0.01, function() Camera.zoom(1.2, 0.1) end, 2)
    whenAllDestroyed(findObjects('nest'), function() Director.endGame(true) end)
  end
  if waves then waves:update(dt) end
end
