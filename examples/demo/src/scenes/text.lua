local stage = require("stage")
local page = {title = "Text"}

local CENTRE = stage.WIDTH / 2

function page.build(scene)
    stage.place(scene, stage.text("Lantern · Laterne · Фонарь · Φανάρι · 灯笼", 34), CENTRE, 490)

    local shadowed = stage.place(scene, stage.text("With a shadow", 44, stage.AMBER), CENTRE, 400)
    shadowed:enableShadow({r = 0, g = 0, b = 0, a = 200}, {width = 4, height = -4})

    local paragraph = stage.text("A label wraps its words to the width that it is given, and aligns the lines as it is "
                                 .. "told. Letters that one font lacks come from another.", 24)
    paragraph:setWidth(560)
    paragraph:setAlignment(1)
    stage.place(scene, paragraph, CENTRE, 280)

    local clock = stage.place(scene, stage.text("", 28, stage.AMBER), CENTRE, 140)
    local seconds = 0
    clock:scheduleUpdateWithPriorityLua(function(delta)
        seconds = seconds + delta
        clock:setString(("Here for %.1f seconds"):format(seconds))
    end, 0)
end

return page
