#include "engine/editor-support/studio/armature/data/BaseData.h"

#include <cstdint>
#include <numbers>

#include "engine/foundation/NumberCast.h"

namespace studio {
namespace {

constexpr double kPi = std::numbers::pi;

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

void BaseData::subtract(const Pose* from, const Pose* to, bool limit) {
    x = to->x - from->x;
    y = to->y - from->y;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;

    // Once set, the flag stays, so that a tinted bone returns to white at the next plain key.
    colorUsed = colorUsed || from->colorUsed || to->colorUsed;
    for (int Pose::*channel : {&Pose::a, &Pose::r, &Pose::g, &Pose::b}) {
        this->*channel = colorUsed ? engine::numberCast<int>(std::int64_t{to->*channel} - from->*channel) : 0;
    }

    if (limit) {
        skewX = withinHalfTurn(skewX);
        skewY = withinHalfTurn(skewY);
    }
    const double turns = to->tweenRotate * kPi * 2;
    skewX = static_cast<float>(skewX + turns);
    skewY = static_cast<float>(skewY - turns);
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
