#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/scripting/binding/Declaration.h"
#include "engine/scripting/host/runtime/NumberText.h"

/// The part of a call that depends on C++ types. It is instantiated once for a signature, not for each function, and
/// kept to a few small templates, since every binding file pays for it in compile time.
namespace engine::lua {

/// The local variable into which a text argument is read. It borrows a string that an earlier call left behind, and
/// gives it back cleared, so that a text longer than the string's own small buffer costs no allocation once calls
/// of that length have been made. Each call in progress holds a string of its own, however deeply calls nest.
struct StringArgument : std::string {
    StringArgument();
    ~StringArgument();
    StringArgument(const StringArgument&) = delete;
    StringArgument& operator=(const StringArgument&) = delete;
};

template <>
struct Convert<StringArgument> : Convert<std::string> {};

/// What a `const char*` parameter points into during the call.
struct TextArgument : StringArgument {
    operator const char*() const { return c_str(); }
};

template <>
struct Convert<TextArgument> : Convert<std::string> {};

/// What a `std::string_view` parameter sees during the call: the bytes of the script's string where the interpreter
/// keeps them, which stay while the argument is on the stack. Only a number's text is written, into room of its own.
struct StringView {
    std::string_view text;
    std::array<char, kNumberTextSize> room;

    StringView() {}  // The room is written before it is read, and only for a number.
    operator std::string_view() const { return text; }
};

template <>
struct Convert<StringView> {
    static constexpr const char* kName = Convert<std::string>::kName;

    /// Reads what `Convert<std::string>` does. Inlined: a label's text is read this way every frame.
    static bool read(lua_State* L, int index, StringView& value) {
        switch (lua_type(L, index)) {
            case LUA_TNIL: value.text = {}; return true;
            case LUA_TSTRING: {
                std::size_t length = 0;
                const char* characters = lua_tolstring(L, index, &length);
                value.text = {characters, length};
                return true;
            }
            case LUA_TNUMBER: value.text = writeNumber(lua_tonumber(L, index), value.room); return true;
            default: return false;
        }
    }
};

/// The local variable into which an argument is read. A `std::string` taken by value is read into a string of its own:
/// the callee takes its buffer, so a borrowed one would never come back, and a value that the callee keeps would hold
/// the room of some far longer text.
template <class Parameter, class Bare = std::remove_cvref_t<Parameter>>
using Stored = std::conditional_t<
    std::is_same_v<Bare, const char*>, TextArgument,
    std::conditional_t<
        std::is_same_v<Bare, std::string_view>, StringView,
        std::conditional_t<std::is_same_v<Bare, std::string> && std::is_reference_v<Parameter>, StringArgument, Bare>>>;

template <class Parameter>
using Passed = std::conditional_t<std::is_lvalue_reference_v<Parameter>, Stored<Parameter>&, Stored<Parameter>&&>;

template <class T>
inline constexpr bool kIsObjectParameter = std::is_pointer_v<T>;

/// A parameter that the direct path reads: one whose reading runs no script and can only fail to fit.
template <class T>
inline constexpr bool kIsDirectParameter = std::is_arithmetic_v<T> || std::is_enum_v<T> ||
                                           std::is_base_of_v<StringArgument, T> || std::is_same_v<T, StringView>;
template <class T>
inline constexpr bool kIsObjectParameter<std::shared_ptr<T>> = true;

/// Calls a `Callable` that takes `Parameters`, after a `Self&` unless that is void.
template <class Self, class Callable, class Result, class... Parameters>
struct Invoker {
    static constexpr bool kHandWritten = (std::is_same_v<Parameters, Arguments&> || ...);
    static constexpr int kArity = kHandWritten ? Form::kHandWritten : static_cast<int>(sizeof...(Parameters));
    static constexpr bool kReadsDirectly =
        !kHandWritten && !std::is_void_v<Self> && (kIsDirectParameter<Stored<Parameters>> && ...);

    static consteval std::uint32_t objectParameters() {
        std::uint32_t bits = 0;
        [[maybe_unused]] int position = 0;
        ((bits |= std::uint32_t{kIsObjectParameter<Stored<Parameters>>} << position++), ...);
        return bits;
    }

    static int thunk(Arguments& args, const void* callable) {
        if constexpr (kHandWritten) {
            void* self = std::is_void_v<Self> ? nullptr : args.self();
            return finish(args.state(), self, *static_cast<const Callable*>(callable), args);
        } else {
            return readAndFinish(args, *static_cast<const Callable*>(callable), Stored<Parameters>{}...);
        }
    }

    /// `Form::DirectThunk`, where there is one.
    static constexpr Form::DirectThunk direct() {
        if constexpr (kReadsDirectly) {
            return &readDirectly;
        } else {
            return nullptr;
        }
    }

    /// `Form::Entry`, where there is one.
    static constexpr Form::Entry entry() {
        if constexpr (kReadsDirectly) {
            return &enterDirectly;
        } else {
            return nullptr;
        }
    }

    /// `Form::entryUse`, where there is an entry.
    static constexpr EntryUse* entryUse() {
        if constexpr (kReadsDirectly) {
            return &_entryUse;
        } else {
            return nullptr;
        }
    }

    /// Pushes the defaults of the last parameters, converted to their types.
    template <class Value, class... Later>
    static void pushDefaults(lua_State* L, const Value& value, const Later&... later) {
        static_assert(sizeof...(Later) < sizeof...(Parameters), "More defaults than parameters");
        constexpr std::size_t kPosition = sizeof...(Parameters) - sizeof...(Later) - 1;
        using Parameter = std::remove_cvref_t<std::tuple_element_t<kPosition, std::tuple<Parameters...>>>;
        if constexpr (std::is_null_pointer_v<Value>) {
            lua_pushnil(L);
        } else {
            push(L, static_cast<Parameter>(value));
        }
        if constexpr (sizeof...(Later) > 0) pushDefaults(L, later...);
    }

private:
    static inline EntryUse _entryUse;

    static int readAndFinish(Arguments& args, const Callable& callable, Stored<Parameters>&&... values) {
        if (!args.readAll(values...)) return Form::kMismatch;
        // Reading can run scripts, so self is checked after it.
        void* self = std::is_void_v<Self> ? nullptr : args.self();
        return finish(args.state(), self, callable, static_cast<Passed<Parameters>>(values)...);
    }

    [[gnu::always_inline]] static int readDirectly(lua_State* L, void* self, const void* callable) {
        return readDirectlyAt(L, self, *static_cast<const Callable*>(callable),
                              std::index_sequence_for<Parameters...>{});
    }

    static int enterDirectly(lua_State* L) {
        const Declaration* only = _entryUse.only;
        const Declaration& declaration = only ? *only : Declaration::running(L);
        const ObjectBox* box = nullptr;
        void* self = nullptr;
        if (lua_gettop(L) == kArity + 1 && mainState() && (self = declaration.directSelf(L, box))) {
            try {
                int results = Form::kMismatch;
                if (!declaration.holdsSelf(*box)) {
                    results = readDirectly(L, self, declaration.entryCallable());
                } else {
                    const RefPtr<Ref> held = box->ref();
                    results = readDirectly(L, self, declaration.entryCallable());
                }
                if (results != Form::kMismatch) return results;
            } catch (const std::exception& error) {
                Declaration::raise(L, error);
            }
        }
        return Declaration::dispatch(L);
    }

    template <std::size_t... Positions>
    static int readDirectlyAt(lua_State* L, void* self, const Callable& callable, std::index_sequence<Positions...>) {
        std::tuple<Stored<Parameters>...> values;
        if (!(Convert<Stored<Parameters>>::read(L, static_cast<int>(Positions) + 2, std::get<Positions>(values)) &&
              ...)) {
            return Form::kMismatch;
        }
        return finish(L, self, callable, static_cast<Passed<Parameters>>(std::get<Positions>(values))...);
    }

    static int finish(lua_State* L, void* self, const Callable& callable, Passed<Parameters>... values) {
        if constexpr (std::is_void_v<Result>) {
            invoke(self, callable, static_cast<Passed<Parameters>>(values)...);
            return 0;
        } else if constexpr (std::is_same_v<Result, Results>) {
            return invoke(self, callable, static_cast<Passed<Parameters>>(values)...).count;
        } else {
            push(L, invoke(self, callable, static_cast<Passed<Parameters>>(values)...));
            return 1;
        }
    }

    static Result invoke([[maybe_unused]] void* self, const Callable& callable, Passed<Parameters>... values) {
        if constexpr (std::is_void_v<Self>) {
            return callable(static_cast<Passed<Parameters>>(values)...);
        } else if constexpr (std::is_member_function_pointer_v<Callable>) {
            return (fromAddress<Self>(self)->*callable)(static_cast<Passed<Parameters>>(values)...);
        } else {
            return callable(*fromAddress<Self>(self), static_cast<Passed<Parameters>>(values)...);
        }
    }
};

/// The class as which a method of `T` sees self. A Ref base serves all its subclasses with one instantiation.
template <class T, class Owner>
struct SelfOf {
    static_assert(std::is_base_of_v<Owner, T>, "A method is a member of the class, or takes it first, by reference");
    using Type = std::conditional_t<RefClass<Owner>, Owner, T>;
};

/// Picks the `Invoker` of a callable that is declared as a method of `T`, or as a function when `T` is void.
template <class T, class Callable, class Signature = Callable>
struct InvokerOf : InvokerOf<T, Callable, decltype(&Callable::operator())> {};

template <class Callable, class Result, class... Parameters, bool NoThrow>
struct InvokerOf<void, Callable, Result (*)(Parameters...) noexcept(NoThrow)> {
    using Type = Invoker<void, Callable, Result, Parameters...>;
};

template <class T, class Callable, class Result, class First, class... Parameters, bool NoThrow>
requires std::is_class_v<T>
struct InvokerOf<T, Callable, Result (*)(First, Parameters...) noexcept(NoThrow)> {
    using Type = Invoker<typename SelfOf<T, std::remove_cvref_t<First>>::Type, Callable, Result, Parameters...>;
};

template <class T, class Callable, class Result, class Owner, class... Parameters, bool NoThrow>
struct InvokerOf<T, Callable, Result (Owner::*)(Parameters...) noexcept(NoThrow)>
    : InvokerOf<T, Callable, Result (*)(Owner&, Parameters...)> {};

/// A const member function, or the call operator of a lambda.
template <class T, class Callable, class Result, class Owner, class... Parameters, bool NoThrow>
struct InvokerOf<T, Callable, Result (Owner::*)(Parameters...) const noexcept(NoThrow)>
    : InvokerOf<
          T, Callable,
          std::conditional_t<std::is_class_v<Callable>, Result (*)(Parameters...), Result (*)(Owner&, Parameters...)>> {
};

/// A function with the options of its own form; see `form`.
template <class Callable, class... FormOptions>
struct FormOf : FormOptions... {
    Callable callable;
};

template <class Invoker, class Spread>
void applyOption(Declaration& declaration, const Defaults<Spread>& defaults) {
    defaults.spread([&](const auto&... values) {
        Invoker::pushDefaults(declaration.state(), values...);
        declaration.takeDefaults(sizeof...(values));
    });
}

template <class Invoker, class PlainOption>
void applyOption(Declaration& declaration, const PlainOption& option) {
    declaration.apply(option);
}

template <class T, class Callable, class... Options>
Declaration& addForm(Declaration& declaration, const Callable& callable, const Options&... options) {
    if constexpr (std::is_class_v<Callable> && requires { +callable; }) {
        return addForm<T>(declaration, +callable, options...);  // As a pointer, a lambda shares its signature's code.
    } else {
        static_assert(std::is_trivially_copyable_v<Callable> && sizeof(Callable) <= Form::kCallableSize,
                      "A bound lambda captures only a few pointers or numbers, by value");
        using Chosen = typename InvokerOf<T, Callable>::Type;
        declaration.addForm(&Chosen::thunk, Chosen::direct(), Chosen::entry(), Chosen::entryUse(), Chosen::kArity,
                            Chosen::objectParameters(), &callable, sizeof callable);
        (applyOption<Chosen>(declaration, options), ...);
        return declaration;
    }
}

template <class T, class Callable, class... FormOptions, class... Options>
Declaration& addForm(Declaration& declaration, const FormOf<Callable, FormOptions...>& form,
                     const Options&... options) {
    return addForm<T>(declaration, form.callable, static_cast<const FormOptions&>(form)..., options...);
}

/// An option among the forms of an overloaded function.
template <class T>
Declaration& addForm(Declaration& declaration, const Option& option) {
    declaration.apply(option);
    return declaration;
}

/// Gives one form of an overloaded Lua function options of its own: `formOf(&Sprite::createWith, defaults(false))`.
template <class Callable, class... FormOptions>
FormOf<Callable, FormOptions...> formOf(Callable callable, FormOptions... options) {
    return {options..., callable};
}

template <class... Parameters>
struct FormPicker {
    template <class Result, class Owner, class... FormOptions>
    auto operator()(Result (Owner::*method)(Parameters...), FormOptions... options) const {
        return formOf(method, options...);
    }

    template <class Result, class Owner, class... FormOptions>
    auto operator()(Result (Owner::*method)(Parameters...) const, FormOptions... options) const {
        return formOf(method, options...);
    }

    template <class Result, class... FormOptions>
    auto operator()(Result (*function)(Parameters...), FormOptions... options) const {
        return formOf(function, options...);
    }
};

/// As `formOf`, and picks from an overloaded C++ function the one with exactly these parameters:
/// `form<const Vec2&>(&Node::setPosition)`, `form<>(&Node::visit)`, `form<Texture2D*>(&Sprite::setTexture,
/// nullable(1))`.
template <class... Parameters>
inline constexpr FormPicker<Parameters...> form;

}  // namespace engine::lua
