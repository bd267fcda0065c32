#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <span>
#include <typeinfo>
#include <utility>

#include "engine/foundation/Prefetch.h"
#include "engine/renderer/Batcher.h"
#include "engine/renderer/commands/BatchCommand.h"
#include "engine/renderer/commands/CustomCommand.h"
#include "engine/renderer/commands/GroupCommand.h"
#include "engine/renderer/commands/MeshCommand.h"
#include "engine/renderer/commands/PrimitiveCommand.h"
#include "engine/renderer/commands/QuadCommand.h"
#include "engine/renderer/commands/TrianglesCommand.h"

namespace engine {
namespace {

constexpr int kDefaultQueue = 0;

/// What the renderer reads of a quad command that it draws again from where it keeps its quads, or stages where it
/// only moves them: its first line.
constexpr std::ptrdiff_t kFirstLine = 64;

/// Once a command's first line has come: the rest of what staging it, or writing where its quads now lie, reads,
/// unless it is drawn again as it was. Where upright quads are kept, the renderer kept their corners too.
void prefetchForStaging(const RenderCommand* command) {
    if (!command || command->getType() != RenderCommand::Type::Quad) return;
    const auto* quads = static_cast<const QuadCommand*>(command);
    if (quads->getPlacement() != 0 && !quads->hasMoved()) return;
    if (!quads->movesOnly()) prefetch(&quads->getPlacingModelView(), 0, sizeof(Mat4));
    if (quads->getRects()) {
        if (quads->getPlacement() == 0) prefetch(quads->getGeometry(), 0, 2 * sizeof(RectQuad));
    } else {
        prefetch(quads->getGeometry(), 0, 2 * sizeof(TexturedQuad));
    }
}

}  // namespace

Renderer::Renderer() : _groupCommandManager(std::make_shared<GroupCommandManager>(*this)) {
    pushGroup(createRenderQueue());
    _current = this;
}

Renderer::~Renderer() {
    // What the kept nodes withdraw as they go finds every queue still there.
    letGoOfKept();
    if (_current == this) _current = nullptr;
}

void Renderer::countDrawCall(std::size_t vertices) {
    if (!_current) return;
    _current->addDrawnBatches(1);
    _current->addDrawnVertices(static_cast<std::int64_t>(vertices));
}

void Renderer::initGLView() {
    _batcher = std::make_unique<Batcher>();
}

void Renderer::addCommand(RenderCommand* command, int queueID) {
    enqueue(command, findQueue(queueID));
}

void Renderer::withdrawCommand(const RenderCommand* command) {
    withdraw(command);
    for (Copies& copies : _copies) {
        for (Copy& copy : std::span(copies.copies).first(copies.taken)) {
            if (copy.original != command) continue;
            // The copy may refer to what goes with its original.
            withdraw(copy.command.get());
            copies.clear(*copy.command);
            copy.original = nullptr;
        }
    }
    for (GroupCopy& copy : std::span(_groupCopies).first(_groupCopiesTaken)) {
        if (copy.original != command) continue;
        withdraw(copy.command.get());
        clearRenderQueue(copy.command->getRenderQueueID());
        copy.original = nullptr;
    }
}

GroupCommand& Renderer::commandFor(GroupCommand& own) {
    if (own._queuedInPass != _passNumber) return own;
    if (_groupCopiesTaken == _groupCopies.size()) {
        _groupCopies.push_back({std::make_unique<GroupCommand>(*_groupCommandManager)});
    }
    GroupCopy& copy = _groupCopies[_groupCopiesTaken++];
    copy.original = &own;
    return *copy.command;
}

Renderer::Copies& Renderer::copiesOf(const std::type_info& type, void (*clear)(RenderCommand& command)) {
    const auto found = std::ranges::find_if(_copies, [&type](const Copies& copies) { return *copies.type == type; });
    return found != _copies.end() ? *found : _copies.emplace_back(Copies{&type, clear});
}

void Renderer::withdraw(const RenderCommand* command) {
    for (RenderQueue& queue : _queues) {
        queue.withdraw(command);
    }
    _transparentQueue.withdraw(command);
}

std::optional<std::span<RenderCommand* const>> Renderer::queuedSince(const Mark& mark) const {
    if (!_topQueue || _topQueue != mark.queue || _passNumber != mark.pass) return std::nullopt;
    const std::span commands = _topQueue->unorderedFrom(mark.unordered);
    if (_topQueue->extent().zero < mark.unordered || commands.size() != _queuedCount - mark.queued) return std::nullopt;
    return commands;
}

void Renderer::pushGroup(int queueID) {
    _groupStack.push_back(queueID);
    _topQueue = findQueue(queueID);
}

void Renderer::popGroup() {
    if (_groupStack.size() <= 1) return;
    _groupStack.pop_back();
    _topQueue = findQueue(_groupStack.back());
}

int Renderer::createRenderQueue() {
    _queues.emplace_back();
    return static_cast<int>(_queues.size()) - 1;
}

void Renderer::clearRenderQueue(int queueID) {
    if (RenderQueue* queue = findQueue(queueID)) queue->clear();
}

RenderQueue* Renderer::findQueue(int queueID) {
    const auto index = static_cast<std::size_t>(queueID);
    return index < _queues.size() ? &_queues[index] : nullptr;
}

void Renderer::render() {
    if (_rendering) return;  // Asked for by a running command, whose pass is under way.
    if (_batcher) {
        bringKeptUpToDate();
        _rendering = true;
        visitRenderQueue(kDefaultQueue);
        flush();
        visitTransparentRenderQueue();
        _rendering = false;
    }
    clean();
}

void Renderer::clean() {
    for (RenderQueue& queue : _queues) {
        queue.clear();
    }
    _transparentQueue.clear();
    for (Copies& copies : _copies) {
        for (Copy& copy : std::span(copies.copies).first(copies.taken)) {
            if (copy.original) copies.clear(*copy.command);
            copy.original = nullptr;
        }
        copies.taken = 0;
    }
    for (GroupCopy& copy : std::span(_groupCopies).first(_groupCopiesTaken)) {
        copy.original = nullptr;
    }
    _groupCopiesTaken = 0;
    if (_batcher) _batcher->endPass();
    _openMesh = nullptr;
    // A group that a failed script left open would swallow every later frame.
    _groupStack.clear();
    pushGroup(kDefaultQueue);
    ++_passNumber;
    _queuedBeforePass = _queuedCount;
    letGoOfKept();
}

void Renderer::bringKeptUpToDate() {
    // By index: bringing one up to date may lay it out anew and keep more.
    for (std::size_t index = 0; index < _keptUntilRendered.size(); ++index) {
        const auto [object, beforePass] = _keptUntilRendered[index];
        if (beforePass) beforePass(*object);
    }
}

void Renderer::letGoOfKept() {
    // What goes may withdraw commands and let go of more, which the next pass keeps, and the list keeps its capacity.
    std::vector<Kept> kept = std::exchange(_keptUntilRendered, {});
    kept.clear();
    if (_keptUntilRendered.empty()) _keptUntilRendered = std::move(kept);
}

void Renderer::visitRenderQueue(int queueID) {
    RenderQueue* queue = findQueue(queueID);
    const bool containsItself = std::ranges::find(_queuesBeingVisited, queueID) != _queuesBeingVisited.end();
    if (!queue || containsItself) return;

    _queuesBeingVisited.push_back(queueID);
    queue->sort();
    const RenderQueue::Extent extent = queue->extent();
    if (extent.isUnordered()) {
        visitCommands(extent.size(), [queue](std::size_t index) { return queue->unorderedAt(index); });
    } else {
        visitCommands(extent.size(), [queue, extent](std::size_t index) { return queue->at(extent, index); });
    }
    _queuesBeingVisited.pop_back();
}

template <class CommandAt>
void Renderer::visitCommands(std::size_t size, CommandAt commandAt) {
    for (std::size_t index = 0; index < size; ++index) {
        // Most commands of a still scene are drawn again from where the renderer keeps their quads, which reads only
        // their first line; the rest is asked for once that has arrived and tells that it will be read.
        constexpr std::size_t kLookAhead = 16;
        constexpr std::size_t kPageLookAhead = 2 * kLookAhead;
        constexpr std::size_t kStagingLookAhead = kLookAhead / 2;
        if (index + kPageLookAhead < size) prefetchPage(commandAt(index + kPageLookAhead));
        // A range of a size known when compiled, which asks for it without a loop.
        if (index + kLookAhead < size) prefetch(commandAt(index + kLookAhead), 0, kFirstLine);
        if (index + kStagingLookAhead < size) prefetchForStaging(commandAt(index + kStagingLookAhead));
        if (RenderCommand* command = commandAt(index)) process(*command);
    }
}

void Renderer::visitTransparentRenderQueue() {
    _transparentQueue.sort();
    const RenderQueue::Extent extent = _transparentQueue.extent();
    if (extent.size() == 0) return;

    glEnable(GL_DEPTH_TEST);
    for (std::size_t index = 0; index < extent.size(); ++index) {
        RenderCommand* command = _transparentQueue.at(extent, index);
        if (!command) continue;
        if (command->getType() == RenderCommand::Type::Mesh) {
            static_cast<MeshCommand*>(command)->execute();
        } else {
            process(*command);
            flush();
        }
    }
    glDisable(GL_DEPTH_TEST);
}

[[gnu::always_inline]] inline void Renderer::process(RenderCommand& command) {
    using Type = RenderCommand::Type;
    // Nearly every command draws quads, which are told apart before the others, without a table of jumps.
    if (command.getType() == Type::Quad) [[likely]] {
        endMeshBatch();
        return _batcher->add(static_cast<QuadCommand&>(command));
    }
    switch (command.getType()) {
        case Type::Triangles:
            endMeshBatch();
            _batcher->add(static_cast<TrianglesCommand&>(command));
            break;
        case Type::Mesh:
            _batcher->flush();
            batchMesh(static_cast<MeshCommand&>(command));
            break;
        case Type::Group:
            flush();
            visitRenderQueue(static_cast<GroupCommand&>(command).getRenderQueueID());
            break;
        case Type::Custom:
            flush();
            static_cast<CustomCommand&>(command).execute();
            break;
        case Type::Batch:
            flush();
            static_cast<BatchCommand&>(command).execute();
            break;
        case Type::Primitive:
            flush();
            static_cast<PrimitiveCommand&>(command).execute();
            break;
        case Type::Quad:
        case Type::None: break;
    }
}

void Renderer::batchMesh(MeshCommand& mesh) {
    if (!mesh.isDrawable()) return;
    const std::uint32_t id = mesh.getMaterialID();
    if (!_openMesh || _openMesh->getMaterialID() != id || id == MaterialCommand::kUnbatched) {
        endMeshBatch();
        mesh.preBatchDraw();
        _openMesh = &mesh;
    }
    mesh.batchDraw();
}

void Renderer::endMeshBatch() {
    if (_openMesh) std::exchange(_openMesh, nullptr)->postBatchDraw();
}

void Renderer::flush() {
    _batcher->flush();
    endMeshBatch();
}

}  // namespace engine
