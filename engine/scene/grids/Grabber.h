#pragma once

#include "engine/foundation/Ref.h"
#include "engine/renderer/GLObjects.h"

namespace engine {

class Texture2D;

/// Redirects drawing into a texture.
class Grabber : public Ref {
public:
    void attachTexture(const Texture2D& texture);
    /// Starts from a transparent picture.
    void beginCapture();
    /// Returns to the framebuffer and the clear colour of before the capture.
    void endCapture();

private:
    GLFramebuffer _framebuffer = GLFramebuffer::generate();
    GLuint _savedFramebuffer = 0;
    GLfloat _savedClearColor[4] = {};
    bool _capturing = false;
};

}  // namespace engine
