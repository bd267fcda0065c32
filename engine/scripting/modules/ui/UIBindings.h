#pragma once

#include "engine/scripting/binding/Binding.h"

/// What the files of this module share.
namespace engine::lua {

using String = const std::string&;

/// `addEventListener`: the function is called with the widget and the event's number, and goes when it is replaced.
template <class T>
void setEventHandler(T& widget, LuaHandler handler) {
    widget.addEventListener(typename T::Callback(handler));
}

void bindWidget(const Module& ccui);
void bindLayouts(const Module& ccui);
void bindScrollingViews(const Module& ccui);
void bindControls(const Module& ccui);
void bindTexts(const Module& ccui);
void bindEditBox(const Module& ccui);
void bindScale9Sprite(const Module& ccui);
void bindVideoPlayer(const Module& ccexp);
void bindFocusEvents(const Module& cc);

}  // namespace engine::lua
