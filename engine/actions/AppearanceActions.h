#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/actions/Action.h"
#include "engine/math/Color.h"

namespace engine {

/// Hides and shows its target a number of times, and leaves it as it found it.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks) { return makeAutoreleased<Blink>(duration, blinks); }

    Blink(float duration, int blinks) : ActionInterval(duration), _blinks(blinks < 0 ? 0 : blinks) {}

    Blink* clone() const override { return create(_duration, _blinks); }
    Blink* reverse() const override { return clone(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    int _blinks;
    bool _wasVisible = true;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity) { return makeAutoreleased<FadeTo>(duration, opacity); }

    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), _opacity(opacity), _to(opacity) {}

    FadeTo* clone() const override { return create(_duration, _opacity); }
    FadeTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    /// Makes this fade end on the opacity that `fade` last started from, if it ever ran. Null undoes that.
    void setReverseAction(const FadeTo* fade) { _goalFromReverse = fade ? fade->_startOpacity : nullptr; }

private:
    using SharedOpacity = std::shared_ptr<std::optional<uint8_t>>;

    uint8_t _opacity;
    uint8_t _from = 0;
    uint8_t _to;
    SharedOpacity _startOpacity = std::make_shared<std::optional<uint8_t>>();  ///< A reverse may outlive this fade.
    SharedOpacity _goalFromReverse;
};

/// Its reverse returns to the opacity that it started from.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration) { return makeAutoreleased<FadeIn>(duration); }

    explicit FadeIn(float duration) : FadeTo(duration, 255) {}

    using FadeTo::setReverseAction;
    FadeIn* clone() const override { return create(_duration); }
    FadeTo* reverse() const override;
};

/// Its reverse returns to the opacity that it started from.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration) { return makeAutoreleased<FadeOut>(duration); }

    explicit FadeOut(float duration) : FadeTo(duration, 0) {}

    using FadeTo::setReverseAction;
    FadeOut* clone() const override { return create(_duration); }
    FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
        return makeAutoreleased<TintTo>(duration, Color3B(red, green, blue));
    }

    TintTo(float duration, const Color3B& color) : ActionInterval(duration), _to(color) {}

    TintTo* clone() const override { return makeAutoreleased<TintTo>(_duration, _to); }
    TintTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B _from;
    Color3B _to;
};

/// A channel that leaves 0 to 255 wraps round.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t red, int16_t green, int16_t blue) {
        return makeAutoreleased<TintBy>(duration, red, green, blue);
    }

    TintBy(float duration, int red, int green, int blue)
        : ActionInterval(duration), _red(red), _green(green), _blue(blue) {}

    TintBy* clone() const override { return makeAutoreleased<TintBy>(_duration, _red, _green, _blue); }
    TintBy* reverse() const override { return makeAutoreleased<TintBy>(_duration, -_red, -_green, -_blue); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B _from;
    int _red;
    int _green;
    int _blue;
};

}  // namespace engine
