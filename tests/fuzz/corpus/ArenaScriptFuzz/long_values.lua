a = ('\0'):rep(65536) b = a:sub(2) .. '\0' s = (' '):rep(65536) t = {} for i = 1, 3000 do t[i] = a end
pcall(function() c = a .. a end)
function update() table.sort(t) while true do local _ = a < b, tonumber(s), a <= b end end
