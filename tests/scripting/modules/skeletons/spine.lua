local RED, GREEN, BLACK = {r = 255, g = 0, b = 0, a = 255}, {r = 0, g = 255, b = 0, a = 255}, {r = 0, g = 0, b = 0, a = 255}
local PAGE = "\n%s.png\nsize: 32,32\nformat: RGBA8888\n%s\n  rotate: false\n  xy: 0, 0\n  size: 20, 10\n  orig: 20, 10\n"
writeFile("rig.atlas", PAGE:format("red", "red") .. PAGE:format("green", "green"))
local RIG = [[{
"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 40, "rotation": 90, "length": 30},
          {"name": "hand", "parent": "arm", "x": 30}],
"slots": [{"name": "hand", "bone": "hand", "attachment": "red"}],
"skins": {"default": {"hand": {"red": {"width": 20, "height": 10}}}, "other": {"hand": {"red": {"name": "green"}}}},
"events": {"step": {"int": 3, "string": "left"}},
"animations": {
  "walk": {"bones": {"root": {"translate": [{"time": 0}, {"time": 1, "x": 100}]}},
           "events": [{"time": 0.5, "name": "step", "float": 2}]},
  "jump": {"bones": {"root": {"translate": [{"time": 0, "y": 80}, {"time": 1, "y": 80}]}}}}}]]
writeFile("rig.json", RIG)

local function show(scale)
    runningScene():removeAllChildren()
    local node = sp.SkeletonAnimation:create("rig.json", "rig.atlas", scale or 1)
    node:setPosition(100, 100)
    runningScene():addChild(node)
    return node
end

test("images are drawn on their bones", function()
    local node = show(2)
    waitFrames()
    expectNear(node:getBonePosition("hand"), {x = 80, y = 60})
    expectEqual({pixelAt(180, 177), pixelAt(195, 160)}, {RED, BLACK})
    expectEqual({node:setSkin("missing"), node:setSkin("other")}, {false, true})
    node:setFlipX(true)
    waitFrames()
    expectEqual({pixelAt(20, 160), pixelAt(180, 160)}, {GREEN, BLACK})
    node:setDebugBonesEnabled(true)
    node:setDebugSlotsEnabled(true)
    waitFrames()
end)

test("a mix fades linearly", function()
    local node = show()
    node:setMix("walk", "jump", 0.5)
    node:setAnimation(0, "walk", true)
    node:updateTo(0.25)
    node:setAnimation(0, "jump", true)
    node:update(0.25)
    expectNear(node:getBonePosition("root"), {x = 25, y = 40})
    node:update(0.25)
    expectNear(node:getBonePosition("root"), {x = 0, y = 80})
end)

test("events arrive in order", function()
    local node, heard, data = show(), {}, nil
    for kind = 0, 4 do
        node:registerSpineEventHandler(function(event)
            table.insert(heard, event.type .. " " .. event.animation .. " " .. event.loopCount)
            data = event.eventData or data
        end, kind)
    end
    node:unregisterSpineEventHandler(4)
    node:setAnimation(0, "walk", true)
    node:update(1.25)
    node:addAnimation(0, "jump", false)
    node:update(3)
    expectEqual(heard, {"start walk 0", "event walk 0", "complete walk 1", "event walk 0", "complete walk 2",
                        "end walk 0", "start jump 0", "complete jump 1", "end jump 0"})
    expectEqual(data, {name = "step", intValue = 3, floatValue = 2, stringValue = "left"})
end)

test("a handler may restart and remove its node", function()
    local node = show()
    waitFrames()
    local before = handlerCount()
    node:registerSpineEventHandler(function()
        node:setAnimation(0, "jump", true)
        node:removeFromParent()
    end, 1)
    node:setAnimation(0, "walk", false)
    waitFrames(3, 0.6)
    expect(tolua.isnull(node))
    expectEqual(handlerCount(), before)
end)

test("bad files and bad calls", function()
    for _, text in ipairs({"", RIG:sub(1, 200), (RIG:gsub('"parent": "arm"', '"parent": "hand"')), (RIG:gsub("green", "blue"))}) do
        writeFile("bad.json", text)
        expectEqual(sp.SkeletonAnimation:create("bad.json", "rig.atlas"), nil)
    end
    expectEqual(sp.SkeletonRenderer:createWithFile("rig.json", "missing.atlas"), nil)
    local node = show()
    node:setAnimation({}, "walk", true)
    expectError("'lua_engine_spine_SkeletonAnimation_setTrackEndListener'", node.setTrackEndListener, node, 1, print)
    expectError("arguments: 1, was expecting 2", sp.SkeletonRenderer.createWithFile, sp.SkeletonRenderer, "rig.json")
end)

test("turned and trimmed regions, curves, colours and the drawing order", function()
    writeFile("pair.atlas", PAGE:format("green", "green") ..
        "\nred.png\nred\n  rotate: true\n  xy: 0, 0\n  size: 20, 10\n  orig: 40, 10\n  offset: 20, 0\n")
    writeFile("pair.json", [[{"bones": [{"name": "root"}, {"name": "probe"}],
      "slots": [{"name": "a", "bone": "root", "attachment": "red"}, {"name": "b", "bone": "root", "attachment": "green"}],
      "skins": {"default": {"a": {"red": {}}, "b": {"green": {}}}},
      "animations": {"swap": {"drawOrder": [{"time": 0.5, "offsets": [{"slot": "a", "offset": 1}]}],
        "slots": {"b": {"color": [{"time": 0.5, "color": "000000ff"}]}},
        "bones": {"probe": {"translate": [{"time": 0, "curve": [0.5, 0, 0.5, 0]}, {"time": 1, "x": 80}]}}}}}]])
    runningScene():removeAllChildren()
    local node = sp.SkeletonAnimation:create("pair.json", "pair.atlas")
    node:setPosition(100, 100)
    node:setTimeScale(0)
    runningScene():addChild(node)
    waitFrames()
    expectEqual({pixelAt(85, 100), pixelAt(95, 100), pixelAt(105, 100), pixelAt(115, 100)}, {BLACK, GREEN, GREEN, RED})
    node:setAnimation(0, "swap", false)
    node:updateTo(0.5)
    waitFrames()
    expectEqual({pixelAt(95, 100), pixelAt(105, 100)}, {BLACK, RED})
    expectEqual(math.floor(node:getBonePosition("probe").x + 0.5), 10)
end)

test("a listener setter only silences its handler", function()
    local node, starts = show(), 0
    local function count() starts = starts + 1 end
    node:registerSpineEventHandler(count, 0)
    node:setStartListener(count)
    node:setAnimation(0, "walk", true)
    node:registerSpineEventHandler(count, 0)
    node:setAnimation(0, "jump", true)
    expectEqual(starts, 1)
    node:setBlendFunc(1, {})
    expectError("'setBlendFunc' has wrong number of arguments: 1, was expecting 2\n", node.setBlendFunc, node, 1)
end)
