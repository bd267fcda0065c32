local SIZE = {width = 100, height = 50}
local RECT = {x = 0, y = 0, width = 10, height = 8}
local RED = {r = 255, g = 0, b = 0}

local function countError(name, count, expected, ending)
    return name .. " has wrong number of arguments: " .. count .. ", was expecting " .. expected .. ending
end

test("objects arrive as their own class, and bare ones survive being drawn and cloned", function()
    for _, name in ipairs({"Widget", "Layout", "HBox", "VBox", "RelativeBox", "ScrollView", "ListView", "PageView",
                           "Button", "CheckBox", "ImageView", "LoadingBar", "Slider", "Text", "TextAtlas", "TextBMFont",
                           "TextField", "RichText", "EditBox"}) do
        local bare = ccui[name]:new()
        expectEqual(tolua.type(bare), "ccui." .. name)
        runningScene():addChild(bare)
        runningScene():addChild(bare:clone())
    end
    waitFrames(2)
    expectEqual(tolua.type(ccui.ScrollView:createInstance()), "ccui.ScrollView")
    expectEqual(tolua.type(ccui.Text:create():getVirtualRenderer()), "cc.Label")
    expectEqual(ccui.Helper.new, nil)
end)

test("a call that does not fit raises the text of its kind", function()
    local button, slices = ccui.Button:create(), ccui.Scale9Sprite:create()
    local box = ccui.EditBox:create(SIZE, "white.png")
    for _, case in ipairs({
        {countError("ccui.Button:create", 1, 0, ""), ccui.Button.create, ccui.Button, {}},
        {countError("ccui.Layout:create", 1, 0, "\n "), ccui.Layout.create, ccui.Layout, 1},
        {countError("ccui.Button:Button", 1, 0, " \n"), ccui.Button.new, ccui.Button, 1},
        {countError("ccui.Button:loadTextures", 1, 2, " \n"), button.loadTextures, button, "white.png"},
        {countError("ccui.Scale9Sprite:init", 5, 6, " \n"), slices.init, slices, 1, 2, 3, 4, 5},
        {countError("ccui.EditBox:create", 1, 2, ""), ccui.EditBox.create, ccui.EditBox, SIZE},
        {countError("'addTouchEventListener' function of Widget", 0, 1, "\n"), button.addTouchEventListener, button},
        {countError("ccui.EditBox:registerScriptEditBoxHandler function of EditBox ", 2, 1, "\n"),
         box.registerScriptEditBoxHandler, box, print, 1},
        {countError("cc.EventListenerFocus:create", 1, 0, "\n"), cc.EventListenerFocus.create, cc.EventListenerFocus, 1},
        {countError("cc.EventFocus:EventFocus", 0, 2, " \n"), cc.EventFocus.new, cc.EventFocus},
        {"invalid arguments in function 'lua_engine_ui_Widget_setActionTag'", button.setActionTag, button, "x"},
        {"invalid arguments in function 'lua_engine_ui_EditBox_keyboardDidShow'", box.keyboardDidShow, box, {}},
        {"invalid 'self' in function 'lua_engine_ui_Button_setZoomScale'", button.setZoomScale, box, 1},
    }) do
        expectError(unpack(case))
    end
    local list = ccui.ListView:create()
    expectError("invalid arguments in function 'lua_engine_ui_ListView_pushBackCustomItem'", list.pushBackCustomItem,
                list, nil)
end)

test("forms are told apart by their types", function()
    expectEqual(ccui.Scale9Sprite:create("white.png", RECT):getOriginalSize(), {width = 10, height = 8})
    expectEqual(ccui.Scale9Sprite:create(RECT, "white.png"):getCapInsets(), RECT)
    expectEqual(ccui.HBox:create(SIZE):getContentSize(), SIZE)
    expectEqual(ccui.EditBox:create(SIZE, ccui.Scale9Sprite:create("white.png"), nil, nil):getContentSize(), SIZE)
    expectEqual(ccui.EditBox:create(SIZE, "no such frame", 1):getContentSize(), SIZE)

    local field = ccui.TextField:create()
    field:setPlaceHolderColor(RED)
    expectEqual(field:getPlaceHolderColor().a, 255)
    field:setPlaceHolderColor({r = 255, a = 7})
    expectEqual(field:getPlaceHolderColor().a, 7)
end)

test("margins, opacities and searches", function()
    local parameter = ccui.LinearLayoutParameter:create()
    parameter:setMargin({left = 5, top = "x", bottom = 2})
    expectEqual(parameter:clone():getMargin(), {left = 5, top = 0, right = 0, bottom = 2})

    local layout, child = ccui.Layout:create(), ccui.Button:create()
    layout:setBackGroundImageOpacity(300)
    expectEqual(layout:getBackGroundImageOpacity(), 44)
    layout:addChild(child, 0, "ok")
    expectEqual(ccui.Helper:seekWidgetByName(layout, "ok"), child)
    expectEqual(ccui.Helper:seekWidgetByName(nil, "ok"), nil)
end)

test("a rich text loses elements by index and by identity", function()
    local text, images = ccui.RichText:create(), {}
    for i = 1, 3 do
        images[i] = ccui.RichElementImage:create(i, RED, 255, "white.png")
        text:pushBackElement(images[i])
    end
    text:removeElement(images[1])
    text:removeElement(1)
    text:removeElement(9)
    text:removeElement(nil)
    text:formatText()
    expectEqual(text:getContentSize(), {width = 30, height = 12})
end)

test("nil is no item and has no next widget", function()
    expectEqual(ccui.ListView:create():getIndex(nil), -1)
    expectEqual(ccui.Widget:create():findNextFocusedWidget(0, nil), nil)
end)

test("a bare scroll view is not its own child", function()
    local view = ccui.ScrollView:new()
    view:addChild(view)
    expectEqual(view:getChildrenCount(), 0)
end)
