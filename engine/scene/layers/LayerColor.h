#pragma once

#include <array>

#include "engine/math/BlendFunc.h"
#include "engine/renderer/commands/CustomCommand.h"
#include "engine/scene/Protocols.h"
#include "engine/scene/layers/Layer.h"

namespace engine {

/// A layer filled with the node's colour and opacity.
class LayerColor : public Layer, public BlendProtocol {
public:
    /// Transparent, and like the next form as large as the window.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    LayerColor();

    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);
    std::string getDescription() const override;

    void changeWidth(float width) { changeWidthAndHeight(width, _contentSize.height); }
    void changeHeight(float height) { changeWidthAndHeight(_contentSize.width, height); }
    void changeWidthAndHeight(float width, float height) { setContentSize({width, height}); }

    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }

    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    /// The corners as fractions of the size, in the order of a triangle strip.
    static constexpr std::array<Vec2, 4> kCorners{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};

    void updateColor() override;

    std::array<Color4F, 4> _cornerColors;

private:
    void onDraw();

    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    CustomCommand _command;
};

}  // namespace engine
