require("src.main")
local menu, stage = require("menu"), require("stage")

local LEAST_PIXELS = 15

-- The red of every second pixel between the title and the hint. The view is a tenth of the design size.
local function bodyOf(scene)
    stage.show(scene)
    waitFrames(2)
    local reds = {}
    for y = 8, 54, 2 do
        for x = 0, 94, 2 do table.insert(reds, pixelAt(x, y).r) end
    end
    return reds
end

waitFrames(1)
local sky = bodyOf(stage.night(cc.Scene:create()))
for _, name in ipairs(menu.SCENES) do
    local drawn = 0
    for i, red in ipairs(bodyOf(menu.createPage(name))) do
        if math.abs(red - sky[i]) > 10 then drawn = drawn + 1 end
    end
    expect(drawn >= LEAST_PIXELS, ("%s drew %d pixels"):format(name, drawn))
end
