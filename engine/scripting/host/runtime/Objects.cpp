/*
 * Ties each C++ object to one Lua userdata, whose ObjectBox holds the object's address and class.
 * Pushing looks for an existing box in one of two registry tables, raises its class if a more
 * derived one is now known, and otherwise makes and stores a new box. Reading goes the other way,
 * from a stack index through the box to an address seen as the wanted class. When an object dies,
 * its box is emptied and its entry erased, so a script that kept the userdata finds it dead.
 * openObjectTables has to run before the first push, because both table references start as
 * LUA_NOREF.
 */
#include "engine/scripting/host/runtime/Objects.h"

#include <utility>

#include "engine/scripting/host/runtime/LuaState.h"
#include "engine/scripting/host/runtime/ObjectBox.h"

namespace engine::lua {
namespace {

/// Keeps each userdata for as long as its object lives: a Ref's under its Lua id, any other under its address.
int valueRoot = LUA_NOREF;
/// The userdata that have a share in their object, by address. Its values are weak.
int sharedObjects = LUA_NOREF;

// Storing a new userdata takes four: the userdata itself, the table, the key and the copy that
// lua_rawset consumes.
constexpr int kSlotsForAPush = 4;

/// A Ref that is being destroyed keeps a userdata that shows it as gone.
void setClass(lua_State* L, ObjectBox& box, void* object, const ClassInfo& type) {
    // Both fields are set before `ref()` is asked, since it reads them.
    box.object = object;
    box.type = &type;
    if (Ref* ref = box.ref()) {
        if (ref->isBeingDestroyed()) {
            box.object = nullptr;
        } else {
            // The Ref keeps the address of this field inside the userdata; Lua does not move
            // userdata, so it holds until `detach` withdraws it.
            ref->setScriptPointer(&box.object);
        }
    }
    setObjectMetatable(L, -1, type);
}

/// Cuts a userdata loose from its object.
void detach(ObjectBox& box) {
    // The Ref is told first, because `ref()` answers null once `object` is cleared, and the Ref
    // would go on pointing into memory that Lua may free.
    if (Ref* ref = box.ref()) ref->setScriptPointer(nullptr);
    box.object = nullptr;
}

/// To tolua++, a userdata whose environment is the registry has no peer.
void dropPeer(lua_State* L) {
    // Expects the userdata on top of the stack and leaves it there.
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_setfenv(L, -2);
}

ObjectBox& pushNewBox(lua_State* L, void* object, const ClassInfo& type) {
    auto* box = new (lua_newuserdata(L, sizeof(ObjectBox))) ObjectBox{nullptr, nullptr, &ObjectBox::kMark, nullptr, 0};
    // Lua gives new userdata the environment of the running C function, which `isPeer` would take
    // for a peer.
    dropPeer(L);
    setClass(L, *box, object, type);
    return *box;
}

// Integers and light userdata never compare equal as keys, so Lua ids and addresses can share
// `valueRoot`.
void pushKey(lua_State* L, int luaId) {
    lua_pushinteger(L, luaId);
}

void pushKey(lua_State* L, const void* address) {
    lua_pushlightuserdata(L, const_cast<void*>(address));
}

/// Pushes the userdata that a table holds, or nothing when there is none.
template <class Key>
ObjectBox* pushEntry(lua_State* L, int table, Key key) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, table);
    pushKey(L, key);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    ObjectBox* box = ObjectBox::at(L, -1);
    if (!box) lua_pop(L, 1);
    return box;
}

/// Stores the top value, which stays there.
template <class Key>
void storeEntry(lua_State* L, int table, Key key) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, table);
    pushKey(L, key);
    // With the table and key pushed, the value lies at -3; once it is copied, the table does.
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

template <class Key>
void eraseEntry(lua_State* L, int table, Key key) {
    lua_pushnil(L);
    storeEntry(L, table, key);
    lua_pop(L, 1);
}

template <class Key>
void cutEntryLoose(lua_State* L, int table, Key key) {
    if (!lua_checkstack(L, kSlotsForAPush)) return;
    ObjectBox* box = pushEntry(L, table, key);
    if (!box) return;
    detach(*box);
    // The count goes with the object, so `reclaimReference` answers false for this userdata from
    // here on.
    box->scriptReferences = 0;
    // The peer goes before the metatable is chosen, as an object without a peer has a different
    // one. `detach` leaves `type` in place, so it can still be read here.
    dropPeer(L);
    setObjectMetatable(L, -1, *box->type);
    lua_pop(L, 1);
    eraseEntry(L, table, key);
}

// Prefers the real class, then the declared one, then null. An unregistered subclass pushed as a
// registered base is thus shown as that base. Comparing type addresses merely saves the lookup; a
// mismatch falls through to `findClass`.
const ClassInfo* classFor(const std::type_info& realType, const ClassInfo& declared) {
    if (declared.isRegistered() && declared.type == &realType) return &declared;
    if (const ClassInfo* real = findClass(realType)) return real;
    return declared.isRegistered() ? &declared : nullptr;
}

/// Pushes the userdata that a plain object has already. A member may share its address with the object around it, so
/// one of an unrelated class does not count.
ObjectBox* pushKnownPlain(lua_State* L, const void* address, const ClassInfo& type) {
    for (int table : {sharedObjects, valueRoot}) {
        ObjectBox* box = pushEntry(L, table, address);
        if (!box) continue;
        // A relation in either direction counts: `pushPlain` raises a box of a base class and
        // keeps one of a derived class.
        if (box->type->derivesFrom(type) || type.derivesFrom(*box->type)) return box;
        lua_pop(L, 1);
    }
    return nullptr;
}

}  // namespace

ObjectBox* ObjectBox::behind(lua_State* L, int index) {
    ObjectBox* box = at(L, index);
    if (box || !lua_istable(L, index)) return box;
    pushRawField(L, index, kInheritedObjectField);
    // Only one step is followed: a table whose field holds another such table yields null.
    box = at(L, -1);
    lua_pop(L, 1);
    return box;
}

void* ObjectBox::asPlain(const ClassInfo& wanted) const {
    if (type->isRef) return wanted.fromRef(ref());  // An interface beside the Ref.
    void* address = object;
    // Each step converts the address, since a base may lie at an offset: one 16 bytes into an
    // object at 0x1000 is answered as 0x1010. Running out of bases means the class is unrelated.
    for (const ClassInfo* step = type; step != &wanted; step = step->base) {
        if (!step->base) return nullptr;
        address = step->toBase(address);
    }
    return address;
}

void openObjectTables(lua_State* L) {
    pushSubtable(L, LUA_REGISTRYINDEX, "tolua_value_root");
    valueRoot = luaL_ref(L, LUA_REGISTRYINDEX);

    // Weak values let the collector take a userdata that has a share; a strong entry would keep
    // the userdata, and with it the object, for good.
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    sharedObjects = luaL_ref(L, LUA_REGISTRYINDEX);
}

void pushRef(lua_State* L, Ref* object, const ClassInfo& declared) {
    lua_checkstack(L, kSlotsForAPush);
    if (!object) return lua_pushnil(L);
    ObjectBox* box = object->getLuaId() != 0 ? pushEntry(L, valueRoot, object->getLuaId()) : nullptr;
    // A dead box is pushed as it is, and one that already has the real class needs no lookup.
    if (box && (!box->isAlive() || box->type->type == &typeid(*object))) return;

    const ClassInfo* type = classFor(typeid(*object), declared);
    if (box) {
        // A box is never lowered: one of a derived class stays so when the object is pushed as its
        // base.
        if (type && !box->type->derivesFrom(*type)) setClass(L, *box, object, *type);
    } else if (type) {
        object->markSeenByScript();
        pushNewBox(L, object, *type);
        storeEntry(L, valueRoot, object->getLuaId());
    } else {
        lua_pushnil(L);
    }
}

void pushRef(lua_State* L, Ref* object, std::string_view declaredTypeName) {
    const ClassInfo* declared = findClassByTypeName(declaredTypeName);
    pushRef(L, object, declared && declared->isRef && declared->fromRef(object) ? *declared : classInfo<Ref>);
}

void pushPlain(lua_State* L, const PlainObject& object, std::shared_ptr<void> owner) {
    lua_checkstack(L, kSlotsForAPush);
    const ClassInfo* type = classFor(object.type, object.declared);
    if (!type) return lua_pushnil(L);
    // `typed` fits the class chosen, while `key` is the address of the whole object, so pushes
    // through different bases find the same userdata.
    void* typed = type == &object.declared ? object.asDeclared : object.address;
    const void* key = object.address;

    ObjectBox* box = pushKnownPlain(L, key, *type);
    if (!box) {
        cutEntryLoose(L, valueRoot, key);
        box = &pushNewBox(L, typed, *type);
        storeEntry(L, valueRoot, key);
    } else if (!box->type->derivesFrom(*type)) {
        setClass(L, *box, typed, *type);
    }
    if (owner && !box->share) {
        // With a share, the userdata moves from the strong table to the weak one. The share keeps
        // the key, because `object` may hold a base's address instead.
        box->share = new ObjectBox::Share{std::move(owner), key};
        storeEntry(L, sharedObjects, key);
        eraseEntry(L, valueRoot, key);
    }
}

void* toAddress(lua_State* L, int index, const ClassInfo& wanted) {
    const ObjectBox* box = ObjectBox::behind(L, index);
    return box ? box->as(wanted) : nullptr;
}

std::shared_ptr<void> ownerOf(lua_State* L, int index) {
    const ObjectBox* box = ObjectBox::behind(L, index);
    return box && box->share ? box->share->owner : nullptr;
}

void pushCast(lua_State* L, int index, const ClassInfo* wanted) {
    const ObjectBox* box = ObjectBox::at(L, index);
    if (!box || !box->isAlive() || !wanted) return lua_pushnil(L);
    if (box->as(*wanted)) return lua_pushvalue(L, index);
    // The box's class does not say so, but the Ref itself belongs to `wanted`; pushing it again
    // raises the class of its userdata.
    if (box->ref() && wanted->isRef && wanted->fromRef(box->ref())) return pushRef(L, box->ref(), *wanted);
    lua_pushnil(L);
}

void cutLoose(const void* address) {
    lua_State* L = mainState();
    // Objects may outlive the Lua state; then there is nothing to detach.
    if (!L) return;
    cutEntryLoose(L, valueRoot, address);
    cutEntryLoose(L, sharedObjects, address);
}

void toluafix_remove_ccobject_by_refid(lua_State* L, int luaId) {
    cutEntryLoose(L, valueRoot, luaId);
}

void grantReference(lua_State* L, int index) {
    ObjectBox* box = ObjectBox::behind(L, index);
    // Only counts; the reference itself must already have been taken.
    if (box && box->ref()) ++box->scriptReferences;
}

bool reclaimReference(lua_State* L, int index) {
    ObjectBox* box = ObjectBox::behind(L, index);
    if (!box || box->scriptReferences == 0) return false;
    --box->scriptReferences;
    return true;
}

void refitObjects(lua_State* L, const ClassInfo& type) {
    const StackScope scope(L);
    for (int table : {valueRoot, sharedObjects}) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, table);
        if (!lua_istable(L, -1)) continue;
        for (lua_pushnil(L); lua_next(L, -2); lua_pop(L, 1)) {
            const ObjectBox* box = ObjectBox::at(L, -1);
            if (box && box->type == &type) setObjectMetatable(L, -1, type);
        }
    }
}

// Lua clears a weak entry before it finalizes the userdata, so finding this very box still listed
// means that a script made the call. Without a main state that check is skipped and the share is
// released.
int collectObject(lua_State* L) {
    ObjectBox* box = ObjectBox::at(L, 1);
    if (!box || !box->share) return 0;
    // Scripts can reach this function through the class table, so it also runs for objects that are in use.
    if (mainState() && pushEntry(L, sharedObjects, box->share->address) == box) return 0;

    // Taking the share out makes a second call return early. It is deleted on return, after the
    // count is read: a count of 1 means the object dies with it, while at 2 another owner keeps it
    // alive and its newer userdata stays attached.
    const std::unique_ptr<ObjectBox::Share> share(std::exchange(box->share, nullptr));
    box->object = nullptr;
    // Native code may have pushed the object again while this userdata waited for its collector.
    if (share->owner.use_count() == 1) cutEntryLoose(L, valueRoot, share->address);
    return 0;
}

std::vector<RefPtr<Ref>> cutAllLoose(lua_State* L) {
    const StackScope scope(L);
    std::vector<RefPtr<Ref>> references;
    lua_rawgeti(L, LUA_REGISTRYINDEX, valueRoot);
    for (lua_pushnil(L); lua_next(L, -2); lua_pop(L, 1)) {
        ObjectBox* box = ObjectBox::at(L, -1);
        if (!box) continue;
        // Two granted references become two entries in the vector. Holding them there keeps the
        // Ref alive while `detach` still has to reach it.
        for (; box->scriptReferences > 0 && box->isAlive(); --box->scriptReferences) {
            references.push_back(RefPtr<Ref>::adopt(box->ref()));
        }
        detach(*box);
    }
    return references;
}

}  // namespace engine::lua
