/*
 * Keeps five stacked images in step with the look the widget is in and with whether the box is
 * ticked. Textures go through `load`, which skips repeats, restores the tint and asks for a new
 * fit. The show methods pick one background and decide which cross may be seen with it. A finished
 * tap flips `_selected` first and then tells the listener.
 */
#include "engine/ui/controls/CheckBox.h"

#include <utility>

namespace engine::ui {

CheckBox* CheckBox::create(const std::string& backGround, const std::string& backGroundSelected,
                           const std::string& frontCross, const std::string& backGroundDisabled,
                           const std::string& frontCrossDisabled, TextureType type) {
    CheckBox* box = create();
    box->loadTextures(backGround, backGroundSelected, frontCross, backGroundDisabled, frontCrossDisabled, type);
    return box;
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    // `_selected` starts as true, so this counts as a change and hides the cross. Were it false
    // from the start, `setSelected` would see no change and leave the cross visible.
    setSelected(false);
    return true;
}

bool CheckBox::init(const std::string& backGround, const std::string& backGroundSelected, const std::string& frontCross,
                    const std::string& backGroundDisabled, const std::string& frontCrossDisabled, TextureType type) {
    if (!init()) return false;
    loadTextures(backGround, backGroundSelected, frontCross, backGroundDisabled, frontCrossDisabled, type);
    return true;
}

void CheckBox::createRenderers() {
    for (const SpriteImage& image : _images) {
        addProtectedChild(image.node, -1, kNoTag);
    }
}

void CheckBox::loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& frontCross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureType type) {
    load(kBackGround, backGround, type);
    load(kBackGroundSelected, backGroundSelected, type);
    load(kFrontCross, frontCross, type);
    load(kBackGroundDisabled, backGroundDisabled, type);
    load(kFrontCrossDisabled, frontCrossDisabled, type);
}

void CheckBox::load(Layer layer, const std::string& name, TextureType type) {
    // An empty name, or the name and type loaded last, leaves the size and the fit as they are.
    if (!_images[layer].loadIfNew(name, type)) return;
    reapplyColorAndOpacity();
    // Only the background gives the widget its natural size. The other layers are fitted to that
    // size, so they need just the request below.
    if (layer == kBackGround) applyRendererSize(getVirtualRendererSize());
    requestFit();
}

void CheckBox::setSelected(bool selected) {
    if (std::exchange(_selected, selected) != selected) _images[kFrontCross]->setVisible(selected);
}

void CheckBox::notifyTouchEnded() {
    // A listener may drop the last reference to the box, while `_selected` and `_callback` are
    // still needed after the base call.
    const RefPtr<Widget> self(this);
    Widget::notifyTouchEnded();
    // Flipped before the event goes out, so a listener that asks `isSelected` gets the new state.
    setSelected(!_selected);
    sendEvent(_callback, _selected ? EventType::Selected : EventType::Unselected);
}

void CheckBox::showBackGround(Layer shown) {
    for (const Layer layer : {kBackGround, kBackGroundSelected, kBackGroundDisabled}) {
        _images[layer]->setVisible(layer == shown);
    }
    // The disabled cross needs both conditions: a cleared box shows none, and neither does a
    // ticked box in another look.
    _images[kFrontCrossDisabled]->setVisible(_selected && shown == kBackGroundDisabled);
}

void CheckBox::showNormalState() {
    showBackGround(kBackGround);
    _images[kFrontCross]->setVisible(_selected);
}

void CheckBox::showPressedState() {
    // The normal cross is left alone, so a ticked box keeps its tick while it is held down.
    showBackGround(kBackGroundSelected);
}

void CheckBox::showDisabledState() {
    showBackGround(kBackGroundDisabled);
    _images[kFrontCross]->setVisible(false);
}

void CheckBox::fitRenderers() {
    for (const SpriteImage& image : _images) {
        if (_ignoreSize) image->setScale(1);
        // With an ignored size the images stay at scale 1 and are only centred. Otherwise each is
        // stretched on its own, and one without an area keeps its old position.
        if (_ignoreSize || stretch(*image.node, image->getContentSize(), _contentSize))
            image->setPosition(middleOf(_contentSize));
    }
}

void CheckBox::copyClassProperties(Widget* model) {
    const auto* other = dynamic_cast<CheckBox*>(model);
    if (!other) return;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        // Layers for which the model has no name are skipped by `load`, so they keep what this box
        // already shows.
        load(static_cast<Layer>(layer), other->_images[layer].name, other->_images[layer].type);
    }
    setSelected(other->_selected);
    _callback = other->_callback;
    _editorEventCallback = other->_editorEventCallback;
}

}  // namespace engine::ui
