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

private:
    void runDrawHandler();

    CustomCommand _renderCommand;
    Mat4 _drawTransform;
    uint32_t _drawFlags = 0;
};

}  // namespace engine
