hog = {} pcall(function() while true do hog[#hog + 1] = ('x'):rep(65536) end end)
function init() ObjectManager.addSpawnListener(function(id, name) got = name end) end
