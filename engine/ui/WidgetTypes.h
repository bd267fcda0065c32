#pragma once

namespace engine::ui {

/// Tells the `ObjectFactory` the widget classes that editor files create by name. Calling it again does no harm.
void registerWidgetTypes();

}  // namespace engine::ui
