#pragma once

#include "engine/actions/grid/GridActions.h"

namespace engine {

/// Waves that run diagonally and lift the picture toward the viewer.
class Waves3D : public SwingingEffect<Grid3DAction> {
public:
    static Waves3D* create(float duration, const Size& gridSize, unsigned waves, float amplitude) {
        return makeAutoreleased<Waves3D>(duration, gridSize, waves, amplitude);
    }

    using SwingingEffect::SwingingEffect;

    Waves3D* clone() const override { return create(_duration, _gridSize, _cycles, _amplitude); }
    void update(float t) override;
};

/// Wobbles the inside of the picture; its edges stay straight.
class Liquid : public SwingingEffect<Grid3DAction> {
public:
    static Liquid* create(float duration, const Size& gridSize, unsigned waves, float amplitude) {
        return makeAutoreleased<Liquid>(duration, gridSize, waves, amplitude);
    }

    using SwingingEffect::SwingingEffect;

    Liquid* clone() const override { return create(_duration, _gridSize, _cycles, _amplitude); }
    void update(float t) override;
};

/// Waves in the plane of the picture.
class Waves : public SwingingEffect<Grid3DAction> {
public:
    static Waves* create(float duration, const Size& gridSize, unsigned waves, float amplitude, bool horizontal,
                         bool vertical) {
        return makeAutoreleased<Waves>(duration, gridSize, waves, amplitude, horizontal, vertical);
    }

    Waves(float duration, const Size& gridSize, unsigned waves, float amplitude, bool horizontal, bool vertical)
        : SwingingEffect(duration, gridSize, waves, amplitude), _horizontal(horizontal), _vertical(vertical) {}

    Waves* clone() const override { return create(_duration, _gridSize, _cycles, _amplitude, _horizontal, _vertical); }
    void update(float t) override;

private:
    bool _horizontal;
    bool _vertical;
};

/// Rings that spread from a point and die down toward a radius.
class Ripple3D : public SwingingEffect<Grid3DAction> {
public:
    static Ripple3D* create(float duration, const Size& gridSize, const Vec2& position, float radius, unsigned waves,
                            float amplitude) {
        return makeAutoreleased<Ripple3D>(duration, gridSize, position, radius, waves, amplitude);
    }

    Ripple3D(float duration, const Size& gridSize, const Vec2& position, float radius, unsigned waves, float amplitude)
        : SwingingEffect(duration, gridSize, waves, amplitude), _position(position), _radius(radius) {}

    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }

    Ripple3D* clone() const override { return create(_duration, _gridSize, _position, _radius, _cycles, _amplitude); }
    void update(float t) override;

private:
    Vec2 _position;
    float _radius;
};

/// Twists the picture about a point, the more the farther from the middle of the grid.
class Twirl : public SwingingEffect<Grid3DAction> {
public:
    static Twirl* create(float duration, const Size& gridSize, const Vec2& position, unsigned twirls, float amplitude) {
        return makeAutoreleased<Twirl>(duration, gridSize, position, twirls, amplitude);
    }

    Twirl(float duration, const Size& gridSize, const Vec2& position, unsigned twirls, float amplitude)
        : SwingingEffect(duration, gridSize, twirls, amplitude), _position(position) {}

    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }

    Twirl* clone() const override { return create(_duration, _gridSize, _position, _cycles, _amplitude); }
    void update(float t) override;

private:
    Vec2 _position;
};

/// A bulge about a point. It is shaped once, and again only after `setPosition` has moved it.
class Lens3D : public Grid3DAction {
public:
    static Lens3D* create(float duration, const Size& gridSize, const Vec2& position, float radius) {
        return makeAutoreleased<Lens3D>(duration, gridSize, position, radius);
    }

    Lens3D(float duration, const Size& gridSize, const Vec2& position, float radius)
        : Grid3DAction(duration, gridSize), _position(position), _radius(radius) {}

    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position);
    float getLensEffect() const { return _lensEffect; }
    void setLensEffect(float effect) { _lensEffect = effect; }
    void setConcave(bool concave) { _concave = concave; }

    Lens3D* clone() const override { return create(_duration, _gridSize, _position, _radius); }
    void update(float t) override;

private:
    Vec2 _position;
    float _radius;
    float _lensEffect = 0.7f;
    bool _concave = false;
    bool _dirty = true;
};

/// Jitters every point by up to `range` points in each frame.
class Shaky3D : public Grid3DAction {
public:
    static Shaky3D* create(float duration, const Size& gridSize, int range, bool shakeZ) {
        return makeAutoreleased<Shaky3D>(duration, gridSize, range, shakeZ);
    }

    Shaky3D(float duration, const Size& gridSize, int range, bool shakeZ)
        : Grid3DAction(duration, gridSize), _range(range), _shakeZ(shakeZ) {}

    Shaky3D* clone() const override { return create(_duration, _gridSize, _range, _shakeZ); }
    void update(float t) override;

private:
    int _range;
    bool _shakeZ;
};

/// Turns the picture over from right to left.
class FlipX3D : public Grid3DAction {
public:
    static FlipX3D* create(float duration) { return makeAutoreleased<FlipX3D>(duration); }

    explicit FlipX3D(float duration) : Grid3DAction(duration, Size(1, 1)) {}

    /// Fails for any grid but one of a single cell.
    virtual bool initWithSize(const Size& gridSize, float duration);

    FlipX3D* clone() const override { return create(_duration); }
    void update(float t) override { flip(&Vec3::x, &Vec2::x, t); }

protected:
    void flip(float Vec3::*axis, float Vec2::*latticeAxis, float t);
};

/// Turns the picture over from top to bottom.
class FlipY3D : public FlipX3D {
public:
    static FlipY3D* create(float duration) { return makeAutoreleased<FlipY3D>(duration); }

    using FlipX3D::FlipX3D;

    FlipY3D* clone() const override { return create(_duration); }
    void update(float t) override { flip(&Vec3::y, &Vec2::y, t); }
};

/// Curls the picture to the left like a page, by wrapping it round a narrowing cone whose apex lies below it.
class PageTurn3D : public Grid3DAction {
public:
    static PageTurn3D* create(float duration, const Size& gridSize) {
        return makeAutoreleased<PageTurn3D>(duration, gridSize);
    }

    using Grid3DAction::Grid3DAction;

    /// The curl overlaps itself, so this grid is drawn with the depth test.
    GridBase* getGrid() override;

    PageTurn3D* clone() const override { return create(_duration, _gridSize); }
    void update(float t) override;
};

}  // namespace engine
