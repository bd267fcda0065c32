#pragma once

#include "engine/ui/Widget.h"

namespace studio {

/// A layout's root node implements this to supply the callbacks that its widgets name. An unknown name gives an empty
/// function.
class WidgetCallBackHandlerProtocol {
public:
    virtual ~WidgetCallBackHandlerProtocol() = default;

    virtual engine::ui::Widget::TouchCallback findTouchCallback(const std::string& /*name*/) { return {}; }
    virtual engine::ui::Widget::ClickCallback findClickCallback(const std::string& /*name*/) { return {}; }
    virtual engine::ui::Widget::EditorEventCallback findEventCallback(const std::string& /*name*/) { return {}; }
};

}  // namespace studio
