local function vec(x, y, z) return {x = x, y = y, z = z} end
local WHITE = {r = 255, g = 255, b = 255}

test("a sprite's parts outlive it, and what is not there is nil", function()
    local sprite = cc.Sprite3D:create("model.c3b")
    local skeleton, mesh, box = sprite:getSkeleton(), sprite:getMesh(), sprite:getAABB()
    expectEqual(skeleton:getBoneIndex(skeleton:getRootBone(0)), 2)
    expectEqual({skeleton:getRootBone(1), skeleton:getBoneByIndex(-1), sprite:getMeshByIndex(-1)}, {})
    sprite:setBlendFunc(1, 1)
    sprite:setBlendFunc({}, 0)
    expectEqual(mesh:getBlendFunc(), {src = 1, dst = 1})
    expectError("invalid arguments in function 'lua_engine_3d_Mesh_setBlendFunc'", mesh.setBlendFunc, mesh, {})

    runningScene():addChild(cc.AttachNode:create(skeleton:getBoneByName("hand")))
    mesh:retain()
    waitFrames(2)
    mesh:setVisible(false)
    mesh:release()
    expectEqual(box._max, vec(20, 20, 0))
end)

test("an attach node reports the animated pose", function()
    local sprite = cc.Sprite3D:create("model.c3b")
    runningScene():addChild(sprite)
    local action = cc.Animate3D:createWithFrames(cc.Animation3D:create("model.c3b"), 0, 15)
    expectNear(action:getDuration(), 0.5)
    sprite:runAction(action)
    waitSeconds(0.6)
    expectNear(sprite:getAttachNode("hand"):getWorldToNodeTransform()[13], 60)
end)

test("the forms of a billboard", function()
    local rect = {x = 0, y = 0, width = 2, height = 3}
    expectEqual(cc.BillBoard:create():getMode(), 0)
    expectEqual(cc.BillBoard:create(1), nil)
    expectEqual(cc.BillBoard:create("skin.png", 1):getMode(), 1)
    expectEqual(cc.BillBoard:create("skin.png", rect):getContentSize(), {width = 2, height = 3})
    expectEqual(cc.BillBoard:create("skin.png", rect, 1):getMode(), 1)
end)

test("lights", function()
    local spot = cc.SpotLight:create(vec(0, -3, -4), vec(1, 2, 3), WHITE, 0.5, 1, 100)
    expectNear(spot:getDirection(), vec(0, -0.6, -0.8))
    expectNear({spot:getLightType(), spot:getCosInnerAngle(), spot:getRange()}, {2, math.cos(0.5), 100})
    expectNear(cc.DirectionLight:create(vec(1, 0, 0), WHITE):getRotation3D(), vec(0, -90, 0))
end)

test("bounding volumes", function()
    expect(cc.AABB:new():isEmpty())
    expectError("cc.AABB:AABB has wrong number of arguments: 1, was expecting 0 \n", cc.AABB.new, cc.AABB, 1)
    expectError("cc.OBB:OBB has wrong number of arguments: 1, was expecting 2 \n", cc.OBB.new, cc.OBB, nil)
    local box = cc.OBB:new(cc.AABB:new(vec(-1, -1, -1), vec(1, 1, 1)))
    local ray = cc.Ray:new(vec(0, 0, -10), vec(0, 0, 1))
    expect(ray:intersects(box))
    expectEqual(select("#", ray:intersects(nil)), 0)

    local corners = box:getCorners({{}})
    expectEqual({#corners, corners[1]}, {8, vec(-1, 1, 1)})
    expectError("Table's len equal 0", box.getCorners, box, {})
    expectNear(cc.OBB:new(corners, 1000)._extents, vec(1, 1, 1))
    box._extents = {x = 2}
    box._extents = 5
    expectEqual(box._extents, vec(2, 0, 0))
end)
