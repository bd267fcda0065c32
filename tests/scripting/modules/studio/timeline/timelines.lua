writeFile("walk.json", [[{"action": {"duration": 20, "timelines": [
  {"frameType": "PositionFrame", "actionTag": 7, "frames": [{"tween": true}, {"frameIndex": 20, "x": 100}]},
  {"frameType": "EventFrame", "actionTag": 7, "frames": [
    {"frameIndex": 5, "value": "left"}, {"frameIndex": 15, "value": "right"}]}]}}]])

writeFile("walk.csd", [[<GameProjectFile><Content ctype="GameProjectContent"><Content>
  <Animation Duration="20" Speed="1">
    <Timeline ActionTag="7" FrameType="PositionFrame"><F FrameIndex="0"/><F FrameIndex="20" X="100"/></Timeline>
    <Timeline ActionTag="7" FrameType="EventFrame">
      <F FrameIndex="5" Value="left"/><F FrameIndex="15" Value="right"/>
    </Timeline>
  </Animation>
  <ObjectData Name="root"/>
</Content></Content></GameProjectFile>]])

local function cache() return ccs.ActionTimelineCache:getInstance() end

local function runOnNewNode(action)
    local node = cc.Node:create()
    node:setUserObject(ccs.ActionTimelineData:create(7))
    runningScene():addChild(node)
    node:runAction(action)
    return node
end

test("both forms pose their node and report each event once", function()
    for form, file in pairs({createActionFromJson = "walk.json", createActionWithFlatBuffersForSimulator = "walk.csd"}) do
        local action, heard = cache()[form](cache(), file), {}
        local node = runOnNewNode(action)
        coroutine.wrap(function()
            action:setFrameEventCallFunc(function(frame) table.insert(heard, frame:getEvent()) end)
        end)()
        collectgarbage()
        action:gotoFrameAndPlay(0)
        waitFrames(1, 10.5 / 60)
        expectNear(node:getPositionX(), 50)
        cache():purge()
        waitFrames(2, 1)
        expectEqual(heard, {"left", "right", "left", "right"})
        node:removeFromParent()
    end
end)

test("a handler may clear itself, and is then let go", function()
    local action, calls, before = ccs.ActionTimelineCache:createAction("walk.json"), 0, handlerCount()
    runOnNewNode(action)
    action:setFrameEventCallFunc(function()
        action:clearFrameEventCallFunc()
        collectgarbage()
        calls = calls + 1
    end)
    action:setLastFrameCallFunc(function() error("never kept") end)
    action:gotoFrameAndPlay(0, false)
    waitFrames(1, 1)
    expectEqual({calls, handlerCount()}, {1, before})
end)

test("a handler that is no function silences the events", function()
    local action = ccs.ActionTimelineCache:createAction("walk.json")
    runOnNewNode(action)
    action:setFrameEventCallFunc(function() error("replaced") end)
    action:setFrameEventCallFunc("nobody")
    action:gotoFrameAndPlay(0, false)
    waitFrames(1, 1)
end)

test("the cache keeps one action for a file and hands out copies", function()
    local kept = cache():loadAnimationActionWithFile("walk.json")
    expect(kept == cache():loadAnimationActionWithContent("walk.json", "{}"))
    expect(kept ~= cache():createActionFromJson("walk.json"))
    cache():removeAction("walk.json")
    expectEqual(cache():loadAnimationActionWithContent("walk.json", "no JSON"):getDuration(), 0)
    expectEqual(ccs.ActionTimelineCache:createAction("walk.JSON"), nil)
    expectEqual(ccs.ActionTimelineCache:createAction("missing.csb"), nil)
end)

test("destroyed singletons are cut loose", function()
    local oldCache, oldReader = cache(), ccs.SceneReader:getInstance()
    ccs.ActionTimelineCache:destroyInstance()
    ccs.SceneReader:destroyInstance()
    expectError("", oldCache.purge, oldCache)
    expectError("", oldReader.getAttachComponentType, oldReader)
end)

test("frames and timelines outlive what they point to", function()
    local timeline, frame = ccs.Timeline:create(), ccs.ColorFrame:create()
    local refused = "invalid arguments in function 'lua_engine_studio_Timeline_insertFrame'"
    expectError(refused, timeline.insertFrame, timeline, frame, 1)
    expectError(refused, timeline.insertFrame, timeline, nil, 0)
    timeline:insertFrame(frame, 0)
    timeline:setNode(cc.Node:create())
    frame:setAlpha(300)
    expectEqual(timeline:clone():getFrames()[1]:getAlpha(), 44)
    frame:retain()
    waitFrames()
    expectEqual({frame:getNode(), frame:getTimeline()}, {})
    frame:release()
    expectEqual({ccs.EventFrame:new():isEnterWhenPassed(), ccs.EventFrame:create():isEnterWhenPassed()}, {false, true})
end)

test("overloads name their own expected count", function()
    local action, audio, move = ccs.ActionTimeline:new(), ccs.ComAudio:create(), ccs.ActionMoveFrame:new()
    expectError("1, was expecting 4 \n", action.gotoFrameAndPlay, action, "soon")
    expectError("2, was expecting 1 \n", audio.stopBackgroundMusic, audio, true, true)
    expectError("2, was expecting 0 \n", audio.playEffect, audio, "a.wav", 1)
    expectError("2, was expecting 1 \n", move.getAction, move, 1, move)
    expectEqual(tolua.type(ccs.ActionRotationFrame:new():getAction(1, ccs.ActionRotationFrame:new())), "cc.RotateBy")
end)

test("a scene's triggers reach the scripts, which can already search it", function()
    writeFile("level.json", [[{"classname": "CCNode", "gameobjects": [{"classname": "CCNode", "objecttag": 3}],
                               "Triggers": [{"id": 1}]}]])
    local heard
    function __onParseConfig(kind, text)
        heard = {kind, text, ccs.SceneReader:getInstance():getNodeByTag(3):getTag()}
    end
    expect(ccs.SceneReader:getInstance():createNodeWithSceneFile("level.json"))
    expectEqual(heard, {1, '[{"id":1}]', 3})
end)
