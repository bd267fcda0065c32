-- Changes small crowded worlds at random, with extreme numbers, between steps and from within their handlers. The
-- library aborts the process on much of this, so reaching the end is the test.

local ROUNDS, MOVES = 150, 120
local EXTREMES = {0, 0, -1, 1e-44, 1e-20, 1e-6, 1e9, 1e20, 3e38, -3e38, math.huge, -math.huge, 0 / 0}

local function pick(list) return list[math.random(#list)] end
local function number() return math.random(4) == 1 and pick(EXTREMES) or math.random(0, 20) end
local function point() return p(number(), number()) end
local function flag() return math.random(2) == 1 end
local function size() return {width = number(), height = number()} end
local function points() return {point(), point(), point(), point()} end
local function material() return {density = number(), restitution = number(), friction = number()} end

local stages, bodies
local function body() return pick(bodies) end
local function world() return pick(stages).world end
local function shape() return body():getFirstShape() end
local function joint() return body():getJoints()[1] end
local function node() return body():getNode() end
local function class(name) return function() return cc[name] end end

local function call(move)
    local target = move[1]()
    if not target then return end
    local arguments = {}
    for i = 3, #move do arguments[i - 2] = move[i]() end
    return target[move[2]](target, unpack(arguments, 1, #move - 2))
end

local Body = class("PhysicsBody")
local BODIES = {
    {Body, "create", number, number}, {Body, "createCircle", number, material, point},
    {Body, "createBox", size, material}, {Body, "createPolygon", points, material},
    {Body, "createEdgeBox", size, material, number}, {Body, "createEdgeChain", points, material, number},
}

local JOINTS = {
    Fixed = {point}, Pin = {point}, Limit = {point, point, number, number}, Distance = {point, point},
    Spring = {point, point, number, number}, Groove = {point, point, point}, RotarySpring = {number, number},
    RotaryLimit = {number, number}, Ratchet = {number, number}, Gear = {number, number}, Motor = {number},
}

local change
local function handler() return change end

local MOVE_LIST = {
    {body, "addShape", shape, flag}, {body, "removeShape", shape}, {body, "removeFromWorld"},
    {body, "applyForce", point, point}, {body, "applyImpulse", point, point}, {body, "setVelocity", point},
    {body, "setPositionOffset", point}, {shape, "setMaterial", material}, {shape, "containsPoint", point},
    {joint, "setEnable", flag}, {joint, "setMaxForce", number}, {joint, "removeFormWorld"},
    {node, "setPosition", point}, {node, "setScale", number, number}, {node, "setRotation", number},
    {node, "setPhysicsBody", body}, {world, "step", number}, {world, "setGravity", point},
    {world, "removeAllJoints", flag}, {world, "setDebugDrawMask", number}, {world, "getShape", point},
    {world, "rayCast", handler, point, point}, {world, "queryPoint", handler, point},
}
for name in ([[setMass addMass setMoment addMoment applyTorque setAngularVelocity setVelocityLimit
               setAngularVelocityLimit setLinearDamping setRotationOffset setGroup]]):gmatch("%a+") do
    table.insert(MOVE_LIST, {body, name, number})
end
for name in ("setDynamic setEnable setResting setRotationEnable setGravityEnable"):gmatch("%a+") do
    table.insert(MOVE_LIST, {body, name, flag})
end

local joinings = {}
for kind, parameters in pairs(JOINTS) do
    table.insert(joinings, {class("PhysicsJoint" .. kind), "construct", body, body, unpack(parameters)})
end

local movesLeft
function change(_, solve)
    movesLeft = movesLeft - 1
    if movesLeft < 0 then return true end
    if tolua.type(solve) == "cc.PhysicsContactPreSolve" then
        solve:setRestitution(number())
        solve:setSurfaceVelocity(point())
    end
    local choice = math.random(10)
    if choice == 1 then
        local made = call(pick(joinings))
        if made then world():addJoint(made) end
    elseif choice == 2 then
        pick(stages):place(body(), math.random(20), math.random(20))
    else
        call(pick(MOVE_LIST))
    end
    return true
end

for round = 1, ROUNDS do
    math.randomseed(round)
    stages, bodies = {newStage(), newStage()}, {}
    for i = 1, 8 do bodies[i] = stages[i < 7 and 1 or 2]:place(call(pick(BODIES)), i, 0) end
    local listener = newListener({[BEGIN] = change, [PRE_SOLVE] = change, [POST_SOLVE] = change, [SEPARATE] = change})
    stages[1]:hearing(listener, function()
        for _ = 1, MOVES do
            movesLeft = math.random(6)
            change()
            pick(stages):step()
        end
    end)
    waitFrames()
end
