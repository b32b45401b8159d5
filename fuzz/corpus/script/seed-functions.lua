function f(a, b) return a * b end
function g() return 2, "note" end
