#pragma once

#include <vector>

#include "engine/foundation/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {
class ActionInterval;
}

namespace studio {

/// A key frame of the older UI animations. It makes the action that leads a widget to its value.
class ActionFrame : public engine::Ref {
public:
    enum FrameType { kMove, kScale, kRotation, kTint, kFade, kFrameTypeCount };

    explicit ActionFrame(int frameType = kMove) : _frameType(frameType) {}

    /// Eased as the frame says. Null for a frame of no kind.
    engine::ActionInterval* getAction(float duration) const { return getAction(duration, nullptr); }
    /// With a source frame a rotation turns by the whole difference, not the short way round.
    engine::ActionInterval* getAction(float duration, const ActionFrame* source) const;

    int getFrameType() const { return _frameType; }
    void setFrameType(int type) { _frameType = type; }
    int getFrameIndex() const { return _frameIndex; }
    void setFrameIndex(int index) { _frameIndex = index; }
    float getFrameTime() const { return _frameTime; }
    void setFrameTime(float time) { _frameTime = time; }
    /// 1 to 30 are the curves from sine to bounce, -1 is the custom curve, and all else is linear.
    int getEasingType() const { return _easingType; }
    void setEasingType(int type) { _easingType = type; }
    /// The four control values of the custom curve; with fewer it is linear.
    void setEasingParameter(const std::vector<float>& values) { _easingParameters = values; }

private:
    virtual engine::ActionInterval* makeLinearAction(float duration, const ActionFrame* source) const;
    engine::ActionInterval* getEasingAction(engine::ActionInterval* action) const;

    int _frameType;
    int _frameIndex = 0;
    float _frameTime = 0;
    int _easingType = 0;
    std::vector<float> _easingParameters;
};

class ActionMoveFrame : public ActionFrame {
public:
    explicit ActionMoveFrame(const engine::Vec2& position = {}) : ActionFrame(kMove), _position(position) {}

    const engine::Vec2& getPosition() const { return _position; }
    void setPosition(const engine::Vec2& position) { _position = position; }

private:
    engine::ActionInterval* makeLinearAction(float duration, const ActionFrame*) const override;

    engine::Vec2 _position;
};

class ActionScaleFrame : public ActionFrame {
public:
    explicit ActionScaleFrame(float x = 1, float y = 1) : ActionFrame(kScale), _scaleX(x), _scaleY(y) {}

    float getScaleX() const { return _scaleX; }
    void setScaleX(float scale) { _scaleX = scale; }
    float getScaleY() const { return _scaleY; }
    void setScaleY(float scale) { _scaleY = scale; }

private:
    engine::ActionInterval* makeLinearAction(float duration, const ActionFrame*) const override;

    float _scaleX;
    float _scaleY;
};

class ActionRotationFrame : public ActionFrame {
public:
    explicit ActionRotationFrame(float rotation = 0) : ActionFrame(kRotation), _rotation(rotation) {}

    float getRotation() const { return _rotation; }
    void setRotation(float rotation) { _rotation = rotation; }

private:
    engine::ActionInterval* makeLinearAction(float duration, const ActionFrame* source) const override;

    float _rotation;
};

class ActionTintFrame : public ActionFrame {
public:
    explicit ActionTintFrame(const engine::Color3B& color = {255, 255, 255}) : ActionFrame(kTint), _color(color) {}

    const engine::Color3B& getColor() const { return _color; }
    void setColor(const engine::Color3B& color) { _color = color; }

private:
    engine::ActionInterval* makeLinearAction(float duration, const ActionFrame*) const override;

    engine::Color3B _color;
};

class ActionFadeFrame : public ActionFrame {
public:
    explicit ActionFadeFrame(int opacity = 255) : ActionFrame(kFade), _opacity(opacity) {}

    int getOpacity() const { return _opacity; }
    void setOpacity(int opacity) { _opacity = opacity; }

private:
    engine::ActionInterval* makeLinearAction(float duration, const ActionFrame*) const override;

    int _opacity;
};

}  // namespace studio
