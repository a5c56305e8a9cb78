t = {} pcall(function() for i = 1, 2^22 do t[i] = true t[i .. ''] = true end end)
for k in pairs(t) do t[k] = nil end
function update() while true do local _ = next(t) end end
