-- The bindings that take Lua functions.

local director = cc.Director:getInstance()
local dispatcher, scheduler = director:getEventDispatcher(), director:getScheduler()
local TOUCH_BEGAN, TOUCH_MOVED, TOUCH_ENDED, TOUCHES_BEGAN = 40, 41, 42, 44

local heard
local function note(...) table.insert(heard, table.concat({...}, " ")) end

local function added(node)
    runningScene():addChild(node)
    return node
end

-- Every test ends with its objects gone, and their functions with them.
local function testAndRelease(name, body)
    test(name, function()
        heard = {}
        waitFrames()
        local before = handlerCount()
        body()
        runningScene():removeAllChildren()
        waitFrames(2)
        expectEqual(handlerCount(), before)
    end)
end

testAndRelease("node events and updates", function()
    local node = cc.Node:create()
    node:registerScriptHandler(note)
    node:scheduleUpdateWithPriorityLua(function() note("update") end, 0)
    added(node)
    waitFrames()
    node:removeFromParent()
    expectEqual(heard, {"enter", "enterTransitionFinish", "update", "exitTransitionStart", "exit", "cleanup"})
end)

testAndRelease("a timer ends itself", function()
    local id
    id = scheduler:scheduleScriptFunc(function()
        note("tick")
        if #heard == 2 then scheduler:unscheduleScriptEntry(id) end
    end, 0.1, false)
    waitSeconds(1)
    expectEqual(heard, {"tick", "tick"})
end)

testAndRelease("a call function gets its table once, also through clones", function()
    local call = cc.CallFunc:create(function(node, extra) note(node:getName(), extra and extra[1]) end, {"extra"})
    local node = added(cc.Node:create())
    node:setName("target")
    node:runAction(cc.Sequence:create(call:clone(), nil, cc.DelayTime:create(0.05), call:clone()))
    cc.CallFunc:create(error, {"never run"})
    waitSeconds(0.2)
    expectEqual(heard, {"target extra", "target"})
    expectError("'lua_engine_Sequence_create'", cc.Sequence.create, cc.Sequence, node)
end)

testAndRelease("paths are made of point tables", function()
    local node = added(cc.Node:create())
    node:runAction(cc.Sequence:create({cc.BezierTo:create(0.1, {{}, {}, {x = 10, y = 20}}),
                                       cc.CatmullRomBy:create(0.1, {{}, {x = 5}})}))
    waitSeconds(0.3)
    expectNear({node:getPosition()}, {15, 20})
    expectEqual({cc.BezierBy:create(1, {{}, {}})}, {})
end)

testAndRelease("a listener's clone works after the original is gone", function()
    local listener = cc.EventListenerTouchOneByOne:create()
    listener:registerScriptHandler(function(touch) return touch:getLocation().x < 100 end, TOUCH_BEGAN)
    listener:registerScriptHandler(function(touch) note("ended", touch:getLocation().y) end, TOUCH_ENDED)
    listener:registerScriptHandler(error, TOUCHES_BEGAN)
    listener:setSwallowTouches(true)
    dispatcher:addEventListenerWithSceneGraphPriority(listener:clone(), added(cc.Node:create()))

    local all = cc.EventListenerTouchAllAtOnce:create()
    all:registerScriptHandler(function(touches) note("all", #touches) end, TOUCHES_BEGAN)
    dispatcher:addEventListenerWithSceneGraphPriority(all, added(cc.Node:create()))
    waitFrames()
    tap(50, 20)
    tap(150, 20)
    expectEqual(heard, {"ended 20", "all 1"})
end)

testAndRelease("custom and keyboard events", function()
    local node, keys = added(cc.Node:create()), cc.EventListenerKeyboard:create()
    keys:registerScriptHandler(function(key) note("released", key) end, 39)
    keys:registerScriptHandler(function() end, 38)
    dispatcher:addEventListenerWithSceneGraphPriority(keys, node)
    dispatcher:addEventListenerWithSceneGraphPriority(
        cc.EventListenerCustom:create(7, function(event) note(event:getEventName()) end), node)
    dispatcher:addCustomEventListener("7", error)
    dispatcher:dispatchEvent(cc.EventCustom:new("7"))
    dispatcher:dispatchEvent(cc.EventKeyboard:new(6, false))
    expectEqual(heard, {"7", "released 6"})
end)

testAndRelease("a layer's input is apart from its user object and ends with the layer", function()
    local layer = added(cc.Layer:create())
    expectEqual({layer:isTouchEnabled()}, {})
    layer:registerScriptTouchHandler(function(phase, x)
        note(phase, type(x))
        return true
    end, false, -128)
    layer:setUserObject(cc.Node:create())
    layer:setTouchEnabled(true)
    layer:setTouchEnabled(true)
    expectEqual({layer:getTouchMode(), layer:isSwallowsTouches()}, {1, true})
    tap(5, 5)
    layer:setTouchMode(0)
    touchDown(5, 5)
    layer:removeFromParent()
    waitFrames()
    touchUp(5, 5)
    expectEqual(heard, {"began number", "ended number", "began table"})
end)

testAndRelease("searches, loads and captures", function()
    for _, name in ipairs({"a1", "a2", "b"}) do added(cc.Node:create()):setName(name) end
    runningScene():enumerateChildren("a.", function(node) return note(node:getName()) or true end)
    expectEqual(#cc.utils:findChildren(runningScene(), "a."), 2)

    coroutine.wrap(function()
        director:getTextureCache():addImageAsync("missing.png", function(texture) note("loaded", tostring(texture)) end)
    end)()
    collectgarbage()
    waitUntil(function() return #heard == 2 end)
    cc.utils:captureScreen(function(saved) note("saved", tostring(saved)) end, "shot.png")
    waitFrames(2)
    expectEqual(heard, {"a1", "loaded nil", "saved true"})
end)
