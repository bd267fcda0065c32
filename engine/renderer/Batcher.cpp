#include "engine/renderer/Batcher.h"

#include <algorithm>
#include <cstring>

#include "engine/renderer/commands/QuadCommand.h"
#include "engine/renderer/commands/TrianglesCommand.h"

namespace engine {
namespace {

constexpr std::size_t kMaxStagedIndices = kMaxQuadsPerDraw * kIndicesPerQuad;

/// Copies vertices while moving them into world space. The hottest loop of a frame, so the matrix columns are held in
/// vector registers.
class VertexMover {
public:
    explicit VertexMover(const Mat4& modelView) { std::memcpy(_columns, modelView.m, sizeof _columns); }

    void move(const TexturedVertex& from, TexturedVertex& to) const {
        const Vec3& p = from.position;
        const Column moved = _columns[0] * p.x + _columns[1] * p.y + _columns[2] * p.z + _columns[3];
        // One store of all four lanes; the colour then takes the place of w.
        std::memcpy(static_cast<void*>(&to), &moved, sizeof moved);
        to.color = from.color;
        to.texCoord = from.texCoord;
    }

    void move(const TexturedQuad& from, TexturedQuad& to) const {
        move(from.topLeft, to.topLeft);
        move(from.bottomLeft, to.bottomLeft);
        move(from.topRight, to.topRight);
        move(from.bottomRight, to.bottomRight);
    }

private:
    using Column [[gnu::vector_size(16)]] = float;

    Column _columns[4];
};

}  // namespace

Batcher::Batcher() = default;
Batcher::~Batcher() = default;

[[gnu::always_inline]] inline void Batcher::extendRuns(const MaterialCommand& command, std::size_t length) {
    const std::uint32_t id = command.getMaterialID();
    if (id == _lastMaterialID && id != MaterialCommand::kUnbatched) {
        _runs.back().length += length;
    } else {
        _runs.push_back({&command, length});
        _lastMaterialID = id;
    }
}

void Batcher::add(const QuadCommand& command) {
    const std::span quads(command.getQuads(), command.getQuadCount());
    if (quads.empty()) return;
    if (!_triangleIndices.empty() || _quadCount + quads.size() > kMaxQuadsPerDraw) flush();
    if (quads.size() > kMaxQuadsPerDraw) return stageInParts(command, quads);
    if (_quadCount == 0) beginQuadDraw();

    if (_reusing) {
        const std::vector<StagedCommand>& kept = currentDraw().commands;
        if (_matched < kept.size() && kept[_matched] == StagedCommand{&command, command.getRevision()}) {
            ++_matched;
            _quadCount += quads.size();
            extendRuns(command, quads.size());
            return;
        }
        startStaging();
    }
    stage(command, quads);
}

void Batcher::beginQuadDraw() {
    if (_quadDraws.size() <= _drawIndex && _quadDraws.size() < kKeptDraws) {
        _quadDraws.push_back(std::make_unique<QuadDraw>());
    }
    _reusing = true;
    _matched = 0;
}

void Batcher::startStaging() {
    QuadDraw& draw = currentDraw();
    _room = draw.geometry.startQuads(kMaxQuadsPerDraw);
    _reusing = false;
    // The buffer's old contents are gone; it holds only what is written from here on.
    draw.commands.resize(_matched);
    TexturedQuad* staged = _room.data();
    for (const StagedCommand& matched : draw.commands) {
        const VertexMover mover(matched.command->getModelView());
        for (const TexturedQuad& quad : std::span(matched.command->getQuads(), matched.command->getQuadCount())) {
            mover.move(quad, *staged++);
        }
    }
}

void Batcher::stage(const QuadCommand& command, std::span<const TexturedQuad> quads) {
    if (_room.size() < _quadCount + quads.size()) return;  // The driver gave no room.
    stagePart(command, quads);
    currentDraw().commands.push_back({&command, command.getRevision()});
}

void Batcher::stagePart(const QuadCommand& command, std::span<const TexturedQuad> quads) {
    const VertexMover mover(command.getModelView());
    TexturedQuad* staged = _room.data() + _quadCount;
    _quadCount += quads.size();
    for (const TexturedQuad& quad : quads) {
        mover.move(quad, *staged++);
    }
    extendRuns(command, quads.size());
}

void Batcher::stageInParts(const QuadCommand& command, std::span<const TexturedQuad> quads) {
    while (!quads.empty()) {
        flush();
        beginQuadDraw();
        startStaging();
        const std::size_t part = std::min(quads.size(), _room.size());
        if (part == 0) return;
        stagePart(command, quads.first(part));
        currentDraw().commands.push_back({nullptr, 0});
        quads = quads.subspan(part);
    }
}

void Batcher::add(const TrianglesCommand& command) {
    const auto vertices = command.getVertices();
    const auto indices = command.getIndices();
    if (indices.empty() || vertices.size() > kMaxVerticesPerDraw || std::ranges::max(indices) >= vertices.size())
        return;
    if (_quadCount > 0 || _triangleVertices.size() + vertices.size() > kMaxVerticesPerDraw ||
        _triangleIndices.size() + indices.size() > kMaxStagedIndices) {
        flush();
    }

    const std::size_t base = _triangleVertices.size();
    const VertexMover mover(command.getModelView());
    _triangleVertices.resize(base + vertices.size());
    TexturedVertex* movedTo = _triangleVertices.data() + base;
    for (const TexturedVertex& vertex : vertices)
        mover.move(vertex, *movedTo++);
    const std::size_t firstIndex = _triangleIndices.size();
    _triangleIndices.resize(firstIndex + indices.size());
    std::uint16_t* indexTo = _triangleIndices.data() + firstIndex;
    for (const std::uint16_t index : indices)
        *indexTo++ = static_cast<std::uint16_t>(base + index);
    extendRuns(command, indices.size());
}

template <class Draw>
void Batcher::drawRuns(Draw draw) const {
    std::size_t start = 0;
    for (const Run& run : _runs) {
        if (run.firstCommand->isDrawable()) {
            run.firstCommand->useMaterial();
            draw(start, run.length);
        }
        start += run.length;
    }
}

void Batcher::flush() {
    if (_runs.empty()) return;
    if (_quadCount > 0) {
        QuadDraw& draw = currentDraw();
        if (_reusing) {
            // Fewer commands than last time, the first ones unchanged: the buffer holds their quads already.
            draw.commands.resize(_matched);
        } else {
            draw.geometry.finishQuads(_quadCount);
            _room = {};
            if (draw.geometry.getQuadCount() < _quadCount) draw.commands.clear();
        }
        _quadCount = 0;
        _reusing = false;
        ++_drawIndex;
        drawRuns([&draw](std::size_t first, std::size_t count) { draw.geometry.drawQuads(first, count); });
    } else {
        _triangleGeometry.uploadTriangles(_triangleVertices, _triangleIndices);
        drawRuns([this](std::size_t first, std::size_t count) { _triangleGeometry.drawTriangles(first, count); });
    }
    discard();
}

void Batcher::discard() {
    if (!_room.empty()) {
        QuadDraw& draw = currentDraw();
        draw.geometry.finishQuads(0);
        draw.commands.clear();
    }
    _room = {};
    _quadCount = 0;
    _reusing = false;
    _matched = 0;
    _triangleVertices.clear();
    _triangleIndices.clear();
    _runs.clear();
    _lastMaterialID = MaterialCommand::kUnbatched;
}

void Batcher::endPass() {
    discard();
    _drawIndex = 0;
}

}  // namespace engine
