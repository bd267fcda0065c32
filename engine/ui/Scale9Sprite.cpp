/*
 * Draws an image inside a node of any content size, either whole or as up to nine sprites. The
 * ways of giving it an image lead to updateWithSprite, which stores the geometry, cuts the slices
 * if slicing is on and sets the natural size. Later changes of size only mark the layout dirty,
 * and the next visitContent places the parts before it draws them. The slices and the whole image
 * are not children of the node, so drawing, colour and opacity are handed to them by hand.
 */
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/foundation/Log.h"
#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/Camera.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/scene/sprites/SpriteBatchNode.h"

namespace engine::ui {
namespace {

/// The image along one axis, as three bands: two caps, numbered 0 and 2, and the centre between them.
struct Bands {
    float centreStart;
    float centreLength;
    float imageLength;

    float start(int band) const { return band == 0 ? 0 : centreStart + (band == 2 ? centreLength : 0); }
    float length(int band) const { return band == 0 ? centreStart : band == 1 ? centreLength : imageLength - start(2); }

    /// The scale of a band when the image is stretched to `total`. Negative where the caps alone are longer.
    float scale(int band, float total) const { return band == 1 ? (total - length(0) - length(2)) / centreLength : 1; }

    /// Where a coordinate within a band then lies.
    float place(int band, float at, float total) const {
        // With an image of 90 cut into thirds and a total of 150, the scale is (150 - 60) / 30 =
        // 3, and a point at 40 lands at 30 + 10 * 3 = 60. The last cap starts at 60 + 150 - 90 =
        // 120, so it ends flush with the total.
        if (band == 1) return centreStart + (at - centreStart) * scale(band, total);
        return band == 0 ? at : at + total - imageLength;
    }
};

Bands columnsOf(const Rect& centre, const Size& image) {
    return {centre.origin.x, centre.size.width, image.width};
}

Bands rowsOf(const Rect& centre, const Size& image) {
    return {centre.origin.y, centre.size.height, image.height};
}

/// Column and row. The order shows where slices overlap: the corners come out on top.
constexpr std::pair<int, int> kDrawOrder[] = {{1, 1}, {1, 0}, {1, 2}, {0, 1}, {2, 1}, {0, 0}, {2, 0}, {0, 2}, {2, 2}};

// Does not clamp: rectangles that lie apart give a negative width or height, by which cutSlices
// knows to drop the slice.
Rect intersection(const Rect& a, const Rect& b) {
    const float x = std::max(a.getMinX(), b.getMinX());
    const float y = std::max(a.getMinY(), b.getMinY());
    return {x, y, std::min(a.getMaxX(), b.getMaxX()) - x, std::min(a.getMaxY(), b.getMaxY()) - y};
}

Sprite* spriteShowing(Texture2D* texture, const Rect& rect, bool rotated) {
    return rect.equals(Rect::ZERO) ? Sprite::createWithTexture(texture)
                                   : Sprite::createWithTexture(texture, rect, rotated);
}

}  // namespace

Scale9Sprite* Scale9Sprite::create() {
    return makeInitialized<Scale9Sprite>();
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return create(file, Rect::ZERO, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect) {
    return create(file, rect, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return create(file, Rect::ZERO, capInsets);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return makeInitialized<Scale9Sprite>([&](Scale9Sprite& node) { return node.initWithFile(file, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return makeInitialized<Scale9Sprite>(&Scale9Sprite::initWithSpriteFrame, frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
    Scale9Sprite* node = createWithSpriteFrameName(name, Rect::ZERO);
    if (!node) log("Could not allocate Scale9Sprite()");
    return node;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return makeInitialized<Scale9Sprite>(&Scale9Sprite::initWithSpriteFrameName, name, capInsets);
}

Scale9Sprite::Scale9Sprite() {
    Node::setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Scale9Sprite::~Scale9Sprite() = default;

// The image

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, const Rect& capInsets) {
    return init(sprite, rect, false, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    return init(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize,
                        const Rect& capInsets) {
    // The answer is not passed on, so a sprite without a texture still counts as initialised,
    // though nothing is cut from it.
    if (sprite) updateWithSprite(sprite, rect, rotated, offset, originalSize, capInsets);
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    // A zero rect is passed on as it is; updateWithSprite then takes both the rect and the
    // original size from the texture.
    return init(rect.equals(Rect::ZERO) ? Sprite::create(file) : Sprite::create(file, rect), rect, capInsets);
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file) {
    return initWithFile(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return frame && init(Sprite::createWithSpriteFrame(frame), frame->getRect(), frame->isRotated(), frame->getOffset(),
                         frame->getOriginalSize(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), capInsets);
}

bool Scale9Sprite::initFromBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets) {
    return initFromBatchNode(batchNode, rect, false, capInsets);
}

bool Scale9Sprite::initFromBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                     const Rect& capInsets) {
    return batchNode && init(spriteShowing(batchNode->getTexture(), rect, rotated), rect, rotated, capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    return updateWithSprite(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                    const Size& originalSize, const Rect& capInsets) {
    _slices.clear();
    _image = sprite;
    if (!_image || !_image->getTexture()) return false;

    // When recut calls, the arguments are references to these very fields. That works because each
    // assignment reads only its own argument and the _spriteRect settled here; one that read
    // another argument later would see its new value.
    _spriteRect = rect.equals(Rect::ZERO) ? Rect(Vec2::ZERO, _image->getTexture()->getContentSize()) : rect;
    _originalSize = originalSize.equals(Size::ZERO) ? _spriteRect.size : originalSize;
    _offset = offset;
    _rotated = rotated;
    _capInsets = capInsets;
    // Cutting reads the fields set above, so it follows them. The slices are new sprites, so they
    // need the node's displayed colour and opacity below.
    if (_scale9Enabled) cutSlices();
    setPreferredSize(_originalSize);
    colorParts(_displayedColor);
    fadeParts(_displayedOpacity);
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (initWithSpriteFrame(frame, capInsets)) takeInsetsFrom(capInsets);
}

Sprite* Scale9Sprite::getSprite() const {
    return _image;
}

Scale9Sprite* Scale9Sprite::resizableSpriteWithCapInsets(const Rect& capInsets) const {
    return makeInitialized<Scale9Sprite>([&](Scale9Sprite& node) {
        return node.init(_image, _spriteRect, _rotated, _offset, _originalSize, capInsets);
    });
}

// Cutting

void Scale9Sprite::setScale9Enabled(bool enabled) {
    if (enabled == _scale9Enabled) return;
    // Set before recut, because updateWithSprite cuts only when this flag is on.
    _scale9Enabled = enabled;
    _slices.clear();
    if (enabled) recut(_capInsets);
    _layoutDirty = true;
    markTransformDirty();  // The whole image has missed every move made while it was not shown.
}

void Scale9Sprite::recut(const Rect& capInsets) {
    updateWithSprite(_image, _spriteRect, _rotated, _offset, _originalSize, capInsets);
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    // A copy, because recut resets the content size to the natural one before the last line
    // restores it.
    const Size size = _contentSize;
    recut(capInsets);
    takeInsetsFrom(capInsets);
    setContentSize(size);
}

void Scale9Sprite::takeInsetsFrom(const Rect& capInsets) {
    // For an image of 90 by 60 and cap insets {20, 10, 40, 35}, the right margin is 90 - 60 = 30
    // and the bottom one 60 - 45 = 15. setInset does the reverse sum.
    _insets = {capInsets.getMinX(), capInsets.getMinY(), _originalSize.width - capInsets.getMaxX(),
               _originalSize.height - capInsets.getMaxY()};
}

void Scale9Sprite::setInset(float& margin, float inset) {
    margin = inset;
    const auto [left, top, right, bottom] = _insets;
    if (left == 0 && top == 0 && right == 0 && bottom == 0) return setCapInsets(Rect::ZERO);
    setCapInsets({left, top, _originalSize.width - left - right, _originalSize.height - top - bottom});
}

Rect Scale9Sprite::centre() const {
    const Size third = _originalSize / 3;
    return _capInsets.equals(Rect::ZERO) ? Rect(Vec2(third.width, third.height), third) : _capInsets;
}

/// The part of the untrimmed image that the texture holds. Its y counts downwards, that of a frame's offset upwards.
Rect Scale9Sprite::trimmedArea() const {
    const Size margin = (_originalSize - _spriteRect.size) / 2;
    // The trimmed part sits in the middle of the untrimmed image, moved by the offset. For 60 by
    // 40 out of 100 by 80 with an offset of (5, 10), both margins are 20 and it starts at (25,
    // 10). Rounding up puts the start on a whole point.
    return {Vec2(std::ceil(margin.width + _offset.x), std::ceil(margin.height - _offset.y)), _spriteRect.size};
}

void Scale9Sprite::cutSlices() {
    const Bands columns = columnsOf(centre(), _originalSize);
    const Bands rows = rowsOf(centre(), _originalSize);
    const Rect trimmed = trimmedArea();
    const bool clips = columns.length(2) >= 0 || rows.length(2) >= 0;
    for (const auto& [column, row] : kDrawOrder) {
        Rect area(columns.start(column), rows.start(row), columns.length(column), rows.length(row));
        if (clips) area = intersection(area, trimmed);
        // The negation drops sizes that are not a number along with empty and negative ones. A
        // centre band of zero length gets no slices either, so layOut does not ask Bands::scale to
        // divide by zero.
        if (!(area.size.width > 0 && area.size.height > 0)) continue;

        // A rotated frame lies in the texture turned a quarter clockwise: the distance from its
        // bottom edge becomes x, and that from its left edge y. In a part of 60 by 40, the
        // top-left slice of 20 by 10 is found at (40 - 10, 0) = (30, 0).
        const Vec2 inFrame = _rotated ? Vec2(trimmed.getMaxY() - area.getMaxY(), area.getMinX() - trimmed.getMinX())
                                      : area.origin - trimmed.origin;
        Sprite* sprite =
            Sprite::createWithTexture(_image->getTexture(), Rect(_spriteRect.origin + inFrame, area.size), _rotated);
        // The anchor is the top-left corner, because area.origin is that corner and a stretched
        // slice grows right and down from it.
        sprite->setAnchorPoint({0, 1});
        _slices.push_back({sprite, area.origin, column, row});
    }
}

// Geometry

void Scale9Sprite::setPreferredSize(const Size& size) {
    setContentSize(size);
    _preferredSize = size;
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    _layoutDirty = true;
}

void Scale9Sprite::setAnchorPoint(const Vec2& anchor) {
    Node::setAnchorPoint(anchor);
    // With slicing on, the whole image is not drawn, and the slices are placed from the node's
    // corner, whatever its anchor.
    if (_scale9Enabled || !_image) return;
    _image->setAnchorPoint(anchor);
    _layoutDirty = true;
}

void Scale9Sprite::layOut() {
    const Bands columns = columnsOf(centre(), _originalSize);
    const Bands rows = rowsOf(centre(), _originalSize);
    const float width = _contentSize.width;
    const float height = _contentSize.height;
    for (const auto& [sprite, origin, column, row] : _slices) {
        // Rows count down from the top and node positions up from the bottom, hence the
        // subtraction.
        sprite->setPosition(columns.place(column, origin.x, width), height - rows.place(row, origin.y, height));
        sprite->setScale(columns.scale(column, width), rows.scale(row, height));
    }
    // The image is placed by its own anchor and not stretched: 100 wide with anchor 0.5 in a
    // content width of 200, it goes to 100 and covers 50 to 150.
    if (_image) _image->setPosition(width * _image->getAnchorPoint().x, height * _image->getAnchorPoint().y);
}

void Scale9Sprite::setFlippedX(bool flipped) {
    // Negates only when the flag changes, so a repeated call does not flip back. Node's setter is
    // used because this class's own would apply the new flag as well. A scale of 2 is stored as
    // -2, and getScaleX still answers 2.
    if (std::exchange(_flippedX, flipped) != flipped) Node::setScaleX(-_scaleX);
}

void Scale9Sprite::setFlippedY(bool flipped) {
    if (std::exchange(_flippedY, flipped) != flipped) Node::setScaleY(-_scaleY);
}

void Scale9Sprite::setScale(float scale) {
    setScale(scale, scale);
    setScaleZ(scale);
}

void Scale9Sprite::setScale(float x, float y) {
    setScaleX(x);
    setScaleY(y);
}

// Drawing

/// Carries a walk down the tree on into the image. That is any sprite a script chose, even one above this node.
template <class Step>
void Scale9Sprite::withImage(Step step) {
    // The reference keeps the image alive even if the step replaces _image. The flag ends the walk
    // when an image above this node leads back here; without it the recursion would not stop.
    const RefPtr<Sprite> image = _image;
    if (!image || std::exchange(_insideImage, true)) return;
    step(*image);
    _insideImage = false;
}

void Scale9Sprite::visitContent(Renderer* renderer, uint32_t flags) {
    sortAllChildren();
    // Has to come before the parts are visited, or they would be drawn where the old size put
    // them.
    if (std::exchange(_layoutDirty, false)) layOut();
    ChildVisitor children(_children, renderer, _modelViewTransform, flags);
    children.visitThoseBehind();
    if (isVisibleByVisitingCamera()) draw(renderer, _modelViewTransform, flags);
    for (const Slice& slice : _slices) {
        slice.sprite->visit(renderer, _modelViewTransform, flags);
    }
    if (!_scale9Enabled) withImage([&](Sprite& image) { image.visit(renderer, _modelViewTransform, flags); });
    children.visitTheRest();
}

void Scale9Sprite::colorParts(const Color3B& color) {
    for (const Slice& slice : _slices) {
        slice.sprite->updateDisplayedColor(color);
    }
    withImage([&](Sprite& image) { image.updateDisplayedColor(color); });
}

void Scale9Sprite::fadeParts(uint8_t opacity) {
    for (const Slice& slice : _slices) {
        slice.sprite->updateDisplayedOpacity(opacity);
    }
    withImage([&](Sprite& image) { image.updateDisplayedOpacity(opacity); });
}

void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor) {
    // Node's version goes first, since colorParts passes on the _displayedColor that it settles.
    Node::updateDisplayedColor(parentColor);
    colorParts(_displayedColor);
}

void Scale9Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    fadeParts(_displayedOpacity);
}

void Scale9Sprite::disableCascadeColor() {
    Node::disableCascadeColor();
    colorParts(Color3B::WHITE);
}

void Scale9Sprite::disableCascadeOpacity() {
    Node::disableCascadeOpacity();
    for (const Slice& slice : _slices) {
        slice.sprite->updateDisplayedOpacity(255);
    }
}

}  // namespace engine::ui
