#pragma once

#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"
#include "engine/renderer/commands/CustomCommand.h"

namespace engine {

class Renderer;

/// The commands that clip what is queued between `begin` and `end` to a rectangle. Clips of any owner nest: each
/// narrows the scissor that it finds as the pass is rendered and puts that back afterwards.
///
/// Each visit's command carries its own rectangle, found at the visit where the visit's matrices place it on the
/// target that the commands are drawn into: a clip drawn twice in one pass, into a render texture and on the screen,
/// clips each draw where its own visit put it.
class ScissorClip {
public:
    ScissorClip();
    ScissorClip(const ScissorClip&) = delete;
    ScissorClip& operator=(const ScissorClip&) = delete;

    /// `rect` is in the space that `modelView` places, and the clip is the upright box around it as the Director's
    /// projection shows it now.
    void begin(Renderer* renderer, float globalZOrder, const Rect& rect, const Mat4& modelView);
    void end(Renderer* renderer);

    /// Around a pass into another framebuffer, whose pixels the scissor of the one before does not describe: the
    /// scissor is off in between, and what it was comes back after.
    static void suspend();
    static void resume();

private:
    /// Narrows the scissor to its part of the viewport, in normalised device coordinates: the viewport is the target's
    /// own when the command runs, a render texture's pixels or the window's through the design scale.
    struct NarrowCommand : CustomCommand {
        Rect area;
    };

    NarrowCommand _narrow;
    CustomCommand _restore;
    float _globalZOrder = 0;
};

}  // namespace engine
