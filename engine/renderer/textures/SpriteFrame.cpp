/*
 * Holds a frame's place, trimming offset and original size in both pixels and points, and converts
 * between them with the director's content scale factor. The `create` functions lead to
 * `initWithTexture`, which takes pixels; the short overloads convert from points first. Points are
 * worked out when a value is set, so a later change of the scale factor does not reach frames that
 * exist. A frame made from a file name starts without a texture and asks the texture cache in
 * `getTexture`.
 */
#include "engine/renderer/textures/SpriteFrame.h"

#include "engine/main-loop/Director.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"

namespace engine {
namespace {

// At a scale factor of 2, the size 30 x 40 in points is 60 x 80 in pixels, and `toPoints` turns it
// back.
template <class Pair>
Pair toPixels(const Pair& points) {
    return points * Director::getInstance()->getContentScaleFactor();
}

template <class Pair>
Pair toPoints(const Pair& pixels) {
    return pixels / Director::getInstance()->getContentScaleFactor();
}

Rect toPixels(const Rect& points) {
    return {toPixels(points.origin), toPixels(points.size)};
}

Rect toPoints(const Rect& pixels) {
    return {toPoints(pixels.origin), toPoints(pixels.size)};
}

}  // namespace

SpriteFrame* SpriteFrame::create(const std::string& fileName, const Rect& rect) {
    return create(fileName, toPixels(rect), false, Vec2(), toPixels(rect.size));
}

SpriteFrame* SpriteFrame::create(const std::string& fileName, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    return makeInitialized<SpriteFrame>(&SpriteFrame::initWithTextureFilename, fileName, rect, rotated, offset,
                                        originalSize);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, toPixels(rect), false, Vec2(), toPixels(rect.size));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    return makeInitialized<SpriteFrame>(&SpriteFrame::initWithTexture, texture, rect, rotated, offset, originalSize);
}

SpriteFrame::SpriteFrame() = default;
SpriteFrame::~SpriteFrame() = default;

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
    _texture = texture;
    setRectInPixels(rect);
    setOffsetInPixels(offset);
    _originalSizeInPixels = originalSize;
    _originalSize = toPoints(originalSize);
    _rotated = rotated;
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& fileName, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize) {
    _textureFileName = fileName;
    return initWithTexture(nullptr, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::clone() const {
    SpriteFrame* copy = create(_textureFileName, _rectInPixels, _rotated, _offsetInPixels, _originalSizeInPixels);
    // The copy shares the texture instead of loading one. It has the file name as well, so a frame
    // whose texture is still null can ask for it later.
    copy->setTexture(_texture);
    return copy;
}

Texture2D* SpriteFrame::getTexture() const {
    // A texture that was set wins over the file name. With neither, the answer is null.
    if (_texture || _textureFileName.empty()) return _texture;
    // The result is not kept in the frame, so the next call asks the cache again.
    return Director::getInstance()->getTextureCache()->addImage(_textureFileName);
}

void SpriteFrame::setTexture(Texture2D* texture) {
    _texture = texture;
}

void SpriteFrame::setRect(const Rect& rect) {
    _rect = rect;
    _rectInPixels = toPixels(_rect);
}

void SpriteFrame::setRectInPixels(const Rect& rect) {
    _rectInPixels = rect;
    _rect = toPoints(_rectInPixels);
}

void SpriteFrame::setOffset(const Vec2& offset) {
    _offset = offset;
    _offsetInPixels = toPixels(_offset);
}

void SpriteFrame::setOffsetInPixels(const Vec2& offset) {
    _offsetInPixels = offset;
    _offset = toPoints(_offsetInPixels);
}

}  // namespace engine
