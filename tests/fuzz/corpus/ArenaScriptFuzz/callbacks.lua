local ids = {}
function init()
  ObjectManager.addSpawnListener(function(id, name)
    ids[#ids + 1] = id
    Object.onDestroy(id, function(i) Object.destroy(i) Object.unregister(i, print) end)
    Object.onCollision(id, function(a, b, t) Object.setVisible(b, false) end)
    Object.onEnterArea(id, function(s, o) Object.enable(s, false) Director.addPoints('wave end', 1.5, true) end)
    Object.onStun(id, function(i, d) Camera.setZoomRate(d) end)
    Object.onEnable(id, function(i, on) Object.enable(i, not on) end)
  end)
end
function update(dt)
  for _, id in ipairs(ids) do
    local x, y = Object.getPosition(id)
    Object.hasTrait(id, 0/0) Object.reset(id) Director.setHudIndicator(id, true, 1)
  end
  Audio.stopSound(Audio.playSound('GAME_HUD_INDICATOR', true, 1/0))
  Director.showPopup('TUTORIAL_CONTROLS', true)
  Camera.getView()
end
