#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/scripting/host/runtime/Classes.h"

/// How scripts see C++ objects. An object has one userdata, under the most derived class that is registered for it. The
/// userdata holds no reference; when the object dies it is cut loose, and a script that uses it gets a Lua error.
///
/// A Ref is cut loose by its destructor. Any other object calls `ScriptEngineManager::forgetObject(this)` in its own,
/// or is pushed as a `shared_ptr`, which the userdata then holds until it is collected.
namespace engine::lua {

/// Pushes nil for null, and for an object of which neither the real class nor `declared` is registered.
void pushRef(lua_State* L, Ref* object, const ClassInfo& declared);
/// The same with the declared class named by its Lua type; one that the object does not belong to counts as "cc.Ref".
void pushRef(lua_State* L, Ref* object, std::string_view declaredTypeName);

/// An object that is not a Ref, as its real class and as the declared one.
struct PlainObject {
    void* address;
    const std::type_info& type;
    void* asDeclared;
    const ClassInfo& declared;
};

void pushPlain(lua_State* L, const PlainObject& object, std::shared_ptr<void> owner);

/// Pushes any object, or nil. With an owner, the userdata keeps a plain object alive.
template <class T>
void pushObject(lua_State* L, T* object, std::shared_ptr<void> owner = {}) requires(!RefClass<T>) {
    if (!object) return pushRef(L, nullptr, classInfo<Ref>);
    void* address = object;
    if constexpr (std::is_polymorphic_v<T>) {
        if (auto* ref = dynamic_cast<Ref*>(object)) return pushRef(L, ref, classInfo<Ref>);
        address = dynamic_cast<void*>(object);
    }
    pushPlain(L, {address, typeid(*object), object, classInfo<T>}, std::move(owner));
}

template <RefClass T>
void pushObject(lua_State* L, T* object) {
    pushRef(L, object, classInfo<T>);
}

/// The living object at `index` if its Lua class is `wanted` or derives from it, else null. For a Ref class the result
/// points to the Ref, for any other to that class: `fromAddress` undoes this.
void* toAddress(lua_State* L, int index, const ClassInfo& wanted);

template <class T>
T* fromAddress(void* address) {
    if constexpr (RefClass<T>) {
        return static_cast<T*>(static_cast<Ref*>(address));
    } else {
        return static_cast<T*>(address);
    }
}

/// Null for nil, a dead object, an object of another class and every other value.
template <class T>
T* toObject(lua_State* L, int index) {
    return fromAddress<T>(toAddress(L, index, classInfo<T>));
}

/// What keeps the plain object at `index` alive, when its userdata has a share in it.
std::shared_ptr<void> ownerOf(lua_State* L, int index);

/// Pushes the object at `index` again, seen as `wanted` if that says more than its present class; nil when it does not
/// belong to that class or `wanted` is null.
void pushCast(lua_State* L, int index, const ClassInfo* wanted);

/// Detaches the userdata of a plain object, and drops the fields that scripts gave it. An object that takes its address
/// later gets a new one.
void cutLoose(const void* address);
/// The same for the Ref that has this Lua id.
void toluafix_remove_ccobject_by_refid(lua_State* L, int luaId);

/// Records that the scripts own one of the references on the Ref at `index`.
void grantReference(lua_State* L, int index);
/// Takes one of those back for the caller to release. False when they own none: releasing would then free an object
/// under its real owners.
bool reclaimReference(lua_State* L, int index);

/// Gives every userdata of exactly this class the metatable that fits it now.
void refitObjects(lua_State* L, const ClassInfo& type);

}  // namespace engine::lua
