/*
 * Compares the engine's own number formatting and its replacement for tostring with what the Lua
 * interpreter produces. writeNumber is checked against snprintf with the interpreter's format,
 * over chosen edge cases and a large sweep. The replaced tostring is checked twice: one chunk of
 * cases runs in a fresh standard Lua state and in the engine's state and must give equal lines,
 * and then many numbers are compared with the text that concatenation gives.
 */
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/scripting/host/runtime/NumberText.h"
#include "tests/scripting/host/HostTest.h"

namespace engine::test {
namespace {

using NumberTextTest = HostTest;

/// What the interpreter itself writes for a number.
std::string interpreterText(double number) {
    std::array<char, lua::kNumberTextSize> text;
    std::snprintf(text.data(), text.size(), LUA_NUMBER_FMT, number);
    return text.data();
}

std::string written(double number) {
    std::array<char, lua::kNumberTextSize> room;
    // The result is copied into a string because room ends with this function, and the returned
    // text may lie in it.
    return std::string(lua::writeNumber(number, room));
}

TEST(NumberText, WritesWhatTheInterpreterWrites) {
    using Limits = std::numeric_limits<double>;
    constexpr double kMax = Limits::max(), kMin = Limits::min(), kTiny = Limits::denorm_min();
    constexpr double kInfinity = Limits::infinity(), kNaN = Limits::quiet_NaN();
    // The format keeps 14 significant digits, which puts the border for whole numbers at 1e14:
    // 99999999999999 is written out, while 1e14 becomes 1e+14. 99999999999999.5 crosses that
    // border by rounding alone. The other groups cover the limits of exact integers, subnormals,
    // negative zero, infinities and both signs of NaN.
    const std::vector<double> edges[] = {
        {0.0, -0.0, 1, -1, 7, 10, 99999999999999, -99999999999999, 1e14, -1e14, 1e14 + 1, 1e15},
        {0x1p53, 0x1p53 + 2, 0x1p63, -0x1p63, 0x1p64, 1e300, kMax, -kMax},
        {99999999999999.5, 99999999999999.9, 12345678901234.5, 123456.789},
        {kMin, kTiny, -kTiny, 0.1, 0.5, -0.5, 1.0 / 3, 2.5, 1e-5, 1e-4},
        {kInfinity, -kInfinity, kNaN, -kNaN},
    };
    for (const std::vector<double>& group : edges) {
        for (const double number : group) {
            EXPECT_EQ(written(number), interpreterText(number)) << interpreterText(number);
        }
    }

    std::vector<double> sweep;
    for (std::int64_t i = -100'000; i <= 100'000; ++i) {
        sweep.push_back(static_cast<double>(i));
        sweep.push_back(static_cast<double>(i * 7 + 1000));
    }
    // Powers of ten are where the digit count changes, so each is tested with both neighbours and
    // its negative.
    for (double power = 1; power < 1e20; power *= 10) {
        sweep.insert(sweep.end(), {power - 1, power, power + 1, -power});
    }
    // A fixed seed repeats the same sequence, so a mismatch can be reproduced.
    std::mt19937_64 random(29);
    std::uniform_int_distribution<std::int64_t> wholes(-100'000'000'000'000, 100'000'000'000'000);
    std::uniform_real_distribution<double> fractions(-1e6, 1e6);
    for (int i = 0; i < 200'000; ++i) {
        sweep.push_back(static_cast<double>(wholes(random)));
        sweep.push_back(fractions(random));
        // Raw bit patterns reach exponents that the uniform ranges above hardly touch, and NaNs
        // with odd payloads as well.
        sweep.push_back(std::bit_cast<double>(random()));
        sweep.push_back(std::bit_cast<double>(random()));
    }

    // The sweep holds about 1.2 million numbers, so a general mistake stops after ten reports
    // instead of flooding the output.
    int mismatches = 0;
    for (const double number : sweep) {
        if (written(number) == interpreterText(number)) continue;
        ADD_FAILURE() << interpreterText(number) << " written as " << written(number);
        if (++mismatches == 10) break;
    }
}

/// Answers, for each case of the chunk, what it gave, with addresses masked.
std::vector<std::string> runCases(lua_State* L, const char* chunk) {
    std::vector<std::string> results;
    // The "=" makes Lua use "cases" as the chunk name unchanged, so error positions read the same
    // in both states.
    EXPECT_EQ(luaL_loadbuffer(L, chunk, std::strlen(chunk), "=cases"), 0);
    EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
    for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
        lua_rawgeti(L, -1, i);
        // Copied before the pop, since Lua may free the string once it is off the stack.
        results.emplace_back(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return results;
}

TEST_F(NumberTextTest, TostringBehavesAsTheStandardOne) {
    // keep holds the real tostring, because some cases replace or remove the global; it is
    // restored at the end. The metatable set on numbers affects all numbers in the state, so its
    // case clears it before returning. The setupvalue case overwrites the function's first
    // upvalue, if it has one, and tostring must still work. Each case runs under pcall, so errors
    // are compared too, and gsub stands in parentheses to drop its second result.
    constexpr const char* kCases = R"(
        local results, keep = {}, tostring
        local mt = {__tostring = function(t) return "mine" end}
        local cases = {
            function() return tostring(nil), tostring(true), tostring(false), tostring("12"), tostring("") end,
            function() return tostring(12, "ignored"), tostring(math.huge), tostring(-math.huge) end,
            function() return tostring(-0) end,
            function() return tostring(2 ^ 53), tostring(1e14), tostring(0.1), tostring(-123.5), tostring(1e-5) end,
            function() return tostring({}), tostring(print), tostring(coroutine.create(function() end)) end,
            function() return tostring(newproxy()), tostring(io.stdout), tostring(tostring) end,
            function() return tostring(setmetatable({}, mt)), type(tostring(setmetatable({}, mt))) end,
            function() return tostring(setmetatable({}, {__tostring = function() return 5 end})) + 1 end,
            function() return tostring(setmetatable({}, {__tostring = function() error("refused") end})) end,
            function() return tostring(setmetatable({}, {__tostring = "no function"})) end,
            function() return tostring(setmetatable({}, {__index = {__tostring = print}})) end,
            function() local shown = tostring() return shown end,
            function() return pcall(tostring) end,
            function() return pcall(tostring, 7), select("#", tostring(nil)) end,
            function()
                debug.setmetatable(0, {__tostring = function(n) return "number " .. n end})
                local shown = tostring(5)
                debug.setmetatable(0, nil)
                return shown, tostring(6)
            end,
            function()
                tostring = function() return "replaced" end
                local shown = tostring(1)
                tostring = nil
                return shown, keep(2)
            end,
            function() return coroutine.wrap(function() return keep(8), keep(nil) end)() end,
            function()
                debug.setupvalue(keep, 1, 5)
                return keep(3), keep(3), keep(-3.5)
            end,
        }
        for i, case in ipairs(cases) do
            local shown = {}
            for _, value in ipairs({pcall(case)}) do
                shown[#shown + 1] = type(value) .. " " .. (string.gsub(keep(value), "0x%x+", "0x..."))
            end
            results[i] = table.concat(shown, ", ")
        end
        tostring = keep
        return results
    )";
    // This state has just the standard libraries and serves as the reference. It can be closed
    // before the comparison because runCases returns copies.
    lua_State* standard = luaL_newstate();
    luaL_openlibs(standard);
    const std::vector<std::string> expected = runCases(standard, kCases);
    lua_close(standard);

    EXPECT_THAT(runCases(state(), kCases), testing::ElementsAreArray(expected));
    // Equal lists alone would also pass if a case failed in the same unintended way in both
    // states. These two checks pin down that the expected lines really hold the argument error and
    // the masked addresses.
    EXPECT_THAT(expected, testing::Contains(testing::EndsWith("bad argument #1 to 'tostring' (value expected)")));
    EXPECT_THAT(expected, testing::Contains("boolean true, string table: 0x..., string function: 0x..., "
                                            "string thread: 0x..."));
}

TEST_F(NumberTextTest, TostringWritesNumbersAsTheInterpreterConcatenatesThem) {
    // Concatenation converts numbers inside the interpreter and does not call tostring, so it is
    // an independent reference. Negative zero is computed from a variable, as the literal -0 may
    // end up as plain 0. The comparison comes before expectEqual to keep some 80,000 numbers per
    // round cheap. The last check guards against an in-place conversion: lua_tolstring changes the
    // stack slot it reads, but the 5 in the table must remain a number.
    run(R"(
        local numbers = {0, -0, 1 / 0, -1 / 0, 2 ^ 53, 2 ^ 63, 1e14 - 1, 1e14, -1e14, 1e300, 0.1, 1 / 3, 5e-324}
        local zero = 0
        numbers[#numbers + 1] = -zero
        for i = -20000, 20000 do numbers[#numbers + 1] = i * 7 end
        math.randomseed(29)
        for _ = 1, 20000 do
            numbers[#numbers + 1] = math.random(-1e9, 1e9) * 1e5
            numbers[#numbers + 1] = math.ldexp(math.random() - 0.5, math.random(-1074, 1023))
        end
        -- The second round finds many texts that the first kept, and each pass over the integers replaces some.
        for _ = 1, 2 do
            for _, n in ipairs(numbers) do
                if tostring(n) ~= n .. "" then expectEqual(tostring(n), n .. "") end
            end
        end
        local t = {5}
        expectEqual({tostring(t[1]), type(t[1])}, {"5", "number"})
    )");
}

}  // namespace
}  // namespace engine::test
