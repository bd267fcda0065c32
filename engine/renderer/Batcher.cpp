#include "engine/renderer/Batcher.h"

#include <algorithm>
#include <array>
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

    /// Writes as many quads or vertices to `to` as `from` has, answering the place after them. The two do not overlap.
    template <class Item>
    [[gnu::always_inline]] Item* move(std::span<const Item> from, Item* to) const {
        if (_translating) {
            const Offsets offsets = offsetsOfPlaces();
            for (std::size_t index = 0; index < from.size(); ++index)
                translate(from[index], to[index], offsets);
            return to + from.size();
        } else {
            for (const Item& item : from)
                moveItem<&VertexMover::transform>(item, *to++);
        }
        return to;
    }

    /// Makes whole quads of upright ones, in world space, at `to`, answering the place after them. Each float is the
    /// same as that of moving the whole quad.
    [[gnu::always_inline]] TexturedQuad* expand(std::span<const RectQuad> from, Color4B color, TexturedQuad* to) const {
        if (_translating) {
            const float colour = std::bit_cast<float>(color);
            for (const RectQuad& rect : from)
                translate(rect, colour, *to++);
        } else {
            for (const RectQuad& rect : from)
                transform(rect, color, *to++);
        }
        return to;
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
    /// For each float of two vertices in turn, the offset of its place; a negative zero leaves a float as it is.
    using Offsets = std::array<Column, 3>;
    Offsets offsetsOfPlaces() const {
        // Put together from masks, which takes fewer instructions than inserting the lanes one by one.
        constexpr std::int32_t none = INT32_MIN;  // The bits of a negative zero.
        const Mask offset = std::bit_cast<Mask>(_w);
        const Mask z = __builtin_shufflevector(offset, offset, 2, 2, 2, 2);
        return {std::bit_cast<Column>((offset & Mask{-1, -1, -1, 0}) | Mask{0, 0, 0, none}),
                std::bit_cast<Column>(__builtin_shufflevector(Mask{none, none, none, none}, offset, 0, 1, 4, 5)),
                std::bit_cast<Column>((z & Mask{-1, 0, 0, 0}) | Mask{0, none, none, none})};
    }

    void translate(const TexturedVertex& from, TexturedVertex& to, const Offsets&) const {
        // The position with the colour's bytes behind it, which are cleared before they could be taken for a float.
        Mask position;
        std::memcpy(&position, &from, sizeof position);
        const Column moved = std::bit_cast<Column>(position & Mask{-1, -1, -1, 0}) + _w;
        std::memcpy(static_cast<void*>(&to), &moved, sizeof moved);
        to.color = from.color;
        to.texCoord = from.texCoord;
    }
    void translate(const TexturedQuad& from, TexturedQuad& to, const Offsets& offsets) const {
        // The quad as six blocks of four floats, each moved by the offsets of its places. A colour taken for a float
        // could change in the addition, so the colours are copied over their places afterwards.
        const auto* source = reinterpret_cast<const std::byte*>(&from);
        auto* target = reinterpret_cast<std::byte*>(&to);
        moveBlock<0>(source, target, offsets);
        moveBlock<1>(source, target, offsets);
        moveBlock<2>(source, target, offsets);
        moveBlock<3>(source, target, offsets);
        moveBlock<4>(source, target, offsets);
        moveBlock<5>(source, target, offsets);
        to.topLeft.color = from.topLeft.color;
        to.bottomLeft.color = from.bottomLeft.color;
        to.topRight.color = from.topRight.color;
        to.bottomRight.color = from.bottomRight.color;
    }

    void translate(const RectQuad& from, float colour, TexturedQuad& to) const {
        // The quad as six blocks of four floats, each put together from the corners moved, the texture coordinates,
        // and the depth beside the colour.
        Column place, texture;
        std::memcpy(&place, &from.left, sizeof place);
        std::memcpy(&texture, &from.texLeft, sizeof texture);
        const Column moved = place + __builtin_shufflevector(_w, _w, 0, 1, 0, 1);  // Left, top, right, bottom.
        // A corner at z 0 moved in depth, as the whole quad's would be.
        const Column depth = __builtin_shufflevector(_w + Column{}, Column{colour}, 2, 4, 2, 4);
        auto* target = reinterpret_cast<std::byte*>(&to);
        const auto store = [target](std::size_t block, Column value) {
            std::memcpy(target + block * sizeof value, &value, sizeof value);
        };
        store(0, __builtin_shufflevector(moved, depth, 0, 1, 4, 5));
        store(1, __builtin_shufflevector(texture, moved, 0, 1, 4, 7));
        store(2, __builtin_shufflevector(depth, texture, 0, 1, 4, 7));
        store(3, __builtin_shufflevector(moved, depth, 2, 1, 4, 5));
        store(4, __builtin_shufflevector(texture, moved, 2, 1, 6, 7));
        store(5, __builtin_shufflevector(depth, texture, 0, 1, 6, 7));
    }
    void transform(const RectQuad& from, Color4B color, TexturedQuad& to) const {
        const auto corner = [this, color](float x, float y, float u, float v, TexturedVertex& vertex) {
            const Column moved = _x * x + _y * y + _z * 0.0f + _w;
            std::memcpy(static_cast<void*>(&vertex), &moved, sizeof moved);
            vertex.color = color;
            vertex.texCoord = {u, v};
        };
        corner(from.left, from.top, from.texLeft, from.texTop, to.topLeft);
        corner(from.left, from.bottom, from.texLeft, from.texBottom, to.bottomLeft);
        corner(from.right, from.top, from.texRight, from.texTop, to.topRight);
        corner(from.right, from.bottom, from.texRight, from.texBottom, to.bottomRight);
    }

    template <std::size_t Block>
    static void moveBlock(const std::byte* from, std::byte* to, const Offsets& offsets) {
        constexpr std::size_t offset = Block * sizeof(Column);
        Column block;
        std::memcpy(&block, from + offset, sizeof block);
        block += offsets[Block % 3];
        std::memcpy(to + offset, &block, sizeof block);
    }

    template <Column (VertexMover::*Move)(const TexturedVertex&) const>
    void moveItem(const TexturedVertex& from, TexturedVertex& to) const {
        const Column moved = (this->*Move)(from);
        // One store of all four lanes; the colour then takes the place of w.
        std::memcpy(static_cast<void*>(&to), &moved, sizeof moved);
        to.color = from.color;
        to.texCoord = from.texCoord;
    }

    template <Column (VertexMover::*Move)(const TexturedVertex&) const>
    void moveItem(const TexturedQuad& from, TexturedQuad& to) const {
        moveItem<Move>(from.topLeft, to.topLeft);
        moveItem<Move>(from.bottomLeft, to.bottomLeft);
        moveItem<Move>(from.topRight, to.topRight);
        moveItem<Move>(from.bottomRight, to.bottomRight);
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

/// Moves `count` of the command's quads from `first` on into world space at `to`, or makes them of its upright ones,
/// answering the place after them.
[[gnu::always_inline]] static inline TexturedQuad* moveQuads(const QuadCommand& command, std::size_t first,
                                                             std::size_t count, TexturedQuad* to) {
    const VertexMover mover = VertexMover::of(command);
    if (const RectQuad* rects = command.getRects())
        return mover.expand(std::span(rects + first, count), command.getRectColor(), to);
    return mover.move(std::span(command.getQuads() + first, count), to);
}

[[gnu::always_inline]] inline void Batcher::stageQuads(const QuadCommand& command, std::size_t first,
                                                       std::size_t count) {
    moveQuads(command, first, count, _room.data() + _quadCount);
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
    if (_reusing) [[unlikely]] {
        if (command.getPlacement() != placement(_draw->contents, _quadCount)) return stageBehindMatched(command);
        _matched[_matchedCount++] = &command;
        _quadCount += command.getQuadCount();
        return extendRuns(command, command.getQuadCount());
    }
    stage(command);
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
        _quadDraws.back()->geometry.shareStaging(_quadStaging);
    }
    _draw = _quadDraws[std::min(_drawIndex, kKeptDraws - 1)].get();
    _quadLimit = kMaxQuadsPerDraw;
    _matchedCount = 0;
    _reusing = _draw->contents != 0;
    if (!_reusing) startStaging();
}

void Batcher::startStaging() {
    static std::uint64_t lastContents = 0;
    _room = _draw->geometry.startQuads(kMaxQuadsPerDraw);
    _quadLimit = _room.size();
    _reusing = false;
    _draw->contents = ++lastContents;
    if (_room.size() < _quadCount) return;
    TexturedQuad* staged = _room.data();
    for (const QuadCommand* command : std::span(_matched.get(), _matchedCount)) {
        command->setPlacement(placement(_draw->contents, static_cast<std::size_t>(staged - _room.data())));
        staged = moveQuads(*command, 0, command->getQuadCount(), staged);
    }
}

void Batcher::stageInParts(const QuadCommand& command) {
    // Such a command is never drawn again from a buffer, as no one draw holds it whole.
    command.setPlacement(0);
    for (std::size_t first = 0; first < command.getQuadCount();) {
        flush();
        beginQuadDraw();
        if (_reusing) startStaging();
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
        if (!_reusing) {
            draw.geometry.finishQuads(_quadCount);
            _room = {};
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
    if (!_room.empty()) {
        _draw->geometry.finishQuads(0);
        _draw->contents = 0;
    }
    _room = {};
    _draw = nullptr;
    _quadLimit = 0;
    _quadCount = 0;
    _reusing = false;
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
