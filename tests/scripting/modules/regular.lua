-- The regular bindings of the core, where they depart from one plain form.

local PICTURE = writeFile("red.tga", "\0\0\2\0\0\0\0\0\0\0\0\0\4\0\4\0\32\8" .. string.rep("\0\0\255\255", 16))
local director = cc.Director:getInstance()
local POINT, WHITE = {x = 1, y = 1}, {r = 1, g = 1, b = 1, a = 1}

test("count errors name the engine method and end by kind", function()
    local draw, sheets = cc.DrawNode:create(), cc.SpriteFrameCache:getInstance()
    local cases = {
        {"cc.Touch:getID", 1, 0, " \n", cc.Touch.getId, cc.Touch:new(), 1},
        {"cc.Director:end", 1, 0, " \n", director.endToLua, director, 1},
        {"cc.Texture2D:Texture2D", 1, 0, " \n", cc.Texture2D.new, cc.Texture2D, 1},
        {"cc.Director:getInstance", -1, 0, "\n ", cc.Director.getInstance},
        {"cc.ScaleTo:create", 1, 4, "", cc.ScaleTo.create, cc.ScaleTo, 1},
        {"cc.RotateTo:create", 2, 2, "", cc.RotateTo.create, cc.RotateTo, 1, "far"},
        {"cc.LabelAtlas:create", 1, 2, "", cc.LabelAtlas._create, cc.LabelAtlas, 1},
        {"cc.DrawNode:drawSolidCircle", 1, 7, " \n", draw.drawSolidCircle, draw, POINT},
        {"cc.DrawNode:drawRect", 2, 3, " \n", draw.drawRect, draw, POINT, POINT},
        {"cc.DrawNode:drawPolygon", 5, 5, "\n", draw.drawPolygon, draw, {}, 0, WHITE, 1, WHITE},
        {"cc.SpriteFrameCache:addSpriteFramesWithFile", 2, 2, " \n", sheets.addSpriteFrames, sheets, "a", true},
        {"cc.ProgressTimer:setReverseProgress", 1, 1, " \n", cc.ProgressTimer.setReverseDirection,
         cc.ProgressTimer:create(cc.Sprite:create()), 1},
        {"cc.ParallaxNode:addChild", 1, 4, " \n", cc.ParallaxNode.addChild, cc.ParallaxNode:create(), draw},
        {"cc.CatmullRomTo:create", 2, 2, "\n", cc.CatmullRomTo.create, cc.CatmullRomTo, 1, {}},
        {"cc.Label:createWithTTF", 1, 2, "\n ", cc.Label.createWithTTF, cc.Label, "text"},
        {"cc.GLViewImpl:createWithRect", 1, 2, "\n ", cc.GLViewImpl.createWithRect, cc.GLViewImpl, "one"},
    }
    for _, case in ipairs(cases) do
        expectError(("%s has wrong number of arguments: %d, was expecting %d%s"):format(unpack(case, 1, 4)), unpack(case, 5))
    end
    expectError("invalid arguments in function 'lua_engine_GLView_setGLContextAttrs'",
                cc.GLView.setGLContextAttrs, cc.GLView, {})
end)

test("classes without a Lua base cannot be retained, and those without a class are nil", function()
    expectEqual({director.retain, cc.FileUtils:getInstance().retain, cc.SpriteBatchNode:create(PICTURE):getTextureAtlas()}, {})
end)

test("forms and defaults", function()
    local move = cc.MoveBy:create(1, POINT)
    expectEqual(tolua.type(move:clone()), "cc.MoveBy")
    expectNear(cc.EaseElasticOut:create(move):getPeriod(), 0.3)
    expectEqual(tolua.type(cc.EaseSineIn:create(move):reverse()), "cc.EaseSineOut")
    expectEqual(cc.Waves3D:create(1, {width = 2, height = 2}, 5, 40):getAmplitude(), 40)
    expectEqual(cc.Animation:createWithSpriteFrames({cc.SpriteFrame:create(PICTURE, {}), 7, move}):getTotalDelayUnits(), 1)
    local batch = cc.SpriteBatchNode:create(PICTURE)
    expectError("'lua_engine_SpriteBatchNode_rebuildIndexInOrder'", batch.rebuildIndexInOrder, batch, batch, 0)

    local store = cc.UserDefault:getInstance()
    store:setDoubleForKey("pi", math.pi)
    cc.UserDefault:destroyInstance()
    expectEqual({store:getDoubleForKey("pi"), store:getIntegerForKey("absent", 4), store:getStringForKey("absent")}, {math.pi, 4, ""})

    local list = "<plist><dict><key>a</key><string>b</string></dict></plist>"
    expectEqual(cc.FileUtils:getInstance():getValueMapFromData(list, 1e9), {a = "b"})

    local frame = director:getOpenGLView():getFrameSize()
    local rect = {x = 0, y = 0, width = frame.width, height = frame.height}
    expectEqual(cc.GLViewImpl:createWithRect("plain", rect):getFrameZoomFactor(), 1)
    local zoomed = cc.GLViewImpl:createWithRect("zoomed", rect, 0.5)
    expectEqual(zoomed:getFrameZoomFactor(), 0.5)
    zoomed:setFrameZoomFactor(1)
end)

test("a render texture hands its image to the script", function()
    local target = cc.RenderTexture:create(4, 2)
    local image = target:newImage()
    expect(target:saveToFile("shot.png", 1, true, error))
    waitFrames(2)
    expectEqual({image:getWidth(), image:getHeight()}, {4, 2})
    image:release()
    expect(tolua.isnull(image))
end)

test("the two forms of createWithTTF align differently", function()
    local font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    expectEqual(cc.Label:createWithTTF("text", font, 12):getHorizontalAlignment(), 0)
    expectEqual(cc.Label:createWithTTF({fontFilePath = font, fontSize = 12}, "text"):getHorizontalAlignment(), 1)
end)

test("a label's text is a string, the text of a number, or empty for nil", function()
    local label = cc.Label:createWithTTF("", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12)
    for _, case in ipairs({{"score " .. 12, "score 12"}, {-2.5, "-2.5"}, {1e15, "1e+15"}, {"a\0b", "a"}, {nil, ""}}) do
        label:setString(case[1])
        expectEqual(label:getString(), case[2])
        expectEqual(label:getStringLength(), #case[2])
    end
    expectError("'lua_engine_Label_setString'", label.setString, label, {})
end)

test("matrix and vector functions", function()
    local matrix = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 4, 6, 8, 1}
    expectNear(mat4_transformVector(mat4_getInversed(matrix), 6, 6, 8, 1, {}), {x = 1, y = 0, z = 0})
    expectNear(mat4_transformVector(matrix, {x = 1}, {}), {x = 2, y = 0, z = 0, w = 0})
    expectNear({mat4_decompose(matrix, {}, {}, {})}, {{x = 2, y = 2, z = 2}, {x = 0, y = 0, z = 0, w = 1}, {x = 4, y = 6, z = 8}})
    expectEqual({vec3_cross({x = 1}, {y = 1}), vec3_cross({x = 1})}, {{x = 0, y = 0, z = 1}})
end)

test("a derived action's create makes that class, not its base", function()
    local grid = {width = 2, height = 2}
    local cases = {
        MoveTo = {POINT}, JumpTo = {POINT, 1, 1}, BezierTo = {{POINT, POINT, POINT}}, CatmullRomBy = {{POINT}},
        ScaleBy = {2}, SkewBy = {1, 1}, FadeIn = {}, FadeOut = {}, FlipY3D = {},
        FadeOutBLTiles = {grid}, FadeOutUpTiles = {grid}, FadeOutDownTiles = {grid},
    }
    for name, rest in pairs(cases) do
        expectEqual(tolua.type(cc[name]:create(1, unpack(rest))), "cc." .. name)
    end
end)

test("listing a batch's sprites does not keep them", function()
    local batch, sprite = cc.SpriteBatchNode:create(PICTURE), cc.Sprite:create(PICTURE)
    batch:addChild(sprite)
    expect(batch:getDescendants()[1] == sprite)
    waitFrames(2)
    expect(tolua.isnull(sprite))
end)

test("the editor and kit families take nil for an object as null, and say so", function()
    local skin, bone, armature = ccs.Skin:create(), ccs.Bone:create("b"), ccs.Armature:create()
    local group = cc.EventListenerPhysicsContactWithGroup:create(1)
    local calls = {
        function() skin:setBone(nil) end,
        function() bone:setBoneData(nil) end,
        function() armature:changeBoneParent(nil, "b") end,
        function() cc.CCBReader:new():setActionManager(nil) end,
        function() expectEqual(group:hitTest(nil, nil), false) end,
    }
    for i, call in ipairs(calls) do
        takeLog()
        call()
        expect(takeLog():find("Invalid Native Object"), i)
    end
    -- A one-form wrapper converts every argument before it refuses the call, nil ones included.
    takeLog()
    expectError("invalid arguments in function 'lua_engine_studio_Armature_changeBoneParent'",
                armature.changeBoneParent, armature, nil, {})
    expect(takeLog():find("Invalid Native Object"))
    expect(not pcall(cc.Node.addChild, cc.Node:create(), nil), "the core refuses it")
end)

test("saves go where a link leads, keep the mode of what they replace, and never replace a pipe", function()
    local lfs, files = require("lfs"), cc.FileUtils:getInstance()
    local folder = writeFile("saves/settings.plist", ""):match("(.*)/") .. "/"
    for _, name in ipairs({"settings.plist", "shot.png"}) do
        writeFile("saves/" .. name, "old")
        lfs.link(name, folder .. "link-" .. name, true)
    end
    expect(os.execute(("cd '%s' && chmod 640 settings.plist shot.png && mkfifo pipe"):format(folder)) == 0)
    lfs.link("pipe", folder .. "link-pipe", true)

    local image = cc.Image:new()
    expect(image:initWithImageFile(PICTURE))
    expect(files:writeToFile({a = 1}, folder .. "link-settings.plist"))
    expect(image:saveToFile(folder .. "link-shot.png"))
    local saved
    cc.utils:captureScreen(function(ok) saved = ok end, folder .. "link-shot.png")
    waitFrames(2)
    expect(saved)
    for _, name in ipairs({"settings.plist", "shot.png"}) do
        local link, file = folder .. "link-" .. name, folder .. name
        expectEqual({lfs.symlinkattributes(link, "mode"), lfs.attributes(file, "permissions")}, {"link", "rw-r-----"})
    end
    expectEqual(files:getValueMapFromFile(folder .. "settings.plist"), {a = 1})
    expect(cc.Image:new():initWithImageFile(folder .. "shot.png"))

    takeLog()
    for _, name in ipairs({"pipe", "link-pipe"}) do
        expectEqual(files:writeToFile({a = 1}, folder .. name), false)
        expect(takeLog():find("it is a named pipe that no process reads", 1, true), name)
    end
    expectEqual(lfs.attributes(folder .. "pipe", "mode"), "named pipe")
end)
