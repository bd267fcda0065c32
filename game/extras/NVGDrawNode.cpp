/*
 * Each public call leads to `show`, which remembers the shape and colour, clears the node and
 * draws anew, so a node holds one figure at a time.
 */
#include "game/extras/NVGDrawNode.h"

#include <algorithm>

namespace engine::extension {

void NVGDrawNode::drawPoints(const Points& points, int count, const Color4F& color) {
    show(Shape::Points, points, count, color);
}

void NVGDrawNode::drawPolygon(const Points& points, int count, bool closed, const Color4F& color) {
    show(closed ? Shape::ClosedOutline : Shape::OpenOutline, points, count, color);
}

void NVGDrawNode::drawSolidPolygon(const Points& points, int count, const Color4F& color) {
    show(Shape::Solid, points, count, color);
}

void NVGDrawNode::setPoints(const Points& points, int count) {
    // Draws the new points in the shape and colour of the last call.
    show(_shape, points, count, _color);
}

void NVGDrawNode::show(Shape shape, const Points& points, int count, const Color4F& color) {
    _shape = shape;
    _color = color;
    clear();
    // Negative counts become 0 before the conversion to an unsigned type, which would make them
    // huge. With 5 points, a count of 8 gives 5 and -1 gives 0.
    const unsigned used = std::min<std::size_t>(std::max(count, 0), points.size());
    switch (shape) {
        // Qualified because this class's own `drawPoints` hides the base's.
        case Shape::Points: return DrawNode::drawPoints(points.data(), used, color);
        case Shape::OpenOutline:
        case Shape::ClosedOutline: return drawPoly(points.data(), used, shape == Shape::ClosedOutline, color);
        case Shape::Solid: return drawSolidPoly(points.data(), used, color);
    }
}

}  // namespace engine::extension
