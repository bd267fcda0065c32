local stage = require("stage")
local page = {title = "Skeletons"}

local SPEEDS = {1, 2, 0.4}

local function loadDragon()
    for _, name in ipairs({"head.png", "ball.png"}) do
        cc.SpriteFrameCache:getInstance():addSpriteFrame(cc.Sprite:create(name):getSpriteFrame(), name)
    end
    ccs.ArmatureDataManager:getInstance():addArmatureFileInfo("dragon.json")
    return ccs.Armature:create("dragon")
end

function page.build(scene)
    stage.place(scene, stage.glow(14, {r = 110, g = 50, b = 20}), stage.WIDTH / 2, 320)
    local dragon = stage.place(scene, loadDragon(), stage.WIDTH / 2 - 20, 320)
    dragon:setScale(1.4)
    dragon:getAnimation():play("dance")

    local taps = 0
    stage.hint(scene, "Tap to change the dragon's pace", function()
        taps = taps + 1
        dragon:getAnimation():setSpeedScale(SPEEDS[taps % #SPEEDS + 1])
    end)
end

return page
