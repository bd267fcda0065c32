#pragma once

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {
class PointArray;
}

/// Shapes drawn at once, outside the render queues, with the Director's current matrices. Meant for the function of a
/// custom command. A curve of no segments draws nothing.
namespace engine::DrawPrimitives {

/// Fetches the program; drawing does so itself when needed.
void init();
void free();

void setDrawColor4F(float r, float g, float b, float a);
void setDrawColor4B(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
void setPointSize(float points);

void drawPoint(const Vec2& point);
void drawPoints(const Vec2* points, unsigned count);
void drawLine(const Vec2& origin, const Vec2& destination);
void drawRect(const Vec2& origin, const Vec2& destination);
void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
void drawPoly(const Vec2* points, unsigned count, bool closed);
void drawSolidPoly(const Vec2* points, unsigned count, const Color4F& color);
void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool lineToCenter, float scaleX = 1,
                float scaleY = 1);
void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX = 1,
                     float scaleY = 1);
void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned segments);
void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                     unsigned segments);
void drawCardinalSpline(PointArray* controlPoints, float tension, unsigned segments);
void drawCatmullRom(PointArray* controlPoints, unsigned segments);

}  // namespace engine::DrawPrimitives
