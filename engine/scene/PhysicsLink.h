#pragma once

#include "engine/foundation/Ref.h"
#include "engine/math/Vec2.h"

namespace engine {

class Node;
class SceneWorld;

/// All that a node knows of the physics body it carries.
class NodeBody : public Ref {
public:
    Node* getNode() const { return _node; }

    /// The world the body is in, or null.
    virtual SceneWorld* getSceneWorld() const = 0;
    virtual void removeFromWorld() = 0;

    /// The node's placement, in the space of its scene.
    virtual void setPosition(const Vec2& position) = 0;
    virtual void setRotation(float degrees) = 0;
    virtual void setScale(float x, float y) = 0;

protected:
    /// Set by the body while it writes a simulated value into its node, so that the node does not push it back.
    bool _writingPosition = false;
    bool _writingRotation = false;

private:
    friend class Node;

    Node* _node = nullptr;
};

/// All that a scene knows of the physics world it owns.
class SceneWorld {
public:
    virtual ~SceneWorld() = default;

    /// Takes the body from any other world; nothing when it is already in this one.
    virtual void addBody(NodeBody* body) = 0;
    virtual bool isAutoStep() const = 0;
    /// Advances the simulation on behalf of the frame loop.
    virtual void stepFrame(float delta) = 0;
};

}  // namespace engine
