x = ('a'):rep(40):find(('a-'):rep(12) .. 'b')
for w in ('a b c'):gmatch('%a') do y = (y or '') .. w end
z = ('hello'):gsub('(l+)', '%1%0')
