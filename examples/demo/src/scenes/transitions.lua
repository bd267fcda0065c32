local stage = require("stage")
local page = {title = "Transitions"}

local DURATION = 0.8
local KINDS = {"PageTurn", "FlipX", "SlideInR", "FadeTR", "CrossFade", "ProgressRadialCW", "SplitRows", "RotoZoom"}
local SKIES = {{r = 0, g = 150, b = 170, a = 60}, {r = 230, g = 80, b = 50, a = 60}}

local function transitionTo(scene, kind)
    if kind == "PageTurn" then return cc.TransitionPageTurn:create(DURATION, scene, false) end
    return cc["Transition" .. kind]:create(DURATION, scene)
end

function page.build(scene, createAgain, turn)
    turn = turn or 0
    local kind = KINDS[turn % #KINDS + 1]
    scene:addChild(cc.LayerColor:create(SKIES[turn % #SKIES + 1]))
    local count = turn % 3 + 1
    for i = 1, count do
        stage.place(scene, stage.lantern(1.4, 2.4 + i / 3), stage.WIDTH / 2 + (i - (count + 1) / 2) * 220, 480)
    end
    stage.place(scene, stage.text("Next: " .. kind, 34), stage.WIDTH / 2, 180)
    stage.hint(scene, "Tap anywhere to see it", function() stage.show(transitionTo(createAgain(turn + 1), kind)) end)
end

return page
