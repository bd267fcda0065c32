#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/foundation/ScriptEngine.h"
#include "engine/scene/ComponentContainer.h"
#include "engine/scene/Node.h"
#include "engine/scene/PhysicsLink.h"

namespace engine {

class Camera;
class RenderCommand;
class RenderQueue;

/// The commands that the last recorded visit of a subtree queued, and what that visit depended on beyond the subtree.
/// They are queued again in place of the next visit while the subtree stays still and the context the same.
struct VisitRecord {
    struct Context {
        const Renderer* renderer = nullptr;
        const RenderQueue* queue = nullptr;
        const Camera* camera = nullptr;
        uint16_t cameraFlag = 0;
        std::optional<Size> cullingArea;
        uint32_t modelViewVersion = 0;  ///< The node's own.
        uint32_t materialGeneration = 0;

        bool operator==(const Context&) const = default;
    };
    /// A subtree that changes in every frame would pay for recording in each; one whose record was never replayed
    /// waits twice as many visits as the last time before it records again, up to this.
    static constexpr uint8_t kLongestWait = 64;

    bool kept = false;      ///< Whether `commands` holds a record.
    bool replayed = false;  ///< Whether it has been, at least once.
    uint8_t wait = 0;       ///< Visits until the next recording.
    uint8_t nextWait = 1;
    Context context;
    std::vector<RenderCommand*> commands;
};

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

    VisitRecord visitRecord;
};

}  // namespace engine
