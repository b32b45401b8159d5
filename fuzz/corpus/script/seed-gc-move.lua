setmetatable({}, {__gc = function() while true do end end})
function f() return table.move({}, 1, 1e15, 1, {}) end
