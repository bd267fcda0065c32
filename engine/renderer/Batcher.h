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
/// they are drawn again as they are, without being moved or written.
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

    /// A command as it was when its quads were staged.
    struct StagedCommand {
        const QuadCommand* command;
        std::uint64_t revision;

        bool operator==(const StagedCommand&) const = default;
    };
    /// The quads of one draw, kept on the GPU, and the commands whose quads they are, in order. Only a command whose
    /// quads are staged whole is listed; a part of one is listed as no command, which none matches.
    struct QuadDraw {
        TexturedGeometry geometry;
        std::vector<StagedCommand> commands;
    };
    /// A pass of more draws than this shares the last one's buffer among the rest.
    static constexpr std::size_t kKeptDraws = 8;

    /// Quads go straight to the GPU's buffer where the driver maps it, into room taken once a command differs from
    /// those that the draw holds.
    void stage(const QuadCommand& command, std::span<const TexturedQuad> quads);
    void stagePart(const QuadCommand& command, std::span<const TexturedQuad> quads);
    void stageInParts(const QuadCommand& command, std::span<const TexturedQuad> quads);
    void beginQuadDraw();
    /// Takes room for a draw's quads, and writes those of the commands that matched the kept ones again.
    void startStaging();
    QuadDraw& currentDraw() { return *_quadDraws[std::min(_drawIndex, kKeptDraws - 1)]; }
    void extendRuns(const MaterialCommand& command, std::size_t length);
    template <class Draw>
    void drawRuns(Draw draw) const;

    // Only one of the two kinds is staged at a time.
    std::span<TexturedQuad> _room;  ///< Empty, or as many as one draw takes; the first `_quadCount` are staged.
    std::size_t _quadCount = 0;
    std::vector<std::unique_ptr<QuadDraw>> _quadDraws;
    std::size_t _drawIndex = 0;  ///< Of the current draw of quads in this pass.
    std::size_t _matched = 0;    ///< How many of the current draw's commands are the first of those it holds.
    bool _reusing = false;       ///< Whether every command of the current draw so far matched: nothing is staged.
    std::vector<TexturedVertex> _triangleVertices;
    std::vector<std::uint16_t> _triangleIndices;

    std::vector<Run> _runs;
    std::uint32_t _lastMaterialID = 0;
    TexturedGeometry _triangleGeometry;
};

}  // namespace engine
