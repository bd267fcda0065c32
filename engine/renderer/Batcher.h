#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/renderer/Vertex.h"
#include "engine/renderer/buffers/TexturedGeometry.h"

namespace engine {

class MaterialCommand;
class QuadCommand;
class TrianglesCommand;

/// Stages the vertices of quad or triangle commands in world space, and draws each run of equal material with one call.
/// The quads of a draw stay on the GPU: where the next pass brings the same commands, unchanged and in the same order,
/// they are drawn again as they are, without being moved or written; where some of them only moved, the draw keeps
/// their colours and texture coordinates and writes where they all lie now.
class Batcher {
public:
    Batcher();
    ~Batcher();

    /// Quads that exceed the staging array are drawn in several parts.
    void add(const QuadCommand& command);
    /// Triangles with more vertices than their indices can address are dropped.
    void add(const TrianglesCommand& command);

    /// Draws what is staged.
    void flush();
    void discard();
    /// Discards what is staged; the next draw is the first of a pass again.
    void endPass();

private:
    /// Consecutive commands of one material.
    struct Run {
        const MaterialCommand* firstCommand;
        std::size_t length;  ///< In quads, or in the indices of triangles.
    };

    /// The quads of one draw, kept on the GPU. Each staging of them is another contents, which the commands whose
    /// quads it holds name in their placement; writing their positions again keeps it.
    struct QuadDraw {
        TexturedGeometry geometry{TexturedGeometry::Layout::Split};
        std::uint64_t contents = 0;  ///< None for 0.
        /// Where the corners of the upright quads of the contents lie before they are moved, at their quads' places,
        /// kept as their positions are first written alone: a command whose quads are kept cannot have changed them,
        /// so writing where they lie again reads them here rather than from the command. Those of whole quads are left
        /// as they were.
        std::vector<RectCorners> corners;
        std::size_t cornersKept = 0;  ///< How many of the contents' first quads have theirs kept.
    };
    /// What the current draw does with the quads it kept, as far as this pass's commands have come.
    enum class Keeping : std::uint8_t {
        All,      ///< Draws them again as they are: nothing is written.
        Shading,  ///< Writes where they lie now: some moved, or lie beyond where the positions reach.
        Nothing,  ///< Stages them anew, or there is no draw.
    };
    /// A pass of more draws than this shares the last one's buffer among the rest.
    static constexpr std::size_t kKeptDraws = 8;

    /// Quads go straight to the GPU's buffer where the driver maps it, into room taken once a command differs from
    /// those that the draw holds.
    void stageQuads(const QuadCommand& command, std::size_t first, std::size_t count);
    /// Where the corners of the draw's upright quads from `first` on are kept, with room for `count`.
    static RectCorners* keepCorners(QuadDraw& draw, std::size_t first, std::size_t count);
    /// Writes where the quads of a command that the draw keeps from `first` on lie now, at their place in `_positions`.
    void positionKept(const QuadCommand& command, std::size_t first);
    /// The paths of `add` that call others, apart from it so that the common ones take no frame.
    void addToNextDraw(const QuadCommand& command);
    void stageBehindMatched(const QuadCommand& command);
    /// `add` for a command that the current draw has room for.
    void addToDraw(const QuadCommand& command);
    /// For a command whose quads the draw holds where they are now, or held where they were.
    void addKept(const QuadCommand& command);
    void stage(const QuadCommand& command);
    /// For a command with more quads than one draw takes.
    void stageInParts(const QuadCommand& command);
    void beginQuadDraw();
    /// Takes room for a draw's quads, as other contents, and writes those of the commands that matched again.
    void startStaging();
    /// Takes room for where the draw's quads lie, and writes it for those of the commands that matched again.
    void startPositioning();
    void extendRuns(const MaterialCommand& command, std::size_t length);
    void startRun(const MaterialCommand& command, std::size_t length);
    template <class Draw>
    void drawRuns(Draw draw) const;

    // Only one of the two kinds is staged at a time.
    /// Empty, or as many as one draw takes; the first `_quadCount` are staged. Positions are written alone while the
    /// draw keeps the shading.
    std::span<QuadPositions> _positions;
    std::span<QuadShading> _shading;
    std::size_t _quadCount = 0;
    /// One draw's quads are staged at a time, so all share the memory where the driver cannot map.
    std::vector<std::byte> _positionStaging;
    std::vector<std::byte> _shadingStaging;
    std::vector<std::unique_ptr<QuadDraw>> _quadDraws;
    QuadDraw* _draw = nullptr;   ///< The one being staged, or drawn again, if any.
    std::size_t _quadLimit = 0;  ///< How many quads `_draw` can take: none while there is none.
    std::size_t _drawIndex = 0;  ///< Of the current draw of quads in this pass.
    /// The commands of the current draw, while all are where it keeps them: room for as many as it takes quads.
    std::unique_ptr<const QuadCommand*[]> _matched;
    std::size_t _matchedCount = 0;
    Keeping _keeping = Keeping::Nothing;
    std::vector<TexturedVertex> _triangleVertices;
    std::vector<std::uint16_t> _triangleIndices;

    std::vector<Run> _runs;
    std::uint32_t _lastMaterialID = 0;
    TexturedGeometry _triangleGeometry;
};

}  // namespace engine
