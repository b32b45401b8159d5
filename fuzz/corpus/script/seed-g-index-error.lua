function OnInitDocument(n, f) setmetatable(_G, {__index = function() error() end}) end
