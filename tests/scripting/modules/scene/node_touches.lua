local heard, last = {}, nil

-- A node's `react` may answer in place of true.
function cc.Node:EventDispatcher(id, event)
    expectEqual(id, event.phase == "capturing" and 3 or 2)
    table.insert(heard, self:getName() .. (id == 3 and "?" or "!") .. event.name)
    last = event
    if self.react then return self:react(event) end
    return true
end

local function takeHeard()
    local words = table.concat(heard, " ")
    heard = {}
    return words
end

local boxes = {}

local function box(name, parent)
    local node = cc.Node:create()
    node:setName(name)
    node:setContentSize(100, 100)
    node:setTouchEnabled(true);
    (parent or runningScene()):addChild(node)
    table.insert(boxes, node)
    return node
end

local function touchTest(name, body)
    test(name, function()
        body()
        for _, node in ipairs(boxes) do node:removeTouchEvent() end
        runningScene():removeAllChildren()
        boxes, heard = {}, {}
    end)
end

touchTest("settings make a wrapper, which keeps its node", function()
    local node = cc.Node:create()
    node:setTouchEnabled(false)
    expectEqual({node:isTouchCaptureEnabled(), node:isTouchSwallowEnabled(), node:getTouchMode()}, {false, false, 1})
    node:setTouchSwallowEnabled(false)
    waitFrames(1)
    expectEqual({node:isTouchCaptureEnabled(), node:isTouchSwallowEnabled(), node:isTouchEnabled()}, {true, false, false})
    node:removeTouchEvent()
    expect(tolua.isnull(node))
    node:setTouchEnabled(true)
    expectEqual({node:isTouchEnabled(), node:getTouchMode(), node:getCascadeBoundingBox()}, {false, 1})
end)

touchTest("the node drawn last is tried first, and may swallow", function()
    local under, over = box("under"), box("over")
    tap(150, 10)
    expectEqual(takeHeard(), "")
    touchDown(10, 20)
    touchMove(15, 25)
    expectNear(last, {name = "moved", mode = 1, phase = "targeting", x = 15, y = 25, prevX = 10, prevY = 20})
    touchUp(15, 25)
    expectEqual(takeHeard(), "over?began over!began over?moved over!moved over?ended over!ended")

    under:setGlobalZOrder(1)
    under:setTouchSwallowEnabled(false)
    touchDown(10, 10)
    expectEqual(takeHeard(), "under?began under!began over?began over!began")
    over:removeFromParent()
    touchCancel(10, 10)
    expectEqual(takeHeard(), "under?cancelled under!cancelled")
end)

touchTest("ancestors capture first, and only true or 1 lets a touch through", function()
    local parent = box("parent")
    box("child", parent)
    touchDown(10, 10)
    expectEqual(takeHeard(), "parent?began child?began child!began")
    touchUp(10, 10)
    takeHeard()

    function parent:react() return 2 end
    tap(10, 10)
    expectEqual(takeHeard(), "parent?began parent?began")
    parent:setTouchCaptureEnabled(false)
    tap(10, 10)
    expectEqual(takeHeard(), "")
end)

touchTest("a second finger is news only to a node that takes all touches", function()
    box("all"):setTouchMode(0)
    box("one"):setTouchSwallowEnabled(false)
    touchDown(10, 10, 0)
    takeHeard()
    touchDown(30, 40, 1)
    expectEqual(takeHeard(), "all?added all!added")
    expectNear(last.points, {["1"] = {id = "1", x = 30, y = 40, prevX = 30, prevY = 40}})
    touchUp(10, 10, 0)
    expectEqual(takeHeard(), "one?ended one!ended all?removed all!removed")
    touchUp(30, 40, 1)
    expectEqual(takeHeard(), "all?ended all!ended")
end)

touchTest("a handler may destroy the last touchable node", function()
    local node = box("doomed")
    function node:react()
        self:removeFromParent()
        self:removeTouchEvent()
        return true
    end
    waitFrames(1)
    tap(10, 10)
    expectEqual({takeHeard(), tolua.isnull(node)}, {"doomed?began", true})
    box("next")
    tap(10, 10)
    expectEqual(takeHeard(), "next?began next!began next?ended next!ended")
end)
