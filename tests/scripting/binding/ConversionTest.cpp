/*
 * Binds one echo function per C++ type, so that a single call from Lua converts a value into C++
 * and back again. A script file compares what went in with what came out, while a few extra
 * functions show what an echo cannot: lifetime, capacity and gaps.
 */
#include "engine/math/AffineTransform.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/platform/FontDefinition.h"
#include "engine/scripting/binding/Binding.h"
#include "engine/scripting/binding/LuaHandler.h"
#include "engine/text/fonts/TTFConfig.h"
#include "tests/support/LuaTest.h"

namespace engine::test {
namespace {

/// Gives a value back as C++ saw it, or nothing when it does not fit.
template <class T>
T echo(T value) {
    return value;
}

void registerEchoes(lua_State* L) {
    // The style is set ahead of the functions, so that a value that does not fit gives no result
    // instead of an error report.
    lua::Module(L, "echo", "")
        .style({lua::silent()})
        .function("bool", &echo<bool>)
        .function("byte", &echo<std::uint8_t>)
        .function("int", &echo<int>)
        .function("unsigned", &echo<unsigned>)
        .function("string", &echo<std::string>)
        .function("bytes", &echo<std::string_view>)
        .function("quaternion", &echo<Quaternion>)
        .function("rect", &echo<Rect>)
        .function("color", &echo<Color4B>)
        .function("affine", &echo<AffineTransform>)
        .function("matrix", &echo<Mat4>)
        .function("points", &echo<std::vector<Vec2>>)
        .function("ints", &echo<std::vector<int>>)
        .function("font", &echo<FontDefinition>)
        .function("ttf", &echo<TTFConfig>)
        .function("value", &echo<Value>)
        .function("intKeys", &echo<ValueMapIntKey>)
        .function("around",
                  [](const std::string& before, const lua::LuaHandler& call, std::string_view after) {
                      // The handler runs Lua code while the view is held, so the text behind it
                      // must still be there when it is read below.
                      call();
                      return before + "|" + std::string(after);
                  })
        .function("capacityOf", [](std::string text) { return text.capacity(); })
        .function("gaps", [] {
            // The empty Value sits between filled ones, so the list has a hole at its second
            // place.
            return ValueVector{Value(1), Value(), Value(std::uint8_t{2}), Value(3.5f)};
        });
}

struct ConversionTest : LuaTest {
    ConversionTest() : LuaTest({registerEchoes}) {}
};

TEST_F(ConversionTest, ValuesTravelBothWays) {
    runFile("scripting/binding/conversions.lua");
}

}  // namespace
}  // namespace engine::test
