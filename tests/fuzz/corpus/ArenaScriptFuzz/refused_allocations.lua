hog = {}
function update()
  if not full then
    full = not pcall(function() for k = 1, 40 do local t = {} hog[#hog + 1] = t for j = 1, 4000 do t[j] = {} end end end)
    return
  end
  while true do pcall(string.rep, 'x', 2^20) pcall(function() return {} end) end
end
