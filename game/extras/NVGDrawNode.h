#pragma once

#include <vector>

#include "engine/scene/drawing/DrawNode.h"

namespace engine::extension {

/// The base of the vector-drawing nodes.
class NVGNode : public DrawNode {};

/// Shows one shape, the one drawn last. Each operation uses the first `count` of its points.
class NVGDrawNode : public NVGNode {
public:
    using Points = std::vector<Vec2>;

    static NVGDrawNode* create() { return makeInitialized<NVGDrawNode>(); }

    void drawPoints(const Points& points, int count, const Color4F& color);
    void drawPolygon(const Points& points, int count, bool closed, const Color4F& color);
    /// The polygon must be convex.
    void drawSolidPolygon(const Points& points, int count, const Color4F& color);
    /// Gives the shape other points.
    void setPoints(const Points& points, int count);

private:
    enum class Shape { Points, OpenOutline, ClosedOutline, Solid };

    void show(Shape shape, const Points& points, int count, const Color4F& color);

    Shape _shape = Shape::Points;
    Color4F _color = Color4F::WHITE;
};

}  // namespace engine::extension
