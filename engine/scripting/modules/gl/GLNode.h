#pragma once

#include "engine/renderer/commands/CustomCommand.h"
#include "engine/scene/Node.h"

namespace engine {

/// A node that a Lua function draws. The function runs when the renderer reaches the node's command, and gets the
/// node's transform, which is not loaded for it, and the visit flags.
class GLNode : public Node {
public:
    static GLNode* create() { return makeAutoreleased<GLNode>(); }

    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    GLNode();

private:
    /// Keeps the flags of the visit that queued it beside its transform, for the handler of the draw it runs.
    struct DrawCommand : CustomCommand {
        uint32_t flags = 0;
    };

    void runDrawHandler(const DrawCommand& command);

    DrawCommand _renderCommand;
};

}  // namespace engine
