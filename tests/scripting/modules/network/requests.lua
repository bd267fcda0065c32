-- Sends, and answers the arguments of the handler's calls.
local function exchange(request, method, path, ...)
    local calls = {}
    request:registerScriptHandler(function(...) table.insert(calls, {...}) end)
    request:open(method, URL .. path)
    request:send(...)
    waitUntil(function() return calls[1] end)
    return calls
end

local request = cc.XMLHttpRequest:new()
request:retain()

test("a 200 gives the body and the headers as they came", function()
    request:setRequestHeader("B", 1)
    request:setRequestHeader("B", 1)
    request:setRequestHeader("A", "x\r\nForged: 1")
    request.responseType = 1
    expectEqual(request.response, nil)
    expectEqual(exchange(request, "post", "200", "\0\255"), {{""}})
    expectEqual({request.readyState, request.status, request.statusText}, {4, 200, "200 OK\r"})
    expect(request.responseText:find("\r\nB: 1,1\r\n") and not request.responseText:find("Forged"))
    expectEqual({unpack(request.response, #request.responseText - 1)}, {0, 255})
    expectEqual({request:getResponseHeader("Kind"), request:getResponseHeader("kind")}, {" plain\r"})
    expectEqual(request:getAllResponseHeaders(), "Kind:  plain\r\n")
end)

test("any other outcome is status 0, and the object can be used again", function()
    for _, case in ipairs({{"GET", "404"}, {"GET", "204"}, {"Get", "200"}, {"GET", "500.json"}}) do
        exchange(request, case[1], case[2])
        expectEqual({request.readyState, request.status, request.response}, {1, 0})
    end
    expectEqual(request.responseType, 4)
    expectError("'open' function of XMLHttpRequest wrong number of arguments: 1, was expecting 2\n",
                request.open, request, "GET")
    request:release()
end)

test("aborted and overtaken sends stay silent, and all is let go", function()
    local before = handlerCount()
    local aborted, resent = cc.XMLHttpRequest:new(), cc.XMLHttpRequest:new()
    local seen = {}
    aborted:registerScriptHandler(error)
    aborted:open("GET", URL .. "200")
    aborted:send()
    aborted:abort()
    resent:registerScriptHandler(function() table.insert(seen, resent.status) end)
    for _, path in ipairs({"404", "200"}) do
        resent:open("GET", URL .. path)
        resent:send()
    end
    waitUntil(function() return handlerCount() == before end)
    expectEqual(seen, {200})
end)

test("the socket library needs no files", function()
    package.path, package.cpath = "", ""
    for _, name in ipairs({"socket.ftp", "socket.mbox", "socket.smtp"}) do require(name) end
    local body, status = require("socket.http").request(URL .. "200")
    expectEqual({body:sub(1, 8), status}, {"GET /200", 200})
    expectEqual(require("mime").b64("abc"), "YWJj")
    expectEqual({require("socket.http").request("http://127.0.0.1:1/")}, {nil, "connection refused"})
end)
