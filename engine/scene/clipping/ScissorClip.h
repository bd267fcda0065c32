#pragma once

#include <array>

#include "engine/math/Rect.h"
#include "engine/renderer/commands/CustomCommand.h"

namespace engine {

class Renderer;

/// The commands that clip what is queued between `begin` and `end` to a rectangle of the window. Clips of any owner
/// nest: each narrows the scissor that it finds and puts it back afterwards.
class ScissorClip {
public:
    ScissorClip();
    ScissorClip(const ScissorClip&) = delete;
    ScissorClip& operator=(const ScissorClip&) = delete;

    /// The rectangle is in world points, and the scissor goes where the camera that is visiting shows it.
    void begin(Renderer* renderer, float globalZOrder, const Rect& rect);
    void end(Renderer* renderer);

private:
    using Box = std::array<int, 4>;  ///< x, y, width and height in pixels.

    void narrow();
    void restore() const;

    CustomCommand _before;
    CustomCommand _after;
    Rect _rect;
    float _globalZOrder = 0;
    Box _outerBox{};
    bool _nested = false;
};

}  // namespace engine
