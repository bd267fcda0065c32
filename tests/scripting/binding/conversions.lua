local function numbers(count)
    local list = {}
    for i = 1, count do list[i] = i end
    return list
end

local cycle = {}
cycle.self = cycle

local doubling = {1}
for _ = 1, 60 do doubling = {doubling, doubling} end

local black, blue, white = {r = 0, g = 0, b = 0}, {r = 0, g = 0, b = 255}, {r = 255, g = 255, b = 255}
local noSize = {width = 0, height = 0}

-- The type, what a script passes, and what comes back; nothing when the value does not fit.
local cases = {
    {"bool", nil, false}, {"bool", 1},
    {"byte", 300.7, 44}, {"byte", -1, 255},
    {"int", "-2.9", -2}, {"int", 0xFFFFFFFF, -1}, {"int", 0 / 0, 0}, {"int", "two"}, {"int", nil},
    {"unsigned", -1, 4294967295},
    {"string", nil, ""}, {"string", 2.5, "2.5"}, {"string", "a\0b", "a"}, {"string", true}, {"bytes", "a\0b", "a\0b"},
    {"bytes", nil, ""}, {"bytes", -2.5, "-2.5"}, {"bytes", true},
    {"quaternion", {x = "1", y = {}}, {x = 1, y = 0, z = 0, w = 0}}, {"quaternion", 1},
    {"rect", setmetatable({y = 2}, {__index = {height = 4}}), {x = 0, y = 2, width = 0, height = 4}},
    {"color", {r = 256, g = -1, b = 1.9}, {r = 0, g = 255, b = 1, a = 0}},
    {"affine", {a = 1, b = 2, c = 3, d = 4, tx = 5, ty = 6}, {a = 1, b = 2, c = 3, d = 4, tx = 5, ty = 6}},
    {"affine", {a = 1, b = 2, c = 3, d = 4, tx = 5}},
    {"matrix", numbers(16), numbers(16)}, {"matrix", numbers(15)}, {"matrix", numbers(17)},
    {"points", {{x = 1}}, {{x = 1, y = 0}}}, {"points", {}, {}}, {"points", {{}, 5}},
    {"ints", {1, "x", 2.5, true}, {1, 2}}, {"ints", nil},
    {"font", {fontName = "Serif", shadowEnabled = true, shadowBlur = 3, strokeSize = 9},
     {fontName = "Serif", fontSize = 32, fontAlignmentH = 0, fontAlignmentV = 0, fontFillColor = white,
      fontDimensions = noSize, shadowEnabled = true, shadowOffset = {width = 5, height = 5}, shadowBlur = 3,
      shadowOpacity = 1, strokeEnabled = false, strokeColor = black, strokeSize = 0}},
    {"font", {shadowBlur = 3, strokeEnabled = true},
     {fontName = "Arial", fontSize = 32, fontAlignmentH = 0, fontAlignmentV = 0, fontFillColor = white,
      fontDimensions = noSize, shadowEnabled = false, shadowOffset = noSize, shadowBlur = 0,
      shadowOpacity = 0, strokeEnabled = true, strokeColor = blue, strokeSize = 1}},
    {"font", {shadowEnabled = 1, shadowBlur = 3, strokeEnabled = "yes", strokeSize = 9},
     {fontName = "Arial", fontSize = 32, fontAlignmentH = 0, fontAlignmentV = 0, fontFillColor = white,
      fontDimensions = noSize, shadowEnabled = false, shadowOffset = noSize, shadowBlur = 3,
      shadowOpacity = 0, strokeEnabled = false, strokeColor = black, strokeSize = 0}},
    {"font", "Arial",
     {fontName = "Arial", fontSize = 32, fontAlignmentH = 0, fontAlignmentV = 0, fontFillColor = white,
      fontDimensions = noSize, shadowEnabled = false, shadowOffset = noSize, shadowBlur = 0,
      shadowOpacity = 0, strokeEnabled = false, strokeColor = black, strokeSize = 0}},
    {"ttf", {customGlyphs = "abc", distanceFieldEnabled = 1},
     {fontFilePath = "", fontSize = 0, glyphs = 1, customGlyphs = "abc", distanceFieldEnabled = false, outlineSize = 0}},
    {"value", {1, print, "2", {a = false}, ignored = 1}, {1, "2", {a = false}}},
    {"value", {[5] = {1}, [true] = 1, f = print}, {["5"] = {1}}},
    {"value", cycle}, {"value", doubling},
    {"intKeys", {["7"] = 1, [8] = 2, name = 3}, {["7"] = 1, ["8"] = 2, ["0"] = 3}},
}

for i, case in ipairs(cases) do
    test(case[1] .. ", case " .. i, function() expectEqual(echo[case[1]](case[2]), case[3]) end)
end

expectEqual(echo.gaps(), {1, 3.5})

-- A number read as a string has the text that the interpreter itself gives it.
for _, number in ipairs({7, -12, 99999999999999, 1e14, 2 ^ 53, 0.1, 1 / 3, -123.5, math.huge, -math.huge, 1e-300}) do
    expectEqual(echo.string(number), number .. "")
end

-- Each call in progress reads its texts into strings of its own, however deeply calls nest and however long the texts.
local long = string.rep("outer text that outgrows a string's small buffer ", 3)
local function nest(depth)
    if depth == 0 then return end
    local inner = echo.around(long .. depth, function() nest(depth - 1) end, "after " .. long)
    expectEqual(inner, long .. depth .. "|after " .. long)
end
for _ = 1, 3 do nest(40) end
-- A text that the callee sees where the interpreter keeps it, or a number's text, outlives a collection during the call.
expectEqual(echo.around("a", function() collectgarbage() end, "b" .. string.rep("c", 40)), "a|b" .. string.rep("c", 40))
expectEqual(echo.around("a", function() collectgarbage() end, 12.5), "a|12.5")
-- A text that the callee takes by value is not handed the room of the long texts that came before it.
expect(echo.capacityOf("short") < #long, "a short text kept a long one's room")
