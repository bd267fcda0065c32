#pragma once

#include "engine/scene/layers/LayerColor.h"

namespace engine {

/// A layer that runs from the node's colour to an end colour along a vector, by default from top to bottom.
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& along);

    bool init() override;
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& along = kDownwards);
    std::string getDescription() const override;

    const Color3B& getStartColor() const { return _realColor; }
    void setStartColor(const Color3B& color) { setColor(color); }
    const Color3B& getEndColor() const { return _endColor; }
    void setEndColor(const Color3B& color);
    uint8_t getStartOpacity() const { return _startOpacity; }
    void setStartOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const { return _endOpacity; }
    void setEndOpacity(uint8_t opacity);
    const Vec2& getVector() const { return _along; }
    void setVector(const Vec2& along);
    bool isCompressedInterpolation() const { return _compressed; }
    /// When set, the corners reach the pure colours whatever the direction.
    void setCompressedInterpolation(bool compressed);

protected:
    void updateColor() override;

private:
    static constexpr Vec2 kDownwards{0, -1};

    Color3B _endColor;
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
    bool _compressed = true;
    Vec2 _along = kDownwards;
};

}  // namespace engine
