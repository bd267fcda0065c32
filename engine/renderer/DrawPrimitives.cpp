/*
 * Draws shapes at once: the shape functions wrap the caller's points or have `curves` compute
 * them, then pass them to `draw`, which loads one shared program and its uniforms and issues the
 * GL call straight from client memory. Colour and point size are kept between calls, so a setter
 * affects what is drawn after it; solid rectangles and polygons take their own colour instead. The
 * program is fetched on first use and held until `free`.
 */
#include "engine/renderer/DrawPrimitives.h"

#include <span>

#include "engine/main-loop/Director.h"
#include "engine/renderer/Curves.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/programs/GLProgramCache.h"

namespace engine::DrawPrimitives {
namespace {

// Retained by hand: a static RefPtr would release it at exit, when the GL context is gone.
GLProgram* program = nullptr;
Color4F drawColor = Color4F::WHITE;
float pointSizeInPixels = 1;

// Needs `program` set. GL silently ignores writes to location -1, so a uniform that the program
// lacks does no harm.
GLint locationOf(const char* name) {
    const Uniform* uniform = program->getUniform(name);
    return uniform ? uniform->location : -1;
}

// The default colour is read anew at each call, so it is the latest one set. The points are read
// during `glDrawArrays`, so a temporary passed by the caller lives long enough.
void draw(GLenum mode, std::span<const Vec2> points, const Color4F& color = drawColor) {
    if (points.empty()) return;
    init();
    if (!program) return;
    program->use();
    program->setUniformsForBuiltins();
    program->setUniformLocationWith4f(locationOf("u_color"), color.r, color.g, color.b, color.a);
    program->setUniformLocationWith1f(locationOf("u_pointSize"), pointSizeInPixels);

    GLStateCache::enableVertexAttribs(GLStateCache::kPosition);
    glBindBuffer(GL_ARRAY_BUFFER, 0);  // A script's drawing handler may have left one bound.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), points.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(points.size()));
    Renderer::countDrawCall(points.size());
}

// Null points give an empty span whatever the count, and `draw` then returns early.
std::span<const Vec2> asSpan(const Vec2* points, unsigned count) {
    return {points, points ? count : 0};
}

}  // namespace

void init() {
    if (program) return;
    program = GLProgramCache::getInstance()->getGLProgram(GLProgram::kPositionUColor);
    if (program) program->retain();
}

void free() {
    // Clearing the pointer lets a second call do nothing and a later draw fetch the program again.
    if (program) std::exchange(program, nullptr)->release();
}

void setDrawColor4F(float r, float g, float b, float a) {
    drawColor = Color4F(r, g, b, a);
}

void setDrawColor4B(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    drawColor = Color4F(Color4B(r, g, b, a));
}

void setPointSize(float points) {
    // Scaled when set: 4 points at a factor of 2 are kept as 8 pixels, even if the factor changes
    // later.
    pointSizeInPixels = points * Director::getInstance()->getContentScaleFactor();
}

void drawPoint(const Vec2& point) {
    drawPoints(&point, 1);
}

void drawPoints(const Vec2* points, unsigned count) {
    draw(GL_POINTS, asSpan(points, count));
}

void drawLine(const Vec2& origin, const Vec2& destination) {
    draw(GL_LINES, std::array{origin, destination});
}

void drawRect(const Vec2& origin, const Vec2& destination) {
    const auto corners = curves::rectangle(origin, destination);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // The modulo joins corner 3 back to corner 0; each side is a draw call of its own.
        drawLine(corners[i], corners[(i + 1) % corners.size()]);
    }
}

void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    draw(GL_TRIANGLE_FAN, curves::rectangle(origin, destination), color);
}

void drawPoly(const Vec2* points, unsigned count, bool closed) {
    draw(closed ? GL_LINE_LOOP : GL_LINE_STRIP, asSpan(points, count));
}

void drawSolidPoly(const Vec2* points, unsigned count, const Color4F& color) {
    draw(GL_TRIANGLE_FAN, asSpan(points, count), color);
}

void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool lineToCenter, float scaleX,
                float scaleY) {
    std::vector<Vec2> points = curves::circle(center, radius, angle, segments, scaleX, scaleY);
    // Without the check, a circle of no segments would leave its centre as a lone point.
    if (lineToCenter && !points.empty()) points.push_back(center);
    draw(GL_LINE_STRIP, points);
}

void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX, float scaleY) {
    // The fan turns about the first rim point, not the centre: 4 segments give 5 points, the last
    // repeating the first.
    draw(GL_TRIANGLE_FAN, curves::circle(center, radius, angle, segments, scaleX, scaleY));
}

void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned segments) {
    draw(GL_LINE_STRIP, curves::quadBezier(origin, control, destination, segments));
}

void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                     unsigned segments) {
    draw(GL_LINE_STRIP, curves::cubicBezier(origin, control1, control2, destination, segments));
}

void drawCardinalSpline(PointArray* controlPoints, float tension, unsigned segments) {
    draw(GL_LINE_STRIP, curves::cardinalSpline(controlPoints, tension, segments));
}

void drawCatmullRom(PointArray* controlPoints, unsigned segments) {
    drawCardinalSpline(controlPoints, curves::kCatmullRomTension, segments);
}

}  // namespace engine::DrawPrimitives
