local stage = require("stage")
local point = stage.point
local page = {title = "Physics"}

local BOUNCY = {density = 1, restitution = 0.6, friction = 0.4}
local FLOOR, LIFETIME = 80, 20

function page.createScene()
    local scene = cc.Scene:createWithPhysics()
    scene:getPhysicsWorld():setGravity(point(0, -600))
    return scene
end

local function addLedge(scene, x, y, width, angle)
    local ledge = stage.panel(width, 32)
    ledge:setOpacity(70)
    ledge:setPhysicsBody(cc.PhysicsBody:createBox(ledge:getContentSize(), BOUNCY))
    ledge:getPhysicsBody():setDynamic(false)
    ledge:setRotation(angle)
    stage.place(scene, ledge, x, y)
end

local function drop(scene, x, y)
    local ball = cc.Sprite:create("ball.png")
    ball:setPhysicsBody(cc.PhysicsBody:createCircle(31, BOUNCY))
    ball:runAction(cc.Sequence:create(cc.DelayTime:create(LIFETIME), cc.FadeOut:create(1), cc.RemoveSelf:create()))
    stage.place(scene, ball, x, y)
end

function page.build(scene)
    addLedge(scene, 250, 350, 320, 16)
    addLedge(scene, 700, 270, 320, -16)
    addLedge(scene, stage.WIDTH / 2, FLOOR + 16, 660, 0)
    addLedge(scene, 120, FLOOR + 70, 140, 60)
    addLedge(scene, stage.WIDTH - 120, FLOOR + 70, 140, -60)
    for i = 1, 8 do drop(scene, 70 + i * 90, 450 + i % 3 * 35) end
    stage.hint(scene, "Tap anywhere to drop a ball", function(place) drop(scene, place.x, place.y) end)
end

return page
