/*
 * Builds a framebuffer that draws into a texture, clears it and reads its pixels back. Creation
 * makes the blank texture first, since the depth buffer takes its size from it, then the
 * framebuffer and its attachments. Binding hands back the framebuffer that was bound before, and
 * the caller has to bind that one again when finished, as the code here does.
 */
#include "engine/scene/drawing/RenderTarget.h"

#include <algorithm>
#include <memory>
#include <new>

#include "engine/foundation/Configuration.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/NumberCast.h"
#include "engine/renderer/textures/Texture2D.h"

namespace engine {
namespace {

constexpr std::size_t kBytesPerPixel = 4;

GLint readInteger(GLenum property) {
    GLint value = 0;
    glGetIntegerv(property, &value);
    return value;
}

/// Whether this GL can make a texture of the size, saying why not where it cannot.
bool canHold(int width, int height) {
    const int largest = Configuration::getInstance()->getMaxTextureSize();
    if (width <= 0 || height <= 0) return false;
    if (std::max(width, height) <= largest) return true;
    log("RenderTexture: %d x %d pixels are refused; the largest texture of this GL is %d x %d", width, height, largest,
        largest);
    return false;
}

RefPtr<Texture2D> makeBlankTexture(int width, int height, PixelFormat format) {
    // The first factor is a std::size_t, so the product is not worked out in int. Both sides must
    // already be positive, which canHold sees to, as a negative one would turn into a huge size.
    const std::size_t size = kBytesPerPixel * width * height;
    // A failed allocation gives null here instead of an exception, and the trailing parentheses
    // zero the bytes.
    const std::unique_ptr<std::uint8_t[]> zeros(new (std::nothrow) std::uint8_t[size]());
    if (!zeros) return nullptr;
    auto texture = makeRef<Texture2D>();
    return texture->initWithData(zeros.get(), numberCast<std::ptrdiff_t>(size), format, width, height) ? texture
                                                                                                       : nullptr;
}

void attachColor(const Texture2D& texture) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.getName(), 0);
}

}  // namespace

void ClearValues::apply() const {
    // With nothing to clear, the state queries are skipped too; reading GL state back can be slow.
    if (flags == 0) return;
    GLfloat oldColor[4];
    GLfloat oldDepth = 1;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    const GLint oldStencil = readInteger(GL_STENCIL_CLEAR_VALUE);

    glClearColor(color.r, color.g, color.b, color.a);
    glClearDepthf(depth);
    glClearStencil(stencil);
    glClear(flags);

    glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    glClearDepthf(oldDepth);
    glClearStencil(oldStencil);
}

std::unique_ptr<RenderTarget> RenderTarget::create(int width, int height, PixelFormat format,
                                                   GLenum depthStencilFormat) {
    if (!canHold(width, height)) return nullptr;
    auto target = std::make_unique<RenderTarget>();
    target->_texture = makeBlankTexture(width, height, format);
    if (!target->_texture) return nullptr;
    target->_texture->setAliasTexParameters();
    target->_framebuffer = GLFramebuffer::generate();

    // The scratch texture does not exist yet, so this bind only binds and clears nothing. The
    // attachments below go to whichever framebuffer is bound.
    const GLuint previous = target->bind();
    attachColor(*target->_texture);
    if (depthStencilFormat != 0) target->attachDepthStencil(depthStencilFormat);
    glBindFramebuffer(GL_FRAMEBUFFER, previous);

    if (Configuration::getInstance()->checkForGLExtension("GL_QCOM")) {
        target->_scratchTexture = makeBlankTexture(width, height, format);
        // Returning null destroys the target, and its members release the texture and GL objects
        // made so far.
        if (!target->_scratchTexture) return nullptr;
    }
    return target;
}

RenderTarget::RenderTarget() = default;
RenderTarget::~RenderTarget() = default;

void RenderTarget::attachDepthStencil(GLenum format) {
    const GLint previous = readInteger(GL_RENDERBUFFER_BINDING);
    _depthStencil = GLRenderbuffer::generate();
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil.get());
    glRenderbufferStorage(GL_RENDERBUFFER, format, _texture->getPixelsWide(), _texture->getPixelsHigh());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil.get());
    // The packed format holds depth and stencil in one renderbuffer, which is then attached twice;
    // other formats serve as depth alone.
    if (format == GL_DEPTH24_STENCIL8_OES) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil.get());
    }
    glBindRenderbuffer(GL_RENDERBUFFER, previous);
}

Texture2D* RenderTarget::getTexture() const {
    return _texture;
}

GLuint RenderTarget::bind() const {
    const GLuint previous = readInteger(GL_FRAMEBUFFER_BINDING);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer.get());
    if (_scratchTexture) {
        // The clear lands on the scratch texture, so the picture in the real one survives the
        // bind. The depth buffer is not exchanged, so the clear is aimed at it as well, even when
        // binding only to read pixels.
        attachColor(*_scratchTexture);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        attachColor(*_texture);
    }
    return previous;
}

std::vector<std::uint8_t> RenderTarget::readPixels(bool topRowFirst) const {
    const int width = _texture->getPixelsWide();
    const int height = _texture->getPixelsHigh();
    const std::size_t rowSize = kBytesPerPixel * width;
    std::vector<std::uint8_t> pixels(rowSize * height);

    const GLuint previous = bind();
    // Rows must follow each other without padding to match rowSize. At an alignment of 8, a row
    // three pixels wide would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, previous);

    if (topRowFirst) {
        const auto row = [&](int y) { return pixels.data() + rowSize * y; };
        // GL delivers the bottom row first. Each row of the lower half changes places with its
        // mirror image: of five rows, 0 and 4 swap, then 1 and 3, and row 2 stays.
        for (int y = 0; y < height / 2; ++y) {
            std::swap_ranges(row(y), row(y + 1), row(height - 1 - y));
        }
    }
    return pixels;
}

}  // namespace engine
