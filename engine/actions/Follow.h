#pragma once

#include "engine/actions/Action.h"
#include "engine/foundation/RefPtr.h"
#include "engine/math/Rect.h"

namespace engine {

/// Keeps a node in the middle of the screen by moving its own target, usually the node's layer, the opposite way.
/// It ends when the followed node stops running.
class Follow : public Action {
public:
    /// The screen never shows the outside of `world`, unless that is the zero rectangle. Null without a node.
    static Follow* create(Node* followedNode, const Rect& world = Rect::ZERO);

    Follow(Node& followedNode, const Rect& world);
    ~Follow() override;

    bool isBoundarySet() const { return _boundarySet; }
    /// The limits themselves are worked out only at creation.
    void setBoundarySet(bool set) { _boundarySet = set; }

    Follow* clone() const override { return create(_followedNode, _world); }
    Follow* reverse() const override { return clone(); }
    bool isDone() const override;
    void step(float dt) override;

private:
    RefPtr<Node> _followedNode;
    Rect _world;
    Vec2 _screenCenter;
    Vec2 _lowestPosition;
    Vec2 _highestPosition;
    bool _boundarySet;
    bool _worldFitsScreen = false;
};

}  // namespace engine
