#pragma once

#include <vector>

#include "engine/actions/grid/EffectRandom.h"
#include "engine/actions/grid/GridActions.h"

namespace engine {

/// Jitters every corner of every tile by up to `range` points in each frame.
class ShakyTiles3D : public TiledGrid3DAction {
public:
    static ShakyTiles3D* create(float duration, const Size& gridSize, int range, bool shakeZ) {
        return makeAutoreleased<ShakyTiles3D>(duration, gridSize, range, shakeZ);
    }

    ShakyTiles3D(float duration, const Size& gridSize, int range, bool shakeZ)
        : TiledGrid3DAction(duration, gridSize), _range(range), _shakeZ(shakeZ) {}

    ShakyTiles3D* clone() const override { return create(_duration, _gridSize, _range, _shakeZ); }
    void update(float t) override;

private:
    int _range;
    bool _shakeZ;
};

/// Throws the corners of the tiles once; starting the same action again does not throw them again.
class ShatteredTiles3D : public TiledGrid3DAction {
public:
    static ShatteredTiles3D* create(float duration, const Size& gridSize, int range, bool shatterZ) {
        return makeAutoreleased<ShatteredTiles3D>(duration, gridSize, range, shatterZ);
    }

    ShatteredTiles3D(float duration, const Size& gridSize, int range, bool shatterZ)
        : TiledGrid3DAction(duration, gridSize), _range(range), _shatterZ(shatterZ) {}

    ShatteredTiles3D* clone() const override { return create(_duration, _gridSize, _range, _shatterZ); }
    void update(float t) override;

private:
    int _range;
    bool _shatterZ;
    bool _shattered = false;
};

/// The base of the effects that put the tiles in a random order. A seed fixes the order, unless it is `kNoSeed`.
class TileOrderEffect : public TiledGrid3DAction {
public:
    TileOrderEffect(float duration, const Size& gridSize, unsigned seed)
        : TiledGrid3DAction(duration, gridSize), _seed(seed) {}

    void startWithTarget(Node* target) override;

protected:
    /// The column and row of the tile that comes at `place` in the order.
    Vec2 tileInOrder(int place) const;

    unsigned _seed;
    std::vector<int> _order;  ///< Empty until the effect has started on a grid.
    int _columns = 0;
    int _rows = 0;
};

/// Slides every tile into the cell of another.
class ShuffleTiles : public TileOrderEffect {
public:
    static ShuffleTiles* create(float duration, const Size& gridSize, unsigned seed) {
        return makeAutoreleased<ShuffleTiles>(duration, gridSize, seed);
    }

    using TileOrderEffect::TileOrderEffect;

    /// How many cells a tile travels; zero before the start and outside the grid.
    Size getDelta(const Size& tile) const;

    ShuffleTiles* clone() const override { return create(_duration, _gridSize, _seed); }
    void update(float t) override;
};

/// Hides the tiles one by one.
class TurnOffTiles : public TileOrderEffect {
public:
    static TurnOffTiles* create(float duration, const Size& gridSize, unsigned seed = 0) {
        return makeAutoreleased<TurnOffTiles>(duration, gridSize, seed);
    }

    using TileOrderEffect::TileOrderEffect;

    TurnOffTiles* clone() const override { return create(_duration, _gridSize, _seed); }
    void update(float t) override;
};

/// Shrinks the tiles away in a front that moves toward the top right.
class FadeOutTRTiles : public TiledGrid3DAction {
public:
    static FadeOutTRTiles* create(float duration, const Size& gridSize) {
        return makeAutoreleased<FadeOutTRTiles>(duration, gridSize);
    }

    using TiledGrid3DAction::TiledGrid3DAction;

    /// How much is left of a tile at progress `t`: 0 for nothing, 1 or more for all.
    virtual float testFunc(const Size& tile, float t);
    /// Shrinks a tile to the given share of its size.
    virtual void transformTile(const Vec2& tile, float share);

    FadeOutTRTiles* clone() const override { return create(_duration, _gridSize); }
    void update(float t) override;

protected:
    void insetTile(const Vec2& tile, const Vec2& margin);
};

/// The front moves toward the bottom left.
class FadeOutBLTiles : public FadeOutTRTiles {
public:
    static FadeOutBLTiles* create(float duration, const Size& gridSize) {
        return makeAutoreleased<FadeOutBLTiles>(duration, gridSize);
    }

    using FadeOutTRTiles::FadeOutTRTiles;

    float testFunc(const Size& tile, float t) override;
    FadeOutBLTiles* clone() const override { return create(_duration, _gridSize); }
};

/// The front moves up, and the tiles shrink only in height.
class FadeOutUpTiles : public FadeOutTRTiles {
public:
    static FadeOutUpTiles* create(float duration, const Size& gridSize) {
        return makeAutoreleased<FadeOutUpTiles>(duration, gridSize);
    }

    using FadeOutTRTiles::FadeOutTRTiles;

    float testFunc(const Size& tile, float t) override;
    void transformTile(const Vec2& tile, float share) override;
    FadeOutUpTiles* clone() const override { return create(_duration, _gridSize); }
};

/// The front moves down.
class FadeOutDownTiles : public FadeOutUpTiles {
public:
    static FadeOutDownTiles* create(float duration, const Size& gridSize) {
        return makeAutoreleased<FadeOutDownTiles>(duration, gridSize);
    }

    using FadeOutUpTiles::FadeOutUpTiles;

    float testFunc(const Size& tile, float t) override;
    FadeOutDownTiles* clone() const override { return create(_duration, _gridSize); }
};

/// Lifts whole tiles in waves that run diagonally.
class WavesTiles3D : public SwingingEffect<TiledGrid3DAction> {
public:
    static WavesTiles3D* create(float duration, const Size& gridSize, unsigned waves, float amplitude) {
        return makeAutoreleased<WavesTiles3D>(duration, gridSize, waves, amplitude);
    }

    using SwingingEffect::SwingingEffect;

    WavesTiles3D* clone() const override { return create(_duration, _gridSize, _cycles, _amplitude); }
    void update(float t) override;
};

/// Lifts and lowers the tiles in turn, like the two colours of a chessboard.
class JumpTiles3D : public SwingingEffect<TiledGrid3DAction> {
public:
    static JumpTiles3D* create(float duration, const Size& gridSize, unsigned jumps, float amplitude) {
        return makeAutoreleased<JumpTiles3D>(duration, gridSize, jumps, amplitude);
    }

    using SwingingEffect::SwingingEffect;

    JumpTiles3D* clone() const override { return create(_duration, _gridSize, _cycles, _amplitude); }
    void update(float t) override;
};

/// Slides the rows out of the window, to the left and to the right in turn.
class SplitRows : public TiledGrid3DAction {
public:
    static SplitRows* create(float duration, unsigned rows) { return makeAutoreleased<SplitRows>(duration, rows); }

    SplitRows(float duration, unsigned rows)
        : TiledGrid3DAction(duration, Size(1, static_cast<float>(rows))), _rows(rows) {}

    SplitRows* clone() const override { return create(_duration, _rows); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    unsigned _rows;
    float _distance = 0;
};

/// Slides the columns out of the window, down and up in turn.
class SplitCols : public TiledGrid3DAction {
public:
    static SplitCols* create(float duration, unsigned columns) {
        return makeAutoreleased<SplitCols>(duration, columns);
    }

    SplitCols(float duration, unsigned columns)
        : TiledGrid3DAction(duration, Size(static_cast<float>(columns), 1)), _columns(columns) {}

    SplitCols* clone() const override { return create(_duration, _columns); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    unsigned _columns;
    float _distance = 0;
};

}  // namespace engine
