local dim = 2
function f() return dim end function g() return 3 end
