/*
 * Puts the values of key frames on their node, in two stages. On entry, `onEnter` has a tweening
 * frame store its difference to the next one, then sets the frame's own value; after that, `apply`
 * adds the stored difference times the progress. Kinds that do not override `measure` and
 * `interpolate` hold their value until another frame is entered. Because the difference is stored,
 * a change to either frame's value reaches the tween in full only when the frame is entered again.
 */
#include "engine/editor-support/studio/timeline/Frame.h"

#include <typeinfo>

#include "engine/editor-support/studio/timeline/ActionTimeline.h"
#include "engine/editor-support/studio/timeline/Timeline.h"
#include "engine/foundation/NumberCast.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/scene/sprites/Sprite.h"

using namespace engine;

namespace studio::timeline {

void Frame::setTimeline(Timeline* timeline) {
    _timeline = timeline;
}

void Frame::setNode(Node* node) {
    _node = node;
}

// Measuring a frame against itself gives a difference of zero, which also clears the one from an
// earlier entry. The kinds must match exactly, as the casts in the `measure` overrides rely on it:
// a `SkewFrame` followed by a `RotationSkewFrame` holds its value, although one derives from the
// other.
void Frame::onEnter(const Frame* nextFrame, int currentFrameIndex) {
    if (!_node) return;
    // Scripts can mix kinds in one timeline; there is no way from one kind to another.
    if (_tween) measure(nextFrame && typeid(*nextFrame) == typeid(*this) ? *nextFrame : *this);
    enter(*_node, currentFrameIndex);
}

void Frame::apply(float percent) {
    if (_tween && _node) interpolate(*_node, percent);
}

Frame* VisibleFrame::clone() const {
    auto* copy = blankCopy<VisibleFrame>();
    copy->_visible = _visible;
    return copy;
}

void VisibleFrame::enter(Node& node, int) {
    node.setVisible(_visible);
}

Frame* TextureFrame::clone() const {
    auto* copy = blankCopy<TextureFrame>();
    copy->_textureName = _textureName;
    return copy;
}

void TextureFrame::enter(Node& node, int) {
    auto* sprite = dynamic_cast<Sprite*>(&node);
    if (!sprite) return;
    // Sprite frames are looked up first, so one of them hides an image file of the same name.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(_textureName)) {
        sprite->setSpriteFrame(frame);
    } else {
        sprite->setTexture(_textureName);
    }
}

// The measured difference is left out of the copy, which works out its own on entry.
Frame* RotationFrame::clone() const {
    auto* copy = blankCopy<RotationFrame>();
    copy->_rotation = _rotation;
    return copy;
}

void RotationFrame::enter(Node& node, int) {
    node.setRotation(_rotation);
}

void RotationFrame::measure(const Frame& next) {
    // A plain subtraction that does not look for the shorter way round: from 350 to 10 the node
    // turns back by 340 degrees, not on by 20.
    _difference = static_cast<const RotationFrame&>(next)._rotation - _rotation;
}

void RotationFrame::interpolate(Node& node, float percent) {
    if (_difference != 0) node.setRotation(_rotation + _difference * percent);
}

void PairFrame::measure(const Frame& next) {
    _difference = static_cast<const PairFrame&>(next)._value - _value;
}

void PairFrame::interpolate(Node& node, float percent) {
    // One differing component is enough to write both: on the way from (0, 5) to (10, 5), y is set
    // to 5 again at each step. With no difference at all, the node is left as it is between
    // entries.
    if (_difference.x != 0 || _difference.y != 0) show(node, _value + _difference * percent);
}

void SkewFrame::show(Node& node, const Vec2& value) {
    node.setSkewX(value.x);
    node.setSkewY(value.y);
}

void RotationSkewFrame::show(Node& node, const Vec2& value) {
    node.setRotationSkewX(value.x);
    node.setRotationSkewY(value.y);
}

void PositionFrame::show(Node& node, const Vec2& value) {
    node.setPosition(value);
}

void ScaleFrame::show(Node& node, const Vec2& value) {
    node.setScaleX(value.x);
    node.setScaleY(value.y);
}

Frame* AnchorPointFrame::clone() const {
    auto* copy = blankCopy<AnchorPointFrame>();
    copy->_anchorPoint = _anchorPoint;
    return copy;
}

void AnchorPointFrame::enter(Node& node, int) {
    node.setAnchorPoint(_anchorPoint);
}

Frame* InnerActionFrame::clone() const {
    auto* copy = blankCopy<InnerActionFrame>();
    copy->_innerActionType = _innerActionType;
    copy->_startFrameIndex = _startFrameIndex;
    return copy;
}

Frame* ColorFrame::clone() const {
    auto* copy = blankCopy<ColorFrame>();
    copy->_alpha = _alpha;
    copy->_color = _color;
    return copy;
}

void ColorFrame::enter(Node& node, int) {
    node.setOpacity(_alpha);
    node.setColor(_color);
}

void ColorFrame::measure(const Frame& next) {
    const auto& to = static_cast<const ColorFrame&>(next);
    // Kept as ints, since a difference runs from -255 to 255 and would not fit the channels' own
    // type.
    _difference = {to._alpha - _alpha, to._color.r - _color.r, to._color.g - _color.g, to._color.b - _color.b};
}

void ColorFrame::interpolate(Node& node, float percent) {
    if (_difference == Difference()) return;
    // From 200 to 100 at a progress of 0.5, this gives 200 - 50 = 150. A progress between 0 and 1
    // keeps the result between the two channel values.
    const auto blend = [percent](float from, float difference) {
        return wrappingCast<std::uint8_t>(from + difference * percent);
    };
    node.setOpacity(blend(_alpha, _difference.alpha));
    node.setColor(Color3B(blend(_color.r, _difference.red), blend(_color.g, _difference.green),
                          blend(_color.b, _difference.blue)));
}

EventFrame* EventFrame::create() {
    // `blankCopy` does not carry `_enterWhenPassed` over; clones have it because they too are made
    // here, where `init` sets it.
    auto* frame = makeAutoreleased<EventFrame>();
    frame->init();
    return frame;
}

Frame* EventFrame::clone() const {
    auto* copy = blankCopy<EventFrame>();
    copy->_event = _event;
    return copy;
}

// An event at frame 10 is entered silently when playback stands at 4, and reports itself when it
// is entered again at 10. `onEnter` comes here only with a node, so an event without one is not
// reported.
void EventFrame::enter(Node&, int currentFrameIndex) {
    // A timeline also enters its first key frame while playback is still before it.
    if (getFrameIndex() > static_cast<unsigned>(currentFrameIndex)) return;
    if (Timeline* timeline = getTimeline(); timeline && timeline->getActionTimeline()) {
        timeline->getActionTimeline()->emitFrameEvent(this);
    }
}

Frame* ZOrderFrame::clone() const {
    auto* copy = blankCopy<ZOrderFrame>();
    copy->_zOrder = _zOrder;
    return copy;
}

void ZOrderFrame::enter(Node& node, int) {
    node.setLocalZOrder(_zOrder);
}

}  // namespace studio::timeline
