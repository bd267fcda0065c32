#pragma once

#include <string>

#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

class Texture2D;

/// A picture inside a texture: where it lies, whether it is stored turned by 90 degrees, how large it was before its
/// transparent border was trimmed, and how far the trimming moved its centre.
class SpriteFrame : public Ref, public Clonable {
public:
    /// `rect` is in points. The texture is loaded when it is first asked for.
    static SpriteFrame* create(const std::string& fileName, const Rect& rect);
    /// All values are in pixels.
    static SpriteFrame* create(const std::string& fileName, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    /// `rect` is in points.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    /// All values are in pixels.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    SpriteFrame();
    ~SpriteFrame() override;

    /// All values are in pixels.
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);
    bool initWithTextureFilename(const std::string& fileName, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize);

    SpriteFrame* clone() const override;

    /// The texture that was set, or else the texture cache's answer for the frame's file name.
    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);

    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect);
    const Rect& getRectInPixels() const { return _rectInPixels; }
    void setRectInPixels(const Rect& rect);

    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset);
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    void setOffsetInPixels(const Vec2& offset);

    // Unlike the rectangle and the offset, the two original sizes are set independently of each other.
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }
    void setOriginalSizeInPixels(const Size& size) { _originalSizeInPixels = size; }

    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }

private:
    RefPtr<Texture2D> _texture;
    std::string _textureFileName;
    Rect _rect;
    Rect _rectInPixels;
    Vec2 _offset;
    Vec2 _offsetInPixels;
    Size _originalSize;
    Size _originalSizeInPixels;
    bool _rotated = false;
};

}  // namespace engine
