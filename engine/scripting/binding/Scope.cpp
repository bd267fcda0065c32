/*
 * Creates the declarations of modules and classes and puts their Lua functions into the right
 * tables. Opening a scope gives it a registry reference to its table and a storage for its
 * declarations. Declaring applies the styles and remembers the field; `publish` then pushes the
 * function and stores it there. Only one field is remembered, so each declaration must be
 * published before the next is begun.
 */
#include "engine/scripting/binding/Scope.h"

#include <deque>
#include <sstream>
#include <stdexcept>

#include "engine/scripting/binding/Binding.h"
#include "engine/scripting/host/runtime/ObjectEvents.h"

namespace engine::lua {
namespace {

/// "Node" of "cc.Node".
std::string lastName(const std::string& dotted) {
    // Without a dot, `rfind` gives `npos`, which wraps to 0 when 1 is added, so the whole name is
    // returned.
    return dotted.substr(dotted.rfind('.') + 1);
}

}  // namespace

// Lua functions point to their declarations, and these refer to the owner. A deque never moves its
// elements when it grows at the end, and the owner, declared first, is destroyed last.
struct Scope::Storage {
    Declaration::Owner owner;
    std::deque<Declaration> declarations;
};

void Scope::open(int table, Declaration::Owner owner) {
    const auto storage = std::make_shared<Storage>();
    storage->owner = std::move(owner);
    keepWithState(storage);
    // Only a plain pointer is kept here; the share handed to `keepWithState` is what keeps the
    // storage alive.
    _storage = storage.get();
    _table = table;
}

Declaration& Scope::declare(Kind kind, const char* name) {
    return enter(kind, name, false, nullptr);
}

Declaration& Scope::declareOverloaded(Kind kind, const char* name) {
    return enter(kind, name, true, nullptr);
}

Declaration& Scope::declareGetter(const char* name) {
    // Properties are found after the methods, which only a function can do.
    if (const ClassInfo* type = _storage->owner.type) lookUpThroughIndexFunction(_state, *type);
    return enter(Kind::Method, name, false, kGettersField);
}

Declaration& Scope::declareSetter(const char* name) {
    return enter(Kind::Method, name, false, kSettersField);
}

Declaration& Scope::enter(Kind kind, const char* name, bool overloaded, const char* subtable) {
    const Declaration::Owner& owner = _storage->owner;
    // Messages name a constructor after its class: "Node" for `cc.Node`, whatever the Lua field is
    // called.
    std::string reportedName = kind == Kind::Constructor ? lastName(owner.name) : name;
    Declaration& declaration =
        _storage->declarations.emplace_back(_state, owner, kind, std::move(reportedName), overloaded);
    for (const Option& option : _familyStyle) {
        declaration.apply(option);
    }
    // Applied after the family's options, so that the scope's own come last.
    for (const Option& option : _style) {
        declaration.apply(option);
    }
    _fieldName = name;
    _subtable = subtable;
    return declaration;
}

void Scope::publish(Declaration& declaration) {
    declaration.pushFunction();
    popIntoField(_fieldName.c_str(), _subtable);
}

void Scope::popIntoField(const char* name, const char* subtable) {
    const int value = lua_gettop(_state);
    // A scope without a table drops the function, but the value is popped all the same.
    if (_table != LUA_NOREF) {
        lua_rawgeti(_state, LUA_REGISTRYINDEX, _table);
        if (subtable) pushSubtable(_state, -1, subtable);
        lua_pushvalue(_state, value);
        setRawField(_state, -2, name);
    }
    lua_settop(_state, value - 1);
}

Module::Module(lua_State* L, const std::string& path, const std::string& wrapperPrefix, TypeNames typeNames)
    : Scope(L), _typeNames(path.empty() ? TypeNames::Bare : typeNames) {
    const StackScope scope(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::istringstream names(path);
    // Each step leaves a deeper table on top, and `luaL_ref` takes the last. An empty path makes
    // no step, so the module is the table of globals.
    for (std::string name; std::getline(names, name, '.');) {
        pushSubtable(L, -1, name.c_str());
    }
    open(luaL_ref(L, LUA_REGISTRYINDEX), {nullptr, path, wrapperPrefix});
}

ClassScope::ClassScope(const Module& module, const char* name, ClassInfo& type, const ClassInfo* base,
                       void* (*toBase)(void*))
    : Scope(module.state()) {
    if (!type.isRegistered()) {
        const bool bare = module._typeNames == Module::TypeNames::Bare;
        const std::string typeName = bare ? name : module._storage->owner.name + "." + name;
        // Thrown before `type` is touched, so a failed declaration leaves it unregistered and
        // unchanged.
        if (base && !base->isRegistered()) throw std::logic_error("The base of " + typeName + " is not declared yet");
        type.base = base;
        type.toBase = toBase;
        const StackScope scope(_state);
        lua_rawgeti(_state, LUA_REGISTRYINDEX, module._table);
        registerClass(_state, type, name, typeName);
    }
    openClass(module, type);
}

ClassScope::ClassScope(const Module& module, const ClassInfo& type) : Scope(module.state()) {
    openClass(module, type);
}

void ClassScope::openClass(const Module& module, const ClassInfo& type) {
    _familyStyle = module._familyStyle;
    // An unregistered class still accepts declarations, but their functions reach no table.
    if (!type.isRegistered()) return open(LUA_NOREF, {});
    open(type.table, {&type, type.name, module._storage->owner.wrapperPrefix + "_" + lastName(type.name)});
}

}  // namespace engine::lua
