-- The film lasts a second and is 34 by 16. Its upper half is red, and blue from half-way on.
local PLAYING, PAUSED, STOPPED, COMPLETED = 0, 1, 2, 3

local function colorAt(x, y)
    local pixel = pixelAt(x, y)
    return pixel.r > 200 and "red" or pixel.b > 200 and "blue" or "none"
end

local heard

local function addPlayer(file)
    runningScene():removeAllChildren()
    local player = ccexp.VideoPlayer:create()
    player:setContentSize({width = 300, height = 80})
    player:setPosition(240, 160)
    heard = {}
    player:addEventListener(function(_, event) table.insert(heard, event) end)
    player:setFileName(file)
    runningScene():addChild(player)
    player:play()
    return player
end

local function waitForColor(color)
    waitUntil(function() return colorAt(240, 185) == color end)
end

test("a film plays, pauses, seeks, completes and stops", function()
    local player = addPlayer("film.mp4")
    waitForColor("red")
    expect(player:isPlaying())
    player:pause()
    waitSeconds(1.2)
    expectEqual({colorAt(95, 185), colorAt(85, 185)}, {"red", "none"})
    player:setKeepAspectRatioEnabled(true)
    waitFrames()
    expectEqual({colorAt(160, 185), colorAt(150, 185)}, {"red", "none"})
    player:setFullScreenEnabled(true)
    waitFrames()
    expectEqual(colorAt(5, 250), "red")

    player:seekTo(0.7)
    waitForColor("blue")
    player:resume()
    waitUntil(function() return #heard == 4 end)
    player:stop()
    waitForColor("none")
    expectEqual(heard, {PLAYING, PAUSED, PLAYING, COMPLETED, STOPPED})
end)

test("the scene holds both film and node, a script only the film", function()
    local player = addPlayer("film.mp4")
    waitForColor("red")
    player:retain()
    player:removeFromParent()
    waitFrames()
    runningScene():addChild(player)
    player:release()
    player:pause()
    player:setTouchEnabled(true)
    player:addTouchEventListener(function() player:resume() end)
    tap(240, 160)
    waitFrames()
    expectEqual(heard, {PLAYING, PAUSED, PLAYING, PAUSED, PLAYING})

    player:addEventListener(function() player:removeFromParent() end)
    waitUntil(function() return tolua.isnull(player) end)
end)

test("what cannot be played is logged and never plays", function()
    local player = addPlayer("missing.mp4")
    waitUntil(function() return takeLog():find("Cannot play") end)
    waitFrames(2)
    expectEqual(heard, {})
    expect(not player:isPlaying())
end)
