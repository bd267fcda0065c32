#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/scripting/binding/Declaration.h"

namespace engine::lua {

class Module;

/// A Lua table that takes declarations: what `Module` and `Class` share and need no template for.
class Scope {
public:
    lua_State* state() const { return _state; }

protected:
    using Kind = Declaration::Kind;

    explicit Scope(lua_State* L) : _state(L) {}

    /// `table` is a registry reference; with none, declarations go nowhere.
    void open(int table, Declaration::Owner owner);
    void setStyle(std::initializer_list<Option> options) { _style = options; }
    /// Options that every class declared through a module takes too, whatever its own style.
    void setFamilyStyle(std::initializer_list<Option> options) { _familyStyle = options; }

    // Each of these enters a function, which then still needs its forms, and `publish`.
    Declaration& declare(Kind kind, const char* name);
    Declaration& declareOverloaded(Kind kind, const char* name);
    Declaration& declareGetter(const char* name);
    Declaration& declareSetter(const char* name);
    /// Puts the Lua function of a declaration that has all its forms in the table, since its forms choose it.
    void publish(Declaration& declaration);

    void popIntoField(const char* name, const char* subtable = nullptr);

private:
    friend class ClassScope;

    /// What the functions of a scope point to; it lasts as long as the state.
    struct Storage;

    Declaration& enter(Kind kind, const char* name, bool overloaded, const char* subtable);

    lua_State* _state;
    int _table = LUA_NOREF;
    Storage* _storage = nullptr;
    // Where the function entered last goes.
    std::string _fieldName;
    const char* _subtable = nullptr;
    std::vector<Option> _familyStyle;
    std::vector<Option> _style;
};

class ClassScope : protected Scope {
protected:
    /// Registers the class, unless it is registered already.
    ClassScope(const Module& module, const char* name, ClassInfo& type, const ClassInfo* base, void* (*toBase)(void*));
    /// Opens a class only if it is registered.
    ClassScope(const Module& module, const ClassInfo& type);

private:
    void openClass(const Module& module, const ClassInfo& type);
};

}  // namespace engine::lua
