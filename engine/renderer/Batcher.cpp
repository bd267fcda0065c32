#include "engine/renderer/Batcher.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/renderer/commands/QuadCommand.h"
#include "engine/renderer/commands/TrianglesCommand.h"

namespace engine {
namespace {

constexpr std::size_t kMaxStagedIndices = kMaxQuadsPerDraw * kIndicesPerQuad;

/// A command's placement: the contents of a draw's buffer in the high bits, which 48 of them number for millennia,
/// and how many quads into them the command's begin.
constexpr int kOffsetBits = 16;
static_assert(kMaxQuadsPerDraw <= std::size_t{1} << kOffsetBits);
constexpr std::uint64_t placement(std::uint64_t contents, std::size_t offset) {
    return contents << kOffsetBits | offset;
}

/// Copies vertices while moving them into world space. The hottest loop of a frame, so the matrix columns are held in
/// vector registers.
class VertexMover {
public:
    /// For a model-view that only moves by `offset`.
    explicit VertexMover(const Vec3& offset)
        : _x{1, 0, 0, 0}, _y{0, 1, 0, 0}, _z{0, 0, 1, 0}, _w{offset.x, offset.y, offset.z, 1}, _translating(true) {}
    /// For what a quad command's model-view does, read from the command alone where it only moves.
    static VertexMover of(const QuadCommand& command) {
        return command.movesOnly() ? VertexMover(command.getTranslation()) : VertexMover(command.getPlacingModelView());
    }

    explicit VertexMover(const Mat4& modelView)
        : _x(column(modelView, 0)), _y(column(modelView, 1)), _z(column(modelView, 2)), _w(column(modelView, 3)) {
        // Most nodes are only placed, neither turned nor scaled; adding their offset gives the same floats.
        const Mask unit = (_x == Column{1, 0, 0, 0}) & (_y == Column{0, 1, 0, 0}) & (_z == Column{0, 0, 1, 0});
        std::uint64_t halves[2];
        std::memcpy(halves, &unit, sizeof halves);
        _translating = (halves[0] & halves[1]) == ~std::uint64_t{0};
    }

    /// Writes as many vertices to `to` as `from` has, answering the place after them. The two do not overlap.
    [[gnu::always_inline]] TexturedVertex* move(std::span<const TexturedVertex> from, TexturedVertex* to) const {
        for (const TexturedVertex& vertex : from) {
            const Column moved = _translating ? translate(vertex) : transform(vertex);
            // One store of all four lanes; the colour then takes the place of w.
            std::memcpy(static_cast<void*>(to), &moved, sizeof moved);
            to->color = vertex.color;
            to->texCoord = vertex.texCoord;
            ++to;
        }
        return to;
    }

    /// Writes where the corners of quads, or of upright quads made whole, lie in world space at `to`, answering the
    /// place after them. Each float of an upright quad is the same as that of moving the whole quad.
    template <class Quad>
    [[gnu::always_inline]] QuadPositions* position(std::span<const Quad> from, QuadPositions* to) const {
        return place(from, to, [](std::size_t) {});
    }
    /// The same, writing their colours and texture coordinates at `shading` too, in one pass over them.
    [[gnu::always_inline]] QuadPositions* stage(std::span<const TexturedQuad> from, QuadPositions* to,
                                                QuadShading* shading) const {
        return place(from, to, [&](std::size_t index) { shade(from[index], shading[index]); });
    }
    [[gnu::always_inline]] QuadPositions* stage(std::span<const RectQuad> from, Color4B color, QuadPositions* to,
                                                QuadShading* shading) const {
        const Column colour{std::bit_cast<float>(color)};
        return place(from, to, [&](std::size_t index) { shade(from[index], colour, shading[index]); });
    }
    /// `position` for upright quads, keeping their corners at `corners` too.
    [[gnu::always_inline]] QuadPositions* position(std::span<const RectQuad> from, QuadPositions* to,
                                                   RectCorners* corners) const {
        return place(from, to, [&](std::size_t index) {
            std::memcpy(static_cast<void*>(corners + index), &from[index].left, sizeof(RectCorners));
        });
    }

private:
    using Column [[gnu::vector_size(16)]] = float;
    using Mask [[gnu::vector_size(16)]] = std::int32_t;

    static Column column(const Mat4& matrix, std::size_t index) {
        Column column;
        std::memcpy(&column, matrix.m + 4 * index, sizeof column);
        return column;
    }

    Column transform(const TexturedVertex& vertex) const {
        const Vec3& p = vertex.position;
        return _x * p.x + _y * p.y + _z * p.z + _w;
    }
    /// The position moved by the offset, read with the colour's bytes behind it, which are cleared before they could
    /// be taken for a float.
    Column translate(const TexturedVertex& vertex) const {
        Mask position;
        std::memcpy(&position, &vertex, sizeof position);
        return std::bit_cast<Column>(position & Mask{-1, -1, -1, 0}) + _w;
    }
    void translate(const RectQuad& from, QuadPositions& to) const { translate(cornersOf(from), to); }
    void transform(const RectQuad& from, QuadPositions& to) const { transform(cornersOf(from), to); }
    static RectCorners cornersOf(const RectQuad& quad) {
        static_assert(offsetof(RectQuad, left) == offsetof(RectCorners, left) &&
                      offsetof(RectQuad, bottom) == offsetof(RectCorners, bottom));
        RectCorners corners;
        std::memcpy(static_cast<void*>(&corners), &quad.left, sizeof corners);
        return corners;
    }
    void translate(const RectCorners& from, QuadPositions& to) const {
        // The corners as three blocks of four floats, put together from the sides moved and the depth of a corner at
        // z 0 moved, as the whole quad's would be.
        Column place;
        std::memcpy(&place, &from.left, sizeof place);
        const Column moved = place + __builtin_shufflevector(_w, _w, 0, 1, 0, 1);  // Left, top, right, bottom.
        const Column depth = __builtin_shufflevector(_w + Column{}, _w, 2, 2, 2, 2);
        storeBlocks(__builtin_shufflevector(moved, depth, 0, 1, 4, 0),
                    __builtin_shufflevector(moved, depth, 3, 4, 2, 1),
                    __builtin_shufflevector(moved, depth, 4, 2, 3, 4), to);
    }

    /// Positions each quad, and does `alongside` with its index, choosing between moving and transforming once.
    template <class Quad, class Alongside>
    [[gnu::always_inline]] QuadPositions* place(std::span<const Quad> from, QuadPositions* to,
                                                Alongside alongside) const {
        if (_translating) {
            for (std::size_t index = 0; index < from.size(); ++index) {
                translate(from[index], to[index]);
                alongside(index);
            }
        } else {
            for (std::size_t index = 0; index < from.size(); ++index) {
                transform(from[index], to[index]);
                alongside(index);
            }
        }
        return to + from.size();
    }
    void translate(const TexturedQuad& from, QuadPositions& to) const {
        store(translate(from.topLeft), translate(from.bottomLeft), translate(from.topRight),
              translate(from.bottomRight), to);
    }
    void transform(const TexturedQuad& from, QuadPositions& to) const {
        store(transform(from.topLeft), transform(from.bottomLeft), transform(from.topRight),
              transform(from.bottomRight), to);
    }
    void transform(const RectCorners& from, QuadPositions& to) const {
        const auto corner = [this](float x, float y) { return _x * x + _y * y + _z * 0.0f + _w; };
        store(corner(from.left, from.top), corner(from.left, from.bottom), corner(from.right, from.top),
              corner(from.right, from.bottom), to);
    }

    static void shade(const TexturedQuad& from, QuadShading& to) {
        // Each corner's colour and texture coordinates lie together in the vertex, as in the shading.
        static_assert(offsetof(TexturedVertex, texCoord) == offsetof(TexturedVertex, color) + sizeof(Color4B));
        constexpr std::size_t kCorner = sizeof(QuadShading::Corner);
        std::memcpy(static_cast<void*>(&to.topLeft), &from.topLeft.color, kCorner);
        std::memcpy(static_cast<void*>(&to.bottomLeft), &from.bottomLeft.color, kCorner);
        std::memcpy(static_cast<void*>(&to.topRight), &from.topRight.color, kCorner);
        std::memcpy(static_cast<void*>(&to.bottomRight), &from.bottomRight.color, kCorner);
    }
    static void shade(const RectQuad& from, Column colour, QuadShading& to) {
        // The corners as three blocks of four floats, put together from the texture coordinates and the colour's bits.
        Column texture;  // Left, top, right, bottom.
        std::memcpy(&texture, &from.texLeft, sizeof texture);
        storeBlocks(__builtin_shufflevector(texture, colour, 4, 0, 1, 4),
                    __builtin_shufflevector(texture, colour, 0, 3, 4, 2),
                    __builtin_shufflevector(texture, colour, 1, 4, 2, 3), to);
    }

    /// Writes the first three lanes of each corner.
    static void store(Column topLeft, Column bottomLeft, Column topRight, Column bottomRight, QuadPositions& to) {
        storeBlocks(__builtin_shufflevector(topLeft, bottomLeft, 0, 1, 2, 4),
                    __builtin_shufflevector(bottomLeft, topRight, 1, 2, 4, 5),
                    __builtin_shufflevector(topRight, bottomRight, 2, 4, 5, 6), to);
    }
    template <class Quad>
    static void storeBlocks(Column first, Column second, Column third, Quad& to) {
        static_assert(sizeof(Quad) == 3 * sizeof(Column));
        auto* target = reinterpret_cast<std::byte*>(&to);
        std::memcpy(target, &first, sizeof first);
        std::memcpy(target + sizeof first, &second, sizeof second);
        std::memcpy(target + 2 * sizeof first, &third, sizeof third);
    }

    Column _x, _y, _z, _w;  ///< The matrix's columns.
    bool _translating;
};

}  // namespace

Batcher::Batcher() : _matched(std::make_unique<const QuadCommand*[]>(kMaxQuadsPerDraw)) {}
Batcher::~Batcher() = default;

[[gnu::always_inline]] inline void Batcher::extendRuns(const MaterialCommand& command, std::size_t length) {
    const std::uint32_t id = command.getMaterialID();
    if (id == _lastMaterialID && id != MaterialCommand::kUnbatched) {
        _runs.back().length += length;
    } else {
        startRun(command, length);
    }
}

[[gnu::noinline]] void Batcher::startRun(const MaterialCommand& command, std::size_t length) {
    _runs.push_back({&command, length});
    _lastMaterialID = command.getMaterialID();
}

/// Writes where `count` of the command's quads from `first` on lie in world space at `to`, and their colours and
/// texture coordinates at `shading`.
[[gnu::always_inline]] static inline void writeQuads(const QuadCommand& command, std::size_t first, std::size_t count,
                                                     QuadPositions* to, QuadShading* shading) {
    const VertexMover mover = VertexMover::of(command);
    if (const RectQuad* rects = command.getRects()) {
        mover.stage(std::span(rects + first, count), command.getRectColor(), to, shading);
    } else {
        mover.stage(std::span(command.getQuads() + first, count), to, shading);
    }
}

[[gnu::always_inline]] inline void Batcher::positionKept(const QuadCommand& command, std::size_t first) {
    const VertexMover mover = VertexMover::of(command);
    const std::size_t count = command.getQuadCount();
    QuadPositions* const to = _positions.data() + first;
    QuadDraw& draw = *_draw;
    if (const RectQuad* rects = command.getRects()) {
        if (first + count <= draw.cornersKept) {
            mover.position(std::span<const RectCorners>(draw.corners.data() + first, count), to);
        } else if (first <= draw.cornersKept) {
            mover.position(std::span(rects, count), to, keepCorners(draw, first, count));
        } else {
            mover.position(std::span(rects, count), to);
        }
    } else {
        mover.position(std::span(command.getQuads(), count), to);
        if (first == draw.cornersKept) draw.cornersKept += count;
    }
}

[[gnu::noinline]] RectCorners* Batcher::keepCorners(QuadDraw& draw, std::size_t first, std::size_t count) {
    if (draw.corners.size() < first + count) draw.corners.resize(first + count);
    draw.cornersKept = first + count;
    return draw.corners.data() + first;
}

[[gnu::always_inline]] inline void Batcher::stageQuads(const QuadCommand& command, std::size_t first,
                                                       std::size_t count) {
    writeQuads(command, first, count, _positions.data() + _quadCount, _shading.data() + _quadCount);
    _quadCount += count;
    extendRuns(command, count);
}

void Batcher::add(const QuadCommand& command) {
    const std::size_t count = command.getQuadCount();
    if (count == 0) return;
    if (_quadCount + count > _quadLimit) [[unlikely]]
        return addToNextDraw(command);
    addToDraw(command);
}

[[gnu::noinline]] void Batcher::addToNextDraw(const QuadCommand& command) {
    flush();
    if (command.getQuadCount() > kMaxQuadsPerDraw) return stageInParts(command);
    beginQuadDraw();
    addToDraw(command);
}

[[gnu::always_inline]] inline void Batcher::addToDraw(const QuadCommand& command) {
    if (_keeping == Keeping::Nothing) return stage(command);
    addKept(command);
}

[[gnu::always_inline]] inline void Batcher::addKept(const QuadCommand& command) {
    const std::size_t count = command.getQuadCount();
    if (command.getPlacement() != placement(_draw->contents, _quadCount)) return stageBehindMatched(command);
    // Positions are written for all of a draw's quads or for none: quads beyond where the draw's positions reach are
    // written too, as those of a command that moved.
    if (_keeping == Keeping::All && (command.hasMoved() || _quadCount + count > _draw->geometry.getPositionedCount()))
        startPositioning();
    if (_keeping == Keeping::Shading) {
        if (_quadCount + count > _quadLimit) return;  // The driver gave no room.
        positionKept(command, _quadCount);
        command.notePositioned();
    }
    _matched[_matchedCount++] = &command;
    _quadCount += count;
    extendRuns(command, count);
}

[[gnu::noinline]] void Batcher::stageBehindMatched(const QuadCommand& command) {
    startStaging();
    if (_quadCount + command.getQuadCount() > _quadLimit) return;  // The driver gave no room.
    stage(command);
}

[[gnu::always_inline]] inline void Batcher::stage(const QuadCommand& command) {
    command.setPlacement(placement(_draw->contents, _quadCount));
    stageQuads(command, 0, command.getQuadCount());
}

void Batcher::beginQuadDraw() {
    if (_quadDraws.size() <= _drawIndex && _quadDraws.size() < kKeptDraws) {
        _quadDraws.push_back(std::make_unique<QuadDraw>());
        _quadDraws.back()->geometry.shareStaging(_positionStaging);
        _quadDraws.back()->geometry.shareShadingStaging(_shadingStaging);
    }
    _draw = _quadDraws[std::min(_drawIndex, kKeptDraws - 1)].get();
    _quadLimit = kMaxQuadsPerDraw;
    _matchedCount = 0;
    _keeping = _draw->contents != 0 ? Keeping::All : Keeping::Nothing;
    if (_keeping == Keeping::Nothing) startStaging();
}

void Batcher::startStaging() {
    static std::uint64_t lastContents = 0;
    _positions = _draw->geometry.startPositions(kMaxQuadsPerDraw);
    _shading = _draw->geometry.startShading(kMaxQuadsPerDraw);
    _quadLimit = std::min(_positions.size(), _shading.size());
    _keeping = Keeping::Nothing;
    _draw->contents = ++lastContents;
    _draw->cornersKept = 0;
    if (_quadLimit < _quadCount) return;
    std::size_t staged = 0;
    for (const QuadCommand* command : std::span(_matched.get(), _matchedCount)) {
        command->setPlacement(placement(_draw->contents, staged));
        writeQuads(*command, 0, command->getQuadCount(), _positions.data() + staged, _shading.data() + staged);
        staged += command->getQuadCount();
    }
}

[[gnu::noinline]] void Batcher::startPositioning() {
    _positions = _draw->geometry.startPositions(kMaxQuadsPerDraw);
    _quadLimit = _positions.size();
    _keeping = Keeping::Shading;
    if (_quadLimit < _quadCount) return;
    std::size_t positioned = 0;
    for (const QuadCommand* command : std::span(_matched.get(), _matchedCount)) {
        positionKept(*command, positioned);
        positioned += command->getQuadCount();
    }
}

void Batcher::stageInParts(const QuadCommand& command) {
    // Such a command is never drawn again from a buffer, as no one draw holds it whole.
    command.setPlacement(0);
    for (std::size_t first = 0; first < command.getQuadCount();) {
        flush();
        beginQuadDraw();
        if (_keeping != Keeping::Nothing) startStaging();
        const std::size_t part = std::min(command.getQuadCount() - first, _quadLimit);
        if (part == 0) return;
        stageQuads(command, first, part);
        first += part;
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
    _triangleVertices.resize(base + vertices.size());
    VertexMover(command.getModelView()).move(vertices, _triangleVertices.data() + base);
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
        // Drawn again, the quads are those that the draw keeps, up to where this pass's commands end.
        QuadDraw& draw = *_draw;
        if (_keeping == Keeping::Nothing) draw.geometry.finishShading(_quadCount);
        if (_keeping != Keeping::All) {
            draw.geometry.finishPositions(_quadCount);
            _positions = {};
            _shading = {};
            if (draw.geometry.getQuadCount() < _quadCount) draw.contents = 0;
        }
        _quadCount = 0;
        ++_drawIndex;
        drawRuns([&draw](std::size_t first, std::size_t count) { draw.geometry.drawQuads(first, count); });
    } else {
        _triangleGeometry.uploadTriangles(_triangleVertices, _triangleIndices);
        drawRuns([this](std::size_t first, std::size_t count) { _triangleGeometry.drawTriangles(first, count); });
    }
    discard();
}

void Batcher::discard() {
    if (!_positions.empty()) {
        // Positions alone leave the shading as it was, which the next pass may position again.
        _draw->geometry.finishPositions(0);
        if (!_shading.empty()) {
            _draw->geometry.finishShading(0);
            _draw->contents = 0;
        }
    }
    _positions = {};
    _shading = {};
    _draw = nullptr;
    _quadLimit = 0;
    _quadCount = 0;
    _keeping = Keeping::Nothing;
    _matchedCount = 0;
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
