test("the package manager reports through its selectors, whatever its user object is", function()
    local before, events = handlerCount(), {}
    local manager = cc.AssetsManager:create(URL .. "package", URL .. "version", STORAGE, error, error, error)
    runningScene():addChild(manager)
    for selector = -1, 3 do
        manager:setDelegate(function(...) events[selector] = {...} end, selector)
    end
    manager:setUserObject(cc.Node:create())
    manager:update()
    waitUntil(function() return events[1] end)
    expectEqual(manager:getVersion(), "2")
    manager:update()
    waitUntil(function() return events[2] end)
    expectEqual(events, {[0] = {100}, {}, {2}})

    manager:checkUpdate()  -- Its report finds the manager gone.
    manager:removeFromParent()
    waitFrames()
    expectEqual(handlerCount(), before)
end)

test("missing strings are empty", function()
    local manager = cc.AssetsManager:new("url")
    expectEqual({manager:getPackageUrl(), manager:getStoragePath(), manager:checkUpdate()}, {"url", "", false})
    expectError("cc.AssetsManager:AssetsManager has wrong number of arguments: 4, was expecting 0 \n",
                cc.AssetsManager.new, cc.AssetsManager, "", "", "", "")
end)

test("a listener hears its own manager only", function()
    writeFile("local.json", '{"version": "1", "manifestUrl": "' .. URL .. 'missing", "assets": {}}')
    local before, events = handlerCount(), {}
    local manager = cc.AssetsManagerEx:create("local.json", "updates")
    local Listener, dispatcher = cc.EventListenerAssetsManagerEx, runningScene():getEventDispatcher()
    local listener = Listener:create(manager, function(event)
        table.insert(events, {event:getAssetsManagerEx(), event:getEventCode(), event:getCURLECode()})
    end)
    dispatcher:addEventListenerWithFixedPriority(listener, 1)
    expectError("create has wrong number of arguments: 1, was expecting 2 \n", Listener.create, Listener, manager)
    expect(not pcall(Listener.create, Listener, runningScene(), print))
    expectEqual({manager:getLocalManifest():getVersion(), manager:getRemoteManifest()}, {"1"})

    cc.AssetsManagerEx:create("missing.json", "others"):checkUpdate()
    manager:retain()
    manager:checkUpdate()
    waitUntil(function() return events[1] end)
    expectEqual(events, {{manager, 1, 22}})
    manager:release()
    dispatcher:removeEventListener(listener)
    waitFrames()
    expectEqual(handlerCount(), before)
end)
