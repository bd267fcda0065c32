-- URL is that of an HTTPS server, which the settings of the run make TRUSTED or not.
test("an HTTPS request is answered only by a server that an authority of the settings vouches for", function()
    local request, done = cc.XMLHttpRequest:new(), false
    request:retain()
    request:registerScriptHandler(function() done = true end)
    request:open("GET", URL)
    request:send()
    waitUntil(function() return done end)
    if TRUSTED then
        expectEqual({request.status, request.responseText}, {200, "private"})
    else
        expectEqual({request.status, request.responseText}, {0, ""})
    end
    request:release()
end)
