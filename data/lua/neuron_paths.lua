-- Paths of sensors (neurons) that the player lights in order: only the next
-- sensor of the path is on; entering it switches it off and the next one on.

NeuronPath = {}
NeuronPath.__index = NeuronPath

-- sensors: the sensor ids in order. options: onStep(index, sensorId) after
-- each sensor, onComplete() after the last, hidePassed (hide the sensors
-- passed), anyObject (any object may light them, not only the player).
function newNeuronPath(sensors, options)
  local self = setmetatable({ sensors = sensors, options = options or {}, index = 0, complete = false }, NeuronPath)
  self.entered = function(sensorId, objectId) self:enter(sensorId, objectId) end
  for _, id in ipairs(sensors) do
    Object.enable(id, false)
    Object.onEnterArea(id, self.entered)
  end
  return self
end

-- Switches the first sensor on (again from the start).
function NeuronPath:start()
  for _, id in ipairs(self.sensors) do Object.enable(id, false) end
  self.index = 0
  self.complete = false
  self:advance()
end

function NeuronPath:advance()
  self.index = self.index + 1
  local id = self.sensors[self.index]
  if id == nil then
    self.complete = true
    if self.options.onComplete then self.options.onComplete() end
    return
  end
  Object.setVisible(id, true)
  Object.enable(id, true)
end

function NeuronPath:enter(sensorId, objectId)
  if self.complete or sensorId ~= self.sensors[self.index] then return end
  if not self.options.anyObject and Object.getType(objectId) ~= ObjectType.PLAYER then return end
  Object.enable(sensorId, false)
  if self.options.hidePassed then Object.setVisible(sensorId, false) end
  if self.options.onStep then self.options.onStep(self.index, sensorId) end
  self:advance()
end

-- Sensors passed so far, and the path's length.
function NeuronPath:progress()
  local passed = self.complete and #self.sensors or self.index - 1
  return passed, #self.sensors
end

function NeuronPath:isComplete() return self.complete end
