local function record(socket)
    local events = {}
    for kind = 0, 3 do
        socket:registerScriptHandler(function(value) table.insert(events, {kind, value}) end, kind)
    end
    return events
end

test("text and bytes go there and back, and close reports at once", function()
    local protocols = CCArray:create()
    protocols:addObject(CCString:create("b"))
    protocols:addObject(CCString:create("a"))
    local socket = cc.WebSocket:createByProtocolArray(URL, protocols)
    protocols:addObject(CCArray:create())
    expect(not pcall(cc.WebSocket.createByProtocolArray, cc.WebSocket, URL, protocols))
    expect(not pcall(socket.registerScriptHandler, socket, "no function", 0))

    local events = record(socket)
    expectEqual(socket:getReadyState(), 0)
    waitUntil(function() return socket:getReadyState() == 1 end)
    socket:sendString(nil)
    expectError("argument #2 is '[no object]'; 'string' expected.\n", socket.sendString, socket)
    socket:sendString("text")
    socket:sendString("\0\255\7")
    waitUntil(function() return events[4] end)
    socket:close()
    socket:close()
    expectEqual(events, {{0, ""}, {1, "offered b,a"}, {1, "text"}, {1, {0, 255, 7}}, {2, ""}})
    expectEqual(socket:getReadyState(), 3)
end)

test("a zero byte makes a message binary, a text goes as it is, and an empty binary message is not heard", function()
    local socket = cc.WebSocket:create(DESCRIBING_URL)
    local events = record(socket)
    waitUntil(function() return socket:getReadyState() == 1 end)
    socket:sendString("\1\2")
    socket:sendString("\0")
    socket:sendString("\1\0\255")
    socket:sendString("\255")
    socket:sendString("")
    waitUntil(function() return events[7] end)
    socket:close()
    expectEqual(events, {
        {0, ""}, {1, "after an empty binary message"}, {1, "text 1 2"}, {1, "binary 0"}, {1, "binary 1 0 255"},
        {1, "text 255"}, {1, "text"}, {2, ""},
    })
end)

test("an error is followed by one close, also when its handler closes", function()
    local socket, closing = cc.WebSocket:create("nonsense"), cc.WebSocket:createByAProtocol("ws://127.0.0.1:1", "a")
    local events, closingEvents = record(socket), record(closing)
    closing:registerScriptHandler(function() closing:close() end, 3)
    waitUntil(function() return events[2] and closingEvents[1] end)
    expectEqual({events, closingEvents}, {{{3, "the URL or a protocol name is unusable"}, {2, ""}}, {{2, ""}}})
end)

test("a send to a server that does not read is refused once too much would wait, and the socket closes", function()
    local socket = cc.WebSocket:create(SILENT_URL)
    local events = record(socket)
    waitUntil(function() return socket:getReadyState() == 1 end)
    local megabyte = string.rep("m", 1024 * 1024)
    local sends = 0
    while socket:getReadyState() == 1 and sends < 200 do
        socket:sendString(megabyte)
        sends = sends + 1
    end
    socket:sendString(megabyte)
    expectEqual(events, {
        {0, ""}, {3, "a message of 1048576 bytes is not sent: more than 32 MiB would wait to be sent"}, {2, ""},
    })
    expectEqual(socket:getReadyState(), 3)
end)

test("a handler may drop the socket, which then closes silently", function()
    for kind, url in pairs({[0] = URL, [3] = "nonsense"}) do
        collectgarbage()
        collectgarbage()
        local before, holder = handlerCount(), {}
        -- On a stack of its own, so that no copy of the reference stays behind.
        coroutine.wrap(function()
            holder.socket = cc.WebSocket:create(url)
            holder.socket:registerScriptHandler(error, 2)
            holder.socket:registerScriptHandler(function()
                holder.socket = nil
                collectgarbage()
            end, kind)
        end)()
        waitUntil(function() return not holder.socket end)
        waitFrames(2)
        expectEqual(handlerCount(), before)
    end
end)
