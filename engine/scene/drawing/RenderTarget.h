#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/renderer/GLObjects.h"
#include "engine/renderer/images/PixelFormat.h"

namespace engine {

class Texture2D;

/// Which buffers to clear, and to what.
struct ClearValues {
    GLbitfield flags = 0;
    Color4F color;
    float depth = 0;
    int stencil = 0;

    /// Clears the bound framebuffer, and leaves GL's own clear values as they were.
    void apply() const;
};

/// A framebuffer that draws into a texture, with an optional depth and stencil buffer.
class RenderTarget {
public:
    /// The size is in pixels; the format of the depth and stencil buffer is GL's, or 0 for none. The texture starts
    /// transparent. Null when it cannot be made.
    static std::unique_ptr<RenderTarget> create(int width, int height, PixelFormat format, GLenum depthStencilFormat);

    RenderTarget();
    ~RenderTarget();

    Texture2D* getTexture() const;

    /// Answers the framebuffer that was bound before.
    GLuint bind() const;
    /// RGBA bytes.
    std::vector<std::uint8_t> readPixels(bool topRowFirst) const;

private:
    void attachDepthStencil(GLenum format);

    RefPtr<Texture2D> _texture;
    RefPtr<Texture2D> _scratchTexture;  ///< Only on drivers that must see a clear after every bind.
    GLRenderbuffer _depthStencil;
    GLFramebuffer _framebuffer;
};

}  // namespace engine
