-- Graviton traps: a graviton held off until something enters its trigger
-- sensor; then it pulls (or pushes) for a while, rests, and is armed again.
-- Uses timed_actions: call updateTimers(dt) from the script's update.

require("timed_actions")

GravityTrap = {}
GravityTrap.__index = GravityTrap

-- options: active (seconds on, default 3), cooldown (seconds before it can
-- fire again, default 2), anyObject (any object triggers it, not only the
-- player), onTrigger(trap, objectId).
function newGravityTrap(graviton, sensor, options)
  options = options or {}
  local self = setmetatable({ graviton = graviton, sensor = sensor, active = options.active or 3,
                              cooldown = options.cooldown or 2, anyObject = options.anyObject,
                              onTrigger = options.onTrigger, state = "armed", triggers = 0 }, GravityTrap)
  Object.enable(graviton, false)
  self.entered = function(sensorId, objectId) self:trigger(objectId) end
  Object.onEnterArea(sensor, self.entered)
  return self
end

function GravityTrap:trigger(objectId)
  if self.state ~= "armed" then return end
  if not self.anyObject and Object.getType(objectId) ~= ObjectType.PLAYER then return end
  self.state = "active"
  self.triggers = self.triggers + 1
  Object.enable(self.graviton, true)
  if self.onTrigger then self.onTrigger(self, objectId) end
  after(self.active, function()
    Object.enable(self.graviton, false)
    if self.state ~= "active" then return end
    self.state = "resting"
    after(self.cooldown, function()
      if self.state == "resting" then self.state = "armed" end
    end)
  end)
end

-- Switches the trap off for good (the graviton stays off).
function GravityTrap:disarm()
  self.state = "disarmed"
  Object.enable(self.graviton, false)
  Object.unregister(self.sensor, self.entered)
end

function GravityTrap:getState() return self.state end
