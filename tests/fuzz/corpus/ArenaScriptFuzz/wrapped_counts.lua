function update() s = string.rep('', -2147483649) t = (''):rep(2^32 + 2^31 - 1, '') u = ('ab'):rep(2^32 + 3) end
