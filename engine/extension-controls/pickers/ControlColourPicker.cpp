/*
 * Keeps one colour as hue, saturation and brightness and lets two child pickers edit it. A touch
 * on either picker sends VALUE_CHANGED to a handler here, which copies the picker's values into
 * the shared colour, sets the node's RGB colour and sends VALUE_CHANGED on from this control. A
 * colour set by the caller goes the other way, into both pickers, and sends nothing.
 */
#include "engine/extension-controls/pickers/ControlColourPicker.h"

#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/scene/sprites/SpriteBatchNode.h"

namespace engine::extension {

ControlColourPicker* ControlColourPicker::create() {
    return makeInitialized<ControlColourPicker>();
}

bool ControlColourPicker::init() {
    if (!Control::init()) return false;
    // The frames must be in the cache before the panel and the pickers look them up by name.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("extensions/CCControlColourPickerSpriteSheet.plist");
    SpriteBatchNode* batch = SpriteBatchNode::create("extensions/CCControlColourPickerSpriteSheet.png");
    _panel = ControlUtils::addSpriteToTargetWithPosAndAnchor("menuColourPanelBackground.png", batch, Vec2::ZERO,
                                                             Vec2::ANCHOR_MIDDLE);
    if (!_panel) return false;

    // The panel is centred on the origin, so minus half its size is its lower left corner, from
    // which the pickers are offset.
    const Vec2 corner = -ControlUtils::middleOf(*_panel);
    _huePicker = ControlHuePicker::create(batch, corner + Vec2(8, 8));
    _squarePicker = ControlSaturationBrightnessPicker::create(batch, corner + Vec2(28, 28));
    if (!_huePicker || !_squarePicker) return false;
    _huePicker->addTargetForControlEvents(this, static_cast<Handler>(&ControlColourPicker::hueSliderValueChanged),
                                          EventType::VALUE_CHANGED);
    _squarePicker->addTargetForControlEvents(this, static_cast<Handler>(&ControlColourPicker::colourSliderValueChanged),
                                             EventType::VALUE_CHANGED);

    _hsv = {};
    updateHueAndControlPicker();
    setContentSize(_panel->getContentSize());
    for (Node* part : std::initializer_list<Node*>{batch, _huePicker, _squarePicker}) {
        addChild(part);
    }
    return true;
}

void ControlColourPicker::setColor(const Color3B& color) {
    Control::setColor(color);
    _hsv = ControlUtils::HSVfromRGB({color.r / 255.0f, color.g / 255.0f, color.b / 255.0f});
    updateHueAndControlPicker();
}

void ControlColourPicker::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_huePicker) _huePicker->setEnabled(enabled);
    if (_squarePicker) _squarePicker->setEnabled(enabled);
}

void ControlColourPicker::hueSliderValueChanged(Ref* sender, EventType) {
    const auto* picker = dynamic_cast<ControlHuePicker*>(sender);
    if (!picker) return;
    _hsv.h = picker->getHue();
    announceColor();
    updateControlPicker();
}

void ControlColourPicker::colourSliderValueChanged(Ref* sender, EventType) {
    const auto* picker = dynamic_cast<ControlSaturationBrightnessPicker*>(sender);
    if (!picker) return;
    _hsv.s = picker->getSaturation();
    _hsv.v = picker->getBrightness();
    // The square has already moved its own marker and the hue is unchanged, so neither picker
    // needs a refresh.
    announceColor();
}

void ControlColourPicker::announceColor() {
    // Calls the base method, because the override would derive the HSV anew from the RGB bytes:
    // dragging to brightness 0 would then replace the hue by -1 and the saturation by 0.
    Control::setColor(ControlUtils::RGBfromHSV(_hsv).toColor3B());
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlColourPicker::updateControlPicker() {
    // Setting the hue sends no event, so this does not lead back to hueSliderValueChanged.
    if (_huePicker) _huePicker->setHue(static_cast<float>(_hsv.h));
    if (_squarePicker) _squarePicker->updateWithHSV(_hsv);
}

void ControlColourPicker::updateHueAndControlPicker() {
    updateControlPicker();
    if (_squarePicker) _squarePicker->updateDraggerWithHSV(_hsv);
}

}  // namespace engine::extension
