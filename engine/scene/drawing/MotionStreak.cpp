/*
 * Records where a moving head has been and draws the trail as a triangle strip whose alpha falls
 * with age. Each update ages the points, drops the dead ones and, if the head has moved far
 * enough, appends it. The draw step only queues a command, and the strip is put together when that
 * command runs. Points, fadings and edges are parallel lists, with two edges to a point, so
 * whatever adds or removes in one must do so in the others.
 */
#include "engine/scene/drawing/MotionStreak.h"

#include <algorithm>

#include "engine/foundation/NumberCast.h"
#include "engine/main-loop/Director.h"
#include "engine/math/LineStrip.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"

namespace engine {
namespace {

/// The ribbon has room for the points of one fading at this frame rate.
constexpr float kPointsPerSecond = 60;

}  // namespace

MotionStreak* MotionStreak::create(float fade, float minSegment, float stroke, const Color3B& color,
                                   const std::string& path) {
    return create(fade, minSegment, stroke, color, Director::getInstance()->getTextureCache()->addImage(path));
}

MotionStreak* MotionStreak::create(float fade, float minSegment, float stroke, const Color3B& color,
                                   Texture2D* texture) {
    return makeInitialized<MotionStreak>(&MotionStreak::initWithFade, fade, minSegment, stroke, color, texture);
}

MotionStreak::MotionStreak() {
    _command.func = [this] { onDraw(); };
}

MotionStreak::~MotionStreak() = default;

bool MotionStreak::initWithFade(float fade, float minSegment, float stroke, const Color3B& color, Texture2D* texture) {
    // Written as a negation so that NaN is refused along with 0 and negative times; the rate below
    // divides by this value.
    if (!(fade > 0)) return false;
    setAnchorPoint(Vec2::ZERO);
    ignoreAnchorPointForPosition(true);
    _head = Vec2::ZERO;
    _headPlaced = false;
    _fastMode = true;

    // A stroke of 10 gives a shortest segment of 2, kept as 4 because it is compared with squared
    // lengths.
    const float shortest = minSegment == kSegmentFromStroke ? stroke / 5 : minSegment;
    _minSegmentSquared = shortest * shortest;
    _stroke = stroke;
    _fadeRate = 1 / fade;
    // A fade of 0.5 seconds gives room for 30 + 2 = 32 points.
    _maxPoints = std::size_t{numberCast<unsigned>(fade * kPointsPerSecond)} + 2;
    reset();

    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::kPositionTextureColor));
    setTexture(texture);
    setColor(color);
    scheduleUpdate();
    return true;
}

Texture2D* MotionStreak::getTexture() const {
    return _texture;
}

void MotionStreak::setTexture(Texture2D* texture) {
    _texture = texture;
}

void MotionStreak::setPosition(float x, float y) {
    // The base setter is not called: recorded points are in the node's own space, so moving the
    // node would drag the whole ribbon along.
    _head = Vec2(x, y);
    _headPlaced = true;
}

void MotionStreak::tintWithColor(const Color3B& color) {
    setColor(color);
    for (Fading& fading : _fadings) {
        fading.color = color;
    }
}

void MotionStreak::reset() {
    _points.clear();
    _fadings.clear();
    _edges.clear();
}

void MotionStreak::update(float delta) {
    if (!_headPlaced) return;
    age(delta);
    // While the ribbon is full the head moves on unrecorded, until the oldest points die and make
    // room.
    if (_points.size() < _maxPoints && headHasMovedOn()) appendHead();
    if (!_fastMode) widen(0);
}

void MotionStreak::age(float delta) {
    for (Fading& fading : _fadings) {
        // With a fade of 2 seconds the rate is 0.5, so a step of 0.5 seconds takes 0.25 off each
        // life.
        fading.life -= delta * _fadeRate;
    }
    // All age alike, so the dead are the oldest.
    const auto dead = static_cast<std::ptrdiff_t>(std::erase_if(_fadings, [](Fading f) { return !(f.life > 0); }));
    // Taking the same number of points off the front, and twice as many edges, keeps index i
    // meaning the same point in all three lists.
    _points.erase(_points.begin(), _points.begin() + dead);
    _edges.erase(_edges.begin(), _edges.begin() + 2 * dead);
}

bool MotionStreak::headHasMovedOn() const {
    // Counts back from the newest point, and answers false when there are too few, so the first
    // head is recorded at once. A minimum of 2 gives limits of 4 and 8: the head must be at least
    // 2 from the newest point and about 2.83 from the one before it, which also holds back a head
    // that doubles back.
    const auto isNear = [this](std::size_t back, float limit) {
        return _points.size() >= back && (_points[_points.size() - back] - _head).lengthSquared() < limit;
    };
    return !isNear(1, _minSegmentSquared) && !isNear(2, 2 * _minSegmentSquared);
}

void MotionStreak::appendHead() {
    _points.push_back(_head);
    _fadings.push_back({1, _displayedColor});
    // Both edges start on the point itself, a strip of no width there, until widen moves them
    // apart.
    _edges.insert(_edges.end(), 2, _head);
    // The first point has no direction until there is a second.
    if (_fastMode) widen(_points.size() > 2 ? _points.size() - 1 : 0);
}

void MotionStreak::widen(std::size_t firstPoint) {
    if (_points.size() < 2) return;
    ccVertexLineToPolygon(_points.data(), _stroke, _edges.data(), static_cast<unsigned>(firstPoint),
                          static_cast<unsigned>(_points.size() - firstPoint));
}

void MotionStreak::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (_points.size() < 2) return;
    CustomCommand& command = renderer->commandFor(_command);
    command.init(_globalZOrder, transform);
    renderer->addCommand(&command);
}

void MotionStreak::onDraw() {
    if (!_texture || !prepareToDraw(getGLProgram(), CustomCommand::running()->getModelView(), _blendFunc)) return;
    _strip.clear();
    for (std::size_t i = 0; i < _points.size(); ++i) {
        // A new point has life 1 and alpha 255, and points whose life is used up were already
        // removed by age.
        const Color4B color(_fadings[i].color, numberCast<uint8_t>(_fadings[i].life * 255));
        // Runs from the oldest point towards the head: four points get 0, 0.25, 0.5 and 0.75, so 1
        // is not reached.
        const float along = static_cast<float>(i) / static_cast<float>(_points.size());
        _strip.push_back({_edges[2 * i], color, {0, along}});
        _strip.push_back({_edges[2 * i + 1], color, {1, along}});
    }
    GLStateCache::bindTexture2D(_texture->getName());
    drawVertices(GL_TRIANGLE_STRIP, _strip);
}

}  // namespace engine
