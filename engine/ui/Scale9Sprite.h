#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
class SpriteBatchNode;
class SpriteFrame;
}  // namespace engine

namespace engine::ui {

/// Shows an image at any content size without distorting its borders. The image is cut into nine slices: corners that
/// keep their size, edges that stretch along one axis and a centre that stretches along both. In plain mode it is
/// shown whole, at its natural size.
///
/// Cap insets are the rectangle of the centre slice, in points from the top-left corner of the untrimmed image. Zero
/// cap insets cut the image into thirds, and a zero `rect` stands for the whole texture.
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    /// A file that does not load gives an empty node, not null.
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets);

    Scale9Sprite();
    ~Scale9Sprite() override;

    // The initialisers may be called again to change the image. One that finds no image leaves the node as it was,
    // but only the lack of a frame or batch node counts as failure.

    bool init() override { return true; }
    bool init(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    bool init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    bool init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize,
              const Rect& capInsets);
    bool initWithFile(const std::string& file, const Rect& rect = Rect::ZERO, const Rect& capInsets = Rect::ZERO);
    bool initWithFile(const Rect& capInsets, const std::string& file);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);
    bool initFromBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets);
    bool initFromBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated, const Rect& capInsets);

    /// Replaces the image and goes back to its natural size. Null empties the node and answers false.
    bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize,
                          const Rect& capInsets);
    void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    /// The whole image: what plain mode draws, and whose texture the slices show.
    Sprite* getSprite() const;
    /// A new node over the same image.
    Scale9Sprite* resizableSpriteWithCapInsets(const Rect& capInsets) const;

    bool isScale9Enabled() const { return _scale9Enabled; }
    /// Turning it on goes back to the natural size.
    void setScale9Enabled(bool enabled);

    const Rect& getCapInsets() const { return _capInsets; }
    /// Keeps the content size.
    void setCapInsets(const Rect& capInsets);
    /// The cap insets as four margins.
    float getInsetLeft() const { return _insets.left; }
    void setInsetLeft(float inset) { setInset(_insets.left, inset); }
    float getInsetTop() const { return _insets.top; }
    void setInsetTop(float inset) { setInset(_insets.top, inset); }
    float getInsetRight() const { return _insets.right; }
    void setInsetRight(float inset) { setInset(_insets.right, inset); }
    float getInsetBottom() const { return _insets.bottom; }
    void setInsetBottom(float inset) { setInset(_insets.bottom, inset); }

    const Size& getOriginalSize() const { return _originalSize; }
    const Size& getPreferredSize() const { return _preferredSize; }
    void setPreferredSize(const Size& size);
    void setContentSize(const Size& size) override;
    void setAnchorPoint(const Vec2& anchor) override;

    // A flip is a negative scale of the node, which the scale accessors hide

    bool isFlippedX() const { return _flippedX; }
    void setFlippedX(bool flipped);
    bool isFlippedY() const { return _flippedY; }
    void setFlippedY(bool flipped);
    float getScale() const override { return getScaleX(); }
    void setScale(float scale) override;
    void setScale(float x, float y) override;
    float getScaleX() const override { return _flippedX ? -_scaleX : _scaleX; }
    void setScaleX(float x) override { Node::setScaleX(_flippedX ? -x : x); }
    float getScaleY() const override { return _flippedY ? -_scaleY : _scaleY; }
    void setScaleY(float y) override { Node::setScaleY(_flippedY ? -y : y); }

    /// The image follows the node's colour and opacity whether or not it cascades.
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void disableCascadeColor() override;
    void disableCascadeOpacity() override;

protected:
    void visitContent(Renderer* renderer, uint32_t flags) override;

private:
    struct Slice {
        RefPtr<Sprite> sprite;
        Vec2 origin;  ///< Its top-left corner in the untrimmed image.
        int column;
        int row;  ///< From the top.
    };

    struct Margins {
        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
    };

    void recut(const Rect& capInsets);
    void setInset(float& margin, float inset);
    void takeInsetsFrom(const Rect& capInsets);
    Rect centre() const;
    Rect trimmedArea() const;
    void cutSlices();
    void layOut();
    template <class Step>
    void withImage(Step step);
    void colorParts(const Color3B& color);
    void fadeParts(uint8_t opacity);

    RefPtr<Sprite> _image;
    std::vector<Slice> _slices;
    Rect _spriteRect;
    Vec2 _offset;
    Size _originalSize;
    Size _preferredSize;
    Rect _capInsets;
    Margins _insets;
    bool _rotated = false;
    bool _scale9Enabled = true;
    bool _layoutDirty = true;
    bool _insideImage = false;
    bool _flippedX = false;
    bool _flippedY = false;
};

}  // namespace engine::ui
