#pragma once

#include <span>
#include <vector>

#include "engine/renderer/GLObjects.h"
#include "engine/renderer/commands/CustomCommand.h"
#include "engine/scene/Node.h"
#include "engine/scene/drawing/Drawing2D.h"

namespace engine {

class PointArray;

/// Collects shapes and shows all of them in every frame until `clear`: the filled ones first, then points, then lines.
/// A shape with too few points, or a curve of no segments, adds nothing.
class DrawNode : public Node {
public:
    static DrawNode* create();

    DrawNode();

    bool init() override;
    void clear();

    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }

    // Points. All of a node's points have the size and colour given last

    void drawPoint(const Vec2& position, float pointSize, const Color4F& color);
    void drawPoints(const Vec2* positions, unsigned count, const Color4F& color);

    // Lines, two pixels wide. Angles are in radians

    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawPoly(const Vec2* points, unsigned count, bool closed, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool lineToCenter,
                    const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool lineToCenter, float scaleX,
                    float scaleY, const Color4F& color);
    void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned segments,
                        const Color4F& color);
    void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                         unsigned segments, const Color4F& color);
    void drawCardinalSpline(PointArray* controlPoints, float tension, unsigned segments, const Color4F& color);
    void drawCatmullRom(PointArray* controlPoints, unsigned segments, const Color4F& color);

    // Filled shapes. Dots, segments and borders have smooth edges

    void drawDot(const Vec2& position, float radius, const Color4F& color);
    /// Shows the ellipse inscribed in the four corners, not the quadrilateral; shipped scripts are tuned to this.
    void drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color);
    /// A line with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    /// The polygon must be convex. Its border reaches `borderWidth` to either side of the edge.
    void drawPolygon(const Vec2* vertices, unsigned count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    /// A fan with a colour for each vertex, which fades out 100 points from the centre.
    void drawConvexPolygon(const Vec2* vertices, unsigned count, const Vec2& center, const Color4F& borderColor,
                           const Color4F* vertexColors, const Color4F& centerColor, float borderWidth);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidPoly(const Vec2* points, unsigned count, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX, float scaleY,
                         const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);

    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    /// The GL work for the filled shapes, the points and the lines.
    void onDraw(const Mat4& transform, uint32_t flags);
    void onDrawGLPoint(const Mat4& transform, uint32_t flags);
    void onDrawGLLine(const Mat4& transform, uint32_t flags);

private:
    /// The vertices of one kind of primitive, uploaded when they have changed.
    class VertexList {
    public:
        void add(const Vec2& position, const Color4B& color, const Vec2& texCoord = Vec2());
        void clear() { _vertices.clear(); }
        bool empty() const { return _vertices.empty(); }
        void draw(GLenum mode);

        CustomCommand command;

    private:
        std::vector<TexturedVertex2D> _vertices;
        GLBuffer _buffer;
        bool _dirty = false;
    };

    void addLines(std::span<const Vec2> points, bool closed, const Color4F& color);
    void addFill(std::span<const Vec2> polygon, const Color4F& color);
    void addBorder(std::span<const Vec2> polygon, float width, const Color4F& color);

    VertexList _triangles;
    VertexList _points;
    VertexList _lines;
    Color4F _pointColor = Color4F::WHITE;
    float _pointSize = 1;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
