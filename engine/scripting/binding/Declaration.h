#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "engine/scripting/binding/Arguments.h"
#include "engine/scripting/binding/Options.h"

namespace engine::lua {

/// Which declaration the entry of a signature serves. An entry is instantiated for a signature, not for a function, so
/// several functions of a class may share it; while only one does, its calls find that one here rather than in their
/// closure.
struct EntryUse {
    const Declaration* only = nullptr;  ///< Null while none or several use the entry.
    int users = 0;
};

/// One signature of a declared function.
struct Form {
    /// Reads the arguments, calls and pushes the result. Answers the number of results, or `kMismatch`.
    using Thunk = int (*)(Arguments&, const void* callable);
    /// The same for a call that gives every parameter, read straight from the stack after self. Only forms whose
    /// parameters are numbers, enumerations, booleans or strings have one: reading those runs no script and cannot fail
    /// but by not fitting, so the general path can take over after a mismatch and give the same answer and error.
    using DirectThunk = int (*)(lua_State*, void* self, const void* callable);
    /// The Lua function of a method for which such a form is the one that a call with every parameter takes: it reads
    /// that call straight from the stack and sends every other call to `Declaration::dispatch`.
    using Entry = lua_CFunction;

    static constexpr int kMismatch = -1;
    static constexpr int kHandWritten = -1;
    static constexpr std::size_t kCallableSize = 32;

    Thunk thunk;
    DirectThunk direct;              ///< Or null.
    Entry entry;                     ///< Or null; there is one where there is a direct thunk.
    EntryUse* entryUse;              ///< The entry's, or null with it.
    int arity;                       ///< Or `kHandWritten`.
    std::uint32_t objectParameters;  ///< Bit 0 is position 1, here and below.
    std::uint32_t nullableParameters = 0;
    int defaultCount = 0;
    int defaultValues = LUA_NOREF;  ///< A registry reference to an array of them.
    alignas(void*) std::byte callable[kCallableSize] = {};

    int requiredCount() const { return arity - defaultCount; }
};

/// All that is known of one Lua function, and the part of a call that does not depend on its C++ types: the check of
/// self, the choice of a form and the errors. `Class` and `Module` make these; nobody else needs to.
class Declaration {
public:
    enum class Kind {
        Method,       ///< `object:name(...)`
        Static,       ///< `Class:name(...)`; the table is not read.
        Constructor,  ///< `Class:new(...)`
        Free,         ///< `module.name(...)`
    };

    /// What the messages call the class or module of a function.
    struct Owner {
        const ClassInfo* type = nullptr;
        std::string name;
        std::string wrapperPrefix;
    };

    Declaration(lua_State* L, const Owner& owner, Kind kind, std::string reportedName, bool overloaded);
    Declaration(const Declaration&) = delete;
    Declaration& operator=(const Declaration&) = delete;
    ~Declaration();

    lua_State* state() const { return _state; }

    void addForm(Form::Thunk thunk, Form::DirectThunk direct, Form::Entry entry, EntryUse* entryUse, int arity,
                 std::uint32_t objectParameters, const void* callable, std::size_t size);
    void apply(const Option& option);
    // These two are about the last form.
    void apply(Nullable nullable);
    /// Pops `count` values.
    void takeDefaults(int count);

    /// Pushes the Lua function, which points to this object. Its forms are all there.
    void pushFunction();

    /// Every call from a script starts here, or in the entry of a form, which hands to this all that it does not take.
    static int dispatch(lua_State* L);

    /// The declaration whose Lua function is running.
    static const Declaration& running(lua_State* L) {
        return *static_cast<const Declaration*>(lua_touserdata(L, lua_upvalueindex(1)));
    }

    // What the entry of a form reads.
    /// Self, when the object at index 1 is a living one of the class; else null, and the call takes the general path.
    /// Always inlined: in every entry, it is much of the work. A box of the class that the last call found is self
    /// after one comparison, since its type points to a class of ours, as its mark would; a dead one holds null.
    [[gnu::always_inline]] void* directSelf(lua_State* L, const ObjectBox*& box) const {
        box = ObjectBox::ofSize(L, 1);
        if (!box) return nullptr;
        if (box->type == _knownSelfType) return box->object;
        return findSelf(*box);
    }
    /// Whether a call on `box` must hold its object, since the function may run a script that lets it go.
    bool holdsSelf(const ObjectBox& box) const { return !_runsNoScript && box.type->isRef; }
    const void* entryCallable() const { return _entryForm->callable; }
    /// Raises an exception that left a bound function as a Lua error.
    [[noreturn]] static void raise(lua_State* L, const std::exception& error);

private:
    friend class Arguments;

    /// The most arguments for which a method call picks its form by count alone.
    static constexpr int kDirectCounts = 6;

    /// `directSelf` for a box of another class, or another library's userdata.
    void* findSelf(const ObjectBox& box) const;
    int call(lua_State* L) const;
    int callDirectly(lua_State* L, const Form& form) const;
    int callInGeneral(lua_State* L) const;
    void findDirectForms();
    int callForms(Arguments& args) const;
    void bindSelf(Arguments& args) const;
    bool takesCount(const Form& form, int count) const;
    int tryForm(const Form& form, Arguments& args) const;
    int answerMismatch(const Arguments& args, bool countFitted) const;

    [[noreturn]] void failSelf(const Arguments& args) const;
    const char* countText() const;
    std::string methodString() const;
    std::string wrapperName() const;

    lua_State* _state;
    const Owner& _owner;
    const ClassInfo* _type;  ///< The owner's, or null.
    /// A Ref class that is or derives from `_type`, and whose boxes hold self as it is; or a class that no box has.
    mutable const ClassInfo* _knownSelfType;
    Kind _kind;
    bool _overloaded;
    bool _takesObjects = false;
    bool _runsNoScript = false;
    bool _nilIsNull = false;
    Mismatch _mismatch = Mismatch::Raise;
    std::optional<int> _reportedCount;
    std::vector<Form> _forms;
    /// By argument count, the form that a method call tries first, where it reads its arguments directly.
    std::array<const Form*, kDirectCounts> _directForms{};
    /// The form whose entry is the Lua function, or null for `dispatch`.
    const Form* _entryForm = nullptr;
    /// That entry's use, which counts this declaration from the push of its function on.
    EntryUse* _entryUse = nullptr;
    std::string _reportedName;
    std::string _countText;
    std::string _selfText;
    std::string _wrapperName;
};

}  // namespace engine::lua
