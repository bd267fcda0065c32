/*
 * Turns a rectangle of a texture into a coloured quad and queues it for drawing, or leaves it to a
 * batch node's atlas. The initializers end in one that resets the sprite and then sets texture,
 * rectangle, blending and colour in that order, as the later steps read what the earlier ones
 * stored. Setters report what they touched through quadChanged() or materialChanged(), and draw()
 * uses that to renew as little of its command as it can. While the sprite is batched, its own
 * texture is fixed and changes to the quad go to the atlas, at once or by the dirty flag.
 */
#include "engine/scene/sprites/Sprite.h"

#include <array>
#include <bit>
#include <cstddef>
#include <typeinfo>
#include <utility>

#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/images/Image.h"
#include "engine/renderer/programs/GLProgram.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/scene/sprites/Animation.h"
#include "engine/scene/sprites/AnimationCache.h"
#include "engine/scene/sprites/SpriteBatchNode.h"

namespace engine {
namespace {

Texture2D* loadTexture(const std::string& file) {
    return Director::getInstance()->getTextureCache()->addImage(file);
}

// The cache is asked at each call, so the image is built again if the cache has dropped it
// meanwhile.
Texture2D* whiteTexture() {
    static const std::string kKey = "/cc_2x2_white_image";
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (Texture2D* cached = cache->getTextureForKey(kKey)) return cached;

    // Four pixels of four bytes, 16 in all, each byte 0xFF: opaque white.
    std::array<uint8_t, 2 * 2 * 4> pixels;
    pixels.fill(0xFF);
    const auto image = makeRef<Image>();
    image->initWithRawData(pixels.data(), pixels.size(), 2, 2, 8);
    return cache->addImage(image, kKey);
}

// In points, as sprite rectangles are. Without a texture the result is empty, which makes a sprite
// whose file did not load show nothing.
Rect wholeOf(const Texture2D* texture) {
    return texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
}

Rect scaled(const Rect& rect, float factor) {
    return {rect.origin * factor, rect.size * factor};
}

}  // namespace

Sprite* Sprite::create() {
    return makeInitialized<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    return makeInitialized<Sprite>([&](Sprite& sprite) { return sprite.initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return makeInitialized<Sprite>([&](Sprite& sprite) { return sprite.initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeInitialized<Sprite>([&](Sprite& sprite) { return sprite.initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return makeInitialized<Sprite>([&](Sprite& sprite) { return sprite.initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeInitialized<Sprite>(&Sprite::initWithSpriteFrame, frame);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return makeInitialized<Sprite>(&Sprite::initWithSpriteFrameName, name);
}

Sprite::Sprite() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr std::size_t kLine = Node::kAlignment;
    static_assert(offsetof(Sprite, _upright) / kLine == (offsetof(Sprite, _upright) + sizeof _upright - 1) / kLine &&
                      offsetof(Sprite, _quadCommand) % kLine == 0 && offsetof(Sprite, _quad) % kLine == 0,
                  "the upright quad lies in one line, and the command and the whole quad start lines");
#pragma GCC diagnostic pop
}
Sprite::~Sprite() = default;

bool Sprite::init() {
    // Calls a form with a rectangle on purpose: the one that takes a texture alone fails on null,
    // while this one goes on to the white texture.
    return initWithTexture(nullptr, Rect::ZERO);
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = loadTexture(file);
    return texture && initWithTexture(texture, wholeOf(texture));
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = loadTexture(file);
    return texture && initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    return texture && initWithTexture(texture, wholeOf(texture));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // Static, so that the string is made once and not for each sprite.
    static const std::string kProgram = GLProgram::kPositionTextureColorNoMVP;

    // The sprite leaves its batch first, while it still knows which one it is in; setTexture()
    // below would ignore a batched sprite.
    if (_batchNode) _batchNode->removeSpriteFromAtlas(this);
    setBatchNode(nullptr);
    // Flips and trim are cleared before setTextureRect(), which works them into the offset and the
    // texture coordinates.
    _flippedX = _flippedY = false;
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(kProgram));
    // The texture comes before the rectangle, whose texture coordinates are fractions of the
    // texture's size.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    // Needed although setTexture() does the same, because that returns early when the texture is
    // the one already held, and a blend function set by hand would then survive.
    updateBlendFunc();
    // The quad has to get its colour here, since setOpacityModifyRGB() recolours it only when the
    // flag changes.
    updateColor();
    markRecursiveDirty(true);
    setDirty(true);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !initWithTexture(frame->getTexture(), frame->getRect())) return false;
    // The call above used the bare rectangle and cleared the trim; this adds the frame's offset,
    // rotation and untrimmed size.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

std::string Sprite::getDescription() const {
    // A batched sprite is drawn with the texture of its batch, so that is the one reported; -1
    // stands for no texture.
    const Texture2D* texture = _batchNode ? _batchNode->getTexture() : _texture.get();
    return StringUtils::format("<Sprite | Tag = %d, TextureID = %d>", _tag,
                               texture ? static_cast<int>(texture->getName()) : -1);
}

// Texture and frame

Texture2D* Sprite::getTexture() const {
    return _texture;
}

void Sprite::setTexture(Texture2D* texture) {
    // Null is replaced before the comparison, so that giving null to a sprite that already shows
    // the white texture changes nothing.
    if (!texture) texture = whiteTexture();
    if (_batchNode || texture == _texture) return;
    _texture = texture;
    materialChanged();
    updateBlendFunc();
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = loadTexture(file);
    setTexture(texture);
    setTextureRect(wholeOf(texture));
}

void Sprite::replaceTexture(Texture2D* texture) {
    setTexture(texture);
    // Measures the texture now held and not the argument, which may be null and have been replaced
    // by the white one.
    setTextureRect(wholeOf(_texture));
    Renderer* renderer = Renderer::getCurrent();
    if (!renderer || _batchNode) return;
    const GLuint name = _texture->getName();
    // Their quad is the sprite's own, which they read as the pass is rendered.
    renderer->changeWaiting(_quadCommand, [&](QuadCommand& command) {
        // Each waiting command keeps the order it was queued with, even if the sprite's global
        // order has changed since.
        command.renew(command.getGlobalOrder(), name, _glProgramState, _blendFunc);
    });
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

// Rectangle and content size differ for a trimmed picture, which is centred and then moved by its
// trim. With a content size of 100 x 80, a rectangle of 60 x 40 and a trim of (5, -3), the margin
// is (20, 20) and the quad starts at (25, 17); flipped in x it starts at (15, 17). The rotation
// flag and both sizes must be stored before the steps that read them.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    const Vec2& trim = _unflippedOffsetPositionFromCenter;
    // Uses `_rect` and not the argument, as a subclass may store another rectangle in
    // setVertexRect().
    const Size margin = (_contentSize - _rect.size) / 2;
    _offsetPosition = {(_flippedX ? -trim.x : trim.x) + margin.width, (_flippedY ? -trim.y : trim.y) + margin.height};
    if (_batchNode) {
        // The corners of a batched sprite lie in the batch's space, so they are not placed here;
        // the flag marks the quad in the atlas as stale.
        setDirty(true);
    } else {
        placeCorners(Mat4::IDENTITY, 0);
    }
}

void Sprite::setTextureCoords(Rect rect) {
    const Texture2D* texture = _batchNode ? _batchNode->getTexture() : _texture.get();
    if (!texture) return;

    rect = scaled(rect, Director::getInstance()->getContentScaleFactor());
    // The rectangle has the size of the upright picture, so a rotated one covers the swapped size:
    // 30 x 40 at (10, 20) covers 40 x 30 texels at content scale 1. In a 100 x 100 texture that
    // gives left 0.1, right 0.5, top 0.2 and bottom 0.5.
    if (_rectRotated) std::swap(rect.size.width, rect.size.height);
    const auto width = static_cast<float>(texture->getPixelsWide());
    const auto height = static_cast<float>(texture->getPixelsHigh());
    float left = rect.getMinX() / width;
    float right = rect.getMaxX() / width;
    float top = rect.getMinY() / height;
    float bottom = rect.getMaxY() / height;
    // In a rotated picture the sprite's height runs along the texture's u axis, so a vertical flip
    // swaps left and right, and a horizontal one swaps top and bottom.
    if (_rectRotated ? _flippedY : _flippedX) std::swap(left, right);
    if (_rectRotated ? _flippedX : _flippedY) std::swap(top, bottom);

    // Unrotated, each corner takes its own side of the rectangle. Rotated, the picture's bottom
    // left lies at the rectangle's left top and its top left at the right top, which undoes the
    // quarter turn.
    _quad.bottomLeft.texCoord = {left, _rectRotated ? top : bottom};
    _quad.bottomRight.texCoord = {_rectRotated ? left : right, bottom};
    _quad.topLeft.texCoord = {_rectRotated ? right : left, top};
    _quad.topRight.texCoord = {right, _rectRotated ? bottom : top};
    quadChanged();
}

void Sprite::placeCorners(const Mat4& transform, float z) {
    const float* m = transform.m;
    const auto place = [&](float x, float y) {
        // The matrix is stored by columns, with the translation in m[12] and m[13]. A scale of 2
        // with a translation of (10, 5) takes (3, 4) to (16, 13). The matrix's own depth is left
        // out in favour of `z`.
        return Vec3(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13], z);
    };
    const Rect local(_offsetPosition, _rect.size);
    _quad.bottomLeft.position = place(local.getMinX(), local.getMinY());
    _quad.bottomRight.position = place(local.getMaxX(), local.getMinY());
    _quad.topLeft.position = place(local.getMinX(), local.getMaxY());
    _quad.topRight.position = place(local.getMaxX(), local.getMaxY());
    quadChanged();
}

SpriteFrame* Sprite::getSpriteFrame() const {
    const float pixels = Director::getInstance()->getContentScaleFactor();
    // The sprite's values are in points and are handed over in pixels: at a content scale of 2, a
    // 50 x 40 rectangle is passed as 100 x 80.
    return SpriteFrame::createWithTexture(_texture, scaled(_rect, pixels), _rectRotated,
                                          _unflippedOffsetPositionFromCenter * pixels, _contentSize * pixels);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    _spriteFrame = frame;
    // Stored before setTextureRect(), which derives the quad's offset from it.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    if (Texture2D* texture = frame->getTexture(); texture != _texture) setTexture(texture);
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, std::ptrdiff_t frameIndex) {
    const Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    const AnimationFrame* frame = animation ? animation->getFrames().at(frameIndex) : nullptr;
    if (frame) setSpriteFrame(frame->getSpriteFrame());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    const Texture2D* texture = frame ? frame->getTexture() : nullptr;
    // Compares what the frames describe and not the objects, so another frame with the same
    // texture name, rectangle and offset counts as displayed.
    return texture && _texture && texture->getName() == _texture->getName() && frame->getRect().equals(_rect) &&
           frame->getOffset().equals(_unflippedOffsetPositionFromCenter);
}

void Sprite::setFlippedX(bool flipped) {
    // Offset and texture coordinates both depend on the flip, so the same rectangle is applied
    // again, and only when the flag really changes.
    if (std::exchange(_flippedX, flipped) != flipped) setTextureRect(_rect, _rectRotated, _contentSize);
}

void Sprite::setFlippedY(bool flipped) {
    if (std::exchange(_flippedY, flipped) != flipped) setTextureRect(_rect, _rectRotated, _contentSize);
}

// Colour and drawing

void Sprite::updateBlendFunc() {
    // Goes by the sprite's own texture, and replaces a blend function set by hand.
    const bool premultiplied = _texture && _texture->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    materialChanged();
    setOpacityModifyRGB(premultiplied);
}

// Overridden, like setGLProgram(), because the command keeps the program it was given until it is
// told to forget its material.
void Sprite::setGLProgramState(GLProgramState* state) {
    Node::setGLProgramState(state);
    materialChanged();
}

void Sprite::setGLProgram(GLProgram* program) {
    Node::setGLProgram(program);
    materialChanged();
}

void Sprite::setOpacityModifyRGB(bool modify) {
    if (std::exchange(_opacityModifyRGB, modify) != modify) updateColor();
}

void Sprite::updateColor() {
    Color4B color(_displayedColor, _displayedOpacity);
    if (_opacityModifyRGB) {
        const float alpha = _displayedOpacity / 255.0f;
        // Premultiplied textures need the tint premultiplied too: at opacity 128 a red of 200
        // becomes about 100, while alpha stays 128.
        color = {wrapToByte(color.r * alpha), wrapToByte(color.g * alpha), wrapToByte(color.b * alpha), color.a};
    }
    _quad.setColor(color);
    quadChanged();
    // A colour change needs no new corners, so the quad is copied straight into the atlas; without
    // a place there, the dirty flag leaves it for later.
    if (_batchNode && !storeQuadInAtlas()) setDirty(true);
}

bool Sprite::isReplayable() const {
    // Tests for the exact class, because a subclass may override draw() to do something else.
    return typeid(*this) == typeid(Sprite) && !_batchNode;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer || !isOnScreen(renderer, transform, flags)) return;
    // The sprite has one command of its own, which must not be rewritten while it still waits in
    // the pass, so a further draw takes the separate path.
    if (mayQueueAgain(renderer->getPassNumber()) && (isVisitingByHand() || _quadCommand.isQueued())) [[unlikely]] {
        if (_texture) drawOnceMore(renderer, transform);
        return;
    }
    // A command that follows the sprite's own matrix already is renewed in its first line alone where its material
    // stays as it was. One whose matrix moves the quad as before leaves the staged quad to be drawn again.
    if (&transform == &_modelViewTransform && _quadCommand.isFollowing()) {
        // A changed quad has stopped the command following, so it goes to initCommand() below.
        // Otherwise an unchanged material needs just the new order, and a changed one is renewed
        // without touching the quad.
        if (_quadCommand.hasCurrentMaterial()) {
            _quadCommand.reorder(_globalZOrder);
        } else if (_texture) {
            _quadCommand.renew(_globalZOrder, _texture->getName(), _glProgramState, _blendFunc);
        } else {
            return;
        }
        _quadCommand.follow(transform, _modelViewVersion);
    } else if (_texture) {
        initCommand(transform);
    } else {
        return;
    }
    renderer->addCommand(&_quadCommand);
}

// A matrix other than the sprite's own is given to plain init(), so the command does not follow
// the sprite. For its own matrix, the command takes the compact upright quad where handUpright()
// can make one, and the whole quad where it cannot.
void Sprite::initCommand(const Mat4& transform) {
    const GLuint texture = _texture->getName();
    if (&transform != &_modelViewTransform) {
        _quadCommand.init(_globalZOrder, texture, _glProgramState, _blendFunc, &_quad, 1, transform);
        // A record of the visit that queued the command before holds it with the sprite's own matrix.
        noteChange();
    } else if (handUpright()) {
        // Only a visit changes the node's model-view, and none comes before the pass is rendered.
        _quadCommand.initSharingModelView(_globalZOrder, texture, _glProgramState, _blendFunc, std::span(&_upright, 1),
                                          _quad.topLeft.color, transform, _modelViewVersion);
    } else {
        _quadCommand.initSharingModelView(_globalZOrder, texture, _glProgramState, _blendFunc, &_quad, 1, transform,
                                          _modelViewVersion);
    }
}

// Succeeds for the usual sprite that is neither rotated in its texture nor given uneven corners.
// Comparing bits is stricter than ==: a depth of -0.0 differs from 0 here, and such a quad is
// drawn whole.
bool Sprite::handUpright() {
    // Compared by their bits, so that the quad made of the upright one is the same to the last bit.
    const auto same = [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); };
    const TexturedVertex& topLeft = _quad.topLeft;
    const TexturedVertex& bottomLeft = _quad.bottomLeft;
    const TexturedVertex& topRight = _quad.topRight;
    const TexturedVertex& bottomRight = _quad.bottomRight;
    const bool square =
        same(topLeft.position.x, bottomLeft.position.x) && same(topRight.position.x, bottomRight.position.x) &&
        same(topLeft.position.y, topRight.position.y) && same(bottomLeft.position.y, bottomRight.position.y);
    const bool flat = same(topLeft.position.z, 0) && same(bottomLeft.position.z, 0) && same(topRight.position.z, 0) &&
                      same(bottomRight.position.z, 0);
    const bool oneColor =
        topLeft.color == bottomLeft.color && topLeft.color == topRight.color && topLeft.color == bottomRight.color;
    // A rotated rectangle normally fails here, since its top left and bottom left corners take
    // different u values.
    const bool alongEdges =
        same(topLeft.texCoord.u, bottomLeft.texCoord.u) && same(topRight.texCoord.u, bottomRight.texCoord.u) &&
        same(topLeft.texCoord.v, topRight.texCoord.v) && same(bottomLeft.texCoord.v, bottomRight.texCoord.v);
    if (!square || !flat || !oneColor || !alongEdges) return false;
    // Two opposite corners are enough: left, top, right and bottom of the position, then the same
    // four of the texture. The colour is not among them, so initCommand() passes it separately.
    _upright = {topLeft.position.x, topLeft.position.y, topRight.position.x, bottomLeft.position.y,
                topLeft.texCoord.u, topLeft.texCoord.v, topRight.texCoord.u, bottomLeft.texCoord.v};
    return true;
}

// Apart from the draw, whose common path stays as short.
[[gnu::noinline]] void Sprite::drawOnceMore(Renderer* renderer, const Mat4& transform) {
    // A command queued already in this pass keeps what it was given, and the one queued now keeps the matrix of this
    // visit, whatever a later one makes of the sprite's own. Given a copy, the command stops following the sprite's
    // matrix, and the next draw gives it the quad anew.
    QuadCommand& command = renderer->commandFor(_quadCommand);
    // Takes the whole quad by address, so `_upright`, which a waiting command may refer to, is not
    // rewritten here.
    command.init(_globalZOrder, _texture->getName(), _glProgramState, _blendFunc, &_quad, 1, transform);
    // A record of this visit would otherwise replay a command that the next visit by hand may take over, or one that
    // the renderer lets go of with the pass.
    noteChange();
    renderer->addCommand(&command);
}

}  // namespace engine
