local TOUCHED, HIGHLIGHT, UNHIGHLIGHT, RECYCLE, SIZE, CELL, COUNT = 2, 3, 4, 5, 6, 7, 8
local TOP_DOWN = 0

-- A top-down table, 200 by 95 at the origin, of rows 20 high. Each cell is tagged with its row's value.
local function show(count)
    runningScene():removeAllChildren()
    local view = cc.TableView:create({width = 200, height = 95})
    local model = {rows = {}, made = 0, sizesAsked = 0, events = {}, recycled = {}, reused = {}}
    for i = 1, count do model.rows[i] = i end
    view:registerScriptHandler(function() return #model.rows end, COUNT)
    view:registerScriptHandler(function()
        model.sizesAsked = model.sizesAsked + 1
        return 20, 200
    end, SIZE)
    view:registerScriptHandler(function(_, index)
        local cell = view:dequeueCell()
        if cell then table.insert(model.reused, cell:getTag()) end
        if not cell then cell, model.made = cc.TableViewCell:create(), model.made + 1 end
        cell:setTag(model.rows[index + 1])
        return cell
    end, CELL)
    for _, selector in ipairs({TOUCHED, HIGHLIGHT, UNHIGHLIGHT}) do
        view:registerScriptHandler(function(_, cell) table.insert(model.events, {selector, cell:getIdx()}) end, selector)
    end
    view:registerScriptHandler(function(_, cell) table.insert(model.recycled, cell:getTag()) end, RECYCLE)
    view:setDelegate()
    view:setVerticalFillOrder(TOP_DOWN)
    runningScene():addChild(view)
    view:reloadData()
    return view, model
end

-- The values on show from the top down. Checks that each cell lies where its index says.
local function shown(view)
    local cells, values = view:getContainer():getChildren(), {}
    table.sort(cells, function(a, b) return a:getIdx() < b:getIdx() end)
    for i, cell in ipairs(cells) do
        expect(view:cellAtIndex(cell:getIdx()) == cell)
        expectEqual(cell:getPositionY(), view:getContentSize().height - 20 * (cell:getIdx() + 1))
        values[i] = cell:getTag()
    end
    return values
end

test("scrolling reuses the cells and measures only what comes into view", function()
    local view, model = show(1000)
    expectEqual(shown(view), {1, 2, 3, 4, 5})
    model.sizesAsked = 0
    local top = view:getContentOffset().y
    for step = 1, 100 do view:setContentOffset({x = 0, y = top + step * 10.1}) end
    expectEqual(shown(view), {51, 52, 53, 54, 55, 56})
    expectEqual({model.made, model.sizesAsked}, {6, 51})
    view:reloadData()
    expectEqual({shown(view), model.made}, {{1, 2, 3, 4, 5}, 6})
end)

test("cells that leave before the view recycle first to last, those past its end last to first", function()
    local view, model = show(100)
    local top = view:getContentOffset().y
    view:setContentOffset({x = 0, y = top + 30})
    expectEqual({shown(view), model.recycled}, {{2, 3, 4, 5, 6, 7}, {1}})
    view:setContentOffset({x = 0, y = top + 1010})
    expectEqual({shown(view), model.recycled}, {{51, 52, 53, 54, 55, 56}, {1, 2, 3, 4, 5, 6, 7}})
    model.recycled, model.reused = {}, {}
    view:setContentOffset({x = 0, y = top})
    expectEqual({shown(view), model.recycled, model.reused}, {{1, 2, 3, 4, 5}, {56, 55, 54, 53, 52, 51}, {56, 55, 54, 53, 52}})
end)

test("a tap touches a cell; a drag or a cancel only unhighlights it", function()
    local _, model = show(100)
    tap(50, 65)
    touchDown(50, 85)
    touchCancel(50, 85)
    touchDown(50, 5)
    touchMove(50, 60)
    touchUp(50, 60)
    expectEqual(model.events, {
        {HIGHLIGHT, 1}, {UNHIGHLIGHT, 1}, {TOUCHED, 1}, {HIGHLIGHT, 0}, {UNHIGHLIGHT, 0}, {HIGHLIGHT, 4}, {UNHIGHLIGHT, 4},
    })
end)

test("inserting and removing renumber and place every cell, the last row too; a removal keeps the content's size", function()
    local view, model = show(3)
    table.insert(model.rows, 2, 9)
    view:insertCellAtIndex(1)
    expectEqual(shown(view), {1, 9, 2, 3})
    for _, index in ipairs({3, 0}) do
        table.remove(model.rows, index + 1)
        view:removeCellAtIndex(index)
    end
    model.rows[2] = 7
    view:updateCellAtIndex(1)
    expectEqual({shown(view), view:getContentSize().height}, {{9, 7}, 80})
end)

test("inserting at a row that is not on show still gives it its room; removing there does nothing", function()
    local view, model = show(100)
    -- A row added past the view can be scrolled to, and one added before it moves the rows on show down.
    table.insert(model.rows, 101)
    view:insertCellAtIndex(100)
    view:setContentOffset({x = 0, y = 0})
    local atTheEnd = {view:getContentSize().height, shown(view)}
    table.insert(model.rows, 1, 0)
    view:insertCellAtIndex(0)
    expectEqual({atTheEnd, view:getContentSize().height, shown(view)},
                {{2020, {97, 98, 99, 100, 101}}, 2040, {0, 97, 98, 99, 100, 101}})

    model.made, model.reused = 0, {}
    table.remove(model.rows, 51)
    view:removeCellAtIndex(50)
    expectEqual({shown(view), view:getContentSize().height, model.made, model.reused},
                {{0, 97, 98, 99, 100, 101}, 2040, 0, {}})
end)

test("a press released outside the table is let go without unhighlight or touch", function()
    local _, model = show(100)
    touchDown(50, 65)
    touchUp(250, 65)
    tap(50, 85)
    expectEqual(model.events, {{HIGHLIGHT, 1}, {HIGHLIGHT, 0}, {UNHIGHLIGHT, 0}, {TOUCHED, 0}})
end)

test("a press released while the table or a parent is hidden unhighlights its cell and touches nothing", function()
    for _, hidden in ipairs({"table", "parent"}) do
        local view, model = show(100)
        local node = hidden == "table" and view or view:getParent()
        touchDown(50, 65)
        node:setVisible(false)
        touchUp(50, 65)
        node:setVisible(true)
        tap(50, 85)
        expectEqual(model.events, {{HIGHLIGHT, 1}, {UNHIGHLIGHT, 1}, {HIGHLIGHT, 0}, {UNHIGHLIGHT, 0}, {TOUCHED, 0}})
    end
end)

test("a count that changed without a reload is kept within what was measured", function()
    local view, model = show(3)
    model.rows = {1, 2, 3, 4, 5, 6}
    view:setContentOffset(view:getContentOffset())
    expectEqual(shown(view), {1, 2, 3})
    touchDown(50, 45)
    model.rows = {1}
    view:setContentOffset(view:getContentOffset())
    touchUp(50, 45)
    expectEqual({shown(view), model.events}, {{1}, {{HIGHLIGHT, 2}}})
end)

test("wrong answers count as no cells", function()
    for _, case in ipairs({{COUNT, -1}, {COUNT, 0 / 0}, {COUNT, "many"}, {CELL, cc.Node:create()}, {CELL, io.stdout}}) do
        local view = show(3)
        view:registerScriptHandler(function() return case[2] end, case[1])
        view:reloadData()
        expectEqual(shown(view), {})
    end
end)

test("a handler may raise, reload or remove the view", function()
    local report = __G__TRACKBACK__
    __G__TRACKBACK__ = function() end
    for _, selector in ipairs({RECYCLE, SIZE, CELL, COUNT}) do
        for _, mischief in ipairs({error, cc.TableView.reloadData, cc.Node.removeFromParent}) do
            local view, calls = show(50), 0
            waitFrames()
            view:registerScriptHandler(function()
                calls = calls + 1
                if calls == 1 then mischief(view) end
            end, selector)
            view:reloadData()
            expect(calls > 0)
        end
    end
    __G__TRACKBACK__ = report
end)
