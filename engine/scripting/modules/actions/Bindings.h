#pragma once

#include "engine/scripting/binding/Binding.h"

/// The parts of the actions module, a file for each.
namespace engine::lua {

void bindIntervalActions(const Module& cc);
void bindInstantActions(const Module& cc);
void bindEaseActions(const Module& cc);
void bindGridActions(const Module& cc);

/// Declares an action with the one `create` that most of them have.
template <class T, class Base>
Class<T, Base> bindAction(const Module& cc, const char* name) {
    return Class<T, Base>(cc, name).function("create", &T::create);
}

}  // namespace engine::lua
