local director = cc.Director:getInstance()

test("every transition is made as its own class and arrives", function()
    local thirdArguments = {TransitionSceneOriented = {1}, TransitionPageTurn = {true}}
    local waitsForFinish = {TransitionScene = true, TransitionSceneOriented = true}
    local count = 0
    for name, class in pairs(cc) do
        if name:find("^Transition") and name ~= "TransitionEaseScene" then
            local scene = cc.Scene:create()
            local transition = class:create(0.1, scene, unpack(thirdArguments[name] or {}))
            expectEqual(tolua.type(transition), "cc." .. name)
            director:replaceScene(transition)
            if waitsForFinish[name] then transition:finish() end
            waitFrames(6, 0.1)
            expect(runningScene() == scene, name)
            count = count + 1
        end
    end
    expectEqual(count, 36)
end)

test("a fade takes a colour", function()
    director:replaceScene(cc.TransitionFade:create(1, cc.Scene:create(), {r = 0, g = 255, b = 0}))
    waitFrames(3, 0.5)
    expectEqual(pixelAt(10, 10), {r = 0, g = 255, b = 0, a = 255})
end)

test("a transition hands out its action and its ease", function()
    local node = cc.Node:create()
    local slide = cc.TransitionSlideInT:create(2, cc.Scene:create())
    local move = cc.TransitionEaseScene.easeActionWithAction(slide, slide:action())
    expectEqual({tolua.type(move), move:getRate(), move:getDuration()}, {"cc.EaseOut", 2, 2})
    move:startWithTarget(node)
    move:update(1)
    expectEqual({node:getPosition()}, {0, -319.5})

    local tiles = cc.TransitionFadeUp:create(1, cc.Scene:create())
    local effect = tiles:actionWithSize({width = 2, height = 2})
    expectEqual(tolua.type(effect), "cc.FadeOutUpTiles")
    expect(tiles:easeActionWithAction(effect) == effect)

    for _, self in ipairs({cc.TransitionFade:create(1, cc.Scene:create()), node, io.stdout, cc.TransitionEaseScene}) do
        expectError("invalid 'self' in function 'lua_engine_TransitionEaseScene_easeActionWithAction'",
            cc.TransitionEaseScene.easeActionWithAction, self, move)
    end
end)

test("calls that fit no form", function()
    local scene = cc.Scene:create()
    local function expectCreateError(ending, class, ...) expectError(ending, class.create, class, ...) end
    expectCreateError("cc.TransitionFade:create has wrong number of arguments: 3, was expecting 3",
        cc.TransitionFade, 1, scene, 5)
    expectCreateError("cc.TransitionFlipX:create has wrong number of arguments: 1, was expecting 3",
        cc.TransitionFlipX, 1)
    expectCreateError("cc.TransitionCrossFade:create has wrong number of arguments: 3, was expecting 2\n ",
        cc.TransitionCrossFade, 1, scene, 1)
    expectCreateError("invalid arguments in function 'lua_engine_TransitionCrossFade_create'",
        cc.TransitionCrossFade, 1, {})
end)
