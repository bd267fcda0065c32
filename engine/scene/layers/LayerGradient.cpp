#include "engine/scene/layers/LayerGradient.h"

#include <cmath>
#include <numbers>

#include "engine/foundation/StringUtils.h"

namespace engine {
namespace {

Color4F mix(const Color4F& from, const Color4F& to, float t) {
    return {std::lerp(from.r, to.r, t), std::lerp(from.g, to.g, t), std::lerp(from.b, to.b, t),
            std::lerp(from.a, to.a, t)};
}

}  // namespace

LayerGradient* LayerGradient::create() {
    return makeInitialized<LayerGradient>();
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return create(start, end, kDownwards);
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& along) {
    return makeInitialized<LayerGradient>(&LayerGradient::initWithColor, start, end, along);
}

bool LayerGradient::init() {
    return initWithColor(Color4B::BLACK, Color4B::BLACK);
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& along) {
    _endColor = Color3B(end);
    _startOpacity = start.a;
    _endOpacity = end.a;
    _along = along;
    _compressed = true;
    return LayerColor::initWithColor(Color4B(Color3B(start)));
}

std::string LayerGradient::getDescription() const {
    return StringUtils::format("<LayerGradient | Tag = %d>", _tag);
}

void LayerGradient::setEndColor(const Color3B& color) {
    _endColor = color;
    updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity) {
    _startOpacity = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity) {
    _endOpacity = opacity;
    updateColor();
}

void LayerGradient::setVector(const Vec2& along) {
    _along = along;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressed) {
    _compressed = compressed;
    updateColor();
}

void LayerGradient::updateColor() {
    const float length = _along.length();
    if (length == 0) return LayerColor::updateColor();

    // Measured in a square from -1 to 1, whose corners lie this far from its middle.
    constexpr float kReach = std::numbers::sqrt2_v<float>;
    Vec2 direction = _along / length;
    if (_compressed) direction *= kReach / (std::abs(direction.x) + std::abs(direction.y));

    Color4F start(Color4B(_displayedColor, _startOpacity));
    Color4F end(Color4B(_endColor, _endOpacity));
    start.a *= _displayedOpacity / 255.0f;
    end.a *= _displayedOpacity / 255.0f;
    for (size_t i = 0; i < kCorners.size(); ++i) {
        const Vec2 corner = kCorners[i] * 2 - Vec2(1, 1);
        _cornerColors[i] = mix(start, end, (kReach + direction.dot(corner)) / (2 * kReach));
    }
}

}  // namespace engine
