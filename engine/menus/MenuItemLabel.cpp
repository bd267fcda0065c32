/*
 * Gives a menu item a label as its face, with a zoom while pressed and a colour change while
 * disabled. Whatever changes the label or its text ends in fitLabel(), which keeps the touch area
 * equal to the label's size. The press handlers share the rest scale and one tagged zoom action,
 * so that a press can interrupt a release and the other way round. The font variant makes its own
 * label from defaults shared by the whole program.
 */
#include "engine/menus/MenuItemLabel.h"

#include "engine/actions/TransformActions.h"
#include "engine/text/Label.h"
#include "engine/text/LabelProtocol.h"

namespace engine {
namespace {

constexpr float kZoomSeconds = 0.1f;
constexpr float kPressedScale = 1.2f;
constexpr Color3B kDisabledGrey{126, 126, 126};

// Read once, when an item is initialized; later changes leave existing items as they are.
int defaultFontSize = 32;
std::string defaultFontName = "Marker Felt";

}  // namespace

MenuItemLabel* MenuItemLabel::create(Node* label) {
    return makeInitialized<MenuItemLabel>(&MenuItemLabel::initWithLabelNode, label, nullptr);
}

bool MenuItemLabel::initWithLabelNode(Node* label, MenuCallback callback) {
    initWithCallback(std::move(callback));
    _restScale = 1;
    _enabledColor = Color3B::WHITE;
    _disabledColor = kDisabledGrey;
    setLabel(label);
    enableCascades();
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    // Swapping the label can run code that lets go of this item, and fitLabel() still needs it.
    const RefPtr<MenuItem> self(this);
    replaceFace(_label, label);
    fitLabel();
}

void MenuItemLabel::setString(const std::string& text) {
    auto* label = dynamic_cast<LabelProtocol*>(getLabel());
    if (!label) return;
    label->setString(text);
    fitLabel();
}

void MenuItemLabel::fitLabel() {
    // Without a label the item keeps its last size.
    if (const Node* label = getLabel()) setContentSize(label->getContentSize());
}

void MenuItemLabel::activate() {
    if (!_enabled) return;
    // Ends every action on the item, not just the zoom, and the next line puts it back to its rest
    // scale at once.
    stopAllActions();
    setScale(_restScale);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!_enabled) return;
    MenuItem::selected();
    // A press during the shrinking would otherwise take a passing scale such as 1.1 for the rest
    // scale, and the item would grow from press to press.
    if (!getActionByTag(kZoomActionTag)) _restScale = getScale();
    // A rest scale of 0.5 grows to 0.6.
    zoomTo(_restScale * kPressedScale);
}

void MenuItemLabel::unselected() {
    if (!_enabled) return;
    MenuItem::unselected();
    zoomTo(_restScale);
}

void MenuItemLabel::zoomTo(float scale) {
    stopActionByTag(kZoomActionTag);
    Action* zoom = ScaleTo::create(kZoomSeconds, scale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Disabling twice would otherwise save the disabled colour as the enabled one.
    if (enabled == _enabled) return;
    if (!enabled) _enabledColor = getColor();
    setColor(enabled ? _enabledColor : _disabledColor);
    MenuItem::setEnabled(enabled);
}

MenuItemFont* MenuItemFont::create(const std::string& text) {
    return makeInitialized<MenuItemFont>(&MenuItemFont::initWithText, text, nullptr);
}

int MenuItemFont::getFontSize() {
    return defaultFontSize;
}

void MenuItemFont::setFontSize(int size) {
    defaultFontSize = size;
}

const std::string& MenuItemFont::getFontName() {
    return defaultFontName;
}

void MenuItemFont::setFontName(const std::string& name) {
    defaultFontName = name;
}

bool MenuItemFont::initWithText(const std::string& text, MenuCallback callback) {
    _fontName = defaultFontName;
    _fontSize = defaultFontSize;
    return initWithLabelNode(Label::createWithSystemFont(text, _fontName, static_cast<float>(_fontSize)),
                             std::move(callback));
}

void MenuItemFont::setFontSizeObj(int size) {
    _fontSize = size;
    // setLabel() may have put in a node of another kind; then just the stored size changes.
    if (auto* label = dynamic_cast<Label*>(getLabel())) label->setSystemFontSize(static_cast<float>(size));
    fitLabel();
}

void MenuItemFont::setFontNameObj(const std::string& name) {
    _fontName = name;
    if (auto* label = dynamic_cast<Label*>(getLabel())) label->setSystemFontName(name);
    fitLabel();
}

}  // namespace engine
