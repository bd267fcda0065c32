local stage = require("stage")
local page = {title = "Widgets"}

local VERTICAL, TOUCH_ENDED = 1, 2
local COLORS = {
    {"Amber", {r = 255, g = 196, b = 110}},
    {"Rose", {r = 255, g = 130, b = 160}},
    {"Jade", {r = 130, g = 230, b = 170}},
    {"Sky", {r = 140, g = 200, b = 255}},
    {"Plum", {r = 200, g = 150, b = 255}},
    {"Ember", {r = 255, g = 120, b = 90}},
    {"Paper", {r = 255, g = 255, b = 255}},
}

local function colorList(onPick)
    local list = ccui.ListView:create()
    list:setDirection(VERTICAL)
    list:setContentSize({width = 200, height = 330})
    list:setItemsMargin(10)
    list:setBounceEnabled(true)
    for _, entry in ipairs(COLORS) do
        local button = ccui.Button:create("panel.png", "panel.png")
        button:setScale9Enabled(true)
        button:setContentSize({width = 200, height = 50})
        button:setColor(entry[2])
        button:setTitleText(entry[1])
        button:setTitleFontSize(22)
        button:setTitleColor({r = 40, g = 24, b = 56})
        button:addTouchEventListener(function(_, phase)
            if phase == TOUCH_ENDED then onPick(entry[2]) end
        end)
        list:pushBackCustomItem(button)
    end
    return list
end

local function slider(onChange)
    local widget = ccui.Slider:create()
    widget:loadBarTexture("panel.png")
    widget:setScale9Enabled(true)
    widget:setContentSize({width = 400, height = 32})
    widget:loadSlidBallTextures("ball.png", "ball.png", "")
    widget:setScale(0.55)
    widget:setPercent(50)
    widget:addEventListener(function() onChange(widget:getPercent() / 100) end)
    return widget
end

local function checkBox(onChange)
    local box = ccui.CheckBox:create("panel.png", "", "ball.png", "", "")
    box:setScale(0.6)
    box:setSelected(true)
    box:addEventListener(function() onChange(box:isSelected()) end)
    return box
end

function page.build(scene)
    local lantern = stage.place(scene, stage.lantern(1.4, 3), 790, 470)
    local wish = stage.place(scene, stage.text("", 22, stage.AMBER), 790, 170)
    stage.place(scene, stage.panel(580, 390), 340, 320)
    stage.place(scene, colorList(function(color) lantern:setColor(color) end), 80, 155)

    stage.place(scene, stage.text("Size", 22), 460, 470)
    stage.place(scene, slider(function(share) lantern:setScale(0.9 + share) end), 460, 425)
    stage.place(scene, checkBox(function(on) if on then lantern:resume() else lantern:pause() end end), 410, 330)
    stage.place(scene, stage.text("Swing", 22), 480, 330)

    stage.place(scene, stage.panel(270, 56), 460, 210)
    local field = stage.place(scene, ccui.TextField:create("Type a wish", "sans-serif", 22), 460, 210)
    field:setPlaceHolderColor({r = 190, g = 180, b = 210, a = 255})
    field:setMaxLengthEnabled(true)
    field:setMaxLength(18)
    field:addEventListener(function() wish:setString(field:getString()) end)
    stage.hint(scene, "Dress the lantern")
end

return page
