/*
 * Loads, scales and crops the images that the controls are made of, for plain sprites and
 * nine-slice sprites alike.
 */
#include "engine/ui/controls/WidgetImage.h"

#include <type_traits>

namespace engine::ui {

bool stretch(Node& renderer, const Size& natural, const Size& size) {
    // Guards the divisions below. Written as a negation, so that a NaN size also counts as having
    // no area.
    if (!(natural.width > 0 && natural.height > 0)) {
        renderer.setScale(1);
        return false;
    }
    // The axes are scaled separately, so proportions may change: 50 by 20 stretched to 100 by 60
    // gives 2 and 3.
    renderer.setScaleX(size.width / natural.width);
    renderer.setScaleY(size.height / natural.height);
    return true;
}

template <class Renderer>
WidgetImage<Renderer>::WidgetImage() : node(Renderer::create()) {
    if constexpr (std::is_same_v<Renderer, Scale9Sprite>) node->setScale9Enabled(false);
}

template <class Renderer>
bool WidgetImage<Renderer>::load(const std::string& newName, TextureType newType) {
    if (newName.empty()) return false;
    name = newName;
    type = newType;
    // The branch not chosen is never instantiated, so each renderer needs only its own loading
    // functions.
    if constexpr (std::is_same_v<Renderer, Scale9Sprite>) {
        if (type == TextureType::File) node->initWithFile(name);
        if (type == TextureType::SpriteFrame) node->initWithSpriteFrameName(name);
    } else {
        if (type == TextureType::File) node->setTexture(name);
        if (type == TextureType::SpriteFrame) node->setSpriteFrame(name);
    }
    return true;
}

// The member definitions are visible in this source file only, so a further renderer type needs
// its own line here to link.
template struct WidgetImage<Sprite>;
template struct WidgetImage<Scale9Sprite>;

void cutOff(const SlicedImage& bar, float width) {
    Sprite* sprite = bar->getSprite();
    if (!sprite) return;
    Rect rect = sprite->getTextureRect();
    rect.size.width = width;
    // The origin stays, so the cut removes the right part. The rotation flag is passed on to keep
    // a frame that is stored rotated in its atlas readable.
    sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
}

}  // namespace engine::ui
