local n = 0
t = setmetatable({}, {__len = function() n = n + 1 return n % 2 == 1 and 0 or 2^31 - 2 end})
u = setmetatable({}, {__len = function() return 2^31 - 1 end})
function update() pcall(table.insert, t, 1, 'x') pcall(table.remove, t, 1) table.insert(u, 'y') table.remove(u, 1) end
