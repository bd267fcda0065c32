#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace engine::extension {

/// The hue is in degrees; the others run from 0 to 1.
struct HSV {
    double h = 0;
    double s = 0;
    double v = 0;
};

struct RGBA {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    Color3B toColor3B() const;
};

namespace ControlUtils {

/// Null, and nothing is added, when the cache has no such frame.
Sprite* addSpriteToTargetWithPosAndAnchor(const std::string& frameName, Node* target, const Vec2& position,
                                          const Vec2& anchor);

/// Black has the hue -1, and the other greys 0.
HSV HSVfromRGB(const RGBA& color);
RGBA RGBfromHSV(const HSV& color);

Rect RectUnion(Rect a, const Rect& b);

/// Whether every ancestor is visible. The node itself is not asked.
bool hasVisibleParents(const Node& node);

Vec2 middleOf(const Node& node);

}  // namespace ControlUtils
}  // namespace engine::extension
