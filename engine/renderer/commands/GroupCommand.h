#pragma once

#include <memory>
#include <vector>

#include "engine/renderer/commands/RenderCommand.h"

namespace engine {

class Renderer;

/// Hands out the render queues of group commands, used ones before new ones.
class GroupCommandManager : public std::enable_shared_from_this<GroupCommandManager> {
public:
    explicit GroupCommandManager(Renderer& renderer) : _renderer(renderer) {}

    int getGroupID();
    /// Drops what the queue still holds, so that its next owner does not draw it.
    void releaseGroupID(int id);

private:
    Renderer& _renderer;
    std::vector<int> _free;
};

/// Stands for a queue of its own, which is sorted by itself and drawn at this command's place. A node queues the group
/// that the renderer hands it for its own, which is another where its own waits in the pass already:
///
///     GroupCommand& group = renderer->commandFor(_group);
///     group.init(getGlobalZOrder());
///     renderer->addCommand(&group);
///     renderer->pushGroup(group.getRenderQueueID());
///     ... queue the commands of the group ...
///     renderer->popGroup();
class GroupCommand : public RenderCommand {
public:
    static constexpr int kNoQueue = -1;

    GroupCommand() : RenderCommand(Type::Group) {}
    /// A group whose queue comes from this manager at once.
    explicit GroupCommand(GroupCommandManager& manager);
    GroupCommand(const GroupCommand&) = delete;
    GroupCommand& operator=(const GroupCommand&) = delete;
    ~GroupCommand() override;

    /// Takes a queue at the first call and keeps it.
    void init(float globalOrder);
    int getRenderQueueID() const { return _queueID; }

private:
    std::weak_ptr<GroupCommandManager> _manager;  ///< A node may outlive the renderer.
    int _queueID = kNoQueue;
};

}  // namespace engine
