#include "engine/scripting/modules/gl/GLNode.h"

#include "engine/renderer/GLObjects.h"
#include "engine/renderer/Renderer.h"
#include "engine/scripting/binding/EngineTypes.h"
#include "engine/scripting/modules/foundation/ObjectHandlers.h"

namespace engine {

void GLNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    _drawTransform = transform;
    _drawFlags = flags;
    _renderCommand.init(_globalZOrder);
    _renderCommand.func = [this] { runDrawHandler(); };
    renderer->addCommand(&_renderCommand);

    // The pool's reference, until the frame ends: a handler may remove this node while its command waits.
    retain();
    autorelease();
}

void GLNode::runDrawHandler() {
    const int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(this, lua::HandlerType::GL_NODE_DRAW);
    if (!handler) return;
    lua::callHandler(handler, _drawTransform, _drawFlags);
    unbindBuffers();
}

}  // namespace engine
