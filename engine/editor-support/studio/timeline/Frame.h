#pragma once

#include <cstdint>
#include <string>

#include "engine/foundation/Ref.h"
#include "engine/foundation/WeakRef.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {
class Node;
}

namespace studio::timeline {

class Timeline;

/// A key frame: one value of one property of a node. Without a node, or once that is gone, it does nothing.
class Frame : public engine::Ref {
public:
    unsigned getFrameIndex() const { return _frameIndex; }
    void setFrameIndex(unsigned frameIndex) { _frameIndex = frameIndex; }
    Timeline* getTimeline() const { return _timeline; }
    void setTimeline(Timeline* timeline);
    engine::Node* getNode() const { return _node; }
    void setNode(engine::Node* node);
    bool isTween() const { return _tween; }
    void setTween(bool tween) { _tween = tween; }
    /// Whether playback enters the frame even when it steps over it.
    bool isEnterWhenPassed() const { return _enterWhenPassed; }

    /// Gives the node this frame's value, and measures the way to the next frame's.
    void onEnter(const Frame* nextFrame, int currentFrameIndex);
    /// Shows the progress, from 0 to 1, toward the next frame as that was on entry.
    void apply(float percent);

    /// The copy has neither node nor timeline.
    virtual Frame* clone() const = 0;

protected:
    virtual void enter(engine::Node& node, int currentFrameIndex) = 0;
    /// `next` is of this frame's own kind.
    virtual void measure(const Frame& /*next*/) {}
    virtual void interpolate(engine::Node& /*node*/, float /*percent*/) {}

    /// A new frame at the same index, whose value is still to be set.
    template <class Kind>
    Kind* blankCopy() const {
        Kind* copy = Kind::create();
        copy->setFrameIndex(_frameIndex);
        copy->setTween(_tween);
        return copy;
    }

    bool _enterWhenPassed = false;

private:
    bool _tween = true;
    unsigned _frameIndex = 0;
    engine::WeakRef<Timeline> _timeline;
    engine::WeakRef<engine::Node> _node;
};

class VisibleFrame : public Frame {
public:
    static VisibleFrame* create() { return engine::makeAutoreleased<VisibleFrame>(); }
    Frame* clone() const override;

    bool isVisible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }

private:
    void enter(engine::Node& node, int) override;

    bool _visible = true;
};

/// Shows the sprite frame of its name, or else the image file. Only for sprites.
class TextureFrame : public Frame {
public:
    static TextureFrame* create() { return engine::makeAutoreleased<TextureFrame>(); }
    Frame* clone() const override;

    const std::string& getTextureName() const { return _textureName; }
    void setTextureName(const std::string& name) { _textureName = name; }

private:
    void enter(engine::Node& node, int) override;

    std::string _textureName;
};

class RotationFrame : public Frame {
public:
    static RotationFrame* create() { return engine::makeAutoreleased<RotationFrame>(); }
    Frame* clone() const override;

    float getRotation() const { return _rotation; }
    void setRotation(float rotation) { _rotation = rotation; }

private:
    void enter(engine::Node& node, int) override;
    void measure(const Frame& next) override;
    void interpolate(engine::Node& node, float percent) override;

    float _rotation = 0;
    float _difference = 0;
};

/// The base of the kinds that tween an x and a y.
class PairFrame : public Frame {
protected:
    virtual void show(engine::Node& node, const engine::Vec2& value) = 0;

    template <class Kind>
    Kind* copyAs() const {
        Kind* copy = blankCopy<Kind>();
        static_cast<PairFrame*>(copy)->_value = _value;
        return copy;
    }

    engine::Vec2 _value;

private:
    void enter(engine::Node& node, int) override { show(node, _value); }
    void measure(const Frame& next) override;
    void interpolate(engine::Node& node, float percent) override;

    engine::Vec2 _difference;
};

class SkewFrame : public PairFrame {
public:
    static SkewFrame* create() { return engine::makeAutoreleased<SkewFrame>(); }
    Frame* clone() const override { return copyAs<SkewFrame>(); }

    float getSkewX() const { return _value.x; }
    void setSkewX(float degrees) { _value.x = degrees; }
    float getSkewY() const { return _value.y; }
    void setSkewY(float degrees) { _value.y = degrees; }

private:
    void show(engine::Node& node, const engine::Vec2& value) override;
};

class RotationSkewFrame : public SkewFrame {
public:
    static RotationSkewFrame* create() { return engine::makeAutoreleased<RotationSkewFrame>(); }
    Frame* clone() const override { return copyAs<RotationSkewFrame>(); }

private:
    void show(engine::Node& node, const engine::Vec2& value) override;
};

class PositionFrame : public PairFrame {
public:
    static PositionFrame* create() { return engine::makeAutoreleased<PositionFrame>(); }
    Frame* clone() const override { return copyAs<PositionFrame>(); }

    const engine::Vec2& getPosition() const { return _value; }
    void setPosition(const engine::Vec2& position) { _value = position; }
    float getX() const { return _value.x; }
    void setX(float x) { _value.x = x; }
    float getY() const { return _value.y; }
    void setY(float y) { _value.y = y; }

private:
    void show(engine::Node& node, const engine::Vec2& value) override;
};

class ScaleFrame : public PairFrame {
public:
    static ScaleFrame* create() { return engine::makeAutoreleased<ScaleFrame>(); }
    ScaleFrame() { setScale(1); }
    Frame* clone() const override { return copyAs<ScaleFrame>(); }

    void setScale(float scale) { _value = {scale, scale}; }
    float getScaleX() const { return _value.x; }
    void setScaleX(float scale) { _value.x = scale; }
    float getScaleY() const { return _value.y; }
    void setScaleY(float scale) { _value.y = scale; }

private:
    void show(engine::Node& node, const engine::Vec2& value) override;
};

class AnchorPointFrame : public Frame {
public:
    static AnchorPointFrame* create() { return engine::makeAutoreleased<AnchorPointFrame>(); }
    Frame* clone() const override;

    const engine::Vec2& getAnchorPoint() const { return _anchorPoint; }
    void setAnchorPoint(const engine::Vec2& point) { _anchorPoint = point; }

private:
    void enter(engine::Node& node, int) override;

    engine::Vec2 _anchorPoint{0.5f, 0.5f};
};

/// Tells scripts how a nested layout should play; it does nothing by itself.
class InnerActionFrame : public Frame {
public:
    static InnerActionFrame* create() { return engine::makeAutoreleased<InnerActionFrame>(); }
    Frame* clone() const override;

    int getInnerActionType() const { return _innerActionType; }
    void setInnerActionType(int type) { _innerActionType = type; }
    int getStartFrameIndex() const { return _startFrameIndex; }
    void setStartFrameIndex(int frameIndex) { _startFrameIndex = frameIndex; }

private:
    void enter(engine::Node&, int) override {}

    int _innerActionType = 0;
    int _startFrameIndex = 0;
};

class ColorFrame : public Frame {
public:
    static ColorFrame* create() { return engine::makeAutoreleased<ColorFrame>(); }
    Frame* clone() const override;

    std::uint8_t getAlpha() const { return _alpha; }
    void setAlpha(std::uint8_t alpha) { _alpha = alpha; }
    const engine::Color3B& getColor() const { return _color; }
    void setColor(const engine::Color3B& color) { _color = color; }

private:
    struct Difference {
        int alpha = 0, red = 0, green = 0, blue = 0;
        bool operator==(const Difference&) const = default;
    };

    void enter(engine::Node& node, int) override;
    void measure(const Frame& next) override;
    void interpolate(engine::Node& node, float percent) override;

    std::uint8_t _alpha = 255;
    engine::Color3B _color{255, 255, 255};
    Difference _difference;
};

/// Reports itself to the frame-event callback of the action that plays it.
class EventFrame : public Frame {
public:
    static EventFrame* create();
    /// Until this has run, playback may step over the frame unheard.
    void init() { _enterWhenPassed = true; }
    Frame* clone() const override;

    const std::string& getEvent() const { return _event; }
    void setEvent(const std::string& event) { _event = event; }

private:
    void enter(engine::Node&, int currentFrameIndex) override;

    std::string _event;
};

class ZOrderFrame : public Frame {
public:
    static ZOrderFrame* create() { return engine::makeAutoreleased<ZOrderFrame>(); }
    Frame* clone() const override;

    int getZOrder() const { return _zOrder; }
    void setZOrder(int zOrder) { _zOrder = zOrder; }

private:
    void enter(engine::Node& node, int) override;

    int _zOrder = 0;
};

}  // namespace studio::timeline
