#pragma once

#include <string>
#include <vector>

#include "engine/renderer/commands/CustomCommand.h"
#include "engine/scene/Node.h"
#include "engine/scene/Protocols.h"
#include "engine/scene/drawing/Drawing2D.h"

namespace engine {

/// A textured ribbon that fades behind a moving head. Its position is the head's: the node itself stays at the origin.
class MotionStreak : public Node, public TextureProtocol {
public:
    /// As a minimum segment length, stands for a fifth of the stroke.
    static constexpr float kSegmentFromStroke = -1;

    /// A point of the ribbon lasts `fade` seconds, which must be above 0; `stroke` is the ribbon's width.
    static MotionStreak* create(float fade, float minSegment, float stroke, const Color3B& color,
                                const std::string& path);
    static MotionStreak* create(float fade, float minSegment, float stroke, const Color3B& color, Texture2D* texture);

    MotionStreak();
    ~MotionStreak() override;

    bool initWithFade(float fade, float minSegment, float stroke, const Color3B& color, Texture2D* texture);

    /// Recolours the ribbon that exists too, which `setColor` does not.
    void tintWithColor(const Color3B& color);
    /// Forgets the ribbon.
    void reset();

    /// In fast mode only the newest point is widened, so earlier joints are not smoothed.
    bool isFastMode() const { return _fastMode; }
    void setFastMode(bool fast) { _fastMode = fast; }
    /// Nothing is recorded until the head has been placed.
    bool isStartingPositionInitialized() const { return _headPlaced; }
    void setStartingPositionInitialized(bool placed) { _headPlaced = placed; }

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }

    using Node::getPosition;
    using Node::setPosition;
    const Vec2& getPosition() const override { return _head; }
    void setPosition(float x, float y) override;
    float getPositionX() const override { return _head.x; }
    void setPositionX(float x) override { setPosition(x, _head.y); }
    float getPositionY() const override { return _head.y; }
    void setPositionY(float y) override { setPosition(_head.x, y); }

    /// The opacity is the fading's alone.
    uint8_t getOpacity() const override { return 0; }
    void setOpacity(uint8_t) override {}

    void update(float delta) override;
    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    struct Fading {
        float life;  ///< From 1 down to 0.
        Color3B color;
    };

    void age(float delta);
    bool headHasMovedOn() const;
    void appendHead();
    void widen(std::size_t firstPoint);
    void onDraw();

    Vec2 _head;
    bool _headPlaced = false;
    bool _fastMode = false;
    float _stroke = 0;
    float _fadeRate = 0;
    float _minSegmentSquared = 0;
    std::size_t _maxPoints = 0;

    // Oldest first. Apart, because widening wants plain arrays of points.
    std::vector<Vec2> _points;
    std::vector<Fading> _fadings;
    std::vector<Vec2> _edges;  ///< Two for each point.

    RefPtr<Texture2D> _texture;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    std::vector<TexturedVertex2D> _strip;  ///< Put together for each draw.
    CustomCommand _command;
};

}  // namespace engine
