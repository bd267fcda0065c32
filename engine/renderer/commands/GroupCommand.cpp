/*
 * Lends render queues to group commands and takes them back when a group is destroyed, so that
 * queue ids are used again instead of growing in number.
 */
#include "engine/renderer/commands/GroupCommand.h"

#include "engine/renderer/Renderer.h"

namespace engine {

int GroupCommandManager::getGroupID() {
    if (_free.empty()) return _renderer.createRenderQueue();
    const int id = _free.back();
    _free.pop_back();
    return id;
}

void GroupCommandManager::releaseGroupID(int id) {
    _renderer.clearRenderQueue(id);
    _free.push_back(id);
}

GroupCommand::GroupCommand(GroupCommandManager& manager)
    : RenderCommand(Type::Group), _manager(manager.weak_from_this()), _queueID(manager.getGroupID()) {}

GroupCommand::~GroupCommand() {
    // With the manager gone there is nobody to return the queue to.
    if (const auto manager = _manager.lock()) manager->releaseGroupID(_queueID);
}

void GroupCommand::init(float globalOrder) {
    setGlobalOrder(globalOrder);
    // A living manager means that the queue is still held. Otherwise one is taken from the current
    // renderer, if there is any.
    if (!_manager.expired() || !Renderer::getCurrent()) return;
    GroupCommandManager* manager = Renderer::getCurrent()->getGroupCommandManager();
    _manager = manager->weak_from_this();
    _queueID = manager->getGroupID();
}

}  // namespace engine
