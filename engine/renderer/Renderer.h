#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/foundation/RefPtr.h"
#include "engine/math/Mat4.h"
#include "engine/math/Size.h"
#include "engine/renderer/LightData.h"
#include "engine/renderer/RenderQueue.h"
#include "engine/renderer/commands/RenderCommand.h"

namespace engine {

class Batcher;
class GroupCommand;
class GroupCommandManager;
class MeshCommand;

/// Turns the commands that nodes queue during a visit into draw calls, merging neighbours of equal material.
/// Commands stay their nodes' property; one that is destroyed while it waits is simply not drawn. A command copies at
/// its visit how it is placed and cut, and reads what it draws from its node as the pass is rendered: a node queued
/// outside the frame's own visit, which a script may let go of before then, is kept until the pass is rendered.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// The Director's renderer, or null once that is gone. Unlike asking the Director, this never creates one.
    static Renderer* getCurrent() { return _current; }

    /// Counts one draw call of so many vertices or indices in the current renderer's statistics.
    static void countDrawCall(std::size_t vertices);

    /// Announces the GL context. Until then `render` draws nothing.
    void initGLView();

    [[gnu::always_inline]] void addCommand(RenderCommand* command) { enqueue(command, _topQueue); }
    void addCommand(RenderCommand* command, int queueID);
    /// Takes a waiting command out of every queue, with the copies that `commandFor` made of it.
    void withdrawCommand(const RenderCommand* command);
    /// The command for a draw to fill and queue in place of `own`: `own` itself, unless that waits in this pass
    /// already, as where a script visits a node into a render texture and the node is drawn again in the same frame.
    /// Then it is a copy of `own` that the renderer keeps to the end of the pass and that leaves the queues with
    /// `own`, so that each draw shows what it gave. A command's function that reads what its command holds, such as
    /// `CustomCommand::getModelView`, reads the copy's.
    template <class Command>
    Command& commandFor(Command& own) {
        static_assert(!std::is_same_v<Command, GroupCommand>, "a copy would name the same queue as its group");
        if (own._queuedInPass != _passNumber) [[likely]]
            return own;
        return copyOf(own);
    }
    /// The group for a draw to queue and push in place of `own`: `own` itself, unless that waits in this pass already.
    /// Then it is a group that the renderer keeps, with a queue of its own, empty until that draw fills it, and that
    /// leaves the queues with `own`: each draw of a group in a pass renders what its own visit queued, once.
    GroupCommand& commandFor(GroupCommand& own);
    /// Calls `change` with `own`, where it waits in this pass, and with each copy of it that `commandFor` handed out:
    /// for what a draw reads as the pass is rendered but binds at its visit, such as the picture of a label's text.
    template <class Command, class Change>
    void changeWaiting(Command& own, const Change& change);

    /// A point in what has been queued in this pass, from which `queuedSince` tells what came after it.
    struct Mark {
        const RenderQueue* queue;  ///< The one on top.
        std::size_t unordered;     ///< How many commands of order 0 it had.
        std::uint64_t queued;      ///< How many commands had been queued anywhere.
        std::uint32_t pass;
    };
    Mark mark() const { return {_topQueue, _topQueue ? _topQueue->extent().zero : 0, _queuedCount, _passNumber}; }
    /// The commands queued since `mark`, when every one of them went, in order 0 and not transparent, to the queue
    /// that is on top now as it was then; otherwise none. Valid until the next command is queued.
    std::optional<std::span<RenderCommand* const>> queuedSince(const Mark& mark) const;
    /// Queues again, in their order, commands that `queuedSince` answered in an earlier pass. They stay as they are,
    /// and so does the pass that `RenderCommand::isQueued` reads: only the commands of a still subtree, which nothing
    /// asks, come this way.
    void requeue(std::span<RenderCommand* const> commands) {
        if (!_topQueue) return;
        _topQueue->pushUnordered(commands);
        _queuedCount += commands.size();
    }

    /// Commands go to the queue pushed last.
    void pushGroup(int queueID);
    void popGroup();
    int createRenderQueue();
    void clearRenderQueue(int queueID);
    GroupCommandManager* getGroupCommandManager() const { return _groupCommandManager.get(); }

    /// Holds `kept` until the queues are next emptied, and has `beforePass` bring it up to date just before they are
    /// rendered: a node that a script visited into a render texture, for one, draws there though the script lets go
    /// of it, or changes it, before the frame is drawn.
    void keepUntilRendered(Ref& kept, void (*beforePass)(Ref& kept)) {
        _keptUntilRendered.push_back({&kept, beforePass});
    }

    /// Draws everything queued and empties the queues.
    void render();
    void clean();
    /// Changes whenever the queues are emptied: commands queued under an earlier number are free to be used again.
    std::uint32_t getPassNumber() const { return _passNumber; }
    /// Whether a command has been queued since the queues were last emptied: it may still bind what it was given.
    bool hasWaitingCommands() const { return _queuedCount != _queuedBeforePass; }

    /// The window size in points while the scene's default camera is visiting; otherwise none, and nothing is culled.
    void setCullingArea(const std::optional<Size>& windowSize) { _cullingArea = windowSize; }
    const std::optional<Size>& getCullingArea() const { return _cullingArea; }
    /// Whether a box of this size, placed by this model-view, can touch the window. Inline: a node asks after each
    /// change of its model-view.
    bool checkVisibility(const Mat4& transform, const Size& size) const;

    /// The lights of the running scene in their list order, disabled ones included.
    void setLights(std::span<const LightData> lights) { _lights.assign(lights.begin(), lights.end()); }
    std::span<const LightData> getLights() const { return _lights; }

    void addDrawnBatches(std::int64_t count) { _drawnBatches += count; }
    void addDrawnVertices(std::int64_t count) { _drawnVertices += count; }
    std::int64_t getDrawnBatches() const { return _drawnBatches; }
    std::int64_t getDrawnVertices() const { return _drawnVertices; }
    void clearDrawStats() { _drawnBatches = _drawnVertices = 0; }

private:
    /// A command that `commandFor` made, for the original as long as it waits.
    struct Copy {
        std::unique_ptr<RenderCommand> command;
        const RenderCommand* original = nullptr;
    };
    /// The copies of one class of command. Those handed out in this pass come first, so that the next is found without
    /// a search however many a pass takes, as where a script visits the whole scene into a render texture.
    struct Copies {
        const std::type_info* type;
        void (*clear)(RenderCommand& command);  ///< Lets go of what a copy holds.
        std::vector<Copy> copies;
        std::size_t taken = 0;
    };
    /// A group that `commandFor` handed out, which keeps its queue from one pass to the next.
    struct GroupCopy {
        std::unique_ptr<GroupCommand> command;
        const GroupCommand* original = nullptr;
    };

    template <class Command>
    Command& copyOf(const Command& own);
    Copies& copiesOf(const std::type_info& type, void (*clear)(RenderCommand& command));
    void withdraw(const RenderCommand* command);
    RenderQueue* findQueue(int queueID);
    /// In the draw of each sprite and label, which a call would cost a good part of.
    [[gnu::always_inline]] void enqueue(RenderCommand* command, RenderQueue* queue) {
        if (!command) return;
        ++_queuedCount;
        command->_queuedInPass = _passNumber;
        if (command->isTransparent()) {
            _transparentQueue.push(command, -command->getGlobalOrder());
        } else if (queue) {
            queue->push(command, command->getGlobalOrder());
        }
    }
    void visitRenderQueue(int queueID);
    /// Processes the first `size` commands that `commandAt(index)` answers, null ones left out.
    template <class CommandAt>
    void visitCommands(std::size_t size, CommandAt commandAt);
    void visitTransparentRenderQueue();
    void process(RenderCommand& command);
    void batchMesh(MeshCommand& mesh);
    void endMeshBatch();
    void flush();
    void bringKeptUpToDate();
    void letGoOfKept();

    static inline Renderer* _current = nullptr;

    std::deque<RenderQueue> _queues;  ///< By id. A deque, as a running command may add a queue.
    std::vector<int> _groupStack;
    RenderQueue* _topQueue = nullptr;
    std::vector<int> _queuesBeingVisited;
    RenderQueue _transparentQueue;
    std::unique_ptr<Batcher> _batcher;
    MeshCommand* _openMesh = nullptr;  ///< The first command of the mesh batch whose GL state is still set.
    std::shared_ptr<GroupCommandManager> _groupCommandManager;
    std::vector<GroupCopy> _groupCopies;  ///< Those handed out in this pass first. They go before the manager.
    std::size_t _groupCopiesTaken = 0;
    std::optional<Size> _cullingArea;
    std::vector<LightData> _lights;
    std::vector<Copies> _copies;  ///< Kept for the next pass that needs them.
    struct Kept {
        RefPtr<Ref> object;
        void (*beforePass)(Ref& kept);
    };
    std::vector<Kept> _keptUntilRendered;
    std::int64_t _drawnBatches = 0;
    std::int64_t _drawnVertices = 0;
    std::uint64_t _queuedCount = 0;       ///< Of commands, ever.
    std::uint64_t _queuedBeforePass = 0;  ///< `_queuedCount` when the queues were last emptied.
    std::uint32_t _passNumber = 1;
    bool _rendering = false;
};

template <class Command>
[[gnu::noinline]] Command& Renderer::copyOf(const Command& own) {
    Copies& copies =
        copiesOf(typeid(Command), [](RenderCommand& command) { static_cast<Command&>(command) = Command(); });
    if (copies.taken == copies.copies.size()) {
        copies.copies.push_back({std::make_unique<Command>(own)});
    } else {
        static_cast<Command&>(*copies.copies[copies.taken].command) = own;
    }
    Copy& copy = copies.copies[copies.taken++];
    copy.original = &own;
    copy.command->_queuedInPass = 0;  // Until it is queued.
    return static_cast<Command&>(*copy.command);
}

template <class Command, class Change>
void Renderer::changeWaiting(Command& own, const Change& change) {
    if (own._queuedInPass == _passNumber) change(own);
    for (Copies& copies : _copies) {
        if (*copies.type != typeid(Command)) continue;
        for (Copy& copy : std::span(copies.copies).first(copies.taken)) {
            if (copy.original == &own) change(static_cast<Command&>(*copy.command));
        }
    }
}

inline bool Renderer::checkVisibility(const Mat4& transform, const Size& size) const {
    if (!_cullingArea) return true;
    // Compares centres and half extents along both axes of the window at once, each axis in a lane of its own, which
    // does the same arithmetic as one axis after the other.
    using Pair [[gnu::vector_size(8)]] = float;
    using Mask [[gnu::vector_size(8)]] = std::int32_t;
    const auto column = [&](int index) {
        Pair pair;
        std::memcpy(&pair, transform.m + 4 * index, sizeof pair);
        return pair;
    };
    const auto abs = [](Pair pair) { return std::bit_cast<Pair>(std::bit_cast<Mask>(pair) & INT32_MAX); };
    const Pair alongWidth = size.width / 2 * column(0);
    const Pair alongHeight = size.height / 2 * column(1);
    const Pair center = alongWidth + alongHeight + column(3);
    const Pair extent = abs(alongWidth) + abs(alongHeight);
    const Pair halfWindow = Pair{_cullingArea->width, _cullingArea->height} / 2;
    const Mask overlaps = abs(center - halfWindow) - extent < halfWindow;
    return std::bit_cast<std::uint64_t>(overlaps) == ~std::uint64_t{0};
}

}  // namespace engine
