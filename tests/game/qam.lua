-- Two pixels: a transparent red one, then an opaque blue one.
local PICTURE = writeFile("half.tga", "\0\0\2\0\0\0\0\0\0\0\0\0\2\0\1\0\32\8\0\0\255\0\255\0\0\255")
local BUNDLE = PICTURE:match(".*/")

test("the application and its files", function()
    expectEqual(qam.getVersionName(), "")
    writeFile("Info.plist", "<plist><dict><key>CFBundleIdentifier</key><string>our.game</string></dict></plist>")
    expectEqual({qam.getPackageName(1), qam.isDebug()}, {"our.game", false})

    writeFile("folder/inner/deep", "")
    local file = writeFile("folder/file", "")
    writeFile("folder/.draft-1-7", "")  -- Another writer's, under way.
    expectEqual({qam.listFiles(BUNDLE .. "folder/"), qam.listFiles(BUNDLE .. "folder"), qam.listFiles(nil)}, {{file}, {}})
    expectEqual({qam.deleteFile(), qam.deleteFile(BUNDLE .. "folder"), qam.deleteFile(file)}, {false, true, true})
    expect(not cc.FileUtils:getInstance():isDirectoryExist(BUNDLE .. "folder"))
end)

test("notifications", function()
    takeLog()
    qam.scheduleLocalNotification("chest", 1, "", "due", 0.9)
    qam.scheduleLocalNotification("chest", 2, "", "withdrawn", 0)
    qam.scheduleLocalNotification("chest", 3, "", "later", 600)
    qam.unscheduleLocalNotification("chest", 2)
    waitFrames(2)
    expectEqual(takeLog(), "Notification: due\n")

    local center, heard = qam.EngineNotificationCenter:get(), {}
    center:setHandler(function(kind, details) table.insert(heard, {kind, details}) end)
    center:setHandler(5)
    cc.Director:getInstance():purgeCachedData()

    local cyclic = {}
    cyclic.self = cyclic
    expect(not pcall(center.report, center, 100, cyclic))
    center:report(qam.EngineNotificationType.ERROR_REPORT, {
        1, ["10"] = 1, ["a\0b"] = "c\0d", list = {1, {x = true}, n = 2}, empty = {}, call = print})
    expectEqual(heard, {{101, {}}, {100, {["a\0b"] = "c\0d", list = {1, {x = true}}}}})
end)

test("jobs report once and let their functions go", function()
    local before, results = handlerCount(), {}
    local function onResult(...) table.insert(results, {...}) end
    qam.FileDownloader.download("http://127.0.0.1/", BUNDLE .. "file", 5, 1, error, onResult)
    qam.FileDownloader:download("http://127.0.0.1/", BUNDLE .. "file", 5, 1, error, onResult)
    waitUntil(function() return #results == 1 end)
    qam.UnzipUtils:unzipFile(PICTURE, BUNDLE, error, onResult)
    waitUntil(function() return #results == 2 end)
    waitFrames()
    expectEqual({results, handlerCount()}, {{{3, 0, true}, {3, 0}}, before})
end)

test("image data and actions", function()
    local image = qam.ImageData:new(PICTURE)
    expectEqual({image:getAlpha(0, 0), image:getAlpha(99, 99), qam.ImageData:new("absent"):getAlpha(1, 1)}, {255, 0, 0})
    expectError("Shake:create has wrong number of arguments: 1, was expecting 2", qam.Shake.create, qam.Shake, 1)

    local node = cc.Node:create()
    runningScene():addChild(node)
    node:runAction(cc.CCCircleBy:create(1, {}, {x = 10}, 2 * math.pi, true))
    waitFrames(15)
    expectNear({node:getPosition()}, {10, 0}, 0.01)
end)
