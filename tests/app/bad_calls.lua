-- Calls every function that scripts can reach with missing, nil, mistyped, extreme and destroyed arguments, on fresh
-- and on bare objects, and draws what comes of it. Only the process's survival is tested. Classes are found by walking
-- the globals, and the argument lists that a function accepts by trying. With LANTERN_TRACE_CALLS set, each call is
-- named on the standard error before it is made.

__G__TRACKBACK__ = function() end
local TRACE = os.getenv("LANTERN_TRACE_CALLS")

-- These end the process or the engine, block it, or reach outside it.
local SKIPPED = {
    ["qam.exitProgram"] = true, ["cc.Director.endToLua"] = true, ["cc.Director.popScene"] = true,
    ["cc.Director.popToSceneStackLevel"] = true, ["cc.GLView.end"] = true, ["cc.Console.wait"] = true,
    ["cc.Console.listenOnTCP"] = true, ["cc.Application.openURL"] = true, ["qam.FileDownloader.download"] = true,
}
local STANDARD_LIBRARIES = {
    _G = true, coroutine = true, debug = true, io = true, math = true, os = true, package = true, string = true,
    table = true, lfs = true,
}

-- Whatever a call writes under a relative name lands in the temporary bundle.
require("lfs").chdir(writeFile("here", ""):match("(.*)/"))
local PICTURE = writeFile("picture.tga", "\0\0\2\0\0\0\0\0\0\0\0\0\8\0\8\0\32\8" .. string.rep("\255", 256))

local seed = SHARE + 1
local function pick(list)
    seed = seed * 16807 % 2147483647
    return list[seed % #list + 1]
end

-- Values

-- Passes for a point, a size, a rectangle, a colour and a matrix.
local function record(n)
    local fields = {x = n, y = n, z = n, w = n, width = n, height = n, r = n, g = n, b = n, a = n, src = n, dst = n}
    for i = 1, 16 do fields[i] = n end
    return fields
end

local function constant(value)
    return function() return value end
end

local function texture() return cc.Director:getInstance():getTextureCache():addImage(PICTURE) end
local function frame() return cc.SpriteFrame:create(PICTURE, record(2)) end
local function move() return cc.MoveBy:create(0.01, record(2)) end

local dead = cc.Sprite:create()
waitFrames()

local seen = {}  -- Every kind of object that a call has answered.
local seenKinds = {}
local NAN = 0 / 0

local NUMBER, TEXT, RECORD, FLAG = constant(2), constant(PICTURE), function() return record(2) end, constant(true)
local TAME = {
    NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, NUMBER, TEXT, TEXT, RECORD, RECORD, RECORD, FLAG, texture, frame, move,
    constant(function() end),
    function() return {record(1), record(2), record(4)} end,
    function() return cc.Sprite:create(PICTURE) end,
    function() return cc.Scene:create() end,
    function() return cc.Layer:create() end,
    function() return cc.Animation:createWithSpriteFrames({frame()}, 0.01) end,
    function() return seenKinds[1] and seen[pick(seenKinds)] end,
}
local WILD_NUMBERS = {0, -1, 1, 0.5, 255, 1e9, -1e9, 2 ^ 31, 2 ^ 32 - 1, 1e300, math.huge, -math.huge, NAN}
local WILD = {
    [NUMBER] = function() return pick(WILD_NUMBERS) end,
    [RECORD] = function() return record(pick(WILD_NUMBERS)) end,
    [TEXT] = function() return pick({"", "missing", "%s%n\0", "\255\254", string.rep("long", 200)}) end,
    [FLAG] = constant(false),
}
local WRONG = {constant(nil), constant(dead), constant(io.stdout), constant({}), constant(false), constant("text")}

-- Calls

local function remember(ok, result)
    if ok and type(result) == "userdata" then
        local kind = tolua.type(result)
        if not seen[kind] then table.insert(seenKinds, kind) end
        seen[kind] = result
    end
    return ok, result
end

local function describe(value)
    if type(value) == "table" then return "{" .. tostring(rawget(value, "x")) .. "}" end
    return type(value) == "userdata" and tolua.type(value) or tostring(value):sub(1, 20)
end

-- `makers` gives the arguments after `self`, which is nil for a function that is called with a dot.
local function call(entry, self, makers)
    local values, count = {self}, self and 1 or 0
    for _, make in ipairs(makers) do
        count = count + 1
        values[count] = select(2, pcall(make))
    end
    if TRACE then
        io.stderr:write(entry.path)
        for i = 1, count do io.stderr:write(" ", describe(values[i])) end
        io.stderr:write("\n")
    end
    return remember(pcall(entry.call, unpack(values, 1, count)))
end

local function listOf(count, choose)
    local makers = {}
    for i = 1, count do makers[i] = choose(i) end
    return makers
end

-- Tries argument lists of every length, for longer where the length is not refused outright.
local function findAcceptedLists(entry, self)
    local accepted = {}
    for count = 0, 10 do
        local _, message = call(entry, self, listOf(count, constant(NUMBER)))
        local expected = tonumber(tostring(message):match("was expecting (%d+)"))
        local tries = (expected == nil or expected == count) and 60 * count or (count < 4 and 30 * count or 0)
        for try = 0, math.min(tries, 240) do
            local makers = listOf(count, function() return try == 0 and NUMBER or pick(TAME) end)
            if call(entry, self, makers) then
                table.insert(accepted, makers)
                if try > 0 or count ~= 1 then break end
            end
            if #accepted > 5 then return accepted end
        end
    end
    return accepted
end

-- Answers the objects that the calls gave.
local function abuse(entry, self, rounds)
    entry.accepted = entry.accepted or findAcceptedLists(entry, self)
    local results = {}
    for _, makers in ipairs(entry.accepted) do
        for round = 0, #makers > 0 and rounds or 0 do
            local ok, result = call(entry, self, listOf(#makers, function(i)
                if round == 0 then return makers[i] end
                return pick({makers[i], WILD[makers[i]] or constant(self), WILD[makers[i]] or pick(WRONG), pick(WRONG)})
            end))
            if ok and type(result) == "userdata" then table.insert(results, result) end
        end
    end
    return results
end

-- The search

local function sortedKeys(fields)
    local keys = {}
    for key in pairs(fields) do
        if type(key) == "string" and key:match("^[%a_]") and not key:match("^__") then table.insert(keys, key) end
    end
    table.sort(keys)
    return keys
end

local owners, entriesOf = {}, {}

local function isClass(fields)
    return type(debug.getregistry()[fields]) == "string"
end

local function collect(fields, path)
    if entriesOf[fields] then return end
    local entries = {}
    entriesOf[fields] = entries
    if path then table.insert(owners, fields) end
    for _, key in ipairs(sortedKeys(fields)) do
        local value, name = rawget(fields, key), path and path .. "." .. key or key
        if type(value) == "table" and not STANDARD_LIBRARIES[name] and not isClass(fields) then collect(value, name) end
        if type(value) == "function" and not SKIPPED[name] then table.insert(entries, {path = name, call = value}) end
    end
end

-- Puts an object to use, so that the next frame steps or draws it.
local function show(scene, object)
    if not pcall(cc.Node.addChild, scene, object) then
        local target = cc.NodeGrid:create()
        target:addChild(cc.Sprite:create(PICTURE))
        pcall(cc.Node.addChild, scene, target)
        pcall(target.runAction, target, object)
    end
end

local function abuseObject(object, class)
    local scene = runningScene()
    pcall(cc.Ref.retain, object)
    show(scene, object)
    local ancestor = class
    while entriesOf[ancestor] do
        for _, entry in ipairs(entriesOf[ancestor]) do abuse(entry, object, ancestor == class and 6 or 1) end
        waitFrames()
        ancestor = getmetatable(ancestor)
    end
    pcall(cc.Node.removeAllChildren, scene)
    pcall(cc.Ref.release, object)
end

local function abuseOwner(fields)
    local bare, made = {}, {}
    for _, entry in ipairs(entriesOf[fields]) do
        for _, wrong in ipairs(WRONG) do call(entry, nil, {wrong}) end
        local isMethod = tostring(select(2, call(entry, nil, {NUMBER}))):match("invalid 'self'")
        for _, object in ipairs(isMethod and {} or abuse(entry, isClass(fields) and fields or nil, 12)) do
            if getmetatable(object) == fields then
                pcall(cc.Ref.retain, object)
                table.insert(entry.path:match("%.new$") and bare or made, object)
            end
        end
    end

    for _, object in ipairs(made) do show(runningScene(), object) end
    waitFrames(2)
    pcall(cc.Node.removeAllChildren, runningScene())
    local sample = made[1] or seen[debug.getregistry()[fields]]
    if sample then abuseObject(sample, fields) end
    if bare[1] then abuseObject(bare[1], fields) end
    waitFrames()
end

collect(_G)
expect(#owners > 150, "the search has lost its way")
for index, fields in ipairs(owners) do
    if index % SHARES == SHARE then abuseOwner(fields) end
end
