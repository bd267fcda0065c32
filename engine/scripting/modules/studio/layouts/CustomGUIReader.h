#pragma once

#include <string>

#include "engine/foundation/Json.h"
#include "engine/scripting/binding/LuaHandler.h"
#include "engine/ui/Widget.h"

namespace studio {

/// Offers the layout readers a widget class that a script implements, for as long as this object lives or until a
/// newer reader takes the name.
class CustomGUIReader : public engine::Ref {
public:
    CustomGUIReader(std::string className, engine::lua::LuaHandler create, engine::lua::LuaHandler setProperties);
    ~CustomGUIReader() override;

    /// Null unless the script answers a widget.
    engine::Ref* createInstance() const;
    /// The script gets the options as compact JSON.
    void setCustomProps(const std::string& className, engine::ui::Widget* widget, engine::JsonValue options) const;

private:
    std::string _className;
    engine::lua::LuaHandler _create;
    engine::lua::LuaHandler _setProperties;
};

}  // namespace studio
