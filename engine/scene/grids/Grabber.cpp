#include "engine/scene/grids/Grabber.h"

#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/clipping/ScissorClip.h"

namespace engine {
namespace {

GLuint boundFramebuffer() {
    GLint name = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
    return static_cast<GLuint>(name);
}

}  // namespace

void Grabber::attachTexture(const Texture2D& texture) {
    const GLuint previous = boundFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.getName(), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, previous);
}

void Grabber::beginCapture() {
    // A second begin must not lose the way back to the screen.
    if (std::exchange(_capturing, true)) return;
    _savedFramebuffer = boundFramebuffer();
    glGetFloatv(GL_COLOR_CLEAR_VALUE, _savedClearColor);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer.get());
    GLStateCache::enterOffscreenPass();
    // A clip around the grid cuts what it shows, in the screen's pixels, not what it captures.
    ScissorClip::suspend();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Grabber::endCapture() {
    if (!std::exchange(_capturing, false)) return;
    ScissorClip::resume();
    GLStateCache::leaveOffscreenPass();
    glBindFramebuffer(GL_FRAMEBUFFER, _savedFramebuffer);
    const auto [red, green, blue, alpha] = _savedClearColor;
    glClearColor(red, green, blue, alpha);
}

}  // namespace engine
