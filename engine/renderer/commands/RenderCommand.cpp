#include "engine/renderer/commands/RenderCommand.h"

#include "engine/renderer/Renderer.h"

namespace engine {

RenderCommand::~RenderCommand() {
    // A script may visit a node by hand and then remove it before the pass is rendered.
    if (isQueued()) Renderer::getCurrent()->withdrawCommand(this);
}

bool RenderCommand::isQueued() const {
    const Renderer* renderer = Renderer::getCurrent();
    return renderer && renderer->getPassNumber() == _queuedInPass;
}

}  // namespace engine
