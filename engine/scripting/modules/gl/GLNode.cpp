/*
 * Queues a command on each visit and, when the renderer runs it, calls the node's Lua handler with
 * that visit's transform and flags.
 */
#include "engine/scripting/modules/gl/GLNode.h"

#include "engine/renderer/GLObjects.h"
#include "engine/renderer/Renderer.h"
#include "engine/scripting/binding/EngineTypes.h"
#include "engine/scripting/modules/foundation/ObjectHandlers.h"

namespace engine {

GLNode::GLNode() {
    // Reads the running command, since commandFor need not have handed out _renderCommand itself.
    _renderCommand.func = [this] { runDrawHandler(static_cast<const DrawCommand&>(*CustomCommand::running())); };
}

void GLNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    DrawCommand& command = renderer->commandFor(_renderCommand);
    command.init(_globalZOrder, transform);
    command.flags = flags;
    renderer->addCommand(&command);

    // The pool's reference, until the frame ends: a handler may remove this node while its command waits.
    retain();
    autorelease();
}

void GLNode::runDrawHandler(const DrawCommand& command) {
    const int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(this, lua::HandlerType::GL_NODE_DRAW);
    if (!handler) return;
    lua::callHandler(handler, command.getModelView(), command.flags);
    // A buffer the handler left bound would turn later client pointers into offsets.
    unbindBuffers();
}

}  // namespace engine
