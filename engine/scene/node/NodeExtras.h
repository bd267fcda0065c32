#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/foundation/ScriptEngine.h"
#include "engine/scene/ComponentContainer.h"
#include "engine/scene/Node.h"
#include "engine/scene/PhysicsLink.h"

namespace engine {

struct Node::Extras {
    explicit Extras(Node* owner) : components(owner) {}

    Mat4 inverse;
    std::optional<Mat4> additionalTransform;

    std::function<void()> onEnter;
    std::function<void()> onEnterTransitionDidFinish;
    std::function<void()> onExitTransitionDidStart;
    std::function<void()> onExit;

    ScriptHandler updateHandler;
    ComponentContainer components;

    RefPtr<NodeBody> body;
    Vec2 scaleAtAttachment{1, 1};  ///< The body's scale is the node's, relative to this.

    /// The nodes that name this one as their parent through `setParent` alone.
    std::vector<Node*> looseChildren;
};

}  // namespace engine
