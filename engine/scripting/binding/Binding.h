#pragma once

/// The binding layer: the one header that a module includes. A line declares a Lua function; counting, conversion, the
/// check of self, the result and the error texts follow from the C++ signature.
///
///     void registerScene(lua_State* L) {
///         Module cc(L, "cc", "lua_engine");  // The table, and the prefix of the wrapper names in messages.
///         Class<Node, Ref>(cc, "Node")       // The Lua base is declared earlier. `Class<Director>` has none.
///             .constructor<>()               // cc.Node:new(); the parameter types go in the brackets.
///             .function("create", &Node::create)
///             .method("setRotation", &Node::setRotation)
///             .method("removeChild", &Node::removeChild, defaults(true))
///             .method("setUserObject", &Node::setUserObject, nullable(1))
///             .method("getId", &Node::getID, reportedAs("getID"))
///             .method("getWidth", [](Node& node) { return node.getContentSize().width; })
///             .overloads("setPosition", reportedCount(1),
///                        form<const Vec2&>(&Node::setPosition), form<float, float>(&Node::setPosition))
///             .functionOverloads("make", reportedCount(0), form<>(&Node::make), formOf(&Node::with, defaults(0)));
///         Class<Layer>::extend(cc).method(...);  // Adds to a class that another file has declared, or replaces.
///     }
///
/// Functions. A method is a member function, or a function or lambda whose first parameter is the object by reference.
/// Overloads are tried in order; `form` picks one C++ overload, and a plain lambda or function is a form too. Options.h
/// has the options, and `style` sets some for all that follows.
///
/// Values. Convert.h and EngineTypes.h list the types, and show how a module adds its own. Include the header of every
/// class that a signature names. Nil is false and "", numbers and numeric strings pass for each other, and a number is
/// never a boolean. An object parameter refuses nil unless it is `nullable`, and always a dead or foreign object. A
/// result whose class no module has declared is nil.
///
/// Callbacks. A `LuaHandler` parameter takes a Lua function and can be stored as the C++ callback (LuaHandler.h). A
/// `std::function` parameter is only counted. Many hand-written functions are then still a line:
///
///     .method("addEventListener", [](Slider& slider, LuaHandler handler) { slider.addEventListener(handler); },
///             countText("'addEventListener' function of Slider has wrong number of arguments: %d, was expecting
///             %d\n"))
///
/// Irregular functions take `Arguments&` as their only parameter after self, and read the call themselves
/// (Arguments.h). They return nothing, one value, or `Results`:
///
///     Results getPosition(Node& node, Arguments& args) {
///         if (args.count() > 2) args.failCount(0);
///         return args.results(node.getPositionX(), node.getPositionY());
///     }
///
/// Lifetimes. Self and the Ref arguments are held during a call. Lua holds no reference otherwise: a Ref that dies is
/// cut loose from its userdata. Any other object that scripts see calls `ScriptEngineManager::forgetObject(this)` in
/// its destructor, or travels as a `std::shared_ptr`, which the collector releases; `constructor` makes those so. An
/// exception that leaves a bound function becomes a Lua error.

#include <memory>
#include <string>

#include "engine/scripting/binding/EngineTypes.h"
#include "engine/scripting/binding/LuaHandler.h"
#include "engine/scripting/binding/Scope.h"
#include "engine/scripting/binding/Signature.h"

namespace engine::lua {

/// A table of classes and functions, made when it is missing, so several files can fill one.
class Module : public Scope {
public:
    /// Whether the Lua type of a class is "cc.Node" or just "Node".
    enum class TypeNames { Qualified, Bare };

    /// `path` is "cc", a nested "cc.utils", or "" for the globals. Messages call a method
    /// "<wrapperPrefix>_<Class>_<method>".
    Module(lua_State* L, const std::string& path, const std::string& wrapperPrefix,
           TypeNames typeNames = TypeNames::Qualified);

    /// Options for every function declared through this object from here on. Classes do not inherit them.
    Module& style(std::initializer_list<Option> options) {
        setStyle(options);
        return *this;
    }

    /// Options for every function declared through this object, and through every class declared or extended with it.
    Module& familyStyle(std::initializer_list<Option> options) {
        setFamilyStyle(options);
        return *this;
    }

    /// A function that is called with a dot: `gl.clear(mask)`.
    template <class Callable, class... Options>
    Module& function(const char* name, Callable callable, const Options&... options) {
        publish(addForm<void>(declare(Kind::Free, name), callable, options...));
        return *this;
    }

    template <class... FormsAndOptions>
    Module& functionOverloads(const char* name, FormsAndOptions... parts) {
        Declaration& declaration = declareOverloaded(Kind::Free, name);
        (addForm<void>(declaration, parts), ...);
        publish(declaration);
        return *this;
    }

    /// A function that is called with a colon, and ignores the table: `cc.utils:findChildren(node, name)`.
    template <class Callable, class... Options>
    Module& colonFunction(const char* name, Callable callable, const Options&... options) {
        publish(addForm<void>(declare(Kind::Static, name), callable, options...));
        return *this;
    }

    template <class Value>
    Module& constant(const char* name, const Value& value) {
        push(state(), value);
        popIntoField(name);
        return *this;
    }

private:
    friend class ClassScope;

    TypeNames _typeNames;
};

/// Declares the C++ class `T` to scripts, and takes its functions.
template <class T, class Base = void>
class Class : ClassScope {
public:
    /// Throws when `Base` has not been declared. Declaring a class again adds to it.
    Class(const Module& module, const char* name) : ClassScope(module, name, classInfo<T>, baseInfo(), &toBase) {}

    /// A class that has been declared already; nothing is added when it has not. Messages take this module's prefix.
    static Class extend(const Module& module) { return Class(module); }

    /// Options for every function declared from here on; an empty list ends them.
    Class& style(std::initializer_list<Option> options) {
        setStyle(options);
        return *this;
    }

    /// `object:name(...)`
    template <class Callable, class... Options>
    Class& method(const char* name, Callable callable, const Options&... options) {
        publish(addForm<T>(declare(Kind::Method, name), callable, options...));
        return *this;
    }

    /// A method with several forms. A call that none fits raises the count error, even when a count did fit.
    template <class... FormsAndOptions>
    Class& overloads(const char* name, FormsAndOptions... parts) {
        Declaration& declaration = declareOverloaded(Kind::Method, name);
        (addForm<T>(declaration, parts), ...);
        publish(declaration);
        return *this;
    }

    /// `Class:name(...)`. The one named ".call" runs for `Class(...)`.
    template <class Callable, class... Options>
    Class& function(const char* name, Callable callable, const Options&... options) {
        publish(addForm<void>(declare(Kind::Static, name), callable, options...));
        return *this;
    }

    template <class... FormsAndOptions>
    Class& functionOverloads(const char* name, FormsAndOptions... parts) {
        Declaration& declaration = declareOverloaded(Kind::Static, name);
        (addForm<void>(declaration, parts), ...);
        publish(declaration);
        return *this;
    }

    /// What `new` does: it runs a constructor and no initialiser. A Ref is autoreleased; any other object is Lua's.
    template <class... Parameters>
    static auto construct(Parameters... values) {
        if constexpr (RefClass<T>) {
            return makeAutoreleased<T>(static_cast<Parameters&&>(values)...);
        } else {
            return std::make_shared<T>(static_cast<Parameters&&>(values)...);
        }
    }

    /// `Class:new(...)`
    template <class... Parameters, class... Options>
    Class& constructor(const Options&... options) {
        constexpr auto kConstruct = &construct<Parameters...>;
        publish(addForm<void>(declare(Kind::Constructor, "new"), kConstruct, options...));
        return *this;
    }

    /// A `new` with several forms, each a function that answers the object.
    template <class... FormsAndOptions>
    Class& constructorOverloads(FormsAndOptions... parts) {
        Declaration& declaration = declareOverloaded(Kind::Constructor, "new");
        (addForm<void>(declaration, parts), ...);
        publish(declaration);
        return *this;
    }

    /// `object.name`, from a method without parameters.
    template <class Getter>
    Class& property(const char* name, Getter getter) {
        publish(addForm<T>(declareGetter(name), getter));
        return *this;
    }

    /// Also `object.name = value`, from a method with one.
    template <class Getter, class Setter, class... SetterOptions>
    Class& property(const char* name, Getter getter, Setter setter, const SetterOptions&... options) {
        publish(addForm<T>(declareSetter(name), setter, options...));
        return property(name, getter);
    }

    /// A field of the class table.
    template <class Value>
    Class& constant(const char* name, const Value& value) {
        push(state(), value);
        popIntoField(name);
        return *this;
    }

private:
    explicit Class(const Module& module) : ClassScope(module, classInfo<T>) {}

    static const ClassInfo* baseInfo() {
        if constexpr (std::is_void_v<Base>) {
            return nullptr;
        } else {
            static_assert(std::is_base_of_v<Base, T> && RefClass<Base> == RefClass<T>, "Not a base of this class");
            return &classInfo<Base>;
        }
    }

    static void* toBase(void* object) { return static_cast<Base*>(static_cast<T*>(object)); }
};

}  // namespace engine::lua
