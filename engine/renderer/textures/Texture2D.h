#pragma once

#include <cstddef>
#include <string>

#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/platform/FontDefinition.h"
#include "engine/renderer/GLObjects.h"
#include "engine/renderer/images/PixelFormat.h"

namespace engine {

class GLProgram;
class Image;

/// One GL texture, made from pixels, an image or a text. An initialiser may run again to replace the contents; one
/// that fails leaves the texture as it was.
class Texture2D : public Ref {
public:
    using PixelFormat = engine::PixelFormat;
    using PixelFormatInfo = engine::PixelFormatInfo;

    /// GL enumeration values.
    struct TexParams {
        unsigned minFilter;
        unsigned magFilter;
        unsigned wrapS;
        unsigned wrapT;
    };

    /// The format that images and texts are converted to when none is asked for.
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();
    static const PixelFormatInfoMap& getPixelFormatInfoMap() { return pixelFormatTable(); }

    Texture2D();
    ~Texture2D() override;

    /// Null `data` leaves the pixels undefined. `contentSize` is not used: the content is the whole texture.
    bool initWithData(const void* data, std::ptrdiff_t dataLen, PixelFormat format, int pixelsWide, int pixelsHigh,
                      const Size& contentSize = Size());
    bool initWithMipmaps(const MipmapInfo* levels, int levelCount, PixelFormat format, int pixelsWide, int pixelsHigh);
    bool initWithImage(Image* image);
    /// Mipmapped and compressed images keep their own format, and never count as premultiplied.
    bool initWithImage(Image* image, PixelFormat format);
    /// Draws the text with a system font.
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::CENTER,
                        TextVAlignment vAlignment = TextVAlignment::TOP);
    bool initWithString(const std::string& text, const FontDefinition& definition);

    /// Replaces a rectangle of level 0 with tightly packed rows in the texture's own format.
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);
    void releaseGLTexture();

    void generateMipmap();
    bool hasMipmaps() const { return _hasMipmaps; }
    void setTexParameters(const TexParams& params);
    /// Linear filtering, which is the default. Both switches also hold for later uploads.
    void setAntiAliasTexParameters() { setAntialiased(true); }
    void setAliasTexParameters() { setAntialiased(false); }

    /// Draws at once, with the texture's own program.
    void drawAtPoint(const Vec2& lowerLeft);
    void drawInRect(const Rect& rect);
    GLProgram* getGLProgram() const;
    void setGLProgram(GLProgram* program);

    /// The GL name; 0 while there is no GL texture.
    unsigned getName() const { return _name.get(); }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    /// In points.
    Size getContentSize() const;
    const Size& getContentSizeInPixels() const { return _contentSize; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }

    float getMaxS() const { return _maxS; }
    void setMaxS(float maxS) { _maxS = maxS; }
    float getMaxT() const { return _maxT; }
    void setMaxT(float maxT) { _maxT = maxT; }

    PixelFormat getPixelFormat() const { return _pixelFormat; }
    /// Null for a format without a name.
    const char* getStringForFormat() const;
    unsigned getBitsPerPixelForFormat() const { return getBitsPerPixelForFormat(_pixelFormat); }
    unsigned getBitsPerPixelForFormat(PixelFormat format) const;

    virtual std::string getDescription() const;

private:
    bool initWithPixels(const MipmapInfo& pixels, PixelFormat source, PixelFormat target, int width, int height,
                        bool premultiplied);
    void setAntialiased(bool antialiased);

    GLTexture _name;
    PixelFormat _pixelFormat = PixelFormat::AUTO;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    Size _contentSize;
    float _maxS = 0;
    float _maxT = 0;
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    bool _hasEveryLevel = false;  ///< GL samples black from mipmaps that stop short of one pixel.
    bool _antialiased = true;
    mutable RefPtr<GLProgram> _program;  ///< Fetched on first use, as few textures ever draw themselves.
};

}  // namespace engine
