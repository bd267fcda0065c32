-- The server packs 100000 letters as the path says, and echoes the encodings asked for in the header "Asked".
test("a body comes undone from the content encoding that its response announces", function()
    for _, encoding in ipairs({"gzip", "deflate", "identity"}) do
        local request, done = cc.XMLHttpRequest:new(), false
        request:retain()
        request:registerScriptHandler(function() done = true end)
        request:open("GET", URL .. encoding)
        request:send()
        waitUntil(function() return done end)
        expectEqual({request.status, #request.responseText, request.responseText:sub(1, 3)}, {200, 100000, "aaa"})
        expect(request:getResponseHeader("Asked"):find("gzip"), "gzip is asked for")
        request:release()
    end
end)

test("a body that cannot be decoded leaves the request unanswered, as a 404 does", function()
    local request, done = cc.XMLHttpRequest:new(), false
    request:retain()
    request:registerScriptHandler(function() done = true end)
    request:open("GET", URL .. "broken")
    request:send()
    waitUntil(function() return done end)
    expectEqual({request.readyState, request.status, request.responseText}, {1, 0, ""})
    request:release()
end)
