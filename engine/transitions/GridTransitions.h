#pragma once

#include "engine/transitions/TransitionScene.h"

namespace engine {

class NodeGrid;

/// The base of the transitions that break up or bend a scene. Grid effects act only on a NodeGrid, so the scene is
/// drawn through one.
class GridTransition : public TransitionScene {
public:
    GridTransition();
    ~GridTransition() override;

protected:
    /// Puts a running grid node in the place of `_inView` or `_outView`, and answers it.
    NodeGrid& viewThroughGrid(RefPtr<Node>& view);
    void runToFinish(NodeGrid& grid, FiniteTimeAction* effect);
    /// Twelve rows of roughly square tiles.
    static Size tileGridSize();

    void endAnimation() override;

private:
    Vector<NodeGrid*> _grids;
};

/// The tiles of the outgoing scene vanish one by one, in random order.
class TransitionTurnOffTiles : public GridTransition, public TransitionEaseScene {
public:
    static TransitionTurnOffTiles* create(float duration, Scene* scene) {
        return make<TransitionTurnOffTiles>(duration, scene);
    }

    ActionInterval* easeActionWithAction(ActionInterval* action) override { return action; }

protected:
    void orderScenes() override { _inSceneOnTop = false; }
    void startAnimation() override;
};

/// The outgoing scene slides apart in three strips, and the incoming one slides together.
class TransitionSplitCols : public GridTransition, public TransitionEaseScene {
public:
    enum class Strips { Columns, Rows };

    static TransitionSplitCols* create(float duration, Scene* scene) {
        return make<TransitionSplitCols>(duration, scene);
    }

    explicit TransitionSplitCols(Strips strips = Strips::Columns) : _strips(strips) {}

    /// The first half of the effect.
    virtual ActionInterval* action();
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    void startAnimation() override;

private:
    void retargetToInScene();

    Strips _strips;
};

using TransitionSplitRows = TransitionVariant<TransitionSplitCols, TransitionSplitCols::Strips::Rows>;

/// The tiles of the outgoing scene shrink away, in a wave toward a corner or an edge.
class TransitionFadeTR : public GridTransition, public TransitionEaseScene {
public:
    enum class Toward { TopRight, BottomLeft, Top, Bottom };

    static TransitionFadeTR* create(float duration, Scene* scene) { return make<TransitionFadeTR>(duration, scene); }

    explicit TransitionFadeTR(Toward toward = Toward::TopRight) : _toward(toward) {}

    virtual ActionInterval* actionWithSize(const Size& gridSize);
    ActionInterval* easeActionWithAction(ActionInterval* action) override { return action; }

protected:
    void orderScenes() override { _inSceneOnTop = false; }
    void startAnimation() override;

private:
    Toward _toward;
};

using TransitionFadeBL = TransitionVariant<TransitionFadeTR, TransitionFadeTR::Toward::BottomLeft>;
using TransitionFadeUp = TransitionVariant<TransitionFadeTR, TransitionFadeTR::Toward::Top>;
using TransitionFadeDown = TransitionVariant<TransitionFadeTR, TransitionFadeTR::Toward::Bottom>;

/// Turns the outgoing scene away like the page of a book or, backwards, turns the incoming one back over it.
class TransitionPageTurn : public GridTransition {
public:
    static TransitionPageTurn* create(float duration, Scene* scene, bool backwards);

    bool initWithDuration(float duration, Scene* scene, bool backwards);

    ActionInterval* actionWithSize(const Size& gridSize);

protected:
    void orderScenes() override { _inSceneOnTop = _backwards; }
    void startAnimation() override;

private:
    bool _backwards = false;
};

}  // namespace engine
