/*
 * Cuts the part of a sprite that a percentage stands for into triangles, working in a unit square
 * that is mapped onto the sprite's quad. A new sprite, type, direction or percentage rebuilds the
 * vertices at once, and drawing queues a command that later issues them as a fan or as strips.
 * Positions, colours and texture coordinates are copied from the quad at that moment, while the
 * texture and blend function are read when the command runs. Vertices exist only while there is a
 * sprite, and the drawing and colour code rely on that.
 */
#include "engine/scene/drawing/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine {
namespace {

constexpr float kFull = 100;
/// The corners of the unit square, clockwise from twelve o'clock.
constexpr Vec2 kCorners[] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};

/// NaN gives 0.
float clampTo(float value, float highest) {
    return value > 0 ? std::min(value, highest) : 0;
}

Vec2 mirrored(const Vec2& unitPoint) {
    return {1 - unitPoint.x, unitPoint.y};
}

/// Where the hand of a clockwise sweep meets the edge of the unit square, and how many corners it has passed.
struct Sweep {
    Vec2 end;
    int cornersPassed;
};

// Follows the hand from the pivot to the nearest edge. From the centre, a share of 0.25 points
// right and ends at (1, 0.5) with one corner passed; 0.5 points down and ends at (0.5, 0) with
// two.
Sweep sweepClockwise(const Vec2& pivot, float share) {
    const Vec2 noon(pivot.x, 1);
    // The hand points to noon for both shares, so only this test tells an empty sweep from a full
    // one, which passes all four corners.
    if (share == 0 || share == 1) return {noon, share == 0 ? 0 : 4};

    const Vec2 hand(std::sin(2 * kPi * share), std::cos(2 * kPi * share));
    const auto distanceToEdge = [](float from, float direction) {
        // How far along the hand the edge lies that it heads for: from 0.25, a direction of 0.5
        // needs 1.5 and one of -0.5 needs 0.5. A hand parallel to the edge never gets there.
        return direction == 0 ? std::numeric_limits<float>::infinity() : ((direction > 0 ? 1 : 0) - from) / direction;
    };
    const float toSide = distanceToEdge(pivot.x, hand.x);
    const float toTopOrBottom = distanceToEdge(pivot.y, hand.y);
    const bool rightHalf = hand.x > 0;
    // The shorter distance is the edge met first. The right side comes after one corner and the
    // left after three; the bottom comes after two, and the top after none or four, depending on
    // the half.
    if (toSide < toTopOrBottom) return {pivot + hand * toSide, rightHalf ? 1 : 3};
    return {pivot + hand * toTopOrBottom, hand.y < 0 ? 2 : rightHalf ? 0 : 4};
}

/// One axis of the bar: centred on the midpoint, then pushed into the unit range without shrinking.
std::pair<float, float> barExtent(float midpoint, float rate, float share) {
    // A rate of 1 makes the length equal to the share, and a rate of 0 keeps it at 1.
    const float halfLength = (1 - rate + share * rate) / 2;
    float low = midpoint - halfLength;
    float high = midpoint + halfLength;
    // What sticks out on one side is added to the other. Midpoint 0 with half the bar gives -0.25
    // to 0.25, which becomes 0 to 0.5.
    if (low < 0) high -= std::exchange(low, 0);
    if (high > 1) low -= std::exchange(high, 1) - 1;
    return {low, high};
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return makeInitialized<ProgressTimer>(&ProgressTimer::initWithSprite, sprite);
}

ProgressTimer::ProgressTimer() {
    _command.func = [this] { onDraw(); };
}

ProgressTimer::~ProgressTimer() = default;

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    _percentage = 0;
    _started = false;
    // Cleared here because setSprite returns early when given the sprite it already has.
    _vertices.clear();
    _type = Type::Radial;
    _reverseDirection = false;
    _midpoint = Vec2(0.5f, 0.5f);
    _barChangeRate = Vec2(1, 1);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::kPositionTextureColor));
    return true;
}

Sprite* ProgressTimer::getSprite() const {
    return _sprite;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    _sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
    updateProgress();
}

void ProgressTimer::setType(Type type) {
    if (std::exchange(_type, type) != type) updateProgress();
}

void ProgressTimer::setReverseDirection(bool reverse) {
    if (std::exchange(_reverseDirection, reverse) != reverse) updateProgress();
}

void ProgressTimer::setPercentage(float percentage) {
    // A fresh timer holds 0, so setting 0 returns here and does not count as started.
    if (percentage == _percentage) return;
    _percentage = clampTo(percentage, kFull);
    _started = true;
    updateProgress();
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    // sweepClockwise needs a pivot inside the unit square, or its distances to the edges could be
    // negative.
    _midpoint = Vec2(clampTo(midpoint.x, 1), clampTo(midpoint.y, 1));
}

const Color3B& ProgressTimer::getColor() const {
    return _sprite ? _sprite->getColor() : Node::getColor();
}

void ProgressTimer::setColor(const Color3B& color) {
    // The colour goes to the sprite itself, so it shows wherever else that sprite is drawn;
    // without a sprite it is dropped.
    if (_sprite) _sprite->setColor(color);
    updateColor();
}

uint8_t ProgressTimer::getOpacity() const {
    return _sprite ? _sprite->getOpacity() : Node::getOpacity();
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    if (_sprite) _sprite->setOpacity(opacity);
    updateColor();
}

void ProgressTimer::updateColor() {
    for (TexturedVertex2D& vertex : _vertices) {
        vertex.color = _sprite->getQuad().topLeft.color;
    }
}

void ProgressTimer::updateProgress() {
    _vertices.clear();
    if (!_started || !_sprite) return;
    if (_type == Type::Radial) buildSector();
    if (_type == Type::Bar) buildBar();
}

void ProgressTimer::buildSector() {
    // A counter-clockwise sweep is the mirror image of a clockwise one.
    const auto oriented = [this](const Vec2& point) { return _reverseDirection ? mirrored(point) : point; };
    // The pivot is mirrored for the sweep and the results are mirrored back: in reverse, a
    // midpoint at x 0.25 is swept as 0.75.
    const Sweep sweep = sweepClockwise(oriented(_midpoint), _percentage / kFull);

    // The first vertex is the hub of the fan, the rest its rim in order. A quarter from the centre
    // gives (0.5, 0.5), (0.5, 1), (1, 1) and (1, 0.5).
    addVertex(_midpoint);
    addVertex(Vec2(_midpoint.x, 1));
    for (const Vec2& corner : std::span(kCorners).first(sweep.cornersPassed)) {
        addVertex(oriented(corner));
    }
    addVertex(oriented(sweep.end));
}

void ProgressTimer::buildBar() {
    // Midpoint (0, 0.5) with change rate (1, 0) at 25 percent fills x from 0 to 0.25 at full
    // height.
    const auto [left, right] = barExtent(_midpoint.x, _barChangeRate.x, _percentage / kFull);
    const auto [bottom, top] = barExtent(_midpoint.y, _barChangeRate.y, _percentage / kFull);
    const auto addUpright = [this](float x, float from, float to) {
        addVertex(Vec2(x, to));
        addVertex(Vec2(x, from));
    };
    // The outer uprights make two pairs, from the left end to the bar and from the bar to the
    // right end.
    if (_reverseDirection) addUpright(0, 0, 1);
    addUpright(left, bottom, top);
    addUpright(right, bottom, top);
    if (_reverseDirection) addUpright(1, 0, 1);
}

void ProgressTimer::addVertex(Vec2 unitPoint) {
    const TexturedQuad& quad = _sprite->getQuad();
    const TexturedVertex& low = quad.bottomLeft;
    const TexturedVertex& high = quad.topRight;
    const Vec2 position(std::lerp(low.position.x, high.position.x, unitPoint.x),
                        std::lerp(low.position.y, high.position.y, unitPoint.y));
    // Only the texture coordinates are turned for a picture stored rotated, so the position has to
    // be worked out before the swap.
    if (_sprite->isTextureRectRotated()) std::swap(unitPoint.x, unitPoint.y);
    const Tex2F texCoord{std::lerp(low.texCoord.u, high.texCoord.u, unitPoint.x),
                         std::lerp(low.texCoord.v, high.texCoord.v, unitPoint.y)};
    _vertices.push_back({position, quad.topLeft.color, texCoord});
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (_vertices.empty()) return;
    CustomCommand& command = renderer->commandFor(_command);
    command.init(_globalZOrder, transform);
    renderer->addCommand(&command);
}

void ProgressTimer::onDraw() const {
    // Checked again because the vertices may have been cleared after the command was queued;
    // having some also means there is a sprite to ask.
    if (_vertices.empty() ||
        !prepareToDraw(getGLProgram(), CustomCommand::running()->getModelView(), _sprite->getBlendFunc()))
        return;
    GLStateCache::bindTexture2D(_sprite->getTexture() ? _sprite->getTexture()->getName() : 0);
    if (_type == Type::Radial) {
        drawVertices(GL_TRIANGLE_FAN, _vertices);
        return;
    }
    // One strip, or two for a reversed bar.
    for (std::size_t first = 0; first < _vertices.size(); first += kVerticesPerQuad) {
        // One call for each strip keeps triangles from joining the two parts across the gap
        // between them.
        drawVertices(GL_TRIANGLE_STRIP, std::span(_vertices).subspan(first, kVerticesPerQuad));
    }
}

}  // namespace engine
