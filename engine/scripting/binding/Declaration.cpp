/*
 * Turns the C++ callables declared under one script name into a Lua function and answers calls to
 * it. Setup comes first: forms are added, then nullable positions and defaults amend the latest
 * form, and pushFunction wraps the declaration in a closure. A method call whose argument count
 * has a direct form reads self and the arguments straight from the stack. Other dispatched calls,
 * and direct ones that misfit, go through Arguments, where the forms are tried in declaration
 * order. If none fits, the mismatch mode decides between returning nothing and raising an error.
 */
#include "engine/scripting/binding/Declaration.h"

#include <tolua++.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "engine/foundation/Log.h"
#include "engine/scripting/host/runtime/ObjectBox.h"

namespace engine::lua {
namespace {

/// Holds the Ref arguments of a call, since the engine may run scripts that remove them before it returns.
class HeldObjects {
public:
    // Starts at position 1, so self is not among the held objects; callInGeneral keeps that one in
    // a reference of its own.
    explicit HeldObjects(const Arguments& args) {
        for (int position = 1; position <= args.count(); ++position) {
            hold(ObjectBox::behind(args.state(), args.index(position)));
        }
    }

private:
    void hold(const ObjectBox* box) {
        // Arguments without a box, boxes without a Ref and boxes of dead objects are passed over,
        // so no reference is taken on an object that is already gone.
        if (!box || !box->ref() || !box->isAlive()) return;
        if (_count < _few.size()) {
            _few[_count++] = box->ref();
        } else {
            // The first three objects fit in the array; from the fourth on the vector has to
            // allocate.
            _more.emplace_back(box->ref());
        }
    }

    std::array<RefPtr<Ref>, 3> _few;
    std::size_t _count = 0;
    std::vector<RefPtr<Ref>> _more;
};

void logNullObject() {
    log("lua: ERROR: File %s: Line: %d, Function: %s", __FILE__, __LINE__, "luaval_to_object");
    log("Invalid Native Object");
}

/// The first position at which nil stands for an object that the form needs, or 0. Every nil is looked at, so that each
/// taken as null is reported.
int findRefusedNil(const Form& form, const Arguments& args, bool nilIsNull) {
    int refused = 0;
    // Each round clears the lowest set bit: 0b101 visits bits 0 and 2, which are positions 1 and
    // 3.
    for (std::uint32_t left = form.objectParameters; left != 0; left &= left - 1) {
        const int bit = std::countr_zero(left);
        if (args.type(bit + 1) != LUA_TNIL) continue;
        if (!nilIsNull && !(form.nullableParameters >> bit & 1)) {
            // The lowest refused position is kept, while the loop goes on for the sake of the log.
            refused = refused ? refused : bit + 1;
        } else {
            logNullObject();
        }
    }
    return refused;
}

/// What no box holds as its type.
constexpr ClassInfo kNoClass{nullptr, false, nullptr};

// Completes a short call up to the form's arity. With arity 4 and 2 required arguments, a call
// with 3 pushes entry 2 of the defaults table as position 4.
void pushMissingDefaults(const Form& form, const Arguments& args) {
    lua_State* L = args.state();
    luaL_checkstack(L, form.defaultCount + LUA_MINSTACK, "too many arguments");
    lua_rawgeti(L, LUA_REGISTRYINDEX, form.defaultValues);
    const int values = lua_gettop(L);
    for (int position = args.count() + 1; position <= form.arity; ++position) {
        lua_rawgeti(L, values, position - form.requiredCount());
    }
    // The table lay between the given arguments and the defaults; taking it out moves the defaults
    // down to the positions where the form reads them.
    lua_remove(L, values);
}

}  // namespace

Declaration::Declaration(lua_State* L, const Owner& owner, Kind kind, std::string reportedName, bool overloaded)
    : _state(L),
      _owner(owner),
      _type(owner.type),
      _knownSelfType(owner.type && owner.type->isRef ? owner.type : &kNoClass),
      _kind(kind),
      _overloaded(overloaded),
      _reportedName(std::move(reportedName)) {}

Declaration::~Declaration() {
    // The shared record forgets its sole user once nobody is left. When two users become one,
    // `only` stays null, as it was set when the second arrived.
    if (_entryUse && --_entryUse->users == 0) _entryUse->only = nullptr;
}

void Declaration::addForm(Form::Thunk thunk, Form::DirectThunk direct, Form::Entry entry, EntryUse* entryUse, int arity,
                          std::uint32_t objectParameters, const void* callable, std::size_t size) {
    _forms.push_back({thunk, direct, entry, entryUse, arity, objectParameters});
    // The callable is copied as raw bytes and moves with its form when the vector grows, so it
    // must be trivially copyable and fit the form's room.
    std::memcpy(_forms.back().callable, callable, size);
    // A hand-written form does not tell its object parameters, so it counts as taking objects and
    // its arguments are held during the call.
    _takesObjects |= objectParameters != 0 || arity == Form::kHandWritten;
    lua_checkstack(_state, arity + LUA_MINSTACK);  // For the defaults that may follow.
    findDirectForms();
}

void Declaration::apply(const Option& option) {
    switch (option.kind) {
        case Option::Kind::ReportedName: _reportedName = option.text; break;
        case Option::Kind::ReportedCount: _reportedCount = option.number; break;
        case Option::Kind::CountText: _countText = option.text; break;
        case Option::Kind::SelfText: _selfText = option.text; break;
        case Option::Kind::WrapperName: _wrapperName = option.text; break;
        case Option::Kind::Mismatch: _mismatch = static_cast<Mismatch>(option.number); break;
        case Option::Kind::NilIsNull: _nilIsNull = true; break;
        case Option::Kind::RunsNoScript: _runsNoScript = true; break;
    }
    // The mismatch mode changes which counts a form takes, and with that which forms may be called
    // directly.
    findDirectForms();
}

// Amends the form added last, so a form must exist. Positions add up over repeated calls.
void Declaration::apply(Nullable nullable) {
    _forms.back().nullableParameters |= nullable.positions;
}

// Expects the `count` default values on top of the stack, the last one uppermost, and pops them
// all into a table kept in the registry.
void Declaration::takeDefaults(int count) {
    Form& form = _forms.back();
    form.defaultCount = count;
    lua_createtable(_state, count, 0);
    lua_insert(_state, -count - 1);
    for (int i = count; i > 0; --i) {
        // A default of nil also lets a script pass nil there explicitly, which findRefusedNil
        // would otherwise refuse for an object.
        if (lua_isnil(_state, -1)) apply(nullable(form.requiredCount() + i));
        // The table lies below the values still left: with two defaults it is at -3 for entry 2,
        // then at -2 for entry 1.
        lua_rawseti(_state, -i - 1, i);
    }
    form.defaultValues = luaL_ref(_state, LUA_REGISTRYINDEX);
    findDirectForms();
}

void Declaration::findDirectForms() {
    _directForms.fill(nullptr);
    _entryForm = nullptr;
    if (_kind != Kind::Method) return;
    // Pointers into `_forms` stay valid: every change to it finds them again.
    const auto firstTaking = [&](int count) -> const Form* {
        const auto first =
            std::find_if(_forms.begin(), _forms.end(), [&](const Form& form) { return takesCount(form, count); });
        // A later form is not considered when the first one taking the count has no direct thunk
        // or needs defaults, since that would change the overload order. If a form with one
        // optional argument precedes one with none, a call without arguments takes the general
        // way.
        return first != _forms.end() && first->direct && first->arity == count ? &*first : nullptr;
    };
    for (int count = 0; count < kDirectCounts; ++count) {
        _directForms[count] = firstTaking(count);
    }
    for (const Form& form : _forms) {
        // A form's own entry is used only if a call with its full arity would choose that form
        // anyway.
        if (form.entry && firstTaking(form.arity) == &form) {
            _entryForm = &form;
            break;
        }
    }
}

void Declaration::pushFunction() {
    if (_entryForm && !_entryUse) {
        _entryUse = _entryForm->entryUse;
        // Counted once per declaration, however often it is pushed. `only` names the declaration
        // while it is the first user, and becomes null when a second one shares the entry.
        _entryUse->only = ++_entryUse->users == 1 ? this : nullptr;
    }
    // The closure keeps a bare pointer, so the declaration must stay at its address for as long as
    // scripts can call the function.
    lua_pushlightuserdata(_state, this);
    lua_pushcclosure(_state, _entryForm ? _entryForm->entry : dispatch, 1);
}

// Calls

/// The steps of a call are compiled as one.
[[gnu::flatten]] int Declaration::dispatch(lua_State* L) {
    // Only a script's own finaliser can still run while the state closes, and the engine no longer reports deaths then.
    if (!mainState()) return 0;
    // A standard exception becomes a Lua error here instead of travelling on through the
    // interpreter's frames.
    try {
        return running(L).call(L);
    } catch (const std::exception& error) {
        raise(L, error);
    }
}

void Declaration::raise(lua_State* L, const std::exception& error) {
    luaL_error(L, "%s", error.what());
    std::abort();  // Not reached: the error unwinds to the script.
}

int Declaration::call(lua_State* L) const {
    // Slot 1 is self, hence one less. A method called with nothing at all gives -1, which the next
    // line keeps away from the array.
    const int count = lua_gettop(L) - 1;
    if (count >= 0 && count < kDirectCounts && _directForms[count]) return callDirectly(L, *_directForms[count]);
    return callInGeneral(L);
}

void* Declaration::findSelf(const ObjectBox& box) const {
    // The mark comes first: a box without it is not asked for its type or its object.
    if (box.mark != &ObjectBox::kMark) return nullptr;
    void* self = box.as(*_type);
    // A Ref is self as it is when its class derives from a Ref class in Lua, which it does for good.
    if (self && box.type->isRef && _type->isRef) _knownSelfType = box.type;
    return self;
}

/// Self from its userdata alone, and the arguments straight from the stack.
int Declaration::callDirectly(lua_State* L, const Form& form) const {
    const ObjectBox* box = nullptr;
    void* self = directSelf(L, box);
    // The general way looks for self once more by other means, and raises the error if there is
    // none.
    if (!self) return callInGeneral(L);
    int results = Form::kMismatch;
    if (!holdsSelf(*box)) {
        results = form.direct(L, self, form.callable);
    } else {
        // The extra reference keeps self alive until the form returns, even if a script it runs
        // drops the last other one.
        const RefPtr<Ref> held = box->ref();
        results = form.direct(L, self, form.callable);
    }
    // After a misfit the whole call starts again, so a direct thunk may answer kMismatch only
    // before it has called the C++ function.
    return results != Form::kMismatch ? results : callInGeneral(L);
}

int Declaration::callInGeneral(lua_State* L) const {
    // For a free function position 1 is stack slot 1; for the other kinds slot 1 holds self or the
    // class, and position 1 is slot 2.
    Arguments args(L, *this, _kind == Kind::Free ? 0 : 1);
    bindSelf(args);
    // A living self, since bindSelf has raised for any other. Most functions take no objects, and pay for no more.
    const RefPtr<Ref> self = args._selfBox ? args._selfBox->ref() : nullptr;
    if (!_takesObjects) return callForms(args);
    const HeldObjects held(args);
    return callForms(args);
}

int Declaration::callForms(Arguments& args) const {
    bool countFitted = false;
    for (const Form& form : _forms) {
        if (!takesCount(form, args.count())) continue;
        countFitted = true;
        if (const int results = tryForm(form, args); results != Form::kMismatch) return results;
    }
    return answerMismatch(args, countFitted);
}

void Declaration::bindSelf(Arguments& args) const {
    lua_State* L = args.state();
    if (_kind == Kind::Method) {
        args._selfBox = ObjectBox::at(L, 1);
        if (!args._selfBox) args._selfBox = ObjectBox::behind(L, 1);
        if (args._selfBox) args._self = args._selfBox->as(*_owner.type);
        if (!args._self) failSelf(args);
    } else if (_mismatch == Mismatch::TypeError && _owner.type) {
        // A static function or constructor has its class table checked in this mode alone; in the
        // others slot 1 is not looked at.
        tolua_Error error;
        if (!tolua_isusertable(L, 1, _owner.type->name, 0, &error)) args.failArgument(0, _owner.type->name);
    }
}

bool Declaration::takesCount(const Form& form, int count) const {
    // A type error names the first missing argument, so a short call is read as far as it goes.
    const int fewest = _mismatch == Mismatch::TypeError ? 0 : form.requiredCount();
    // With arity 3 and two defaults, 1 to 3 arguments fit, or 0 to 3 when type errors are
    // reported. A hand-written form takes any count.
    return (count >= fewest && count <= form.arity) || form.arity == Form::kHandWritten;
}

int Declaration::tryForm(const Form& form, Arguments& args) const {
    // A function of one form still reads the other arguments, as it does after any misfit.
    const int refused = findRefusedNil(form, args, _nilIsNull);
    // Recorded before reading, so that answerMismatch can name this argument if no form fits.
    args._failedPosition = refused;
    args._expectedType = refused ? "object" : nullptr;
    if (refused && _overloaded) return Form::kMismatch;
    if (args.count() < form.arity && args.count() >= form.requiredCount()) pushMissingDefaults(form, args);
    args._position = 0;
    args._readsEvery = !_overloaded;
    const int results = form.thunk(args, form.callable);
    // Drops the defaults and whatever else was pushed, so the next form finds just the arguments
    // of the script.
    if (results == Form::kMismatch) lua_settop(args.state(), args.index(args.count()));
    return results;
}

int Declaration::answerMismatch(const Arguments& args, bool countFitted) const {
    if (_mismatch == Mismatch::Silent || (_mismatch == Mismatch::Quiet && countFitted)) return 0;
    // Too many arguments are reported as a misfit of the first surplus one: argument 3 when the
    // last form has arity 2.
    if (_mismatch == Mismatch::TypeError && !countFitted) args.failArgument(_forms.back().arity + 1, "[no object]");
    if (_mismatch == Mismatch::TypeError || (countFitted && !_overloaded)) {
        args.failArgument(args._failedPosition, args._expectedType);
    }
    // Overloads whose count fitted but whose types did not end here as well, with a count error.
    args.failCount(_reportedCount.value_or(_forms.front().requiredCount()));
}

// Messages

void Declaration::failSelf(const Arguments& args) const {
    const bool isDead = args._selfBox && !args._selfBox->isAlive();
    // A dead object and nil get the plain text below, since a type error would not describe them.
    if (_mismatch == Mismatch::TypeError && !isDead && !args.isNil(0)) args.failArgument(0, _owner.type->name);
    args.fail(_selfText.empty() ? "invalid 'self' in function '" + wrapperName() + "'" : _selfText);
}

const char* Declaration::countText() const {
    if (!_countText.empty()) return _countText.c_str();
    if (_forms.front().arity == Form::kHandWritten) return kPlainCountText;
    if (_kind == Kind::Method || _kind == Kind::Constructor) return kMethodCountText;
    return _overloaded ? kOverloadedStaticCountText : kStaticCountText;
}

std::string Declaration::methodString() const {
    if (_owner.name.empty()) return _reportedName;
    return _owner.name + (_kind == Kind::Free ? "." : ":") + _reportedName;
}

std::string Declaration::wrapperName() const {
    if (!_wrapperName.empty()) return _wrapperName;
    if (_mismatch == Mismatch::TypeError) return _kind == Kind::Constructor ? "new" : _reportedName;
    return _owner.wrapperPrefix + "_" + (_kind == Kind::Constructor ? "constructor" : _reportedName);
}

void Arguments::failSelf() const {
    _declaration.failSelf(*this);
}

void Arguments::failCount(int expected, const char* text) const {
    if (!text) text = _declaration.countText();
    // The text decides what is passed: with a `%s` the method's name goes before the two numbers,
    // otherwise the numbers stand alone.
    if (std::strstr(text, "%s")) {
        fail(lua_pushfstring(_state, text, _declaration.methodString().c_str(), _count, expected));
    }
    fail(lua_pushfstring(_state, text, _count, expected));
}

void Arguments::failInvalid() const {
    fail("invalid arguments in function '" + _declaration.wrapperName() + "'");
}

void Arguments::failArgument(int position, const char* expectedType) const {
    // Removes pushed defaults first, so that a position beyond the given arguments is reported as
    // missing and not by its default's type.
    if (_declaration._mismatch == Mismatch::TypeError) lua_settop(_state, index(_count));
    failType(index(position), expectedType);
}

void Arguments::failPushed(const char* expectedType) const {
    failType(-1, expectedType);
}

void Arguments::failType(int stackIndex, const char* expectedType) const {
    if (_declaration._mismatch == Mismatch::TypeError) {
        tolua_Error error{stackIndex, 0, expectedType};
        // The leading `#f` makes tolua_error add the argument number and both the expected and the
        // actual type.
        tolua_error(_state, ("#ferror in function '" + _declaration.wrapperName() + "'.").c_str(), &error);
    }
    failInvalid();
}

void Arguments::fail(const std::string& message) const {
    // The message is passed as data, so a percent sign in it is not taken for a format.
    luaL_error(_state, "%s", message.c_str());
    std::abort();  // Not reached: the error unwinds to the script.
}

}  // namespace engine::lua
