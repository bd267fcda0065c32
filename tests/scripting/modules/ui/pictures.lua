local function show(node)
    runningScene():removeAllChildren()
    node:setAnchorPoint({x = 0, y = 0})
    node:setPosition(100, 100)
    runningScene():addChild(node)
    return node
end

-- Checks that white covers the rectangle of this size from (100, 100), and no more.
local function expectWhite(width, height)
    waitFrames()
    local inside = {pixelAt(102, 102).r, pixelAt(97 + width, 97 + height).r}
    local outside = {pixelAt(97, 97).r, pixelAt(102 + width, 102 + height).r}
    expectEqual({inside, outside}, {{255, 255}, {0, 0}})
end

test("an unsliced picture fills its node, also when the anchor was set before", function()
    show(ccui.Scale9Sprite:create("white.png")):setScale9Enabled(false)
    expectWhite(30, 12)
end)

test("an image view still fills its size once it is no longer sliced", function()
    local view = show(ccui.ImageView:create("white.png"))
    view:ignoreContentAdaptWithSize(false)
    view:setScale9Enabled(true)
    view:setContentSize({width = 90, height = 60})
    expectWhite(90, 60)
    view:setScale9Enabled(false)
    expectWhite(90, 60)
end)
