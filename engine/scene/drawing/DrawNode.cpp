/*
 * Collects shapes as vertices in three lists, triangles, points and lines, and queues one command
 * per visit for each list that is not empty. Fills, dots, segments and polygon borders end in
 * _triangles; outlines and curves go through addLines into _lines. The lists last from frame to
 * frame, so a shape is added once and stays until clear, and adding it again in each frame without
 * clear makes them grow. Vertices reach the GPU when a command runs, not when a shape is added.
 */
#include "engine/scene/drawing/DrawNode.h"

#include <cmath>

#include "engine/renderer/Curves.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/programs/GLProgramCache.h"
#include "engine/renderer/programs/GLProgramState.h"

// The shader of the filled shapes shows a fragment while its texture coordinate is shorter than 1, and fades it out
// over the last pixel. So (0, 0) is solid, and an edge whose coordinates have length 1 is smooth.

namespace engine {
namespace {

constexpr float kLineWidth = 2;
// Distance from the centre of a drawConvexPolygon fan at which the texture coordinate reaches
// length 1. A corner 50 units away gets 0.5 and is solid; towards one 200 away the fill ends half
// way.
constexpr float kFanFadeDistance = 100;

// Kept as strings so that the look-ups of every frame allocate nothing.
const std::string kPointProgram = GLProgram::kPositionUColor;
const std::string kLineProgram = GLProgram::kPositionLengthTextureColor;

// A null pointer gives an empty span whatever the count says, so callers need no check of their
// own.
template <class T>
std::span<const T> asSpan(const T* items, unsigned count) {
    return {items, items ? count : 0};
}

Vec2 normalOf(const Vec2& from, const Vec2& to) {
    return (to - from).getPerp().getNormalized();
}

}  // namespace

void DrawNode::VertexList::add(const Vec2& position, const Color4B& color, const Vec2& texCoord) {
    _vertices.push_back({position, color, {texCoord.x, texCoord.y}});
    _dirty = true;
}

// Uploads the whole list, but only after a change, and otherwise draws from the buffer as it is.
// The buffer is made at the first draw, so adding vertices needs no GL call.
void DrawNode::VertexList::draw(GLenum mode) {
    if (std::exchange(_dirty, false)) {
        if (!_buffer) _buffer = GLBuffer::generate();
        glBindBuffer(GL_ARRAY_BUFFER, _buffer.get());
        glBufferData(GL_ARRAY_BUFFER, std::span(_vertices).size_bytes(), _vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    drawVertices(mode, _buffer.get(), _vertices.size());
}

DrawNode* DrawNode::create() {
    return makeInitialized<DrawNode>();
}

DrawNode::DrawNode() {
    // Each with the transform that the command running it was given.
    _triangles.command.func = [this] { onDraw(CustomCommand::running()->getModelView(), 0); };
    _points.command.func = [this] { onDrawGLPoint(CustomCommand::running()->getModelView(), 0); };
    _lines.command.func = [this] { onDrawGLLine(CustomCommand::running()->getModelView(), 0); };
}

// This program serves the triangles alone. Points and lines look theirs up by name, so giving the
// node another program changes only the filled shapes.
bool DrawNode::init() {
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::kPositionLengthTextureColor));
    return true;
}

void DrawNode::clear() {
    _triangles.clear();
    _points.clear();
    _lines.clear();
}

// Queues by kind, not in the order in which shapes were added: triangles, then points, then lines.
// The commands read the lists when they run, so the node must still exist then.
void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    for (VertexList* list : {&_triangles, &_points, &_lines}) {
        if (list->empty()) continue;
        CustomCommand& command = renderer->commandFor(list->command);
        command.init(_globalZOrder, transform);
        renderer->addCommand(&command);
    }
}

void DrawNode::onDraw(const Mat4& transform, uint32_t) {
    if (prepareToDraw(getGLProgram(), transform, _blendFunc)) _triangles.draw(GL_TRIANGLES);
}

void DrawNode::onDrawGLPoint(const Mat4& transform, uint32_t) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(kPointProgram);
    if (!prepareToDraw(program, transform, _blendFunc)) return;
    // Premultiplied, as the other shapes are by their shader.
    const auto [r, g, b, a] = _pointColor;
    // A colour of (1, 0, 0, 0.5) is sent as (0.5, 0, 0, 0.5).
    program->setUniformLocationWith4f(program->getUniformLocation("u_color"), r * a, g * a, b * a, a);
    program->setUniformLocationWith1f(program->getUniformLocation("u_pointSize"), _pointSize);
    _points.draw(GL_POINTS);
}

void DrawNode::onDrawGLLine(const Mat4& transform, uint32_t) {
    if (!prepareToDraw(GLProgramCache::getInstance()->getGLProgram(kLineProgram), transform, _blendFunc)) return;
    glLineWidth(kLineWidth);
    _lines.draw(GL_LINES);
}

void DrawNode::drawPoint(const Vec2& position, float pointSize, const Color4F& color) {
    _pointSize = std::trunc(pointSize);
    drawPoints(&position, 1, color);
}

// The colour is one uniform for the whole list, so the latest call also recolours points added
// earlier. The size stays as it was.
void DrawNode::drawPoints(const Vec2* positions, unsigned count, const Color4F& color) {
    _pointColor = color;
    for (const Vec2& position : asSpan(positions, count)) {
        _points.add(position, Color4B(color));
    }
}

// Writes two vertices per line: three points give two lines, or three when closed, the last from
// the third point back to the first. The early return also keeps size() - 1 from wrapping round
// for an empty span.
void DrawNode::addLines(std::span<const Vec2> points, bool closed, const Color4F& color) {
    if (points.size() < 2) return;
    const Color4B bytes(color);
    const std::size_t lineCount = closed ? points.size() : points.size() - 1;
    for (std::size_t i = 0; i < lineCount; ++i) {
        _lines.add(points[i], bytes);
        _lines.add(points[(i + 1) % points.size()], bytes);
    }
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    addLines(std::array{origin, destination}, false, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    addLines(curves::rectangle(origin, destination), true, color);
}

void DrawNode::drawPoly(const Vec2* points, unsigned count, bool closed, const Color4F& color) {
    addLines(asSpan(points, count), closed, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool lineToCenter,
                          const Color4F& color) {
    drawCircle(center, radius, angle, segments, lineToCenter, 1, 1, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool lineToCenter,
                          float scaleX, float scaleY, const Color4F& color) {
    std::vector<Vec2> points = curves::circle(center, radius, angle, segments, scaleX, scaleY);
    // As the last point of a closed path, the centre is joined to both ends of the arc.
    if (lineToCenter) points.push_back(center);
    addLines(points, true, color);
}

void DrawNode::drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned segments,
                              const Color4F& color) {
    addLines(curves::quadBezier(origin, control, destination, segments), false, color);
}

void DrawNode::drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                               unsigned segments, const Color4F& color) {
    addLines(curves::cubicBezier(origin, control1, control2, destination, segments), false, color);
}

void DrawNode::drawCardinalSpline(PointArray* controlPoints, float tension, unsigned segments, const Color4F& color) {
    addLines(curves::cardinalSpline(controlPoints, tension, segments), false, color);
}

void DrawNode::drawCatmullRom(PointArray* controlPoints, unsigned segments, const Color4F& color) {
    drawCardinalSpline(controlPoints, curves::kCatmullRomTension, segments, color);
}

// The dot is a square of side 2 * radius whose texture coordinates run from -1 to 1. The middle of
// a side has length 1 and a corner about 1.41, so only the circle inside shows.
void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    drawRect(position + Vec2(-radius, -radius), position + Vec2(-radius, radius), position + Vec2(radius, radius),
             position + Vec2(radius, -radius), color);
}

// Makes two triangles, p1 p2 p3 and p1 p3 p4, so the points must follow the outline in order. The
// corners' coordinates are longer than 1, so the shader cuts them off.
void DrawNode::drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color) {
    const Vec2 corners[] = {p1, p2, p3, p4};
    constexpr Vec2 kTexCoords[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const int corner : {0, 1, 2, 0, 2, 3}) {
        _triangles.add(corners[corner], Color4B(color), kTexCoords[corner]);
    }
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    const Vec2 across = normalOf(from, to);
    // Two quarter turns reverse a direction, so this points from the end towards the start.
    const Vec2 back = across.getPerp();

    // Four rungs across the segment: beyond its end, at its end, at its start and before its start.
    struct Rung {
        Vec2 anchor;
        Vec2 shift;
    };
    // The outer rungs leave room for round caps. From (0, 0) to (10, 0) with radius 3 they stand
    // at x = 13 and x = -3, and their corners, with offsets of length 1.41, stay hidden.
    const Rung rungs[] = {{to, -back}, {to, {}}, {from, {}}, {from, back}};
    const auto addCorner = [&](const Rung& rung, float side) {
        const Vec2 offset = rung.shift + across * side;
        _triangles.add(rung.anchor + offset * radius, Color4B(color), offset);
    };
    for (std::size_t i = 0; i + 1 < std::size(rungs); ++i) {
        addCorner(rungs[i], -1);
        addCorner(rungs[i], 1);
        addCorner(rungs[i + 1], -1);
        addCorner(rungs[i + 1], 1);
        addCorner(rungs[i], 1);
        addCorner(rungs[i + 1], -1);
    }
}

// Builds a fan from the first corner, which suits convex outlines: five corners give three
// triangles, fewer than three give none.
void DrawNode::addFill(std::span<const Vec2> polygon, const Color4F& color) {
    for (std::size_t i = 2; i < polygon.size(); ++i) {
        drawTriangle(polygon[0], polygon[i - 1], polygon[i], color);
    }
}

// Lays a quad along each edge that reaches width to either side, so the band is 2 * width wide and
// centred on the outline. Coordinates of -normal and normal have length 1 and smooth both sides.
void DrawNode::addBorder(std::span<const Vec2> polygon, float width, const Color4F& color) {
    const std::size_t count = polygon.size();
    if (count < 2 || !(width > 0 && color.a > 0)) return;

    const auto corner = [&](std::size_t i) { return polygon[i % count]; };
    const auto edgeNormal = [&](std::size_t i) { return normalOf(corner(i), corner(i + 1)); };
    // From a corner to where the borders of its two edges meet. Edges that fold back never meet and are cut square.
    const auto mitre = [&](std::size_t i, const Vec2& ownNormal) {
        const Vec2 before = edgeNormal(i + count - 1);
        const Vec2 after = edgeNormal(i);
        const float spread = before.dot(after) + 1;
        // Normals (1, 0) and (0, 1) give a spread of 1 and, with width 2, the mitre (2, 2).
        // Sharper corners get longer mitres: at a dot product of -0.98 it is ten widths.
        return (spread > FLT_EPSILON ? (before + after) * (1 / spread) : ownNormal) * width;
    };

    const Color4B bytes(color);
    for (std::size_t i = 0; i < count; ++i) {
        const Vec2 normal = edgeNormal(i);
        const Vec2 startMitre = mitre(i, normal);
        // Unless the edges fold back, the next edge finds the same mitre at its start, so
        // neighbouring quads meet without a gap.
        const Vec2 endMitre = mitre(i + 1, normal);
        _triangles.add(corner(i) - startMitre, bytes, -normal);
        _triangles.add(corner(i + 1) - endMitre, bytes, -normal);
        _triangles.add(corner(i + 1) + endMitre, bytes, normal);
        _triangles.add(corner(i) - startMitre, bytes, -normal);
        _triangles.add(corner(i) + startMitre, bytes, normal);
        _triangles.add(corner(i + 1) + endMitre, bytes, normal);
    }
}

// The border is added last and so covers the edge of the fill.
void DrawNode::drawPolygon(const Vec2* vertices, unsigned count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    addFill(asSpan(vertices, count), fillColor);
    addBorder(asSpan(vertices, count), borderWidth, borderColor);
}

// Needs a colour for each corner. The fan around the centre wraps from the last corner to the
// first, and colours blend from the centre outwards.
void DrawNode::drawConvexPolygon(const Vec2* vertices, unsigned count, const Vec2& center, const Color4F& borderColor,
                                 const Color4F* vertexColors, const Color4F& centerColor, float borderWidth) {
    if (!vertices || !vertexColors || count < 2) return;
    for (unsigned i = 0; i < count; ++i) {
        _triangles.add(center, Color4B(centerColor));
        for (const unsigned corner : {i, (i + 1) % count}) {
            _triangles.add(vertices[corner], Color4B(vertexColors[corner]),
                           (vertices[corner] - center) / kFanFadeDistance);
        }
    }
    addBorder({vertices, count}, borderWidth, borderColor);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    addFill(curves::rectangle(origin, destination), color);
}

void DrawNode::drawSolidPoly(const Vec2* points, unsigned count, const Color4F& color) {
    addFill(asSpan(points, count), color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, const Color4F& color) {
    drawSolidCircle(center, radius, angle, segments, 1, 1, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX,
                               float scaleY, const Color4F& color) {
    const std::vector<Vec2> points = curves::circle(center, radius, angle, segments, scaleX, scaleY);
    // Fills with the first segments points only, so a result that is not empty must hold at least
    // that many.
    if (!points.empty()) addFill(std::span(points).first(segments), color);
}

// All three corners get the same texture coordinate, so nothing fades across the triangle.
void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    const Color4B bytes(color);
    for (const Vec2& corner : {p1, p2, p3}) {
        _triangles.add(corner, bytes);
    }
}

}  // namespace engine
