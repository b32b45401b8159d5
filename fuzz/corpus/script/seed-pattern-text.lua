function f() return string.rep("a", 5000):find(".-.-.-.-b") end
function g() return 1, string.rep("ä", 1e6) end
