/*
 * Turns two poses into the difference between them, field by field, and converts a pose's colour
 * from and to bytes; the member form, subtract, only forwards to subtractPoses.
 */
#include "engine/editor-support/studio/armature/data/BaseData.h"

#include <cstdint>
#include <numbers>

#include "engine/foundation/NumberCast.h"

namespace studio {
namespace {

constexpr double kPi = std::numbers::pi;

// One step is enough when both angles lie within half a turn of zero: 3 - (-3) = 6 becomes about
// -0.28.
float withinHalfTurn(float angle) {
    constexpr auto kTurn = static_cast<float>(2 * kPi);
    if (angle > kPi) angle -= kTurn;
    if (angle < -kPi) angle += kTurn;
    return angle;
}

}  // namespace

void BaseData::copy(const BaseData* source) {
    if (source) Pose::operator=(*source);
}

void subtractPoses(Pose& difference, const Pose& from, const Pose& to, bool limit) {
    Pose& d = difference;
    d.x = to.x - from.x;
    d.y = to.y - from.y;
    d.skewX = to.skewX - from.skewX;
    d.skewY = to.skewY - from.skewY;
    d.scaleX = to.scaleX - from.scaleX;
    d.scaleY = to.scaleY - from.scaleY;

    d.colorUsed = d.colorUsed || from.colorUsed || to.colorUsed;
    for (int Pose::*channel : {&Pose::a, &Pose::r, &Pose::g, &Pose::b}) {
        // Subtracted in 64 bits, since two extreme ints would overflow an int.
        d.*channel = d.colorUsed ? engine::numberCast<int>(std::int64_t{to.*channel} - from.*channel) : 0;
    }

    if (limit) {
        d.skewX = withinHalfTurn(d.skewX);
        d.skewY = withinHalfTurn(d.skewY);
    }
    // Added after the limit, which would fold a whole turn away. The signs differ because a plain
    // rotation has skewX equal to -skewY.
    const double turns = to.tweenRotate * kPi * 2;
    d.skewX = static_cast<float>(d.skewX + turns);
    d.skewY = static_cast<float>(d.skewY - turns);
}

void BaseData::subtract(const Pose* from, const Pose* to, bool limit) {
    subtractPoses(*this, *from, *to, limit);
}

void BaseData::setColor(const engine::Color4B& color) {
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

engine::Color4B BaseData::getColor() const {
    const auto byte = [](int channel) { return static_cast<std::uint8_t>(channel); };
    return {byte(r), byte(g), byte(b), byte(a)};
}

}  // namespace studio
