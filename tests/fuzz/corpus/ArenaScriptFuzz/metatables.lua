setmetatable({}, {__gc = function() while true do end end})
setmetatable(_G, {__index = function(t, k) error(k) end})
