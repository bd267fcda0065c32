local stage = require("stage")
local page = {title = "3D"}

local function vector(x, y, z)
    return {x = x, y = y, z = z}
end

local function gem(radius, period)
    local model = cc.Sprite3D:create("gem.obj", "panel.png")
    model:setScale(radius)
    -- In front of the sky, so that the depth test does not cut the model in half.
    model:setPositionZ(radius)
    model:runAction(cc.RepeatForever:create(cc.RotateBy:create(period, vector(360, 720, 0))))
    return model
end

function page.build(scene)
    scene:addChild(cc.AmbientLight:create({r = 50, g = 30, b = 70}))
    scene:addChild(cc.DirectionLight:create(vector(1, -1, -1), {r = 240, g = 160, b = 60}))
    local coolLight = cc.PointLight:create(vector(1000, -100, 400), {r = 40, g = 110, b = 230}, 5000)
    scene:addChild(coolLight)

    stage.place(scene, stage.glow(11, {r = 110, g = 50, b = 20}), stage.WIDTH / 2, 320)
    stage.place(scene, gem(120, 20), stage.WIDTH / 2, 320)
    stage.place(scene, gem(55, 11), 210, 320)
    stage.place(scene, gem(55, 14), stage.WIDTH - 210, 320)
    stage.hint(scene, "Tap to switch the blue light", function() coolLight:setEnabled(not coolLight:isEnabled()) end)
end

return page
