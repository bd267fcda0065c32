#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/foundation/Ref.h"

struct lua_State;

/// The C++ classes that scripts know. Each is a tolua++ class, whose table is also the metatable of its objects.
///
/// Looking a method up through a C `__index` costs several times what a table costs, so an object without a peer has a
/// metatable of its class whose `__index` is the class table itself, and each class table's own metatable leads to its
/// base through a table `__index` as well. The interpreter then walks the whole chain without a call, and sees every
/// method that scripts add to or replace in any class table at once. An object with a peer has a metatable whose
/// `__index` looks in the peer first. These metatables stand for the class table: they show it to `getmetatable`, as a
/// class table shows its base, and their operators, `__call` and `__tostring` run what the class table holds at the
/// time, so an object sees what a script writes there, whether by assignment or `rawset`, with a peer or without.
///
/// A table of each class's own and inherited methods would save a lookup for each base that a call passes, but Lua
/// replaces a key that a table already holds without a metamethod, so a base method that a script replaces would go
/// unseen in the copies; and class tables that hold no keys of their own, to see every write, would show scripts
/// nothing through `pairs`, `next` and `rawget`.
namespace engine::lua {

/// What the host knows of a C++ class. Every class has one; it is registered once a module has declared the class.
struct ClassInfo {
    const std::type_info* type;
    bool isRef;
    /// The object as this class, or null when it is none.
    void* (*fromRef)(Ref*);

    const char* name = nullptr;  ///< The Lua type name, such as "cc.Node".
    int table = 0;               ///< The registry reference of the class table.
    int fastTable = 0;           ///< That of the metatable of its objects while they have no peer; the
                                 ///< class table itself once a script has added a field to it that Lua
                                 ///< reads from a metatable itself, such as `__mode`.
    mutable int peerTable = 0;   ///< The same while they have one, once one has had one.
    const ClassInfo* base = nullptr;
    void* (*toBase)(void*) = nullptr;  ///< Used only for classes that are not Refs.

    bool isRegistered() const { return name != nullptr; }

    /// Follows the Lua bases, which may be fewer than the C++ ones.
    bool derivesFrom(const ClassInfo& other) const {
        const ClassInfo* ancestor = this;
        while (ancestor && ancestor != &other) {
            ancestor = ancestor->base;
        }
        return ancestor != nullptr;
    }
};

template <class T>
concept RefClass = std::is_base_of_v<Ref, T>;

template <class T>
void* castFromRef(Ref* object) {
    if constexpr (std::is_polymorphic_v<T>) {
        return dynamic_cast<T*>(object);
    } else {
        return nullptr;
    }
}

/// An "incomplete type" error here means that the binding's file lacks the header of a parameter or result class.
template <class T>
inline constinit ClassInfo classInfo{&typeid(T), RefClass<T>, &castFromRef<T>};

/// Enters a class as `shortName` in the module table on top of the stack. `info.base` is set and registered already.
void registerClass(lua_State* L, ClassInfo& info, const std::string& shortName, const std::string& typeName);

/// Makes the objects of a class and of all that derive from it look every key up through the class's own `__index`,
/// as the properties of a class need, also while they have no peer.
void lookUpThroughIndexFunction(lua_State* L, const ClassInfo& info);

/// Makes the class table itself the metatable of the objects of the class, and of the class tables that derive from
/// it, which then see the metamethods that scripts give it at once. Refit the objects after.
void showScriptMetamethods(lua_State* L, const ClassInfo& info);

/// Gives the object at `index` the metatable that fits it, as it has a peer or not.
void setObjectMetatable(lua_State* L, int index, const ClassInfo& type);

/// The registered class of a C++ type, of a Lua type name ("cc.Node") or of a short name ("Node"), or null. Of two
/// classes with one short name, the later has it.
const ClassInfo* findClass(const std::type_info& type);
const ClassInfo* findClassByTypeName(std::string_view typeName);
const ClassInfo* findClassByShortName(std::string_view shortName);

/// Opens tolua++ and puts checked functions in its table `tolua`.
void openClasses(lua_State* L);
void forgetClasses();

}  // namespace engine::lua
