-- Scripts that draw for themselves: shaders, the table gl and the primitives.

local VERTEX_SHADER, FRAGMENT_SHADER, ARRAY_BUFFER, STATIC_DRAW = 0x8B31, 0x8B30, 0x8892, 0x88E4
local FLOAT, UNSIGNED_BYTE, RGB, RGBA, TRIANGLES, TEXTURE_2D, BLEND = 0x1406, 0x1401, 0x1907, 0x1908, 4, 0x0DE1, 0x0BE2
local RED, GREEN = {r = 255, g = 0, b = 0, a = 255}, {r = 0, g = 255, b = 0, a = 255}
local PICTURE = writeFile("red.tga", "\0\0\2\0\0\0\0\0\0\0\0\0\8\0\8\0\32\8" .. string.rep("\0\0\255\255", 64))

local function spriteAt(x, y)
    local sprite = cc.Sprite:create(PICTURE)
    sprite:setPosition(x, y)
    runningScene():addChild(sprite)
    return sprite
end

local function drawnBy(handler)
    local node = cc.GLNode:create()
    node:registerScriptDrawHandler(handler)
    runningScene():addChild(node)
    return node
end

local program = gl._createProgram()
for stage, source in pairs({
    [VERTEX_SHADER] = "attribute vec4 corner; void main() { gl_Position = corner; }",
    [FRAGMENT_SHADER] = "uniform highp float unused; uniform highp vec4 tint[2]; void main() { gl_FragColor = tint[1] + unused; }",
}) do
    local shader = gl._createShader(stage)
    gl._shaderSource(shader, source)
    gl._compileShader(shader)
    gl._attachShader(program, shader)
end
gl._bindAttribLocation(program, 0, "corner")
gl._linkProgram(program)

test("a script's own program leaves the sprites around it as they are", function()
    local buffer = gl._createBuffer()
    spriteAt(400, 300)
    drawnBy(function()
        gl._useProgram(program)
        gl.uniform4fv(gl._getUniformLocation(program, "tint"), 2, 8, {0, 0, 0, 0, 0, 1, 0, 1})
        gl._bindTexture(TEXTURE_2D, 0)
        gl.disable(BLEND)
        gl.glEnableVertexAttribs(1)
        expectError("has no buffer", gl.drawArrays, TRIANGLES, 0, 3)
        gl._bindBuffer(ARRAY_BUFFER, buffer)
        gl.bufferData(ARRAY_BUFFER, 6, {-1, -1, 0, -1, -1, 0}, STATIC_DRAW)
        gl.vertexAttribPointer(0, 2, FLOAT, false, 0, 0)
        gl.drawElements(TRIANGLES, 3, UNSIGNED_BYTE, 3, {0, 1, 2})
    end)
    spriteAt(20, 20)
    waitFrames()
    expectEqual({pixelAt(400, 300), pixelAt(50, 50), pixelAt(20, 20)}, {RED, GREEN, RED})
    expectEqual(gl._getUniform(program, gl._getUniformLocation(program, "tint[1]")), {0, 1, 0, 1})
    expectEqual({gl.readPixels(50, 50, 1, 1, RGBA, UNSIGNED_BYTE, 4), gl.getError()}, {{0, 255, 0, 255}, 0})
    expectEqual({gl._getProgramInfoLog(program), #gl._getAttachedShaders(program), gl._getUniformLocation(program, "no")}, {"", 2, -1})
    runningScene():removeAllChildren()
end)

test("GL never gets less memory than it touches", function()
    local SHORT = "the length is shorter than what the other arguments need"
    gl._useProgram(program)
    expectError(SHORT, gl.readPixels, 0, 0, 100, 100, RGBA, UNSIGNED_BYTE, 4)
    expectError(SHORT, gl._texImage2D, TEXTURE_2D, 0, RGB, 1, 2, 0, RGB, UNSIGNED_BYTE, 6, {})
    expectError(SHORT, gl.uniform4fv, 0, 2, 4, {})
    expectError(SHORT, gl.uniformMatrix4fv, 0, false, 15, {})
    expectError(SHORT, gl.drawElements, TRIANGLES, 4, UNSIGNED_BYTE, 3, {})
    expectError("out of range", gl.bufferData, ARRAY_BUFFER, -1, {}, STATIC_DRAW)
    expectError("unknown pixel format or type", gl.readPixels, 0, 0, 1, 1, RGBA, FLOAT, 4)
    expectError("no array buffer is bound", gl.vertexAttribPointer, 0, 2, FLOAT, false, 0, 1234)
    gl.glEnableVertexAttribs(0)
    expectError("no element buffer is bound", gl.drawElements, TRIANGLES, 3, UNSIGNED_BYTE, 0)
    expect(select(2, pcall(gl._createFramebuffer)):find("error in function 'glGenFramebuffers'."))
    expect(select(2, pcall(gl.flush, 1)):find("error in function 'glFlush'."))
end)

test("a handler draws primitives, and may remove nodes whose commands wait", function()
    local first, second
    first = drawnBy(function(transform)
        expectEqual(transform[13], 7)
        runningScene():removeAllChildren()
        cc.DrawPrimitives.drawSolidPoly({{}, {x = 40}, {y = 40}, "beyond the count"}, 3, {g = 1, a = 1})
        cc.DrawPrimitives.drawCircle({}, 5, 0, -1, true)
        expect(select(2, pcall(cc.DrawPrimitives.drawPoly, {{}}, 3, true)):find("'ccDrawPoly'"))
        cc.DrawPrimitives.drawPoints({}, 0)
        for _, case in ipairs({{{{}, 5}, "number"}, {{{}}, "nil"}}) do
            local message = select(2, pcall(cc.DrawPrimitives.drawPoints, case[1], 2))
            expect(message:find("argument #-1 is '" .. case[2] .. "'; 'table' expected.", 1, true), message)
        end
        expect(select(2, pcall(cc.DrawPrimitives.drawSolidPoly, {5}, 1, 5)):find("argument #3 is 'number'", 1, true))
    end)
    first:setPositionX(7)
    second = drawnBy(function() cc.DrawPrimitives.drawSolidRect({x = 50}, {x = 60, y = 10}, {r = 1, a = 1}) end)
    expectEqual(tolua.type(runningScene():getChildren()[2]), "cc.GLNode")
    waitFrames()
    expectEqual({pixelAt(2, 5), pixelAt(55, 5)}, {GREEN, RED})
    expect(tolua.isnull(first) and tolua.isnull(second))
end)

test("a node visited into a render texture and drawn on the screen in one frame is given each visit's transform", function()
    runningScene():removeAllChildren()
    local parent = cc.Node:create()
    parent:setPositionX(40)
    runningScene():addChild(parent)
    local given = {}
    local node = drawnBy(function(transform) given[#given + 1] = transform[13] end)
    node:retain()
    node:removeFromParent()
    parent:addChild(node)
    node:release()
    local target = cc.RenderTexture:create(4, 4)
    target:retain()
    for _ = 1, 2 do
        given = {}
        target:beginWithClear(0, 0, 0, 1)
        node:visit()
        target:endToLua()
        waitFrames()
        table.sort(given)
        expectEqual(given, {0, 40})
    end
    target:release()
end)

test("a half-clear panel in a clipping node of a scene captured in every frame is drawn once on the screen", function()
    runningScene():removeAllChildren()
    local size = cc.Director:getInstance():getWinSize()
    local clip = cc.ClippingNode:create(cc.LayerColor:create({r = 255, g = 255, b = 255, a = 255}, size.width, size.height))
    clip:addChild(cc.LayerColor:create({r = 255, g = 255, b = 255, a = 128}, 100, 100))
    runningScene():addChild(clip)
    local capture = cc.RenderTexture:create(size.width, size.height)
    capture:retain()
    for _ = 1, 2 do
        capture:beginWithClear(0, 0, 0, 1)
        runningScene():visit()
        capture:endToLua()
        waitFrames()
        local shown = pixelAt(50, 50)
        expect(math.abs(shown.r - 128) <= 2, "the panel shows " .. shown.r)
    end
    capture:release()
end)

test("each kind of scissor clip captured into a render texture and moved before the frame clips there where it was", function()
    runningScene():removeAllChildren()
    local FIT, FLOOD, BLACK = 2, {r = 0, g = 255, b = 0, a = 255}, {r = 0, g = 0, b = 0, a = 255}
    local view = cc.Director:getInstance():getOpenGLView()
    local region = {x = 0, y = 0, width = 60, height = 40}
    local kinds = {  -- Each shows the region of its own space.
        ["a clipping rectangle"] = function() return cc.ClippingRectangleNode:create(region) end,
        ["a layout"] = function()
            local layout = ccui.Layout:create()
            layout:setContentSize(region)
            layout:setClippingType(1)
            layout:setClippingEnabled(true)
            return layout
        end,
        ["a widget scroll view"] = function()
            local scroll = ccui.ScrollView:create()
            scroll:setContentSize(region)
            scroll:setClippingType(1)
            return scroll
        end,
        ["a scroll view"] = function() return cc.ScrollView:create(region) end,
    }
    -- Reads a point of the design where it lands in the window's pixels.
    local function shown(x, y)
        local viewport = view:getViewPortRect()
        return pixelAt(math.floor(viewport.x + x * view:getScaleX()), math.floor(viewport.y + y * view:getScaleY()))
    end
    local texture = cc.RenderTexture:create(200, 160)
    texture:setPosition(300, 170)  -- Its lower left corner at (200, 90).
    runningScene():addChild(texture)
    local got, expected = {}, {}
    for _, design in ipairs({{480, 320}, {400, 250}}) do
        view:setDesignResolutionSize(design[1], design[2], FIT)
        for name, make in pairs(kinds) do
            for _, onScreen in ipairs({false, true}) do
                for _, moved in ipairs({false, true}) do
                    local holder = cc.Node:create()
                    holder:retain()
                    holder:setPosition(20, 30)
                    local clip = make()
                    clip:setPosition(10, 10)
                    local flood = cc.LayerColor:create(FLOOD, 300, 300)
                    flood:setPosition(-50, -50)
                    clip:addChild(flood)
                    holder:addChild(clip)
                    if onScreen then runningScene():addChild(holder) end
                    texture:beginWithClear(0, 0, 0, 1)
                    holder:visit()
                    texture:endToLua()
                    if moved then holder:setPosition(100, 30) end
                    waitFrames()
                    local case = table.concat({name, design[1], onScreen and "on the screen" or "", moved and "moved" or ""}, " ")
                    local x = moved and 100 or 20
                    got[case] = {shown(260, 150), shown(300, 150), shown(225, 150), shown(x + 40, 60), shown(x + 80, 60)}
                    expected[case] = {FLOOD, BLACK, BLACK, onScreen and FLOOD or BLACK, BLACK}
                    holder:removeFromParent()
                    holder:release()
                end
            end
        end
    end
    view:setDesignResolutionSize(480, 320, FIT)
    texture:removeFromParent()
    expectEqual(got, expected)
end)

test("a sprite with a script's shader and uniforms", function()
    local shader = cc.GLProgram:createWithByteArrays(
        "attribute vec4 a_position; void main() { gl_Position = CC_PMatrix * a_position; }",
        "uniform highp vec4 tint; void main() { gl_FragColor = tint; }")
    local state = cc.GLProgramState:create(shader)
    state:setUniformVec4(tostring(shader:getUniform("tint").location), {y = 1, w = 1})
    spriteAt(20, 20):setGLProgramState(state)
    expectEqual({shader:getVertexAttrib("a_position").index, shader:getUniform("absent")}, {0})
    expectError("table size is  3,but input size is 4 \n", state.setVertexAttribPointer, state, "a", 2, FLOAT, false, 0, {1, 2, 3}, 4)
    expectError("Matrix4fv failed!", shader.setUniformLocationWithMatrix4fv, shader, 0, {}, -1)

    local shapes = cc.DrawNode:create()
    shapes:drawSolidPoly({{x = 100}, {x = 140}, {x = 100, y = 40}}, 3, {r = 1, a = 1})
    shapes:drawSolidPoly({{x = 100}, {x = 140}, {x = 100, y = 40}}, 1e9, {b = 1, a = 1})
    runningScene():addChild(shapes)
    waitFrames()
    expectEqual({pixelAt(20, 20), pixelAt(105, 5)}, {GREEN, RED})
end)

test("a program state keeps the attribute array that a script gave it", function()
    runningScene():removeAllChildren()
    local state = cc.GLProgramState:create(cc.GLProgram:createWithByteArrays(
        "attribute vec4 a_position; void main() { gl_Position = a_position; }",
        "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }"))
    state:setVertexAttribPointer("a_position", 2, FLOAT, false, 0, {-1, -1, 0, -1, -1, 0}, 6)
    collectgarbage()
    drawnBy(function(transform)
        state:apply(transform)
        gl.drawArrays(TRIANGLES, 0, 3)
    end):setGLProgramState(state)
    waitFrames(2)
    expectEqual(pixelAt(50, 50), GREEN)
end)

test("a texture is drawn from a text with a font definition, and a font name alone stands for the defaults", function()
    local byName, byDefinition = cc.Texture2D:new(), cc.Texture2D:new()
    expect(byName:initWithString("hi", "Arial"))
    expect(byDefinition:initWithString("hi", {fontSize = 16}))
    expect(byName:getPixelsHigh() > byDefinition:getPixelsHigh())
end)

-- Captures of 200 x 160 are shown with their lower-left corner at (260, 140): what a visit placed at (x, y) shows at
-- (260 + x, 140 + y). What is captured lies on a holder below them, on the left, which moves away right after.
local CAPTURE_X, CAPTURE_Y = 260, 140

local function shownCapture()
    local target = cc.RenderTexture:create(200, 160, 2, 0x88F0)  -- RGBA8888, with a depth and stencil buffer
    target:setPosition(CAPTURE_X + 100, CAPTURE_Y + 80)
    runningScene():addChild(target)
    return target
end

-- How many pixels of the rectangle at (x, y) of a capture are not black.
local function litIn(x, y, width, height)
    local bytes = gl.readPixels(CAPTURE_X + x, CAPTURE_Y + y, width, height, RGBA, UNSIGNED_BYTE, 4 * width * height)
    local lit = 0
    for i = 1, #bytes, 4 do
        if bytes[i] + bytes[i + 1] + bytes[i + 2] > 0 then lit = lit + 1 end
    end
    return lit
end

-- Red, 40 x 40, from (x, y).
local function square(x, y)
    local sprite = cc.Sprite:create(PICTURE)
    sprite:setAnchorPoint(0, 0)
    sprite:setScale(5)
    sprite:setPosition(x, y)
    return sprite
end

local function text(make, words, x, y)
    local label = make(words)
    label:setAnchorPoint(0, 0)
    label:setPosition(x, y)
    return label
end

local function systemFont(words) return cc.Label:createWithSystemFont(words, "", 30) end
-- Letters of 32 x 32, each a cell of the red picture.
local function charMap(words)
    local label = cc.Label:createWithCharMap(PICTURE, 8, 8, string.byte("M"))
    label:setString(words)
    label:setScale(4)
    return label
end
local function atlasLabel(words)
    local label = cc.LabelAtlas:_create(words, PICTURE, 8, 8, string.byte("M"))
    label:setScale(4)
    return label
end
local function fontFile(words) return cc.Label:createWithTTF(words, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 30) end

-- Visits the node into the capture, then has the change made and the holder moved before the frame draws it.
local function captureThenChange(target, holder, node, change)
    target:beginWithClear(0, 0, 0, 1)
    node:visit()
    target:endToLua()
    change()
    holder:setPosition(0, 40)
    waitFrames()
end

local function freshHolder()
    runningScene():removeAllChildren()
    local holder = cc.Node:create()
    runningScene():addChild(holder)
    return holder
end

test("what a script visited into a render texture stays there when the nodes go before the frame, and then goes", function()
    local cases = {
        {"a sprite", function() return square(40, 40) end, lit = {{50, 50, 20, 20, 400}}},
        {"a label", function() return text(systemFont, "MM", 40, 40) end, lit = {{40, 40, 60, 30, 50}}},
        {"a sprite and a label on a node", function()
            local node = cc.Node:create()
            node:addChild(square(40, 40))
            node:addChild(text(fontFile, "MM", 100, 40))
            return node
        end, lit = {{50, 50, 20, 20, 400}, {100, 40, 60, 30, 50}}},
    }
    for _, case in ipairs(cases) do
        local holder = freshHolder()
        local target = shownCapture()
        local node = case[2]()
        holder:addChild(node)
        waitFrames()  -- Only the holder holds the node from now on.
        captureThenChange(target, holder, node, function() node:removeFromParent() end)
        for _, area in ipairs(case.lit) do
            local lit = litIn(area[1], area[2], area[3], area[4])
            expect(lit >= area[5], case[1] .. ": " .. lit .. " pixels lit at " .. area[1] .. ", " .. area[2])
        end
        expect(tolua.isnull(node), case[1] .. " lives on")
    end
end)

test("a clipping node given another stencil after its visit into a render texture clips there with the one it had", function()
    local holder = freshHolder()
    local target = shownCapture()
    local first = square(40, 40)
    local clip = cc.ClippingNode:create(first)
    clip:addChild(cc.LayerColor:create({r = 255, g = 255, b = 255, a = 255}, 200, 160))
    holder:addChild(clip)
    waitFrames()  -- Only the clipping node holds its stencil from now on.
    captureThenChange(target, holder, clip, function() clip:setStencil(square(120, 40)) end)
    expectEqual({litIn(50, 50, 20, 20), litIn(130, 50, 20, 20), litIn(10, 110, 20, 20)}, {400, 0, 0})
    expect(tolua.isnull(first), "the first stencil lives on")
end)

test("a label given another text after its visit into a render texture shows there the old or the new", function()
    -- The first letter shows either way, those after it only in a longer text. Full blocks cover what they stand on.
    local FIRST, AFTER = {40, 40, 15, 30}, {80, 40, 80, 30}
    local ONE = "\226\150\136"
    local FIVE, GAPPED = ONE:rep(5), ONE .. "      " .. ONE
    -- Between the blocks of the gapped text, at its first place and 60 higher.
    local block, gapped = systemFont(ONE):getContentSize().width, systemFont(GAPPED):getContentSize().width
    local GAP = {40 + math.ceil(block) + 2, 40, math.floor(gapped - 2 * block) - 4, 30}
    local RAISED, RAISED_GAP = {40, 100, 15, 30}, {GAP[1], 100, GAP[3], 30}
    local function to(words, measured)
        return function(label)
            label:setString(words)
            if measured then label:getContentSize() end
        end
    end
    local function shadowed(words)
        local label = systemFont(words)
        label:enableShadow({r = 255, g = 255, b = 255, a = 255}, {width = 10, height = 0}, 0)
        return label
    end
    local cases = {
        -- What it is, its font, whether it is on the screen too, its first text, the change, areas lit, areas dark.
        {"a system font's, on the screen too, made longer", systemFont, true, ONE, to(FIVE), {FIRST}, {}},
        {"a system font's, on the screen too, made longer and measured", systemFont, true, ONE, to(FIVE, true), {FIRST},
         {}},
        {"a system font's, only in the texture, made longer", systemFont, false, ONE, to(FIVE), {FIRST, AFTER}, {}},
        {"a system font's, only in the texture, made longer and measured", systemFont, false, ONE, to(FIVE, true),
         {FIRST, AFTER}, {}},
        {"a system font's, only in the texture, of the same length", systemFont, false, ONE .. "    ", to(FIVE),
         {FIRST, AFTER}, {}},
        {"a system font's, only in the texture, made shorter", systemFont, false, FIVE, to(ONE), {FIRST}, {AFTER}},
        {"a system font's, only in the texture, emptied", systemFont, false, FIVE, to(""), {}, {FIRST, AFTER}},
        {"a system font's with a shadow, only in the texture, made shorter", shadowed, false, FIVE, to(ONE), {FIRST},
         {AFTER}},
        {"a system font's, only in the texture, visited twice, given a gap", systemFont, false, ONE, to(GAPPED),
         {FIRST, RAISED}, {GAP, RAISED_GAP}, true},
        {"a font file's, on the screen too, made longer and measured", fontFile, true, "M", to("MMMMM", true),
         {FIRST, AFTER}, {}},
        {"a font file's, only in the texture", fontFile, false, "M", to("MMMMM"), {FIRST, AFTER}, {}},
        {"a font file's, only in the texture, of the same length", fontFile, false, "M....", to("MMMMM"),
         {FIRST, AFTER}, {}},
        {"a char map's, only in the texture", charMap, false, "M", to("MMMMM"), {FIRST, AFTER}, {}},
        {"an atlas label's, only in the texture", atlasLabel, false, "M", to("MMMMM"), {FIRST, AFTER}, {}},
    }
    for _, case in ipairs(cases) do
        local name, make, onScreen, before, change, lit, dark, twice = unpack(case)
        local holder = freshHolder()
        local target = shownCapture()
        local label = text(make, before, 40, 40)
        label:retain()
        if onScreen then holder:addChild(label) end
        waitFrames()
        local visited = not twice and label or {
            visit = function()
                label:visit()
                label:setPositionY(100)
                label:visit()
            end,
        }
        captureThenChange(target, holder, visited, function() change(label) end)
        for _, area in ipairs(lit) do
            local count = litIn(unpack(area))
            expect(count > 20, name .. ": " .. count .. " pixels lit at " .. area[1] .. ", " .. area[2])
        end
        for _, area in ipairs(dark) do
            local count = litIn(unpack(area))
            expect(count == 0, name .. ": " .. count .. " pixels lit at " .. area[1] .. ", " .. area[2])
        end
        label:release()
    end
end)

test("a node grid turned off or let go of after its visit into a render texture draws there through its grid", function()
    -- Flipped about the middle of the window, the square would lie beyond the capture's right edge.
    local function lit(change)
        local holder = freshHolder()
        local target = shownCapture()
        local node = cc.NodeGrid:create()
        node:addChild(square(40, 40))
        holder:addChild(node)
        node:runAction(cc.FlipX3D:create(0.1))
        waitSeconds(0.2)
        captureThenChange(target, holder, node, function() change(node) end)
        return litIn(0, 0, 200, 160)
    end
    local kept = lit(function() end)
    expect(kept < 1600, "the grid left the square as it was")
    expectEqual({lit(function(node) node:getGrid():setActive(false) end), lit(function(node) node:setGrid(nil) end)},
                {kept, kept})
end)
