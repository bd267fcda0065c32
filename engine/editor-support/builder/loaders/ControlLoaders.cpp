/*
 * Connects menus, menu items, buttons and scroll views to the properties of a document, callbacks
 * included. Handlers take the names they know and leave the others to the loader they build on.
 * Button properties that exist once per state share one path through setForState, which finds the
 * state from the end of the name. A menu item gets a callback that watches its target weakly,
 * whereas a control is handed target, handler and events to register by itself.
 */
#include "engine/editor-support/builder/loaders/ControlLoaders.h"

using namespace engine;
using extension::Control;
using extension::ControlButton;
using extension::ScrollView;

namespace builder {

namespace {

/// Applies a property such as "title|2" to the state that its suffix stands for, and answers whether it was one.
template <class Setter, class Argument>
bool setForState(const Property& property, const std::string& stem, Setter setter, const Argument& value) {
    static constexpr std::pair<const char*, Control::State> kStates[] = {
        {"|1", Control::State::NORMAL}, {"|2", Control::State::HIGHLIGHTED}, {"|3", Control::State::DISABLED}};
    // Compares whole names, one state at a time. For "title|2" the stem "title" first gives
    // "title|1", which fails, then "title|2", which selects HIGHLIGHTED. A name such as "title|4"
    // matches none and goes to the base handler.
    for (const auto& [suffix, state] : kStates) {
        if (auto* button = property.of<ControlButton>(stem + suffix)) {
            // std::invoke accepts member functions of the button as well as free functions that
            // take the button first, such as setBackgroundIfAny.
            std::invoke(setter, *button, value, state);
            return true;
        }
    }
    return false;
}

// Wraps the setter so that a null frame leaves the background alone while setForState still
// reports the property as handled.
void setBackgroundIfAny(ControlButton& button, SpriteFrame* frame, Control::State state) {
    if (frame) button.setBackgroundSpriteFrameForState(frame, state);
}

}  // namespace

Node* MenuLoader::createNode(Node* parent, CCBReader& reader) {
    Node* menu = LoaderOf::createNode(parent, reader);
    // Replaces whatever size a new menu starts with, before any property is applied to it.
    menu->setContentSize(Size::ZERO);
    return menu;
}

void MenuItemLoader::onHandleCallback(const Property& property, const std::optional<BlockData>& block) {
    auto* item = property.of<MenuItem>("block");
    if (!item) return NodeLoader::onHandleCallback(property, block);
    // Without a block there is nothing to wire; the item keeps its present callback and the
    // property counts as handled.
    if (!block) return;
    // The target usually holds the item.
    item->setCallback([watched = WeakRef(block->target), handler = block->handler](Ref* sender) {
        // The strong reference lasts for the call, so the target survives even if the handler
        // releases it elsewhere. Once the target is gone, activating the item does nothing.
        if (const RefPtr<Ref> target = watched.get()) (target.get()->*handler)(sender);
    });
}

void MenuItemLoader::onHandleBoolean(const Property& property, bool value) {
    if (!property.set("isEnabled", &MenuItem::setEnabled, value)) NodeLoader::onHandleBoolean(property, value);
}

void MenuItemImageLoader::onHandleSpriteFrame(const Property& property, SpriteFrame* frame) {
    static constexpr std::pair<const char*, void (MenuItemImage::*)(SpriteFrame*)> kFrames[] = {
        {"normalSpriteFrame", &MenuItemImage::setNormalSpriteFrame},
        {"selectedSpriteFrame", &MenuItemImage::setSelectedSpriteFrame},
        {"disabledSpriteFrame", &MenuItemImage::setDisabledSpriteFrame},
    };
    for (const auto& [name, setter] : kFrames) {
        if (property.name != name) continue;
        // A known name ends the search even without a frame, so the item keeps its present image
        // and the base handler is not asked.
        if (frame) property.set(name, setter, frame);
        return;
    }
    LoaderOf::onHandleSpriteFrame(property, frame);
}

void ControlLoader::onHandleBoolean(const Property& property, bool value) {
    if (property.set("enabled", &Control::setEnabled, value)) return;
    if (!property.set("selected", &Control::setSelected, value)) NodeLoader::onHandleBoolean(property, value);
}

void ControlLoader::onHandleControlCallback(const Property& property, const BlockControlData& block) {
    auto* control = property.of<Control>("ccControl");
    if (!control) return NodeLoader::onHandleControlCallback(property, block);
    // The block is not optional as it is for menu items, so there is no empty case to sort out
    // first.
    control->addTargetForControlEvents(block.target, block.handler, block.events);
}

void ControlButtonLoader::onHandleBoolean(const Property& property, bool value) {
    if (property.set("zoomOnTouchDown", &ControlButton::setZoomOnTouchDown, value)) return;
    // Leads on to ControlLoader, which handles "enabled" and "selected" for buttons.
    LoaderOf::onHandleBoolean(property, value);
}

void ControlButtonLoader::onHandleString(const Property& property, const std::string& text) {
    if (setForState(property, "title", &ControlButton::setTitleForState, text)) return;
    LoaderOf::onHandleString(property, text);
}

void ControlButtonLoader::onHandleFontName(const Property& property, const std::string& name) {
    // This stem is also the beginning of "titleTTFSize", but the two cannot be confused, since the
    // suffix has to follow the stem directly.
    if (setForState(property, "titleTTF", &ControlButton::setTitleTTFForState, name)) return;
    LoaderOf::onHandleFontName(property, name);
}

void ControlButtonLoader::onHandleScaledFloat(const Property& property, float value) {
    if (setForState(property, "titleTTFSize", &ControlButton::setTitleTTFSizeForState, value)) return;
    LoaderOf::onHandleScaledFloat(property, value);
}

void ControlButtonLoader::onHandlePoint(const Property& property, const Vec2& point) {
    if (property.set("labelAnchorPoint", &ControlButton::setLabelAnchorPoint, point)) return;
    LoaderOf::onHandlePoint(property, point);
}

void ControlButtonLoader::onHandleSize(const Property& property, const Size& size) {
    if (property.set("preferedSize", &ControlButton::setPreferredSize, size)) return;
    LoaderOf::onHandleSize(property, size);
}

void ControlButtonLoader::onHandleSpriteFrame(const Property& property, SpriteFrame* frame) {
    if (setForState(property, "backgroundSpriteFrame", setBackgroundIfAny, frame)) return;
    LoaderOf::onHandleSpriteFrame(property, frame);
}

void ControlButtonLoader::onHandleColor3(const Property& property, const Color3B& color) {
    if (setForState(property, "titleColor", &ControlButton::setTitleColorForState, color)) return;
    LoaderOf::onHandleColor3(property, color);
}

void ScrollViewLoader::onHandleSize(const Property& property, const Size& size) {
    // For a scroll view "contentSize" means the visible window and not the size of what scrolls
    // inside it. Taking the name here also keeps the base handler from treating it as an ordinary
    // node size.
    if (!property.set("contentSize", &ScrollView::setViewSize, size)) LoaderOf::onHandleSize(property, size);
}

void ScrollViewLoader::onHandleBoolean(const Property& property, bool value) {
    if (property.set("clipsToBounds", &ScrollView::setClippingToBounds, value)) return;
    if (!property.set("bounces", &ScrollView::setBounceable, value)) LoaderOf::onHandleBoolean(property, value);
}

void ScrollViewLoader::onHandleSubDocument(const Property& property, Node* root) {
    auto* view = property.of<ScrollView>("container");
    if (!view) return LoaderOf::onHandleSubDocument(property, root);
    // Without a root the view keeps its present container. The inset is updated in both cases, and
    // after the exchange, so that it is worked out with the new container in place.
    if (root) view->setContainer(root);
    view->updateInset();
}

void ScrollViewLoader::onHandleFloat(const Property& property, float value) {
    if (!property.set("scale", &Node::setScale, value)) LoaderOf::onHandleFloat(property, value);
}

void ScrollViewLoader::onHandleIntegerChoice(const Property& property, int choice) {
    // The stored number is cast unchecked, so it has to agree with the order of
    // ScrollView::Direction.
    if (property.set("direction", &ScrollView::setDirection, static_cast<ScrollView::Direction>(choice))) return;
    LoaderOf::onHandleIntegerChoice(property, choice);
}

}  // namespace builder
