/*
 * Converts the engine's value types to and from Lua tables. For the plain number records and the
 * push of `AffineTransform`, one visitor, `forEachNumber`, names the keys and hands over the
 * members, so reading and pushing cannot disagree about a key. Types that need every entry,
 * defaults of their own or an array have specializations instead. The header only declares `read`
 * and `push`, so the explicit instantiations below are what gives other source files the general
 * versions.
 */
#include "engine/scripting/binding/EngineTypes.h"

#include "engine/foundation/Data.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/BlendFunc.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"
#include "engine/platform/FontDefinition.h"
#include "engine/scripting/host/LuaValue.h"
#include "engine/text/fonts/TTFConfig.h"

namespace engine::lua {
namespace {

/// Calls `visit` with the key and the member of each number in a record.
template <class T, class Visitor>
void forEachNumber(T& value, Visitor visit) {
    using Record = std::remove_const_t<T>;
    // A rectangle is flattened: its origin gives x and y and its size gives width and height, all
    // in one table.
    if constexpr (std::is_same_v<Record, Rect>) {
        forEachNumber(value.origin, visit);
        forEachNumber(value.size, visit);
    } else if constexpr (std::is_same_v<Record, Size>) {
        visit("width", value.width);
        visit("height", value.height);
    } else if constexpr (std::is_same_v<Record, BlendFunc>) {
        visit("src", value.src);
        visit("dst", value.dst);
    } else if constexpr (std::is_same_v<Record, AffineTransform>) {
        visit("a", value.a);
        visit("b", value.b);
        visit("c", value.c);
        visit("d", value.d);
        visit("tx", value.tx);
        visit("ty", value.ty);
    } else if constexpr (requires { value.r; }) {
        // Chosen by the members a record has, not by its type, so a new colour with r, g and b
        // needs no branch. `AffineTransform` also has an `a`, but its own branch comes first.
        visit("r", value.r);
        visit("g", value.g);
        visit("b", value.b);
        if constexpr (requires { value.a; }) visit("a", value.a);
    } else {
        visit("x", value.x);
        visit("y", value.y);
        // `Vec2` stops after two fields, `Vec3` gives three, `Vec4` and `Quaternion` give four.
        if constexpr (requires { value.z; }) visit("z", value.z);
        if constexpr (requires { value.w; }) visit("w", value.w);
    }
}

/// Whether a field is there, and whether it is the boolean true: a field of another kind counts as false.
std::optional<bool> readFlag(lua_State* L, const Table& table, const char* key) {
    table.pushField(key);
    // `lua_toboolean` alone would take 0 or "false" for true, since Lua counts every value but nil
    // and false as true.
    const std::optional<bool> flag =
        lua_isnil(L, -1) ? std::nullopt : std::optional<bool>(lua_isboolean(L, -1) && lua_toboolean(L, -1));
    lua_pop(L, 1);
    return flag;
}

// Without the flag, the shadow is off and its other members stay as they were. With true, the
// defaults come first and the table's values are read over them, so a `shadowBlur` of 3 replaces
// the 1. With false, the values are still read, though the shadow is off.
void readShadow(lua_State* L, const Table& table, FontShadow& shadow) {
    const std::optional<bool> enabled = readFlag(L, table, "shadowEnabled");
    shadow.shadowEnabled = false;
    if (!enabled) return;
    if (*enabled) shadow = {.shadowEnabled = true, .shadowOffset = Size(5, 5), .shadowBlur = 1, .shadowOpacity = 1};
    table.read("shadowOffset", shadow.shadowOffset);
    table.read("shadowBlur", shadow.shadowBlur);
    table.read("shadowOpacity", shadow.shadowOpacity);
}

// Unlike for the shadow, a missing flag and false are the same here: colour and size are then not
// read at all.
void readStroke(lua_State* L, const Table& table, FontStroke& stroke) {
    stroke.strokeEnabled = readFlag(L, table, "strokeEnabled").value_or(false);
    if (!stroke.strokeEnabled) return;
    stroke.strokeColor = table.get("strokeColor", Color3B::BLUE);
    stroke.strokeSize = table.get("strokeSize", 1.0f);
}

}  // namespace

template <class T>
bool TableForm<T>::read(lua_State* L, int index, T& value) {
    const Table table(L, index);
    // Each number is fetched as the type of its own member. The members are overwritten even when
    // the answer turns out to be false.
    forEachNumber(value, [&]<class Number>(const char* key, Number& number) { number = table.get<Number>(key); });
    return table.exists();
}

template <class T>
void TableForm<T>::push(lua_State* L, const T& value) {
    // The first pass only counts, so that the table is created with room for its fields: 4 for a
    // `Rect`, 2 for a `Vec2`.
    int fieldCount = 0;
    forEachNumber(value, [&](const char*, auto) { ++fieldCount; });
    const Table table = Table::create(L, 0, fieldCount);
    forEachNumber(value, [&](const char* key, auto number) { table.set(key, number); });
}

// This must stand before the explicit instantiation of `AffineTransform`, which would otherwise
// create the general `read`. Pushing does use the general version.
template <>
bool TableForm<AffineTransform>::read(lua_State* L, int index, AffineTransform& value) {
    const Table table(L, index);
    bool complete = true;
    // The first field that fails stops the reading of the rest: with only a and b given, c is
    // tried, and d, tx and ty keep their old values. After false, the value may thus be half
    // written.
    forEachNumber(value, [&](const char* key, float& number) { complete = complete && table.read(key, number); });
    return complete;
}

// A new plain record needs a line here beside its `Convert` in the header, or its users do not
// link.
template struct TableForm<Vec2>;
template struct TableForm<Vec3>;
template struct TableForm<Vec4>;
template struct TableForm<Quaternion>;
template struct TableForm<Size>;
template struct TableForm<Rect>;
template struct TableForm<Color3B>;
template struct TableForm<Color4B>;
template struct TableForm<Color4F>;
template struct TableForm<BlendFunc>;
template struct TableForm<AffineTransform>;

template <>
bool TableForm<Mat4>::read(lua_State* L, int index, Mat4& value) {
    const Table table(L, index);
    // Checked before anything is written, so a table of another length leaves the matrix as it
    // was.
    if (table.length() != std::ssize(value.m)) return false;
    for (int i = 0; i < std::ssize(value.m); ++i) {
        // Lua counts from 1: entry 1 goes to `m[0]` and entry 16 to `m[15]`.
        value.m[i] = table.get<float>(i + 1);
    }
    return true;
}

template <>
void TableForm<Mat4>::push(lua_State* L, const Mat4& value) {
    pushArray(L, std::span(value.m));
}

template <>
bool TableForm<std::vector<Vec2>>::read(lua_State* L, int index, std::vector<Vec2>& value) {
    const Table table(L, index);
    for (int i = 1, length = table.length(); i <= length; ++i) {
        // The point is appended before it is read, so a failure at the third entry leaves three
        // points in the vector. Points are added to what the vector already holds; the caller
        // passes an empty one to get only those of the table.
        if (!table.read(i, value.emplace_back())) return false;
    }
    // An empty table never enters the loop and still fits, as a list of no points.
    return table.exists();
}

template <>
void TableForm<std::vector<Vec2>>::push(lua_State* L, const std::vector<Vec2>& value) {
    pushArray(L, value);
}

template <>
bool TableForm<FontDefinition>::read(lua_State* L, int index, FontDefinition& value) {
    const Table table(L, index);
    // The type is spelled out because the default is a literal, from which `std::string` would not
    // be deduced.
    value.fontName = table.get<std::string>("fontName", "Arial");
    value.fontSize = table.get("fontSize", 32);
    value.fontAlignmentH = table.get("fontAlignmentH", TextHAlignment::LEFT);
    value.fontAlignmentV = table.get("fontAlignmentV", TextVAlignment::TOP);
    value.fontFillColor = table.get("fontFillColor", Color3B::WHITE);
    // The default is what the member already holds, so the definition's own initial dimensions
    // stay.
    value.fontDimensions = table.get("fontDimensions", value.fontDimensions);
    readShadow(L, table, value.shadow);
    readStroke(L, table, value.stroke);
    return true;  // Anything else is a definition without fields: all defaults.
}

// Shadow and stroke are flattened into the keys that `read` looks for. Their values are pushed
// even when the effect is off; on the way back, those of a disabled stroke are ignored.
template <>
void TableForm<FontDefinition>::push(lua_State* L, const FontDefinition& value) {
    Table::create(L)
        .set("fontName", value.fontName)
        .set("fontSize", value.fontSize)
        .set("fontAlignmentH", value.fontAlignmentH)
        .set("fontAlignmentV", value.fontAlignmentV)
        .set("fontFillColor", value.fontFillColor)
        .set("fontDimensions", value.fontDimensions)
        .set("shadowEnabled", value.shadow.shadowEnabled)
        .set("shadowOffset", value.shadow.shadowOffset)
        .set("shadowBlur", value.shadow.shadowBlur)
        .set("shadowOpacity", value.shadow.shadowOpacity)
        .set("strokeEnabled", value.stroke.strokeEnabled)
        .set("strokeColor", value.stroke.strokeColor)
        .set("strokeSize", value.stroke.strokeSize);
}

// Other than a `FontDefinition`, this refuses a value that is no table, though the members are
// assigned by then.
template <>
bool TableForm<TTFConfig>::read(lua_State* L, int index, TTFConfig& value) {
    const Table table(L, index);
    value.fontFilePath = table.get<std::string>("fontFilePath");
    value.fontSize = table.get<int>("fontSize");
    value.glyphs = table.get("glyphs", GlyphCollection::NEHE);
    value.customGlyphs = table.get<std::string>("customGlyphs");
    value.distanceFieldEnabled = table.get<bool>("distanceFieldEnabled");
    value.outlineSize = table.get<int>("outlineSize");
    return table.exists();
}

template <>
void TableForm<TTFConfig>::push(lua_State* L, const TTFConfig& value) {
    Table::create(L)
        .set("fontFilePath", value.fontFilePath)
        .set("fontSize", value.fontSize)
        .set("glyphs", value.glyphs)
        .set("customGlyphs", value.customGlyphs)
        .set("distanceFieldEnabled", value.distanceFieldEnabled)
        .set("outlineSize", value.outlineSize);
}

void Convert<Data>::push(lua_State* L, const Data& bytes) {
    // The qualifier is needed: inside this member, plain `push` would find the member itself and
    // not the overloads of the namespace.
    lua::push(L, asText(bytes));
}

void Convert<LuaValue>::push(lua_State* L, const LuaValue& value) {
    value.push(L);
}

}  // namespace engine::lua
