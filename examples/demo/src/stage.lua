-- What the demo's scenes share: the night sky, text, lanterns and buttons.
local stage = {WIDTH = 960, HEIGHT = 640}

local ONE = 1
local TOUCH_BEGAN, TOUCH_MOVED, TOUCH_ENDED = 40, 41, 42

stage.AMBER = {r = 255, g = 196, b = 110, a = 255}
stage.PAPER = {r = 238, g = 232, b = 248, a = 255}

function stage.point(x, y)
    return {x = x, y = y}
end

function stage.place(parent, node, x, y)
    node:setPosition(x, y)
    parent:addChild(node)
    return node
end

function stage.show(scene)
    cc.Director:getInstance():replaceScene(scene)
end

function stage.forever(...)
    return cc.RepeatForever:create(cc.Sequence:create(...))
end

function stage.text(text, size, color)
    local label = cc.Label:createWithSystemFont(text, "sans-serif", size)
    label:setTextColor(color or stage.PAPER)
    return label
end

function stage.glow(scale, color)
    local glow = cc.Sprite:create("glow.png")
    glow:setScale(scale)
    glow:setColor(color)
    glow:setBlendFunc(ONE, ONE)
    return glow
end

-- A lantern that swings from the top of its string.
function stage.lantern(scale, period)
    local lantern = cc.Sprite:create("lantern.png")
    lantern:setAnchorPoint(0.5, 1)
    lantern:setScale(scale)
    stage.place(lantern, stage.glow(5, {r = 150, g = 80, b = 30}), 48, 78):setLocalZOrder(-1)
    local function swing(angle) return cc.EaseSineInOut:create(cc.RotateTo:create(period / 2, angle)) end
    lantern:runAction(stage.forever(swing(6), swing(-6)))
    return lantern
end

-- `handlers` may have began, moved and ended; each gets the touch's place. A touch is claimed if began answers true.
function stage.onTouch(node, handlers)
    local listener = cc.EventListenerTouchOneByOne:create()
    listener:setSwallowTouches(true)
    for name, phase in pairs({began = TOUCH_BEGAN, moved = TOUCH_MOVED, ended = TOUCH_ENDED}) do
        listener:registerScriptHandler(function(touch) return handlers[name] and handlers[name](touch:getLocation()) end, phase)
    end
    node:getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, node)
end

-- A line at the foot of the scene that says what a tap does.
function stage.hint(scene, text, onTap)
    local hint = stage.place(scene, stage.text(text, 22, stage.AMBER), stage.WIDTH / 2, 40)
    if onTap then stage.onTouch(hint, {began = function(place) onTap(place) end}) end
end

function stage.panel(width, height)
    local panel = ccui.Scale9Sprite:create("panel.png")
    panel:setContentSize({width = width, height = height})
    panel:setCascadeOpacityEnabled(false)
    panel:setOpacity(26)
    return panel
end

function stage.button(title, width, onTap)
    local HEIGHT = 56
    local button = stage.panel(width, HEIGHT)
    stage.place(button, stage.text(title, 22), width / 2, HEIGHT / 2)

    local function contains(place)
        local inside = button:convertToNodeSpace(place)
        return inside.x >= 0 and inside.x <= width and inside.y >= 0 and inside.y <= HEIGHT
    end
    stage.onTouch(button, {
        began = function(place)
            if contains(place) then button:setOpacity(70) end
            return contains(place)
        end,
        ended = function(place)
            button:setOpacity(26)
            if contains(place) then onTap() end
        end,
    })
    return button
end

function stage.night(scene)
    scene:addChild(cc.LayerGradient:create({r = 14, g = 12, b = 40, a = 255}, {r = 74, g = 36, b = 78, a = 255}), -2)
    local stars = cc.DrawNode:create()
    for i = 1, 90 do
        local light = 0.2 + i % 5 / 10
        stars:drawDot(stage.point(i * i * 37 % stage.WIDTH, stage.HEIGHT - i * 53 % 460), 1 + i % 3 / 3,
                      {r = light, g = light, b = light, a = light})
    end
    scene:addChild(stars, -1)
    return scene
end

return stage
