function init() ObjectManager.addSpawnListener(function(id) Object.onStun(id, function() local x = 0 for i = 1, 2e4 do x = x + i end end) end) end
function update() local x = 0 for i = 1, 4e4 do x = x + i end end
