local square = {p(0, 0), p(0, 2), p(2, 2), p(2, 0)}

test("creators have their own defaults", function()
    local size = {width = 4, height = 2}
    local circle = cc.PhysicsShapeCircle:create(10)
    expectNear(circle:getMaterial(), {density = 0, restitution = 0.5, friction = 0.5})
    expectEqual({circle:getType(), circle:getRadius(), circle:getMass(), circle:getOffset()}, {1, 10, 0, p(0, 0)})
    -- It adds no mass, and a body whose shapes weigh nothing keeps the mass of 1.
    expectEqual(cc.PhysicsBody:create():addShape(cc.PhysicsShapeCircle:create(10)):getBody():getMass(), 1)
    expectEqual(circle:getBody(), nil)
    circle:setMaterial({friction = 1})
    expectEqual(circle:getMaterial(), {density = 0, restitution = 0, friction = 1})
    -- Any value is kept, though the simulation takes none below zero.
    circle:setRestitution(-1)
    circle:setFriction(-2)
    expectEqual({circle:getRestitution(), circle:getFriction()}, {-1, -2})
    newStage():place(cc.PhysicsBody:create(), 0, 0):addShape(circle)
    waitFrames(2)

    local box = cc.PhysicsBody:createBox(size):getShapes()[1]
    expectNear({box:getDensity(), box:getArea(), box:getMass(), box:getSize()}, {0.1, 8, 0.8, size})
    expectEqual(box:getPoints(), {p(-2, -1), p(-2, 1), p(2, 1), p(2, -1)})
    -- A call that fails still reads every argument, through whatever a script's table does.
    local read = {}
    local material = setmetatable({}, {__index = function(_, key) table.insert(read, key) return 1 end})
    expectError("invalid arguments in function 'lua_engine_physics_PhysicsBody_createBox'", cc.PhysicsBody.createBox,
                cc.PhysicsBody, 5, material)
    table.sort(read)
    expectEqual(read, {"density", "friction", "restitution"})

    local outline = cc.PhysicsShapeEdgeBox:create(size)
    expectEqual(outline:getPoints(), {p(-2, -1), p(2, -1), p(2, 1), p(-2, 1)})
    expect(not outline:containsPoint(p(2.5, 0)))
    local bordered = cc.PhysicsShapeEdgeBox:create(size, {}, 1)
    expect(bordered:containsPoint(p(2.5, 0)) and not bordered:containsPoint(p(3.5, 0)))
    local fence = cc.PhysicsBody:createEdgeBox(size)
    expect(fence:getFirstShape():containsPoint(p(2.5, 0)))
    expectEqual({fence:getMass(), fence:isDynamic()}, {PHYSICS_INFINITY, false})
end)

test("each create fills what a script leaves out", function()
    local size = {width = 2, height = 2}
    -- Shapes made alone weigh nothing until given a density; those of bodies are made of the engine's material. An
    -- edge's border shows as its reach beyond its line: `near` lies half a unit outside one.
    local cases = {
        {"circle", cc.PhysicsShapeCircle:create(1), 0},
        {"box", cc.PhysicsShapeBox:create(size), 0},
        {"polygon", cc.PhysicsShapePolygon:create(square), 0},
        {"segment", cc.PhysicsShapeEdgeSegment:create(p(0, 0), p(2, 0)), 0, p(1, -0.5), true},
        {"edge box", cc.PhysicsShapeEdgeBox:create(size), 0, p(-1.5, 0), false},
        {"edge polygon", cc.PhysicsShapeEdgePolygon:create(square), 0, p(-0.5, 1), true},
        {"edge chain", cc.PhysicsShapeEdgeChain:create(square), 0, p(-0.5, 1), true},
        {"body circle", cc.PhysicsBody:createCircle(1):getFirstShape(), 0.1},
        {"body box", cc.PhysicsBody:createBox(size):getFirstShape(), 0.1},
        {"body polygon", cc.PhysicsBody:createPolygon(square):getFirstShape(), 0.1},
        {"body segment", cc.PhysicsBody:createEdgeSegment(p(0, 0), p(2, 0)):getFirstShape(), 0.1, p(1, -0.5), true},
        {"body edge box", cc.PhysicsBody:createEdgeBox(size):getFirstShape(), 0.1, p(-1.5, 0), true},
        {"body edge polygon", cc.PhysicsBody:createEdgePolygon(square):getFirstShape(), 0.1, p(-0.5, 1), true},
        {"body edge chain", cc.PhysicsBody:createEdgeChain(square):getFirstShape(), 0.1, p(-0.5, 1), true},
    }
    for _, case in ipairs(cases) do
        local name, shape, density, near, bordered = unpack(case)
        expectNear({name, shape:getMaterial()}, {name, {density = density, restitution = 0.5, friction = 0.5}})
        if near then expectEqual({name, shape:containsPoint(near)}, {name, bordered}) end
    end
end)

test("points keep the script's order", function()
    local polygon = cc.PhysicsShapePolygon:create(square, {density = 3}, p(10, 0))
    expectEqual(polygon:getPoints(), {p(10, 0), p(10, 2), p(12, 2), p(12, 0)})
    expectEqual({polygon:getPoint(1), polygon:getCenter(), polygon:getOffset()}, {p(10, 2), p(11, 1), p(0, 0)})
    expectEqual(polygon:getMass(), 12)
    expectError("invalid arguments in function 'lua_engine_physics_PhysicsShapePolygon_getPoint'",
                polygon.getPoint, polygon, 4)

    expectEqual(cc.PhysicsShape:recenterPoints(square, p(1, 0)), {p(0, -1), p(0, 1), p(2, 1), p(2, -1)})
    expectEqual(cc.PhysicsShapePolygon:calculateArea(square), 4)
    expectNear(cc.PhysicsShapePolygon:calculateMoment(3, square), 3 * 8 / 12 + 3 * 2)
    expectEqual(cc.PhysicsShapeEdgeChain:create(square):getPointsCount(), 4)
    expectEqual(cc.PhysicsShapeEdgeChain:create({p(0, 0), p(4, 2)}):getCenter(), p(2, 1))

    local segment = newStage():place(cc.PhysicsBody:createEdgeSegment(p(1, 0), p(2, 0)), 10, 20):getFirstShape()
    expectEqual({segment:getPointA(), segment:getPointB()}, {p(11, 20), p(12, 20)})
end)

test("bad points make no shape", function()
    expectEqual({cc.PhysicsShapePolygon:create({p(0, 0), p(1, 1)})}, {})
    expectEqual({cc.PhysicsShapeEdgeChain:create({p(0, 0)})}, {})
    expectEqual(cc.PhysicsBody:createEdgePolygon({}):getShapes(), {})
    takeLog()
    expectEqual(select("#", cc.PhysicsBody:createPolygon({p(0, 0), "x"})), 0)
    expect(takeLog():find("Function: lua_engine_physics_PhysicsBody_createPolygon\nInvalid Native Object"))
    expectEqual(select("#", cc.PhysicsBody:createPolygon(square, 5)), 0)
end)

test("a shape is removed by tag or by itself, and outlives its body", function()
    local body = cc.PhysicsBody:createPolygon(square, {density = 1})
    local first, second = body:getFirstShape(), body:addShape(cc.PhysicsShapeCircle:create(1))
    first:setTag(5)
    body:removeShape(nil)
    body:removeShape(5, false)
    -- The circle weighs nothing without a density; the square's mass stays, as asked.
    expectEqual(body:getMass(), 4)
    expectEqual(body:getShapes(), {second})
    body:setCollisionBitmask(0xFFFFFFFF)
    expectEqual(second:getCollisionBitmask(), -1)

    second:retain()
    waitFrames()
    expectEqual(second:getBody(), nil)
    second:release()
end)

test("wrong counts", function()
    local Body, body, world = cc.PhysicsBody, cc.PhysicsBody:createPolygon(square), newStage().world
    local function expectCount(name, given, expected, ending, ...)
        local text = "%s has wrong number of arguments: %d, was expecting %d%s"
        expectError(text:format(name, given, expected, ending), ...)
    end
    expectCount("cc.PhysicsBody:create", 3, 2, "", Body.create, Body, 1, 2, 3)
    expectCount("cc.PhysicsBody:applyImpulse", 1, 1, " \n", body.applyImpulse, body, "x")
    expectCount("cc.PhysicsWorld:removeBody", 1, 1, " \n", world.removeBody, world, {})
    world:removeBody(nil)
    expectCount(" createPolygon", 0, 2, "\n ", function() Body:createPolygon() end)
    expectCount(" getPoints", 1, 1, " \n", function() body:getFirstShape():getPoints(1) end)
    expectCount(" rayCast", 1, 4, " \n", function() world:rayCast(print) end)
    expectCount("'registerScriptHandler'", 1, 2, "\n", function() newListener({}):registerScriptHandler(print) end)
end)
