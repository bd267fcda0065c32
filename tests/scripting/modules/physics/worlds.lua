test("a contact's phases arrive in order, and its records do not outlast them", function()
    local stage, heard, kept = newStage(), {}, {}
    local a, b = stage:ball(0, 0), stage:ball(20.5, 0)
    local function note(contact, solve)
        table.insert(heard, contact:getEventCode())
        kept[contact:getEventCode()] = solve
        return true
    end
    a:setVelocity(p(100, 0))
    stage:hearing(newListener({
        [BEGIN] = function(contact)
            expectEqual(contact:getPreContactData(), nil)
            local towardsB = contact:getShapeA():getBody() == a
            expectNear(contact:getContactData(),
                       {points = {p(towardsB and 11 or 10.5, 0)}, normal = p(towardsB and 1 or -1, 0), POINT_MAX = 4})
            contact:retain()
            kept.contact = contact
            return note(contact)
        end,
        [PRE_SOLVE] = function(contact, solve)
            expectEqual(contact:getPreContactData().POINT_MAX, 4)
            solve:setRestitution(1)
            return note(contact, solve)
        end,
        [POST_SOLVE] = function(contact, solve)
            expectEqual(solve:getRestitution(), 1)
            note(contact, solve)
        end,
        [SEPARATE] = note,
    }), function()
        stage:step(5)
        stage.dispatcher:dispatchEvent(kept.contact)
    end)
    expectEqual(heard, {1, 2, 3, 4})
    expectNear(b:getVelocity(), p(100, 0))
    expectError("PhysicsContactPreSolve_ignore'", kept[2].ignore, kept[2])
    expectError("PhysicsContactPostSolve_getFriction'", kept[3].getFriction, kept[3])
    expectEqual(kept.contact:getShapeA(), nil)
    kept.contact:release()
end)

test("only a whole non-zero answer accepts a contact", function()
    for _, case in ipairs({{true, true}, {1, true}, {0.5, false}, {nil, false}}) do
        local stage = newStage()
        local a, b = stage:ball(0, 0), stage:ball(20.5, 0)
        a:setVelocity(p(100, 0))
        stage:hearing(newListener({[BEGIN] = function() return case[1] end}), function() stage:step(5) end)
        expectEqual(b:getVelocity().x > 0, case[2])
    end
end)

test("a handler may remove anything in any phase", function()
    local removals = {
        function(body) body:getNode():removeFromParent() end,
        function(body) body:getNode():setPhysicsBody(nil) end,
        function(body) body:removeAllShapes() end,
        function(body) body:setEnable(false) end,
        function(_, world) world:removeAllJoints() world:removeAllBodies() end,
    }
    for phase = BEGIN, SEPARATE do
        for _, remove in ipairs(removals) do
            local stage, begun, ended, done = newStage(), 0, 0, false
            local a, b = stage:ball(0, 0), stage:ball(20.5, 0)
            stage.world:addJoint(cc.PhysicsJointLimit:construct(a, b, p(0, 0), p(0, 0), 0, 100))
            a:setVelocity(p(100, 0))
            local function handle(contact)
                local code = contact:getEventCode()
                begun, ended = begun + (code == 1 and 1 or 0), ended + (code == 4 and 1 or 0)
                if BEGIN + code - 1 == phase and not done then
                    done = true
                    remove(b, stage.world)
                end
                return true
            end
            local listener = newListener({[BEGIN] = handle, [PRE_SOLVE] = handle, [POST_SOLVE] = handle,
                                          [SEPARATE] = handle})
            stage:hearing(listener, function() stage:step(10) end)
            expectEqual({begun, ended, stage.world:getShape(b:getPosition())}, {1, 1})
        end
    end
end)

test("a clone has handlers of its own, and an unknown type keeps none", function()
    waitFrames()
    local calls, before = 0, handlerCount()
    local original = newListener({[BEGIN] = function() calls = calls + 1 end, [57] = print})
    expectEqual(handlerCount(), before + 1)
    local copy = original:clone()
    copy:retain()
    waitFrames()
    local stage = newStage()
    stage:ball(0, 0)
    stage:ball(5, 0)
    stage:hearing(copy, function() stage:step() end)
    expectEqual(calls, 1)
    copy:release()
end)

test("a joint is cut loose however it dies", function()
    local deaths = {
        function(joint) cc.PhysicsJoint:destroy(joint) end,
        function(joint, stage) stage.world:removeJoint(joint) end,
        function(_, stage) stage.world:removeAllJoints() end,
        function(joint) joint:getBodyA():removeFromWorld() end,
        function(_, stage)
            stage.scene:retain()
            waitFrames()
            expectEqual(stage.world:getAllBodies()[1]:getJoints(), {})
            stage.scene:release()
            expectError("PhysicsWorld_getGravity'", stage.world.getGravity, stage.world)
        end,
        function(joint)
            joint:getBodyA():retain()
            joint:getBodyB():retain()
            waitFrames()
        end,
    }
    for _, die in ipairs(deaths) do
        local stage = newStage()
        local body = stage:ball(0, 0)
        local joint = cc.PhysicsJointRotaryLimit:construct(body, cc.PhysicsBody:create())
        stage.world:addJoint(joint)
        stage.world:removeJoint(joint, false)
        stage.world:addJoint(joint)
        expectEqual({joint:getWorld(), joint:getMax(), body:getJoints()}, {stage.world, 0, {joint}})
        die(joint, stage)
        expectError("PhysicsJoint_getTag'", joint.getTag, joint)
    end
    expectEqual(cc.PhysicsJointPin:construct(cc.PhysicsBody:create(), nil, p(0, 0)), nil)
end)

test("queries reach their handler from a coroutine, and let it go", function()
    local stage = newStage()
    local world, shape = stage.world, stage:ball(50, 0):getFirstShape()
    local before, hits = handlerCount(), {}
    local function record(sender, hit)
        sender:step(1)
        table.insert(hits, hit)
    end
    shape:getBody():setVelocity(p(100, 0))
    world:rayCast(record, p(0, 0), p(100, 0))
    world:queryPoint(record, p(50, 0))
    world:queryPoint(record, "nowhere")
    stage:ball(80, 0)
    world:queryRect(record, {x = 0, y = 0, width = 100, height = 1})
    expectNear(hits[1], {shape = shape, start = p(0, 0), ended = p(100, 0), contact = p(40, 0), normal = p(-1, 0),
                         fraction = 0.4})
    expectEqual({#hits, hits[2], handlerCount(), world:getScene()}, {3, shape, before, stage.scene})
end)
