function f(a) local t = {} for i = 1, 100 do t[#t+1] = tostring(i) end table.sort(t) return #t, table.concat(t, ",") end
