/*
 * Wipes between scenes with a still picture: one scene is rendered into a texture, shown by a
 * progress timer laid over both scenes, and the timer's percentage runs up or down before finish
 * is called. The live scene under the picture is the one being revealed or covered.
 */
#include "engine/transitions/ProgressTransitions.h"

#include "engine/actions/ProgressActions.h"
#include "engine/scene/drawing/ProgressTimer.h"
#include "engine/scene/drawing/RenderTexture.h"

namespace engine {
namespace {

constexpr int kProgressNodeTag = 49153;
constexpr float kWhole = 100;

struct WipeShape {
    ProgressTimer::Type type;
    bool reversed;
    Vec2 midpoint;
    Vec2 barChangeRate;
};

// Indexed by the value of Wipe, so the rows must keep the order of its enumerators. A bar shrinks
// toward its midpoint along the axes whose rate is 1.
constexpr WipeShape kWipeShapes[] = {
    {ProgressTimer::Type::Radial, false, {0.5f, 0.5f}, {1, 1}},  // RadialCCW
    {ProgressTimer::Type::Radial, true, {0.5f, 0.5f}, {1, 1}},   // RadialCW
    {ProgressTimer::Type::Bar, false, {1, 0}, {1, 0}},           // Horizontal
    {ProgressTimer::Type::Bar, false, {0, 0}, {0, 1}},           // Vertical
    {ProgressTimer::Type::Bar, false, {0.5f, 0.5f}, {1, 1}},     // InOut
    {ProgressTimer::Type::Bar, false, {0.5f, 0.5f}, {1, 1}},     // OutIn
};
// Compares only the number of rows, and needs None to stay the last enumerator.
static_assert(std::size(kWipeShapes) == static_cast<size_t>(TransitionProgress::Wipe::None));

}  // namespace

// _wipe must not be None here, as that value has no row; startAnimation returns before it comes to
// this.
ProgressTimer* TransitionProgress::makeProgressNode(RenderTexture& picture) const {
    const WipeShape& shape = kWipeShapes[static_cast<int>(_wipe)];
    ProgressTimer* node = ProgressTimer::create(picture.getSprite());
    node->setType(shape.type);
    node->setReverseDirection(shape.reversed);
    node->setMidpoint(shape.midpoint);
    node->setBarChangeRate(shape.barChangeRate);
    node->setPosition(picture.getPosition());
    node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return node;
}

void TransitionProgress::startAnimation() {
    if (_wipe == Wipe::None) return finish();
    const bool wipesOn = _wipe == Wipe::InOut;
    RenderTexture* picture = capture(wipesOn ? *_inScene : *_outScene, Color4F(0, 0, 0, 1));
    if (!picture) return finish();
    // Must follow the capture, because a hidden scene would leave the picture empty.
    if (!wipesOn) hideOutShowIn();

    // InOut runs from 0 to 100, the other wipes from 100 to 0.
    const float from = wipesOn ? 0 : kWhole;
    ProgressTimer* node = makeProgressNode(*picture);
    node->setPercentage(from);
    node->runAction(thenFinish(ProgressFromTo::create(_duration, from, kWhole - from)));
    addOverlay(node, kProgressNodeTag);
}

}  // namespace engine
