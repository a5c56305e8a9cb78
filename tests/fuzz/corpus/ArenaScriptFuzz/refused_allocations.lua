hog = {} pcall(function() for i = 1, 1e9 do local t = {} hog[i] = t for j = 1, 4000 do t[j] = {} end end end)
function update() while true do pcall(string.rep, 'x', 2^20) pcall(function() return {} end) end end
