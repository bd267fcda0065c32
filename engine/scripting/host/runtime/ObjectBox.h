#pragma once

#include <lua.hpp>
#include <memory>
#include <vector>

#include "engine/foundation/RefPtr.h"
#include "engine/scripting/host/runtime/Classes.h"

namespace engine::lua {

/// The content of an object's userdata. Only the host and the binding layer look inside.
struct ObjectBox {
    /// A userdata's share in a plain object.
    struct Share {
        std::shared_ptr<void> owner;
        const void* address;
    };

    /// First, as tolua++ expects. The Ref, or else the object as `type`; null once cut loose, and for a Ref from its
    /// last release on, which clears it through `Ref::setScriptPointer`.
    void* object;
    const ClassInfo* type;
    const void* mark;  ///< `&kMark`, which tells a box from another library's userdata of the same size.
    Share* share;      ///< Owned; deleted by the collector.
    int scriptReferences;

    static constexpr char kMark = 0;

    /// Null for any value that is not an object's userdata.
    static ObjectBox* at(lua_State* L, int index) {
        ObjectBox* box = ofSize(L, index);
        return box && box->mark == &kMark ? box : nullptr;
    }

    /// Null for any value that is not a userdata of a box's size, which may still be another library's: only a field
    /// that holds one of our own addresses, such as `mark` or `type`, tells.
    static ObjectBox* ofSize(lua_State* L, int index) {
        auto* box = static_cast<ObjectBox*>(lua_touserdata(L, index));
        return box && lua_objlen(L, index) == sizeof(ObjectBox) ? box : nullptr;
    }

    /// The same, also through a table that `tolua.inherit` has made stand for an object.
    static ObjectBox* behind(lua_State* L, int index);

    Ref* ref() const { return type->isRef ? static_cast<Ref*>(object) : nullptr; }
    bool isAlive() const { return object != nullptr; }

    /// As `toAddress`.
    void* as(const ClassInfo& wanted) const {
        if (!isAlive()) return nullptr;
        if (type->isRef && wanted.isRef) return type->derivesFrom(wanted) ? object : nullptr;
        return asPlain(wanted);
    }

private:
    void* asPlain(const ClassInfo& wanted) const;
};

/// The field in which `tolua.inherit` keeps the object.
inline constexpr const char* kInheritedObjectField = ".c_instance";

void openObjectTables(lua_State* L);

/// The `__gc` of every object.
int collectObject(lua_State* L);

/// Cuts loose all but the objects that Lua has a share in, and hands over the references that scripts had taken.
std::vector<RefPtr<Ref>> cutAllLoose(lua_State* L);

}  // namespace engine::lua
