#pragma once

#include <vector>

#include "engine/foundation/Value.h"
#include "engine/scripting/binding/Convert.h"

namespace engine {

class Data;
class LuaValue;
struct AffineTransform;
struct BlendFunc;
struct Color3B;
struct Color4B;
struct Color4F;
struct FontDefinition;
struct Mat4;
struct Quaternion;
struct Rect;
struct Size;
struct TTFConfig;
struct Vec2;
struct Vec3;
struct Vec4;

/// The conversions of the engine's own value types.
namespace lua {

/// A record that travels as a table.
template <class T>
struct TableForm {
    static constexpr const char* kName = "table";
    static bool read(lua_State* L, int index, T& value);
    static void push(lua_State* L, const T& value);
};

/// A value tree. A table with an entry 1 is a vector and any other a map; functions and objects are left out. A table
/// that holds itself does not fit. Integer keys are pushed as strings, and a byte or an empty value as nil.
template <class T>
struct TreeForm {
    static constexpr const char* kName = "table";
    static bool read(lua_State* L, int index, T& value);
    static void push(lua_State* L, const T& value);
};

// clang-format off
// Any table fits these, and a missing number is 0.
template <> struct Convert<Vec2> : TableForm<Vec2> {};              // x, y
template <> struct Convert<Vec3> : TableForm<Vec3> {};              // x, y, z
template <> struct Convert<Vec4> : TableForm<Vec4> {};              // x, y, z, w
template <> struct Convert<Quaternion> : TableForm<Quaternion> {};  // x, y, z, w
template <> struct Convert<Size> : TableForm<Size> {};              // width, height
template <> struct Convert<Rect> : TableForm<Rect> {};              // x, y, width, height
template <> struct Convert<Color3B> : TableForm<Color3B> {};        // r, g, b
template <> struct Convert<Color4B> : TableForm<Color4B> {};        // r, g, b, a
template <> struct Convert<Color4F> : TableForm<Color4F> {};        // r, g, b, a
template <> struct Convert<BlendFunc> : TableForm<BlendFunc> {};    // src, dst

// These have defaults of their own for what is missing.
template <> struct Convert<FontDefinition> : TableForm<FontDefinition> {};
template <> struct Convert<TTFConfig> : TableForm<TTFConfig> {};

// These fit only when they are complete.
template <> struct Convert<AffineTransform> : TableForm<AffineTransform> {};      // a, b, c, d, tx, ty
template <> struct Convert<Mat4> : TableForm<Mat4> {};                            // 16 entries, by columns
template <> struct Convert<std::vector<Vec2>> : TableForm<std::vector<Vec2>> {};  // nothing but points

template <> struct Convert<Value> : TreeForm<Value> {};
template <> struct Convert<ValueVector> : TreeForm<ValueVector> {};
template <> struct Convert<ValueMap> : TreeForm<ValueMap> {};
template <> struct Convert<ValueMapIntKey> : TreeForm<ValueMapIntKey> {};
// clang-format on

/// A string with every byte.
template <>
struct Convert<Data> {
    static void push(lua_State* L, const Data& bytes);
};

template <>
struct Convert<LuaValue> {
    static void push(lua_State* L, const LuaValue& value);
};

}  // namespace lua
}  // namespace engine
