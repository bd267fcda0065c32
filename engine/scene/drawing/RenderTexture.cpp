/*
 * Turns drawing into a texture into renderer commands that run later in the frame. `begin` copies
 * the matrices and viewport into a pooled `Pass`, opens a group in the render queue and lists the
 * pass as open; what is visited next lands in that group until `end` closes it and pops the
 * Director's matrices. A clear is a pass with clear values, and a save is one more command that
 * reads the pixels back when its turn comes.
 */
#include "engine/scene/drawing/RenderTexture.h"

#include <deque>
#include <limits>
#include <optional>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/NumberCast.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/commands/CustomCommand.h"
#include "engine/renderer/commands/GroupCommand.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/Camera.h"
#include "engine/scene/clipping/ScissorClip.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine {
namespace {

/// Orders that put a command before or after all others of its group, whatever their global z.
constexpr float kLast = std::numeric_limits<float>::infinity();
constexpr float kFirst = -kLast;

/// Hands out objects that hold commands: each only once until the renderer has drawn, then the same ones again.
template <class T>
class CommandPool {
public:
    // The first call in a new renderer pass starts over at item 0. With three taken in pass 7,
    // items 0 to 2 are in use, and the first call in pass 8 hands out item 0 again, still with its
    // old contents, so the caller must set every field that matters.
    T& take(const Renderer& renderer) {
        if (std::exchange(_passNumber, renderer.getPassNumber()) != renderer.getPassNumber()) _used = 0;
        if (_used == _items.size()) _items.emplace_back();
        return _items[_used++];
    }

private:
    // Growing a deque at its end leaves the existing items in place; the renderer and the command
    // functions hold pointers to them, which a growing vector would break.
    std::deque<T> _items;
    std::size_t _used = 0;
    std::uint32_t _passNumber = 0;
};

/// Resets the Director's matrices, scaled so that a point of the scene is a point of the texture.
void projectOnto(const Texture2D& texture) {
    Director& director = *Director::getInstance();
    director.setProjection(director.getProjection());
    const Size window = director.getWinSizeInPixels();
    // A texture 250 pixels wide in a window of 1000 gives 0.25. The orthographic box from -0.25 to
    // 0.25 then stretches x by 4, so a quarter of the window's width fills the texture.
    const float halfWidth = texture.getContentSizeInPixels().width / window.width;
    const float halfHeight = texture.getContentSizeInPixels().height / window.height;
    Mat4 scaling;
    Mat4::createOrthographicOffCenter(-halfWidth, halfWidth, -halfHeight, halfHeight, -1, 1, &scaling);
    director.multiplyMatrix(MatrixStack::Projection, scaling);
}

}  // namespace

/// One `begin` with its `end`: a group whose first command turns to the texture and whose last turns back.
struct RenderTexture::Pass {
    Pass() {
        enterCommand.init(kFirst);
        enterCommand.func = [this] { enter(); };
        leaveCommand.init(kLast);
        leaveCommand.func = [this] { leave(); };
    }

    // Runs when the renderer reaches the group, after `begin` has returned, so it relies on what
    // `begin` copied and not on the Director's matrices at that moment.
    void enter() {
        Director& director = *Director::getInstance();
        director.pushMatrix(MatrixStack::Projection);
        director.pushMatrix(MatrixStack::ModelView);
        director.loadMatrix(MatrixStack::Projection, projection);
        director.loadMatrix(MatrixStack::ModelView, modelView);

        glGetIntegerv(GL_VIEWPORT, previousViewport);
        glViewport(numberCast<GLint>(viewport.origin.x), numberCast<GLint>(viewport.origin.y),
                   numberCast<GLsizei>(viewport.size.width), numberCast<GLsizei>(viewport.size.height));
        previousFramebuffer = target->bind();
        GLStateCache::enterOffscreenPass();
        // A scissor of the framebuffer before, as of a clip that holds an auto-drawn texture, is in that framebuffer's
        // pixels: it cuts neither the clear nor the content, which clips of their own narrow.
        ScissorClip::suspend();
        // Has to follow the bind and the suspended scissor, since GL clears the bound framebuffer
        // and only inside the scissor.
        clear.apply();
    }

    void leave() {
        ScissorClip::resume();
        GLStateCache::leaveOffscreenPass();
        glBindFramebuffer(GL_FRAMEBUFFER, previousFramebuffer);
        glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
        Director::getInstance()->popMatrix(MatrixStack::Projection);
        Director::getInstance()->popMatrix(MatrixStack::ModelView);
        // The pool keeps the pass for later frames; without this it would keep the framebuffer and
        // texture alive as well.
        target.reset();
    }

    GroupCommand group;
    CustomCommand enterCommand;
    CustomCommand leaveCommand;
    std::shared_ptr<RenderTarget> target;
    Mat4 projection;
    Mat4 modelView;
    Rect viewport;
    ClearValues clear;
    GLuint previousFramebuffer = 0;
    GLint previousViewport[4] = {};
};

struct RenderTexture::Save {
    CustomCommand command;
    std::string path;
    bool isRGBA = true;
    SaveCallback callback;
};

struct RenderTexture::Requests {
    struct OpenPass {
        Pass* pass;
        std::uint32_t passNumber;              ///< The renderer's, at `begin`.
        std::optional<Size> outerCullingArea;  ///< The texture is not the window, so nothing is culled meanwhile.
    };

    CommandPool<Pass> passes;
    CommandPool<Save> saves;
    std::vector<OpenPass> open;  ///< Begun and not yet ended, the innermost last.
};

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format, unsigned depthStencilFormat) {
    return makeInitialized<RenderTexture>(&RenderTexture::initWithWidthAndHeight, width, height, format,
                                          depthStencilFormat);
}

RenderTexture::RenderTexture() : _requests(std::make_unique<Requests>()) {}

RenderTexture::~RenderTexture() {
    // A script that failed between `begin` and `end` must not leave its matrices on the Director's stacks.
    while (!_requests->open.empty() && Director::getExistingInstance()) {
        RenderTexture::end();
    }
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, PixelFormat format, unsigned depthStencilFormat) {
    const Size size(static_cast<float>(width), static_cast<float>(height));
    const float scale = Director::getInstance()->getContentScaleFactor();
    auto target = RenderTarget::create(numberCast<int>(size.width * scale), numberCast<int>(size.height * scale),
                                       format, depthStencilFormat);
    // Returns before any member changes, so a failed second call leaves the earlier texture and
    // sprite in place.
    if (!target) return false;
    _target = std::move(target);
    setVirtualViewport(Vec2::ZERO, Rect(Vec2::ZERO, size),
                       Rect(Vec2::ZERO, _target->getTexture()->getContentSizeInPixels()));
    _autoDraw = false;

    if (_sprite && _sprite->getParent() == this) removeChild(_sprite);
    _sprite = Sprite::createWithTexture(_target->getTexture());
    // GL stores a framebuffer's bottom row first, so the texture would show upside down without
    // the flip.
    _sprite->setFlippedY(true);
    _sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    addChild(_sprite);
    return true;
}

Sprite* RenderTexture::getSprite() const {
    return _sprite;
}

void RenderTexture::setSprite(Sprite* sprite) {
    _sprite = sprite;
}

void RenderTexture::setVirtualViewport(const Vec2& origin, const Rect& fullRect, const Rect& fullViewport) {
    _virtualOrigin = origin;
    _fullRect = fullRect;
    _fullViewport = fullViewport;
}

// Shifts the full viewport so that the texture catches the part at the virtual origin. With an
// origin of (100, 0), a full rect of 400 by 300 at zero and a viewport of 800 by 600, x is -100 *
// 800 / 400 = -200, so the texture starts at pixel 200 of the full picture. The full rect's width
// and height must not be 0, as they divide.
Rect RenderTexture::computeViewport() const {
    const Vec2 offset = _fullRect.origin - _virtualOrigin;
    const Size& pixels = _fullViewport.size;
    return {offset.x * pixels.width / _fullRect.size.width, offset.y * pixels.height / _fullRect.size.height,
            pixels.width, pixels.height};
}

void RenderTexture::holdUntilFrameEnds() {
    // What was queued must still happen when the caller lets go of this node right after.
    retain();
    autorelease();
}

void RenderTexture::begin() {
    if (!_target) return;
    holdUntilFrameEnds();
    Director& director = *Director::getInstance();
    Renderer& renderer = *director.getRenderer();
    director.pushMatrix(MatrixStack::Projection);
    director.pushMatrix(MatrixStack::ModelView);
    if (!_keepMatrix) projectOnto(*_target->getTexture());

    Pass& pass = _requests->passes.take(renderer);
    pass.target = _target;
    pass.projection = director.getMatrix(MatrixStack::Projection);
    pass.modelView = director.getMatrix(MatrixStack::ModelView);
    pass.viewport = computeViewport();
    // A pooled pass still has the clear of its last use; `beginByClearing` fills in a new one
    // afterwards.
    pass.clear = {};
    pass.group.init(_globalZOrder);
    // The group must go in before `pushGroup`, which sends later commands into it; the other way
    // round it would be queued inside itself.
    renderer.addCommand(&pass.group);
    renderer.pushGroup(pass.group.getRenderQueueID());
    renderer.addCommand(&pass.enterCommand);
    // Can be queued before the content because its infinite order sorts it last.
    renderer.addCommand(&pass.leaveCommand);
    _requests->open.push_back({&pass, renderer.getPassNumber(), renderer.getCullingArea()});
    renderer.setCullingArea(std::nullopt);
}

void RenderTexture::end() {
    if (_requests->open.empty()) return;
    Director& director = *Director::getInstance();
    Renderer& renderer = *director.getRenderer();
    const Requests::OpenPass& pass = _requests->open.back();
    // Rendering closes any group left open, and the scene sets the culling anew for each pass.
    if (pass.passNumber == renderer.getPassNumber()) {
        renderer.popGroup();
        renderer.setCullingArea(pass.outerCullingArea);
    }
    // Comes after the last use of `pass`, which refers into this list. A pass begun in renderer
    // pass 7 and ended in pass 8 skips the block above, yet still gives its matrices back.
    _requests->open.pop_back();
    director.popMatrix(MatrixStack::Projection);
    director.popMatrix(MatrixStack::ModelView);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth) {
    beginWithClear(r, g, b, a, depth, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
    beginWithClear(r, g, b, a, depth, stencil, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil, unsigned flags) {
    // Kept in the node as well, so a later auto-draw clears with these same values and flags.
    _clear = {flags, Color4F(r, g, b, a), depth, stencil};
    beginByClearing(flags);
}

// Fills in the clear after `begin`, which is early enough because `enter` reads it only at
// rendering. The flags override the stored ones for this pass alone: `clearDepth` clears depth
// only and leaves the flags for auto-draw as they were.
void RenderTexture::beginByClearing(GLbitfield flags) {
    begin();
    if (_requests->open.empty()) return;
    ClearValues& clear = _requests->open.back().pass->clear;
    clear = _clear;
    clear.flags = flags;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::clearDepth(float depth) {
    _clear.depth = depth;
    beginByClearing(GL_DEPTH_BUFFER_BIT);
    end();
}

void RenderTexture::clearStencil(int stencil) {
    _clear.stencil = stencil;
    beginByClearing(GL_STENCIL_BUFFER_BIT);
    end();
}

Image* RenderTexture::newImage(bool flipImage) {
    if (!_target) return nullptr;
    const std::vector<std::uint8_t> pixels = _target->readPixels(flipImage);
    const Texture2D& texture = *_target->getTexture();
    auto* image = new Image();  // The caller's to release.
    image->initWithRawData(pixels.data(), std::ssize(pixels), texture.getPixelsWide(), texture.getPixelsHigh(), 8);
    return image;
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA, SaveCallback callback) {
    if (!_target) return false;
    holdUntilFrameEnds();
    Renderer& renderer = *Director::getInstance()->getRenderer();
    Save& save = _requests->saves.take(renderer);
    save.path = FileUtils::getInstance()->getWritablePath() + fileName;
    save.isRGBA = isRGBA;
    save.callback = std::move(callback);
    save.command.init(_globalZOrder);
    save.command.func = [this, &save] { performSave(save); };
    renderer.addCommand(&save.command);
    return true;
}

bool RenderTexture::saveToFile(const std::string& fileName, Image::Format, bool isRGBA, SaveCallback callback) {
    return saveToFile(fileName, isRGBA, std::move(callback));
}

void RenderTexture::performSave(Save& save) {
    const auto image = RefPtr<Image>::adopt(newImage());
    // A save that fails says why itself.
    image->saveToFile(save.path, !save.isRGBA);
    // Emptying the slot first keeps the pool from holding the caller's captures until the next
    // save. The callback runs whatever became of the file.
    if (const SaveCallback callback = std::exchange(save.callback, nullptr)) callback(this, save.path);
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // `skipsVisit` comes first so that a skipped visit does not set the flag. A nested visit finds
    // it set and leaves it for the outer one to clear.
    if (skipsVisit(parentFlags) || std::exchange(_visiting, true)) return;
    const uint32_t flags = computeVisitFlags(parentTransform, parentFlags);
    const VisitScope scope(_modelViewTransform);
    // The other children are not shown on their own, only through the texture in `draw`. The copy
    // keeps the sprite alive if its visit replaces it.
    if (const RefPtr<Sprite> sprite = _sprite) sprite->visit(renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
    _visiting = false;
}

void RenderTexture::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_autoDraw || !_target) return;
    beginByClearing(_clear.flags);
    sortAllChildren();
    // By index, since a visit may change the list.
    for (std::size_t i = 0; i < static_cast<std::size_t>(_children.size()); ++i) {
        const RefPtr<Node> child = _children.at(i);
        // The default sprite samples the very texture being drawn into, which GL leaves undefined.
        if (child != _sprite.get()) child->visit(renderer, transform, flags);
    }
    end();
}

}  // namespace engine
