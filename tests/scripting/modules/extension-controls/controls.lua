local DOWN, DRAG_IN, DRAG_OUT, ENTER, EXIT, UP_IN, UP_OUT, CANCEL, CHANGED = 1, 2, 4, 8, 16, 32, 64, 128, 256
local NORMAL, HIGHLIGHTED, DISABLED = 1, 2, 4
local WHITE = {r = 255, g = 255, b = 255}

-- Makes the control the scene's only one, and answers the list that its events go to.
local function show(control, x, y)
    runningScene():removeAllChildren()
    control:setPosition(x, y)
    runningScene():addChild(control)
    local events = {}
    control:registerControlEventHandler(function(sender, event)
        expect(sender == control)
        table.insert(events, event)
    end, 511)
    return events
end

local function button()
    local made = cc.ControlButton:create(ccui.Scale9Sprite:create("bar.png"))
    made:setPreferredSize({width = 100, height = 40})
    return made
end

local function sprite(name) return cc.Sprite:create(name .. ".png") end

test("a button follows the finger in and out", function()
    local subject = button()
    local events = show(subject, 100, 100)
    touchDown(100, 100)
    expectEqual(subject:getState(), HIGHLIGHTED)
    waitSeconds(0.1)
    expectNear(subject:getScale(), 1.1)
    for _, x in ipairs({110, 300, 310, 100}) do touchMove(x, 100) end
    touchUp(100, 100)
    touchDown(100, 100)
    touchUp(300, 100)
    touchDown(100, 100)
    touchCancel(100, 100)
    expectEqual(events, {DOWN, DRAG_IN, EXIT, DRAG_OUT, ENTER, UP_IN, DOWN, UP_OUT, DOWN, CANCEL})
    expectEqual({subject:getState(), subject:isPushed()}, {NORMAL, false})
end)

test("a button shows the look of its state, and stays disabled after its own press", function()
    local subject = button()
    local events = show(subject, 100, 100)
    subject:setTitleForState("Go", NORMAL)
    subject:setTitleForState("Wait", DISABLED)
    subject:setTitleLabelForState(cc.Node:create(), HIGHLIGHTED)
    touchDown(100, 100)
    expectEqual(subject:getCurrentTitle(), "Go")
    subject:setEnabled(false)
    touchUp(100, 100)
    tap(100, 100)
    expectEqual({subject:getState(), subject:getCurrentTitle(), #events}, {DISABLED, "Wait", 2})
end)

test("a registration shares one function among its events, which any of them can let go", function()
    local subject = button()
    local events, heard = show(subject, 100, 100), {}
    local BOTH = DOWN + CHANGED
    subject:sendActionsForControlEvents(BOTH)
    subject:registerControlEventHandler(function() table.insert(events, "beyond the nine") end, 512)
    subject:sendActionsForControlEvents(CHANGED)
    expectEqual(events, {BOTH, BOTH, BOTH, BOTH, CHANGED})

    -- Taking the place of one event's handler lets the function of all its events go.
    subject:registerControlEventHandler(function(_, event) table.insert(heard, event) end, DOWN + UP_IN)
    tap(100, 100)
    subject:sendActionsForControlEvents(CHANGED)
    expectEqual({events, heard}, {{BOTH, BOTH, BOTH, BOTH, CHANGED}, {DOWN, UP_IN}})
    -- So does removing it, which only the lowest event's handler is.
    subject:unregisterControlEventHandler(DOWN + CANCEL)
    tap(100, 100)
    expectEqual(heard, {DOWN, UP_IN})

    subject:registerControlEventHandler(function() subject:removeFromParent() end, EXIT)
    touchDown(100, 100)
    touchMove(300, 100)
    touchUp(300, 100)
    waitFrames()
    expect(tolua.isnull(subject))
end)

test("a slider drags within what is allowed, and a cancel gives its thumb back", function()
    local slider = cc.ControlSlider:create("bar.png", "bar.png", "thumb.png")
    slider:setAnchorPoint({x = 0, y = 0})
    show(slider, 100, 100)
    touchDown(125, 110)
    expectNear({slider:getValue(), slider:getProgressSprite():getContentSize().width}, {0.25, 25})
    expect(slider:isSelected() and not slider:getThumbSprite():isVisible())
    slider:setMaximumAllowedValue(0.8)
    touchMove(400, 110)
    touchCancel(400, 110)
    expectNear(slider:getValue(), 0.8)
    expect(not slider:isSelected() and slider:getThumbSprite():isVisible())
    slider:setMinimumValue(5)
    expectEqual({slider:getValue(), slider:getMaximumValue()}, {5, 6})
end)

test("a potentiometer turns clockwise, also across six o'clock", function()
    local knob = cc.ControlPotentiometer:create("disc.png", "disc.png", "thumb.png")
    show(knob, 200, 200)
    touchDown(200, 230)
    touchMove(230, 200)
    expectNear(knob:getValue(), 0.25)
    touchMove(220, 180)
    touchMove(180, 180)
    touchCancel(180, 180)
    expectNear({knob:getValue(), knob:getThumbSprite():getRotation()}, {0.625, 225}, 0.01)
    expect(not knob:isSelected())
    knob:setMinimumValue(-1)
    expectEqual(knob:getValue(), 1)
end)

test("a stepper steps on release, repeats while held and stops at a cancel", function()
    local stepper = cc.ControlStepper:create(sprite("disc"), sprite("disc"))
    stepper:setAnchorPoint({x = 0, y = 0})
    show(stepper, 0, 0)
    for _, x in ipairs({50, 150, 150, 50}) do tap(x, 50) end
    expectEqual(stepper:getValue(), 1)
    touchDown(150, 50)
    waitSeconds(1)
    expectEqual(stepper:getValue(), 3)
    touchCancel(150, 50)
    waitSeconds(1)
    expectEqual({stepper:getValue(), stepper:getPlusSprite():getColor()}, {3, WHITE})
    stepper:setWraps(true)
    stepper:setValue(-1)
    expectEqual(stepper:getValue(), 100)
end)

test("a switch toggles on a tap and settles where a drag ends", function()
    local thumb = sprite("thumb")
    local switch = cc.ControlSwitch:create(sprite("bar"), sprite("bar"), sprite("bar"), thumb)
    local events = show(switch, 100, 100)
    tap(100, 100)
    waitSeconds(0.3)
    expectEqual({switch:isOn(), thumb:getPositionX()}, {false, 10})
    touchDown(60, 100)
    touchMove(130, 100)
    touchCancel(130, 100)
    expectEqual({switch:isOn(), events}, {true, {CHANGED, CHANGED}})
    switch:setOn(false)  -- While it still slides the other way.
    waitSeconds(0.3)
    expectEqual(thumb:getPositionX(), 10)
end)

test("missing sprites give no control", function()
    expectEqual(cc.ControlSlider:create("bar.png", "none.png", "thumb.png"), nil)
    expectEqual(cc.ControlPotentiometer:create("none.png", "disc.png", "thumb.png"), nil)
    expectEqual(cc.ControlStepper:create(sprite("disc"), nil), nil)
    expectEqual(cc.ControlSwitch:create(nil, sprite("bar"), sprite("bar"), sprite("thumb")), nil)
    expectEqual(cc.ControlHuePicker:create(cc.Node:create(), {x = 0, y = 0}), nil)
end)

test("the colour picker takes its hue from the ring and the rest from the square", function()
    local frames = ""
    for name, side in pairs({
        menuColourPanelBackground = 166, huePickerBackground = 150, colourPicker = 10,
        colourPickerBackground = 110, colourPickerOverlay = 110, colourPickerShadow = 110,
    }) do
        frames = frames .. ([[<key>%s.png</key><dict><key>frame</key><string>{{0,0},{SIDE,SIDE}}</string>
            <key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{SIDE,SIDE}</string></dict>]])
            :format(name):gsub("SIDE", side)
    end
    writeFile("extensions/CCControlColourPickerSpriteSheet.plist", "<plist><dict><key>frames</key><dict>" .. frames ..
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>")

    local picker = cc.ControlColourPicker:create()
    local events = show(picker, 200, 150)
    picker:setColor({r = 90, g = 90, b = 90})
    expectEqual(picker:getHuePicker():getHue(), 0)
    tap(170, 190)
    expectEqual(picker:getColor(), {r = 255, g = 0, b = 0})
    touchDown(260, 150)
    touchCancel(260, 150)
    expectNear(picker:getColor(), {r = 0, g = 255, b = 255}, 1)
    expectEqual(events, {CHANGED, CHANGED})
end)
