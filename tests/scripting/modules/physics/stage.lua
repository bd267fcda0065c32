-- What the physics tests share.

BEGIN, PRE_SOLVE, POST_SOLVE, SEPARATE = 53, 54, 55, 56

function p(x, y) return {x = x, y = y} end

local Stage = {}
Stage.__index = Stage

-- A scene with a world that is stepped by hand and has no gravity. It lasts until the next frame.
function newStage()
    local scene = cc.Scene:createWithPhysics()
    local world = scene:getPhysicsWorld()
    world:setAutoStep(false)
    world:setGravity(p(0, 0))
    return setmetatable({scene = scene, world = world, dispatcher = scene:getEventDispatcher()}, Stage)
end

-- Puts a body on a new node, and has its contacts reported.
function Stage:place(body, x, y)
    local node = cc.Node:create()
    node:setPosition(x, y)
    node:setPhysicsBody(body)
    body:setContactTestBitmask(0xFFFFFFFF)
    self.scene:addChild(node)
    return body
end

function Stage:ball(x, y)
    return self:place(cc.PhysicsBody:createCircle(10), x, y)
end

function Stage:step(count)
    for _ = 1, count or 1 do self.world:step(0.01) end
end

function newListener(handlers)
    local listener = cc.EventListenerPhysicsContact:create()
    for phase, handler in pairs(handlers) do listener:registerScriptHandler(handler, phase) end
    return listener
end

-- Has a listener hear the contacts while `action` runs.
function Stage:hearing(listener, action)
    self.dispatcher:addEventListenerWithFixedPriority(listener, 1)
    action()
    self.dispatcher:removeEventListener(listener)
end
