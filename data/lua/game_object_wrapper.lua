-- Objects by id with methods, and objects found by the names the arena
-- gives them. Call trackObjects() in init, before any object exists.

GameObjectWrapper = {}
GameObjectWrapper.__index = GameObjectWrapper

-- A wrapper over the object with this id; the id may die, the wrapper stays.
function wrap(id)
  return setmetatable({ id = id }, GameObjectWrapper)
end

function GameObjectWrapper:isAlive() return Object.getType(self.id) ~= nil end
function GameObjectWrapper:enable() Object.enable(self.id, true) end
function GameObjectWrapper:disable() Object.enable(self.id, false) end
function GameObjectWrapper:setEnabled(enabled) Object.enable(self.id, enabled and true or false) end
function GameObjectWrapper:show() Object.setVisible(self.id, true) end
function GameObjectWrapper:hide() Object.setVisible(self.id, false) end
function GameObjectWrapper:destroy() Object.destroy(self.id) end
function GameObjectWrapper:reset() Object.reset(self.id) end
function GameObjectWrapper:isEnabled() return Object.isEnabled(self.id) end
function GameObjectWrapper:getType() return Object.getType(self.id) end
function GameObjectWrapper:getTraits() return Object.getTraits(self.id) end
function GameObjectWrapper:hasTrait(bits) return Object.hasTrait(self.id, bits) end
function GameObjectWrapper:getPosition() return Object.getPosition(self.id) end
function GameObjectWrapper:unregister(fn) Object.unregister(self.id, fn) end

-- obj:onDestroy(fn), obj:onEnterArea(fn), ...: the callbacks of Object.
for _, event in ipairs({ "onDestroy", "onSplit", "onEnable", "onStun", "onSpawn", "onVisibilityChanged",
                         "onCollision", "onEnterArea", "onLeaveArea", "onInsideArea" }) do
  GameObjectWrapper[event] = function(self, fn) Object[event](self.id, fn) end
end

local named = {}
local player = nil
local tracking = false

local function heard(id, name)
  if name then
    named[name] = named[name] or {}
    table.insert(named[name], id)
  end
  if player == nil and Object.getType(id) == ObjectType.PLAYER then
    player = id
  end
end

-- Starts listening to every object the arena creates (once).
function trackObjects()
  if not tracking then
    tracking = true
    ObjectManager.addSpawnListener(heard)
  end
end

-- The first live object of that name, or nil.
function findObject(name)
  for _, id in ipairs(named[name] or {}) do
    if Object.getType(id) ~= nil then return id end
  end
  return nil
end

-- Every live object of that name (a new list).
function findObjects(name)
  local found = {}
  for _, id in ipairs(named[name] or {}) do
    if Object.getType(id) ~= nil then table.insert(found, id) end
  end
  return found
end

-- The player's id, or nil when it is gone or not made yet.
function playerObject()
  if player ~= nil and Object.getType(player) ~= nil then return player end
  return nil
end
