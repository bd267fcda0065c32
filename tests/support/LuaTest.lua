-- What a Lua test can use. The fixture adds:
--   runningScene()          the running scene, given the scene module
--   pixelAt(x, y)           the colour {r, g, b, a} that the last frame left there
--   writeFile(name, bytes)  writes into the bundle and answers the full path
--   takeLog()               what has been logged since the last call
--   handlerCount()          how many Lua values native code is keeping

local FRAME_TIME = 1 / 60

-- Tests

local pending = {}

-- Declares a test, which runs after the rest of its file. The tests of a file share one engine and one scene.
function test(name, body)
    table.insert(pending, {name, body})
end

-- For the fixture: the name and the body of the next test.
function nextTest()
    return unpack(table.remove(pending, 1) or {})
end

-- For the fixture: a function that runs the body until it next waits, and answers what for.
function startTest(body)
    local thread = coroutine.create(function() body() end)
    return function()
        local ok, request, a, b, c = coroutine.resume(thread)
        if ok then return request, a, b, c end
        reportFailure("Lua", 0, debug.traceback(thread, tostring(request)))
    end
end

function __G__TRACKBACK__(message)
    reportFailure("Lua handler", 0, debug.traceback(tostring(message), 2))
end

-- Expectations. One that fails lets the test go on.

local function fail(message)
    local caller = debug.getinfo(3, "Sl")
    reportFailure(caller.source:sub(2), caller.currentline, message)
end

local function show(value, depth)
    if type(value) == "string" then return string.format("%q", value) end
    if type(value) ~= "table" or depth == 4 then return tostring(value) end
    local fields = {}
    for key, field in pairs(value) do
        table.insert(fields, tostring(key) .. " = " .. show(field, (depth or 0) + 1))
    end
    table.sort(fields)
    return "{" .. table.concat(fields, ", ") .. "}"
end

local function alike(a, b, tolerance)
    if a == b then return true end
    if type(a) == "number" and type(b) == "number" then return math.abs(a - b) <= tolerance end
    if type(a) ~= "table" or type(b) ~= "table" then return false end
    for key, value in pairs(a) do
        if not alike(value, b[key], tolerance) then return false end
    end
    for key in pairs(b) do
        if a[key] == nil then return false end
    end
    return true
end

function expect(condition, message)
    if not condition then fail(message or "expected a true value") end
end

-- Tables are compared by content.
function expectEqual(actual, expected)
    if not alike(actual, expected, 0) then fail("got " .. show(actual) .. ", expected " .. show(expected)) end
end

function expectNear(actual, expected, tolerance)
    if not alike(actual, expected, tolerance or 1e-3) then
        fail("got " .. show(actual) .. ", expected about " .. show(expected))
    end
end

-- Calls `action` with the remaining arguments, and expects an error whose message ends in `ending`.
function expectError(ending, action, ...)
    local ok, message = pcall(action, ...)
    if ok then
        fail("no error, expected " .. show(ending))
    elseif ending ~= "" and tostring(message):sub(-#ending) ~= ending then
        fail("got the error " .. show(message) .. ", expected " .. show(ending))
    end
end

-- Time and input. These suspend the test, so they work neither inside pcall nor inside a handler. Every frame empties
-- the autorelease pool: retain what the scene does not hold.

function waitFrames(count, frameTime)
    for _ = 1, count or 1 do coroutine.yield("frame", frameTime or FRAME_TIME) end
end

function waitSeconds(seconds)
    waitFrames(math.floor(seconds / FRAME_TIME + 0.5))
end

-- Runs frames until other threads have made `done` answer true, until the tests' patience runs out.
function waitUntil(done)
    local deadline = os.time() + patience()
    while not done() do
        if os.time() > deadline then error("waited in vain", 2) end
        coroutine.yield("poll")
    end
end

function touchDown(x, y, finger) coroutine.yield("down", x, y, finger) end
function touchMove(x, y, finger) coroutine.yield("move", x, y, finger) end
function touchUp(x, y, finger) coroutine.yield("up", x, y, finger) end
function touchCancel(x, y, finger) coroutine.yield("cancel", x, y, finger) end
function typeText(text) coroutine.yield("text", text) end

function tap(x, y)
    touchDown(x, y)
    touchUp(x, y)
end
