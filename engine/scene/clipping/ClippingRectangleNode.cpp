#include "engine/scene/clipping/ClippingRectangleNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/main-loop/Director.h"
#include "engine/scene/Camera.h"

namespace engine {
namespace {

/// Rounds away the error of the projection, which would otherwise cost a whole pixel where the scissor truncates.
float onGrid(float points) {
    constexpr float kSteps = 1024;
    return std::round(points * kSteps) / kSteps;
}

/// The upright window rectangle, in points, around a world rectangle as the camera shows it. A rectangle that reaches
/// behind the camera covers the whole window.
Rect throughCamera(const Rect& world, const Camera& camera) {
    const Mat4 worldToClip = camera.getWorldToClipMatrix();
    const Size window = Director::getInstance()->getWinSize();
    Vec2 lowest(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    Vec2 highest = -lowest;
    for (const Vec2& corner : {world.origin, Vec2(world.getMaxX(), world.getMinY()),
                               Vec2(world.getMinX(), world.getMaxY()), Vec2(world.getMaxX(), world.getMaxY())}) {
        const Vec4 clip = worldToClip * Vec4(corner.x, corner.y, 0, 1);
        if (!(clip.w > 0)) return {Vec2::ZERO, window};
        const Vec2 point(onGrid((clip.x / clip.w + 1) / 2 * window.width),
                         onGrid((clip.y / clip.w + 1) / 2 * window.height));
        lowest.set(std::min(lowest.x, point.x), std::min(lowest.y, point.y));
        highest.set(std::max(highest.x, point.x), std::max(highest.y, point.y));
    }
    return {lowest, Size(highest.x - lowest.x, highest.y - lowest.y)};
}

}  // namespace

ClippingRectangleNode* ClippingRectangleNode::create() {
    return makeInitialized<ClippingRectangleNode>();
}

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& region) {
    ClippingRectangleNode* node = create();
    node->setClippingRegion(region);
    return node;
}

void ClippingRectangleNode::visitContent(Renderer* renderer, uint32_t flags) {
    if (!_clippingEnabled) return Node::visitContent(renderer, flags);
    Rect onWindow = RectApplyTransform(_clippingRegion, getNodeToWorldTransform());
    // A camera that the Director's projection alone does not describe shows the region elsewhere.
    if (const Camera* camera = Camera::getVisitingCamera(); camera && !camera->isInDefaultPlace()) {
        onWindow = throughCamera(onWindow, *camera);
    }
    _clip.begin(renderer, _globalZOrder, onWindow);
    Node::visitContent(renderer, flags);
    _clip.end(renderer);
}

}  // namespace engine
