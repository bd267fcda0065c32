local stage = require("stage")
local page = {title = "Skeletons"}

local SPEEDS = {1, 2, 0.4}

-- The dragon comes from the studio's armature editor, the garland from Spine, the wheel from DragonBones.
local function loadDragon()
    for _, name in ipairs({"head.png", "ball.png"}) do
        cc.SpriteFrameCache:getInstance():addSpriteFrame(cc.Sprite:create(name):getSpriteFrame(), name)
    end
    ccs.ArmatureDataManager:getInstance():addArmatureFileInfo("dragon.json")
    local dragon = ccs.Armature:create("dragon")
    dragon:getAnimation():play("dance")
    return dragon
end

local function loadGarland()
    local garland = sp.SkeletonAnimation:create("garland.json", "garland.atlas")
    garland:setAnimation(0, "sway", true)
    return garland
end

local function loadWheel()
    local factory = db.DBCCFactory:getInstance()
    if not factory:hasDragonBones("wheel") then
        factory:loadDragonBonesData("wheel.xml")
        factory:loadTextureAtlas("wheel-atlas.xml")
    end
    local wheel = factory:buildArmatureNode("wheel")
    wheel:getAnimation():gotoAndPlay("spin")
    return wheel
end

function page.build(scene)
    stage.place(scene, stage.glow(12, {r = 110, g = 50, b = 20}), 430, 380)
    local dragon = stage.place(scene, loadDragon(), 420, 380)
    local garland = stage.place(scene, loadGarland(), 850, 600)
    stage.place(scene, stage.glow(5, {r = 90, g = 60, b = 140}), 190, 170)
    local wheel = stage.place(scene, loadWheel(), 190, 170)

    local taps = 0
    stage.hint(scene, "Tap to change their pace", function()
        taps = taps + 1
        local speed = SPEEDS[taps % #SPEEDS + 1]
        dragon:getAnimation():setSpeedScale(speed)
        garland:setTimeScale(speed)
        wheel:getAnimation():setTimeScale(speed)
    end)
end

return page
