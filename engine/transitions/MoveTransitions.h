#pragma once

#include "engine/transitions/TransitionScene.h"

// The transitions that move and scale the two scenes as whole nodes.
namespace engine {

/// The outgoing scene spins away to a point, and the incoming one spins back out of it.
class TransitionRotoZoom : public TransitionScene {
public:
    static TransitionRotoZoom* create(float duration, Scene* scene) {
        return make<TransitionRotoZoom>(duration, scene);
    }

protected:
    void startAnimation() override;
};

/// The outgoing scene shrinks and hops off to the left; the incoming one hops in after it and grows.
class TransitionJumpZoom : public TransitionScene {
public:
    static TransitionJumpZoom* create(float duration, Scene* scene) {
        return make<TransitionJumpZoom>(duration, scene);
    }

protected:
    void startAnimation() override;
};

/// The outgoing scene shrinks toward the left while the incoming one grows from the right.
class TransitionShrinkGrow : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionShrinkGrow* create(float duration, Scene* scene) {
        return make<TransitionShrinkGrow>(duration, scene);
    }

    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    void startAnimation() override;
};

/// Where an incoming scene comes from.
enum class WindowEdge { Left, Right, Top, Bottom };

/// The incoming scene moves in over the outgoing one.
class TransitionMoveInL : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionMoveInL* create(float duration, Scene* scene) { return make<TransitionMoveInL>(duration, scene); }

    explicit TransitionMoveInL(WindowEdge edge = WindowEdge::Left) : _edge(edge) {}

    virtual ActionInterval* action();
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    virtual void placeScenes();
    void startAnimation() override;

private:
    WindowEdge _edge;
};

using TransitionMoveInR = TransitionVariant<TransitionMoveInL, WindowEdge::Right>;
using TransitionMoveInT = TransitionVariant<TransitionMoveInL, WindowEdge::Top>;
using TransitionMoveInB = TransitionVariant<TransitionMoveInL, WindowEdge::Bottom>;

/// The incoming scene pushes the outgoing one out of the window.
class TransitionSlideInL : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionSlideInL* create(float duration, Scene* scene) {
        return make<TransitionSlideInL>(duration, scene);
    }

    explicit TransitionSlideInL(WindowEdge edge = WindowEdge::Left) : _edge(edge) {}

    virtual ActionInterval* action();
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    virtual void placeScenes();
    void orderScenes() override;
    void startAnimation() override;

private:
    Vec2 startPosition() const;

    WindowEdge _edge;
};

using TransitionSlideInR = TransitionVariant<TransitionSlideInL, WindowEdge::Right>;
using TransitionSlideInT = TransitionVariant<TransitionSlideInL, WindowEdge::Top>;
using TransitionSlideInB = TransitionVariant<TransitionSlideInL, WindowEdge::Bottom>;

}  // namespace engine
