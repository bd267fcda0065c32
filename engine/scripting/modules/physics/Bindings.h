#pragma once

#include <string>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scripting/binding/Binding.h"

namespace engine::lua {

/// A missing field is 0.
template <>
struct Convert<PhysicsMaterial> {
    static constexpr const char* kName = "table";
    static bool read(lua_State* L, int index, PhysicsMaterial& material);
    static void push(lua_State* L, const PhysicsMaterial& material);
};

/// A count error that names the function without its class.
inline std::string bareCountText(const char* name, std::string text = kMethodCountText) {
    return text.replace(text.find("%s"), 2, name);
}

void bindShapes(const Module& cc);
void bindBody(const Module& cc);
/// Adds the functions of shapes and bodies that take or give an array of points.
void bindPointFunctions(const Module& cc);
void bindJoints(const Module& cc);
void bindContacts(const Module& cc);

}  // namespace engine::lua
