local SCROLL, ZOOM = 0, 1
local VERTICAL = 1

local function size(width, height) return {width = width, height = height} end
local function point(x, y) return {x = x, y = y} end

-- A view of 200 by 200 at (100, 50) over red content.
local function show(side)
    runningScene():removeAllChildren()
    local view = cc.ScrollView:create(size(200, 200))
    view:setContainer(cc.LayerColor:create({r = 255, g = 0, b = 0, a = 255}, side, side))
    view:updateInset()
    view:setPosition(100, 50)
    runningScene():addChild(view)
    return view
end

test("a drag moves the content from its second step on, glides and comes back inside", function()
    local view = show(1000)
    view:setDirection(VERTICAL)
    touchDown(200, 240)
    touchMove(200, 200)
    expectEqual(view:getContentOffset(), point(0, 0))
    touchMove(150, 190)
    expectEqual(view:getContentOffset(), point(0, -10))
    touchUp(150, 190)
    waitSeconds(1.5)
    expectNear(view:getContentOffset().y, -191, 2)

    view:setContentOffset(point(0, 0))
    touchDown(200, 60)
    for _, y in ipairs({100, 120, 140}) do touchMove(200, y) end
    expectNear(view:getContentOffset().y, 27)
    touchUp(200, 140)
    waitSeconds(0.5)
    expectNear(view:getContentOffset(), point(0, 0))
end)

test("without bounce, small content keeps to the top left", function()
    local view = show(50)
    view:setBounceable(false)
    view:setContentOffset(point(30, 30))
    expectEqual(view:getContentOffset(), point(0, 150))
    view:setContainer(view:getContainer())
    expectEqual(view:getContentSize(), size(50, 50))
end)

test("a touch that ends on a hidden view does not leave it deaf", function()
    for _, finish in ipairs({touchUp, touchCancel}) do
        local view = show(1000)
        touchDown(200, 200)
        touchMove(200, 150)
        view:setVisible(false)
        finish(200, 150)
        view:setVisible(true)
        touchDown(200, 200)
        expect(view:isDragging() and not view:isTouchMoved())
        touchUp(200, 200)
    end
end)

test("a pinch zooms about its middle, within the limits", function()
    local view = show(1000)
    view:setMaxScale(3)
    touchDown(180, 150, 0)
    touchDown(220, 150, 1)
    touchMove(260, 150, 1)
    expectNear({view:getZoomScale(), view:getContentOffset()}, {2, point(-100, -100)})
    touchMove(460, 150, 1)
    expectNear(view:getZoomScale(), 3)
    touchUp(180, 150, 0)
    touchUp(460, 150, 1)
end)

test("content is clipped, and a view outside its parent's window draws nothing", function()
    local view = show(1000)
    local inner = cc.ScrollView:create(size(50, 50))
    inner:addChild(cc.LayerColor:create({r = 0, g = 255, b = 0, a = 255}, 50, 50))
    inner:setPosition(250, 0)
    view:addChild(inner)
    waitFrames()
    expectEqual({pixelAt(290, 60).r, pixelAt(310, 60).r, pixelAt(360, 60).g}, {255, 0, 0})
    view:setContentOffset(point(-75, 0))
    waitFrames()
    expectEqual({pixelAt(290, 60).g, pixelAt(310, 60).g}, {255, 0})
end)

test("handlers wait for setDelegate, hear an empty text and leave the user object alone", function()
    local view, heard = show(1000), {}
    for _, selector in ipairs({SCROLL, ZOOM}) do
        view:registerScriptHandler(function(text) table.insert(heard, selector .. text) end, selector)
    end
    local kept = handlerCount()
    for _, selector in ipairs({-1, 2, 99}) do view:registerScriptHandler(error, selector) end
    expectEqual(handlerCount(), kept)

    view:setContentOffset(point(-1, 0))
    view:setDelegate()
    view:setUserObject(cc.Node:create())
    waitFrames()
    view:setMaxScale(2)
    view:setZoomScale(2)
    view:unregisterScriptHandler(SCROLL)
    view:setContentOffset(point(-1, 0))
    expectEqual(heard, {"1", "0"})
end)
