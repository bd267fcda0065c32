#pragma once

#include <cstdint>

/// What a declaration says beside its name and its function. Positions count from 1 and leave out self.
namespace engine::lua {

/// How a call that does not fit is answered.
enum class Mismatch {
    Raise,      ///< With the count error or the "invalid arguments" error.
    Quiet,      ///< A wrong count raises; arguments that do not convert end the call without a result.
    Silent,     ///< Neither raises.
    TypeError,  ///< With "error in function '<name>'." and the position and type of the first bad argument.
};

/// An option of a whole declaration; the functions below make them.
struct Option {
    enum class Kind {
        ReportedName,
        ReportedCount,
        CountText,
        SelfText,
        WrapperName,
        Mismatch,
        NilIsNull,
        RunsNoScript
    };

    Kind kind;
    const char* text = nullptr;
    int number = 0;
};

/// The name that messages give the method, where it is not the Lua name.
inline Option reportedAs(const char* name) {
    return {Option::Kind::ReportedName, name};
}

/// The expected count in the count error. Without it, that is what the first form requires.
inline Option reportedCount(int count) {
    return {Option::Kind::ReportedCount, nullptr, count};
}

/// Another text for the count error; see Arguments.h.
inline Option countText(const char* text) {
    return {Option::Kind::CountText, text};
}

/// Another message than "invalid 'self' in function '<wrapper name>'".
inline Option selfText(const char* text) {
    return {Option::Kind::SelfText, text};
}

/// The whole name in the "invalid arguments" and "invalid 'self'" errors, where it does not follow the module's rule.
inline Option wrapperNamed(const char* name) {
    return {Option::Kind::WrapperName, name};
}

inline Option onMismatch(Mismatch answer) {
    return {Option::Kind::Mismatch, nullptr, static_cast<int>(answer)};
}

/// Says that the C++ function never runs a script, so that a call whose arguments cannot run one either takes no
/// reference on self. Only for functions that call no handler, send no event and release nothing, in any override.
inline Option runsNoScript() {
    return {Option::Kind::RunsNoScript};
}

inline Option quiet() {
    return onMismatch(Mismatch::Quiet);
}

inline Option silent() {
    return onMismatch(Mismatch::Silent);
}

inline Option typeErrors() {
    return onMismatch(Mismatch::TypeError);
}

/// Nil for any object parameter is null: the function is called with it, after "Invalid Native Object" is logged.
inline Option nilIsNull() {
    return {Option::Kind::NilIsNull};
}

// Options of one form: they follow the function in `method`, or go inside `form<...>(...)` or `formOf(...)`.

struct Nullable {
    std::uint32_t positions;  ///< Bit 0 is position 1.
};

/// The object parameters that take nil as null. Every other one refuses it.
template <class... Positions>
Nullable nullable(Positions... positions) {
    return {(... | (1u << (positions - 1)))};
}

template <class Spread>
struct Defaults {
    Spread spread;  ///< Calls its argument with the values.
};

/// The values of the last parameters when a call leaves them out. An object parameter whose default is `nullptr` takes
/// nil too.
template <class... Values>
auto defaults(Values... values) {
    const auto spread = [=](auto receiver) { receiver(values...); };
    return Defaults<decltype(spread)>{spread};
}

}  // namespace engine::lua
