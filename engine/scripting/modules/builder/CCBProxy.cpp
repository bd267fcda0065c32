#include "engine/scripting/modules/builder/CCBProxy.h"

#include "engine/editor-support/builder/CCBReader.h"
#include "engine/editor-support/builder/loaders/ControlLoaders.h"
#include "engine/editor-support/builder/loaders/NodeLoaderLibrary.h"
#include "engine/menus/MenuItemLabel.h"
#include "engine/menus/MenuItemToggle.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/scripting/modules/extension-controls/ControlHandlers.h"

namespace engine::lua {

namespace {

template <class T>
bool isA(Node* node) {
    return dynamic_cast<T*>(node) != nullptr;
}

// A class comes before its bases.
constexpr std::pair<bool (*)(Node*), const char*> kTypeNames[] = {
    {isA<Label>, "cc.Label"},
    {isA<Sprite>, "cc.Sprite"},
    {isA<extension::ControlButton>, "cc.ControlButton"},
    {isA<LayerGradient>, "cc.LayerGradient"},
    {isA<LayerColor>, "cc.LayerColor"},
    {isA<ui::Scale9Sprite>, "ccui.Scale9Sprite"},
    {isA<Menu>, "cc.Menu"},
    {isA<MenuItemAtlasFont>, "cc.MenuItemAtlasFont"},
    {isA<MenuItemFont>, "cc.MenuItemFont"},
    {isA<MenuItemLabel>, "cc.MenuItemLabel"},
    {isA<MenuItemImage>, "cc.MenuItemImage"},
    {isA<MenuItemToggle>, "cc.MenuItemToggle"},
    {isA<MenuItemSprite>, "cc.MenuItemSprite"},
    {isA<MenuItem>, "cc.MenuItem"},
    {isA<Layer>, "cc.Layer"},
    {isA<ParticleSystemQuad>, "cc.ParticleSystemQuad"},
};

}  // namespace

builder::CCBReader* CCBProxy::createCCBReader() {
    return makeAutoreleased<builder::CCBReader>(builder::NodeLoaderLibrary::getInstance());
}

Node* CCBProxy::readCCBFromFile(const std::string& name, builder::CCBReader* reader, bool setOwner) {
    return reader ? reader->readNodeGraphFromFile(name, setOwner ? this : nullptr) : nullptr;
}

const char* CCBProxy::getNodeTypeName(Node* node) const {
    for (const auto& [matches, name] : kTypeNames) {
        if (matches(node)) return name;
    }
    return node ? "No Support" : nullptr;
}

void CCBProxy::setCallback(Node* node, const LuaHandler& handler, int controlEvents) {
    if (isA<MenuItem>(node)) {
        setObjectHandler(*node, HandlerType::MENU_CLICKED, handler);
    } else if (auto* control = dynamic_cast<extension::Control*>(node)) {
        setControlHandlers(*control, handler, controlEvents);
    }
}

}  // namespace engine::lua
