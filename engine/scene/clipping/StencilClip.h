#pragma once

#include <cstdint>

#include "engine/renderer/commands/CustomCommand.h"
#include "engine/renderer/commands/GroupCommand.h"

namespace engine {

class GLProgram;
class Renderer;

/// The commands that clip some content to a shape through the stencil buffer. A visit calls `beginShape`, visits the
/// shape, calls `beginContent`, visits the content and calls `end`. All clips share one count of layers, so clips of
/// any owner nest, up to the eight bits of the buffer; deeper ones do not clip.
class StencilClip {
public:
    /// From this threshold up, every pixel that the shape draws counts.
    static constexpr float kNoAlphaTest = 1;

    /// The program that shapes must draw with for a threshold to count.
    static GLProgram* alphaTestProgram();

    StencilClip();
    StencilClip(const StencilClip&) = delete;
    StencilClip& operator=(const StencilClip&) = delete;

    void beginShape(Renderer* renderer, float globalZOrder, bool inverted = false, float alphaThreshold = kNoAlphaTest);
    void beginContent(Renderer* renderer);
    void end(Renderer* renderer);

private:
    /// Starts the shape's layer as the visit that queued it asked: a draw of the clip again in the same pass, as
    /// into a render texture, queues a copy with that visit's own.
    struct ShapeCommand : CustomCommand {
        bool inverted = false;
        float alphaThreshold = kNoAlphaTest;
    };

    struct SavedState {
        bool enabled = false;
        uint8_t depthWrites = 1;
        int writeMask = 0;
        int function = 0;
        int reference = 0;
        int valueMask = 0;
        int onFail = 0;
        int onDepthFail = 0;
        int onPass = 0;
    };

    void prepareForShape(const ShapeCommand& command);
    void prepareForContent() const;
    void save();
    void restore() const;

    GroupCommand _group;
    ShapeCommand _beforeShape;
    CustomCommand _beforeContent;
    CustomCommand _afterContent;
    SavedState _saved;
    float _globalZOrder = 0;
};

}  // namespace engine
