#include "engine/actions/Follow.h"

#include "engine/main-loop/Director.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

/// A world narrower than the screen is held in its middle.
void centerIfCrossed(float& lowest, float& highest) {
    if (highest < lowest) lowest = highest = (lowest + highest) * 0.5f;
}

}  // namespace

Follow* Follow::create(Node* followedNode, const Rect& world) {
    return followedNode ? makeAutoreleased<Follow>(*followedNode, world) : nullptr;
}

Follow::Follow(Node& followedNode, const Rect& world)
    : _followedNode(&followedNode), _world(world), _boundarySet(!world.equals(Rect::ZERO)) {
    const Size screen = Director::getInstance()->getWinSize();
    _screenCenter = Vec2(screen.width, screen.height) * 0.5f;
    if (!_boundarySet) return;

    _lowestPosition.set(screen.width - world.getMaxX(), screen.height - world.getMaxY());
    _highestPosition = -world.origin;
    centerIfCrossed(_lowestPosition.x, _highestPosition.x);
    centerIfCrossed(_lowestPosition.y, _highestPosition.y);
    _worldFitsScreen = _lowestPosition == _highestPosition;
}

Follow::~Follow() = default;

bool Follow::isDone() const {
    return !_followedNode->isRunning();
}

void Follow::step(float /*dt*/) {
    if (!_target) return;

    const Vec2 centered = _screenCenter - _followedNode->getPosition();
    if (!_boundarySet) {
        _target->setPosition(centered);
    } else if (!_worldFitsScreen) {
        _target->setPosition(std::clamp(centered.x, _lowestPosition.x, _highestPosition.x),
                             std::clamp(centered.y, _lowestPosition.y, _highestPosition.y));
    }
}

}  // namespace engine
