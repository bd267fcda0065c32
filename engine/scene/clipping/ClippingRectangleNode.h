#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/clipping/ScissorClip.h"

namespace engine {

/// Clips its subtree to a rectangle of its own space. Cheaper than a ClippingNode, but on screen the clip is always
/// upright: the box around the rectangle.
class ClippingRectangleNode : public Node {
public:
    static ClippingRectangleNode* create();
    static ClippingRectangleNode* create(const Rect& region);

    const Rect& getClippingRegion() const { return _clippingRegion; }
    void setClippingRegion(const Rect& region) { _clippingRegion = region; }
    bool isClippingEnabled() const { return _clippingEnabled; }
    void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }

protected:
    void visitContent(Renderer* renderer, uint32_t flags) override;

private:
    Rect _clippingRegion;
    bool _clippingEnabled = true;
    ScissorClip _clip;
};

}  // namespace engine
