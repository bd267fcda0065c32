local stage = require("stage")
local point = stage.point
local page = {title = "Sprites and actions"}

local function thereAndBack(action)
    return stage.forever(action, cc.DelayTime:create(0.3), action:reverse())
end

local SAMPLES = {
    {"Bounce", function() return cc.EaseBounceOut:create(cc.MoveBy:create(1.2, point(0, -110))) end},
    {"Spin", function() return cc.EaseBackInOut:create(cc.RotateBy:create(1.5, 360)) end},
    {"Grow", function() return cc.EaseElasticOut:create(cc.ScaleBy:create(1.2, 1.5)) end},
    {"Jump", function() return cc.JumpBy:create(1.2, point(0, 0), 70, 2) end},
    {"Fade", function() return cc.FadeOut:create(1.2) end},
}

local function release(scene, place)
    local lantern = stage.place(scene, stage.lantern(0.5, 2), place.x, place.y + 30)
    local drift = cc.BezierBy:create(5, {point(60, 200), point(-60, 400), point(20, 750)})
    lantern:runAction(cc.Sequence:create(cc.EaseSineIn:create(drift), cc.RemoveSelf:create()))
end

function page.build(scene)
    for i, sample in ipairs(SAMPLES) do
        local x = i * stage.WIDTH / (#SAMPLES + 1)
        stage.place(scene, cc.Sprite:create("lantern.png"), x, 400):runAction(thereAndBack(sample[2]()))
        stage.place(scene, stage.text(sample[1], 20), x, 190)
    end
    stage.hint(scene, "Tap anywhere to let a lantern go", function(place) release(scene, place) end)
end

return page
