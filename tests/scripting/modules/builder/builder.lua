test("outlets and callbacks are listed, those of sub-documents too, and can be bound", function()
    local proxy, calls = cc.CCBProxy:create(), {}
    local reader = proxy:createCCBReader()
    local root = proxy:readCCBFromFile("screen", reader, false)
    local manager = reader:getActionManager()
    expectEqual(manager:getDocumentControllerName(), "Controller")
    expectEqual({reader:getOwnerOutletNames(), reader:getOwnerCallbackNames(), reader:getOwnerCallbackControlEvents()},
                {{"button"}, {"onPress"}, {33}})
    expectEqual({manager:getDocumentCallbackNames(), manager:getKeyframeCallbacks()}, {{"onTap"}, {"2:onHit"}})
    expect(manager:getDocumentOutletNodes()[1] == root)
    expectEqual(#reader:getAnimationManagersForNodes(), 2)
    expectEqual(manager:getSequences(), {})

    local item, button = manager:getDocumentCallbackNodes()[1], reader:getOwnerCallbackNodes()[1]
    expectEqual({proxy:getNodeTypeName(item), proxy:getNodeTypeName(button), proxy:getNodeTypeName(root)},
                {"cc.MenuItemImage", "cc.ControlButton", "No Support"})
    proxy:setCallback(item, function() table.insert(calls, "tap") end)
    proxy:setCallback(button, function() table.insert(calls, "press") end, 33)
    proxy:setCallback(button, function() table.insert(calls, "down") end)
    item:activate()
    button:sendActionsForControlEvents(1)
    button:sendActionsForControlEvents(32)

    runningScene():addChild(root)
    manager:setCallFuncForLuaCallbackNamed(cc.CallFunc:create(function() table.insert(calls, "hit") end), "2:onHit")
    manager:setBaseValue("no pair", root, "position")
    manager:runAnimationsForSequenceNamed("intro")
    waitSeconds(1.2)
    -- Replacing the handler of the press's first event let its function go for the other too.
    expectEqual(calls, {"tap", "down", "hit"})
    expectEqual(manager:getRunningSequenceName(), nil)

    root:removeFromParent()
    expect(tolua.isnull(root) and tolua.isnull(manager), "a root that is its own outlet is freed")
end)

test("a reader starts afresh for each document", function()
    local reader = cc.CCBProxy:create():createCCBReader()
    expect(reader:load("screen.ccbi"))
    local first = reader:getActionManager()
    expect(reader:load("button", nil, {width = 1, height = 1}))
    expect(reader:getActionManager() ~= first)
    expectEqual(reader:getOwnerOutletNames(), {"button"})
    expect(cc.CCBReader:new(reader):load("screen"))
end)

test("calls that do not fit", function()
    local proxy, bare = cc.CCBProxy:create(), cc.CCBReader:new()
    expectEqual(bare:readUTF8(), "")
    bare:addOwnerOutletNode(nil)
    expectEqual(bare:getOwnerOutletNodes(), {})
    expectEqual(bare:load("screen"), nil)
    expectEqual(select("#", bare:load("screen", nil, 3)), 0)
    expectEqual(proxy:readCCBFromFile("screen", nil), nil)
    expectEqual(proxy:getNodeTypeName(nil), nil)
    -- Values of the wrong kind are no objects there.
    expectEqual({proxy:readCCBFromFile("screen", proxy), proxy:getNodeTypeName(5), bare:load("screen", 5)}, {})
    expectError(" cc.CCBProxy:getNodeTypeName has wrong number of arguments: 2, was expecting 1\n",
                proxy.getNodeTypeName, proxy, 1, 2)
    bare:getActionManager():setCallFuncForLuaCallbackNamed(7, "0:none")
    expectEqual(tolua.type(cc.CCBReader:new(nil)), "cc.CCBReader")
    expect(not pcall(bare.readSoundKeyframesForSeq, bare, nil))
    expectError("'lua_engine_builder_CCBReader_setAnimationManager'", bare.setActionManager, bare, 1)
    expectError("cc.CCBProxy:createCCBReader function of CCBProxy  has wrong number of arguments: 1, was expecting 0\n",
                proxy.createCCBReader, proxy, 1)
    expectError("cc.CCBReader:CCBReader has wrong number of arguments: 5, was expecting 0 \n",
                cc.CCBReader.new, cc.CCBReader, 1, 2, 3, 4, 5)

    local before = handlerCount()
    proxy:setCallback(proxy, function() end)
    proxy:setCallback(7, function() end)
    expectEqual(handlerCount(), before)
end)
