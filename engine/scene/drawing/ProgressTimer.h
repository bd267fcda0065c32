#pragma once

#include <vector>

#include "engine/renderer/commands/CustomCommand.h"
#include "engine/scene/Node.h"
#include "engine/scene/drawing/Drawing2D.h"

namespace engine {

class Sprite;

/// Shows as much of a sprite as a percentage says: a sector swept from twelve o'clock, or a bar that grows.
/// Nothing shows until the percentage first changes.
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    /// Without a sprite the timer has no size and shows nothing.
    static ProgressTimer* create(Sprite* sprite);

    ProgressTimer();
    ~ProgressTimer() override;

    bool initWithSprite(Sprite* sprite);

    /// The sprite lends its picture, colour and blend function; it is not a child.
    Sprite* getSprite() const;
    void setSprite(Sprite* sprite);
    Type getType() const { return _type; }
    void setType(Type type);
    float getPercentage() const { return _percentage; }
    void setPercentage(float percentage);

    /// A sector then sweeps counter-clockwise, and a bar shows what lies to its left and right.
    bool isReverseDirection() const { return _reverseDirection; }
    void setReverseDirection(bool reverse);
    void setReverseProgress(bool reverse) { setReverseDirection(reverse); }

    // These two take effect with the next percentage. Both are in fractions of the sprite's size

    /// The pivot of the sector, or the point from which the bar grows.
    Vec2 getMidpoint() const { return _midpoint; }
    void setMidpoint(const Vec2& midpoint);
    /// For each axis, the share of the bar that grows: 0 keeps it at full length.
    Vec2 getBarChangeRate() const { return _barChangeRate; }
    void setBarChangeRate(const Vec2& rate) { _barChangeRate = rate; }

    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    uint8_t getOpacity() const override;
    void setOpacity(uint8_t opacity) override;

    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    void updateColor() override;

private:
    void updateProgress();
    void buildSector();
    void buildBar();
    /// Adds the vertex at a point of the unit square that stands for the sprite.
    void addVertex(Vec2 unitPoint);
    void onDraw() const;

    RefPtr<Sprite> _sprite;
    Type _type = Type::Radial;
    float _percentage = 0;
    bool _reverseDirection = false;
    bool _started = false;  ///< The percentage has changed at least once.
    Vec2 _midpoint;
    Vec2 _barChangeRate;
    std::vector<TexturedVertex2D> _vertices;
    CustomCommand _command;
};

}  // namespace engine
