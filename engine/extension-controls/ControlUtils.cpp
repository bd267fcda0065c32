/*
 * Holds stateless helpers for the controls: sprites from the frame cache, conversion between RGB
 * and HSV, and questions about rectangles and nodes.
 */
#include "engine/extension-controls/ControlUtils.h"

#include <algorithm>

#include "engine/foundation/NumberCast.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine::extension {

Color3B RGBA::toColor3B() const {
    return {numberCast<uint8_t>(r * 255), numberCast<uint8_t>(g * 255), numberCast<uint8_t>(b * 255)};
}

Sprite* ControlUtils::addSpriteToTargetWithPosAndAnchor(const std::string& frameName, Node* target,
                                                        const Vec2& position, const Vec2& anchor) {
    Sprite* sprite = target ? Sprite::createWithSpriteFrameName(frameName) : nullptr;
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    sprite->setAnchorPoint(anchor);
    target->addChild(sprite);
    return sprite;
}

HSV ControlUtils::HSVfromRGB(const RGBA& color) {
    const auto [r, g, b, a] = color;
    const double highest = std::max({r, g, b});
    // Returning here also keeps the saturation below from dividing by zero.
    if (!(highest > 0)) return {-1, 0, highest};
    const double spread = highest - std::min({r, g, b});
    if (spread == 0) return {0, 0, highest};

    // The largest channel picks the third of the hue circle, and the other two shift the hue
    // within it. (1, 0, 0.5) gives -0.5 sixths, or -30 degrees, which becomes 330.
    const double sixths = r >= highest ? (g - b) / spread : g >= highest ? 2 + (b - r) / spread : 4 + (r - g) / spread;
    return {sixths * 60 + (sixths < 0 ? 360 : 0), spread / highest, highest};
}

RGBA ControlUtils::RGBfromHSV(const HSV& color) {
    const auto [h, s, v] = color;
    // Greys leave before the hue is read, so the -1 of black plays no part.
    if (s <= 0) return {v, v, v};

    // 360 counts as 0, since sector 6 would reach the default case and turn red into magenta. A
    // hue of 210 at full saturation and value is 3.5 sixths: sector 3 with falling 0.5, so (0,
    // 0.5, 1).
    const double sixths = h >= 360 ? 0 : h / 60;
    const int sector = numberCast<int>(sixths);
    const double lowest = v * (1 - s);
    const double falling = v * (1 - s * (sixths - sector));
    const double rising = v * (1 - s * (1 - (sixths - sector)));
    switch (sector) {
        case 0: return {v, rising, lowest};
        case 1: return {falling, v, lowest};
        case 2: return {lowest, v, rising};
        case 3: return {lowest, falling, v};
        case 4: return {rising, lowest, v};
        default: return {v, lowest, falling};
    }
}

Rect ControlUtils::RectUnion(Rect a, const Rect& b) {
    a.unionWithRect(b);
    return a;
}

bool ControlUtils::hasVisibleParents(const Node& node) {
    const Node* ancestor = node.getParent();
    while (ancestor && ancestor->isVisible()) {
        ancestor = ancestor->getParent();
    }
    // Running out of parents means that none was hidden, so a node without a parent passes.
    return !ancestor;
}

Vec2 ControlUtils::middleOf(const Node& node) {
    return {node.getContentSize().width / 2, node.getContentSize().height / 2};
}

}  // namespace engine::extension
