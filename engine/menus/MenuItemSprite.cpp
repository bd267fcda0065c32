/*
 * Shows one of up to three child images according to whether an item is normal, selected or
 * disabled. Each image setter goes through setImage(), which swaps the child, updates the item's
 * size for the normal image and then picks the visible one. The state changes call show() directly
 * or through refreshImageVisibility(), so visibility is decided in one place. The file and frame
 * variant turns its sources into sprites and hands them to the same setters.
 */
#include "engine/menus/MenuItemSprite.h"

#include "engine/scene/sprites/Sprite.h"

namespace engine {
namespace {

constexpr int kNormalTag = 1;
constexpr int kSelectedTag = 2;
constexpr int kDisabledTag = 3;

Node* spriteOf(const std::string& file) {
    return file.empty() ? nullptr : Sprite::create(file);
}

Node* spriteOf(SpriteFrame* frame) {
    return frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
}

}  // namespace

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    return makeInitialized<MenuItemSprite>(&MenuItemSprite::initWithImages, normal, selected, disabled,
                                           std::move(callback));
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    initWithCallback(std::move(callback));
    // The normal image goes first because the other setters compare against it: a node passed as
    // both normal and selected stays the normal image.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    enableCascades();
    return true;
}

void MenuItemSprite::setNormalImage(Node* image) {
    setImage(_normalImage, image, kNormalTag);
}

void MenuItemSprite::setSelectedImage(Node* image) {
    setImage(_selectedImage, image, kSelectedTag);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    setImage(_disabledImage, image, kDisabledTag);
}

void MenuItemSprite::setImage(WeakRef<Node>& slot, Node* image, int tag) {
    // Removing the old image can run code that lets go of this item, which is still used below.
    const RefPtr<MenuItem> self(this);
    // Null clears the selected or disabled image just while there is a normal one; without it,
    // null equals getNormalImage() and the call ends here.
    if (image == getNormalImage() || !replaceFace(slot, image, tag)) return;
    // The other two images do not affect the size, so the touch area stays the same through a
    // press.
    if (tag == kNormalTag) setContentSize(getNormalImage() ? getNormalImage()->getContentSize() : Size());
    refreshImageVisibility();
}

void MenuItemSprite::show(Node* image) {
    // With no selected image, for example, a press leaves the normal one in view. If that is
    // missing too, `shown` is null and the remaining images are hidden.
    const Node* shown = image ? image : getNormalImage();
    for (Node* each : {getNormalImage(), getSelectedImage(), getDisabledImage()}) {
        if (each) each->setVisible(each == shown);
    }
}

void MenuItemSprite::refreshImageVisibility() {
    // A null disabled image falls back to the normal one inside show().
    show(_enabled ? getNormalImage() : getDisabledImage());
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    // Without a normal image a press leaves the visibility alone and changes just the flag.
    if (getNormalImage()) show(getSelectedImage());
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    if (getNormalImage()) show(getNormalImage());
}

void MenuItemSprite::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    // The flag has to change first, since refreshImageVisibility() reads it.
    MenuItem::setEnabled(enabled);
    refreshImageVisibility();
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuCallback callback) {
    return makeInitialized<MenuItemImage>(&MenuItemImage::initWithImageFiles, normal, selected, disabled,
                                          std::move(callback));
}

bool MenuItemImage::initWithImageFiles(const std::string& normal, const std::string& selected,
                                       const std::string& disabled, MenuCallback callback) {
    return initWithImages(spriteOf(normal), spriteOf(selected), spriteOf(disabled), std::move(callback));
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    // A null frame becomes a null image, which takes the present normal image away.
    setNormalImage(spriteOf(frame));
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(spriteOf(frame));
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    setDisabledImage(spriteOf(frame));
}

}  // namespace engine
