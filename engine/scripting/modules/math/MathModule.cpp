/*
 * Offers scripts matrix inversion, transformation and decomposition, and the cross product of
 * vectors. Values are copied out of Lua, computed on in C++ and returned as new values, so the
 * tables a script passes in stay unchanged.
 */
#include "engine/scripting/modules/math/MathModule.h"

#include "engine/math/Mat4.h"
#include "engine/math/Quaternion.h"
#include "engine/scripting/binding/Binding.h"

namespace engine::lua {
namespace {

// Scripts pass a destination after the operands. It must be a table, but the result is always a new one.

Vec3 transformComponents(const Mat4& matrix, std::optional<float> x, std::optional<float> y, std::optional<float> z,
                         std::optional<float> w, Vec3 destination) {
    // A nil component counts as 0. `destination` is a by-value copy, so overwriting it does not
    // reach the script's table.
    matrix.transformVector(x.value_or(0), y.value_or(0), z.value_or(0), w.value_or(0), &destination);
    return destination;
}

Results decompose(Arguments& args) {
    Mat4 matrix;
    Vec3 scale, translation;
    Quaternion rotation;
    // The last three values are overwritten below; reading them checks that the script passed
    // them. The first argument that fails ends the call with no results.
    if (!args.read(1, matrix) || !args.read(2, scale) || !args.read(3, rotation) || !args.read(4, translation))
        return {};
    matrix.decompose(&scale, &rotation, &translation);
    return args.results(scale, rotation, translation);
}

}  // namespace

void registerMath(lua_State* L) {
    // `mat4_transformVector` takes either a matrix, four numbers and a destination, or a matrix, a
    // vector and a destination. Only `vec3_cross` has a default for the destination and can be
    // called with two vectors.
    Module(L, "", "tolua_engine")
        .style({silent()})
        .function("mat4_getInversed", [](const Mat4& matrix) { return matrix.getInversed(); })
        .functionOverloads("mat4_transformVector", &transformComponents,
                           [](const Mat4& matrix, const Vec4& vector, Vec4) { return matrix * vector; })
        .function("mat4_decompose", &decompose)
        .function(
            "vec3_cross", [](const Vec3& a, const Vec3& b, Vec3) { return a.getCross(b); }, defaults(Vec3()));
}

}  // namespace engine::lua
