local heard = {}

local function take()
    local events = table.concat(heard, " ")
    heard = {}
    return events
end

local function addBox(y, prefix, after)
    local box = ccui.EditBox:create({width = 100, height = 30}, "white.png")
    box:setPosition(60, y)
    box:registerScriptEditBoxHandler(function(event, sender)
        table.insert(heard, prefix .. event)
        if after then after(event, sender) end
    end)
    runningScene():addChild(box)
    waitFrames()
    return box
end

test("one edit, held to a length in UTF-16 units", function()
    local box = addBox(50, "")
    box:setMaxLength(4)
    typeText("unheard")
    tap(60, 50)
    for _, text in ipairs({"é", "😀", "ab", "a", "b", "\n", "c"}) do typeText(text) end
    expectEqual(take(), "began changed changed changed ended return")
    expectEqual(box:getText(), "é😀a")
    box:setText("a\239\191\188b")
    expectEqual(box:getText(), "ab")
    box:removeFromParent()
end)

test("a touch on the box or elsewhere leaves it open; another box or leaving the scene closes it", function()
    local first, second = addBox(50, "1"), addBox(150, "2")
    for _, case in ipairs({{50, "1began"}, {50, ""}, {250, ""}, {150, "1ended 1return 2began"}}) do
        tap(60, case[1])
        waitFrames()
        expectEqual(take(), case[2])
    end
    first:touchDownAction(first, 2)
    expectEqual(take(), "2ended 2return 1began")
    first:removeFromParent()
    second:removeFromParent()
    expectEqual(take(), "1ended 1return")
end)

test("the box's children are the labels that show the text and the placeholder at rest", function()
    local box = addBox(50, "")
    box:setPlaceHolder("name")
    local function labels()
        local found = {}
        for _, child in ipairs(box:getChildren()) do
            expectEqual(child:getLocalZOrder(), 9999)
            table.insert(found, {tolua.type(child), child:getString(), child:isVisible()})
        end
        return found
    end
    expectEqual(labels(), {{"cc.Label", "", false}, {"cc.Label", "name", true}})
    tap(60, 50)
    typeText("ab")
    expectEqual(labels(), {{"cc.Label", "", false}, {"cc.Label", "name", false}})
    typeText("\n")
    expectEqual(labels(), {{"cc.Label", "ab", true}, {"cc.Label", "name", false}})
    box:setInputFlag(0)
    box:setText("é")
    expectEqual(labels()[1], {"cc.Label", "\226\151\143\226\151\143", true})
    box:removeFromParent()
    take()
end)

test("a handler may remove its box at any event", function()
    for fatal, events in pairs({began = "began ended return", changed = "began changed ended return",
                                ended = "began changed ended return"}) do
        local box = addBox(50, "", function(event, sender)
            if event == fatal then sender:removeFromParent() end
        end)
        tap(60, 50)
        typeText("a\n")
        expectEqual(take(), events)
        expect(tolua.isnull(box))
    end
end)

test("the clone of a box can be touched after the box is gone", function()
    runningScene():removeAllChildren()
    local box = ccui.EditBox:create({width = 100, height = 30}, "white.png")
    local copy = box:clone()
    copy:setPosition(100, 100)
    runningScene():addChild(copy)
    waitFrames()
    expect(tolua.isnull(box))
    touchDown(100, 100)
    expect(copy:isHighlighted())
    touchUp(100, 100)
end)
