/*
 * Creates, updates and draws a GL texture. The ways to start one, from raw data, an image or
 * rendered text, meet in `initWithMipmaps`, which uploads into a new GL name and swaps it in once
 * GL has taken each level, so a failed call leaves the previous texture in place. Old names go
 * through `letGoOf`, because queued commands may still sample them. Methods that need the GL
 * texture return early when there is none, and they bind through `GLStateCache`. Sizes are kept in
 * pixels; `getContentSize` gives points.
 */
#include "engine/renderer/textures/Texture2D.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <span>
#include <utility>

#include "engine/foundation/Configuration.h"
#include "engine/foundation/NumberCast.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/platform/Device.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/KeptUntilDrawn.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/commands/MaterialCommand.h"
#include "engine/renderer/images/Image.h"
#include "engine/renderer/images/PixelConversion.h"
#include "engine/renderer/programs/GLProgramCache.h"

namespace engine {
namespace {

PixelFormat defaultAlphaPixelFormat = PixelFormat::AUTO;

/// Deletes a GL texture that the texture has done with, once no command queued before can bind it: a node visited into
/// a render texture's pass, say, samples it as the pass is rendered.
void letGoOf(GLTexture name) {
    const Renderer* renderer = Renderer::getCurrent();
    if (name && renderer && renderer->hasWaitingCommands()) keepUntilDrawn(std::move(name));
}

/// The widest alignment, up to 8, that tightly packed rows of this width have.
void setUnpackAlignment(const PixelFormatInfo& format, int width) {
    // A row of 5 pixels at 24 bits has 15 bytes and needs alignment 1; 6 pixels at 32 bits have 24
    // bytes and get 8. GL's default of 4 would expect padding after the 15 bytes. A width of 0
    // gives 8.
    const auto rowBytes = static_cast<std::uint64_t>(width) * format.bpp / 8;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1 << std::min(std::countr_zero(rowBytes), 3));
}

/// Into the bound texture. GL is not told the length of plain pixels, so that is checked here.
bool uploadLevel(int index, const MipmapInfo& level, const PixelFormatInfo& format, int width, int height) {
    if (format.compressed) {
        glCompressedTexImage2D(GL_TEXTURE_2D, index, format.internalFormat, width, height, 0, level.len, level.address);
    } else {
        // A null address passes, as GL then reserves storage without filling it. A 2 x 2 level at
        // 32 bits needs 16 bytes; with 15, 15 / 4 = 3 is less than 4 and the level is refused. The
        // product is 64 bits wide so that it cannot overflow.
        if (level.address && level.len / (format.bpp / 8) < std::int64_t{width} * height) return false;
        setUnpackAlignment(format, width);
        glTexImage2D(GL_TEXTURE_2D, index, static_cast<GLint>(format.internalFormat), width, height, 0, format.format,
                     format.type, level.address);
    }
    return glGetError() == GL_NO_ERROR;
}

void setParameter(GLenum name, GLenum value) {
    glTexParameteri(GL_TEXTURE_2D, name, static_cast<GLint>(value));
}

// `mipmapped` may be true for a complete chain alone: under a mipmap filter GL treats a texture
// with missing levels as incomplete, and it would not show its picture. Magnification has no
// mipmap filters.
void setFilters(bool antialiased, bool mipmapped) {
    const GLenum plain = antialiased ? GL_LINEAR : GL_NEAREST;
    const GLenum throughMipmaps = antialiased ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    setParameter(GL_TEXTURE_MIN_FILTER, mipmapped ? throughMipmaps : plain);
    setParameter(GL_TEXTURE_MAG_FILTER, plain);
}

/// The platform's code: the vertical alignment in the high nibble and the horizontal one in the low.
std::optional<int> alignmentCode(const FontDefinition& font) {
    // Centred both ways is 3 << 4 | 3 = 0x33, and top left is 0x11. A vertical value outside the
    // enumeration gives no code, which makes `initWithString` fail.
    constexpr int kStart = 1, kEnd = 2, kCenter = 3;
    const int horizontal = font.fontAlignmentH == TextHAlignment::LEFT     ? kStart
                           : font.fontAlignmentH == TextHAlignment::CENTER ? kCenter
                                                                           : kEnd;
    switch (font.fontAlignmentV) {
        case TextVAlignment::TOP: return kStart << 4 | horizontal;
        case TextVAlignment::CENTER: return kCenter << 4 | horizontal;
        case TextVAlignment::BOTTOM: return kEnd << 4 | horizontal;
    }
    return std::nullopt;
}

// Works on its own copy, so the caller's definition stays in points. At a scale factor of 2, font
// size 12 becomes 24.
FontDefinition inPixels(FontDefinition font) {
    const float scale = Director::getInstance()->getContentScaleFactor();
    font.fontSize = numberCast<int>(static_cast<float>(font.fontSize) * scale);
    font.fontDimensions = font.fontDimensions * scale;
    font.stroke.strokeSize *= scale;
    font.shadow.shadowEnabled = false;
    return font;
}

MipmapInfo asLevel(const void* data, std::integral auto length) {
    return {static_cast<const std::uint8_t*>(data), numberCast<int>(length)};
}

}  // namespace

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) {
    defaultAlphaPixelFormat = format;
}

PixelFormat Texture2D::getDefaultAlphaPixelFormat() {
    return defaultAlphaPixelFormat;
}

Texture2D::Texture2D() = default;
Texture2D::~Texture2D() {
    letGoOf(std::move(_name));
}

bool Texture2D::initWithData(const void* data, std::ptrdiff_t dataLen, PixelFormat format, int pixelsWide,
                             int pixelsHigh, const Size& /*contentSize*/) {
    const MipmapInfo level = asLevel(data, dataLen);
    return initWithMipmaps(&level, 1, format, pixelsWide, pixelsHigh);
}

bool Texture2D::initWithMipmaps(const MipmapInfo* levels, int levelCount, PixelFormat format, int pixelsWide,
                                int pixelsHigh) {
    const PixelFormatInfo* info = findPixelFormatInfo(format);
    if (!levels || levelCount < 1 || !info || pixelsWide < 0 || pixelsHigh < 0) return false;
    // Some drivers overrun their stack on an absurd size before they get to refusing it.
    if (std::max(pixelsWide, pixelsHigh) > Configuration::getInstance()->getMaxTextureSize()) return false;
    if (info->compressed && !Configuration::getInstance()->supportsPVRTC()) return false;

    // From here on the work is done on a new name; an early return drops it and leaves the members
    // as they were.
    GLTexture name = GLTexture::generate();
    if (!name) return false;
    GLStateCache::bindTexture2D(name.get());
    // An error left by earlier calls would otherwise be blamed on the first level.
    drainGLErrors();
    for (int i = 0, width = pixelsWide, height = pixelsHigh; i < levelCount; ++i) {
        if (!uploadLevel(i, levels[i], *info, width, height)) return false;
        // An 8 x 2 texture goes on with 4 x 1, 2 x 1 and 1 x 1; a side never falls below 1.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }

    _hasMipmaps = levelCount > 1;
    // A chain is complete when it reaches 1 x 1: a side of 256 needs 9 levels, as 256 >> 8 = 1,
    // while 8 levels stop at 256 >> 7 = 2.
    _hasEveryLevel = _hasMipmaps && std::max(pixelsWide, pixelsHigh) >> (levelCount - 1) <= 1;
    setFilters(_antialiased, _hasEveryLevel);
    setParameter(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    setParameter(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    letGoOf(std::exchange(_name, std::move(name)));
    MaterialCommand::noteMaterialChange();
    _pixelFormat = format;
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _contentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _maxS = _maxT = 1;
    _hasPremultipliedAlpha = false;
    // A program set earlier is dropped; `getGLProgram` fetches the default one when needed.
    _program.reset();
    return true;
}

bool Texture2D::initWithImage(Image* image) {
    return initWithImage(image, defaultAlphaPixelFormat);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (!image) return false;
    const int width = image->getWidth();
    const int height = image->getHeight();
    if (std::max(width, height) > Configuration::getInstance()->getMaxTextureSize()) return false;

    // Such images go up in their own format, and the requested `format` plays no part.
    if (image->getNumberOfMipmaps() > 1 || image->isCompressed()) {
        return initWithMipmaps(image->getMipmaps(), image->getNumberOfMipmaps(), image->getRenderFormat(), width,
                               height);
    }
    return initWithPixels(asLevel(image->getData(), image->getDataLen()), image->getRenderFormat(), format, width,
                          height, image->hasPremultipliedAlpha());
}

bool Texture2D::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    FontDefinition font;
    font.fontName = fontName;
    font.fontSize = numberCast<int>(fontSize);
    font.fontDimensions = dimensions;
    font.fontAlignmentH = hAlignment;
    font.fontAlignmentV = vAlignment;
    return initWithString(text, font);
}

bool Texture2D::initWithString(const std::string& text, const FontDefinition& definition) {
    const std::optional<int> alignment = alignmentCode(definition);
    if (StringUtils::beforeFirstZero(text).empty() || !alignment) return false;

    int width = 0;
    int height = 0;
    bool premultiplied = false;
    const Data pixels =
        Device::getTextureDataForText(text.c_str(), inPixels(definition), *alignment, width, height, premultiplied);
    return !pixels.isNull() && initWithPixels(asLevel(pixels.getBytes(), pixels.getSize()), PixelFormat::RGBA8888,
                                              defaultAlphaPixelFormat, width, height, premultiplied);
}

bool Texture2D::initWithPixels(const MipmapInfo& pixels, PixelFormat source, PixelFormat target, int width, int height,
                               bool premultiplied) {
    // `converted` owns the new pixels and has to outlive the upload, since `level` points into it.
    // When it is empty, the source pixels go up in the source format.
    const auto converted = convertDataToFormat({pixels.address, static_cast<std::size_t>(pixels.len)}, source, target);
    const MipmapInfo level = converted ? asLevel(converted->data(), converted->size()) : pixels;
    if (!initWithMipmaps(&level, 1, converted ? target : source, width, height)) return false;
    // Comes after `initWithMipmaps`, which resets the flag.
    _hasPremultipliedAlpha = premultiplied;
    return true;
}

// The caller vouches for the length of `data`: `width` x `height` tightly packed pixels in the
// texture's own format. Level 0 alone is changed.
bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height) {
    const PixelFormatInfo* info = findPixelFormatInfo(_pixelFormat);
    const auto fits = [](int offset, int length, int limit) {
        // Compared by subtraction, as `offset + length` could overflow. In a texture 256 wide,
        // offset 200 takes a width of 56 but not of 57.
        return offset >= 0 && length >= 0 && length <= limit - offset;
    };
    if (!_name || !info || info->compressed || !data) return false;
    if (!fits(offsetX, width, _pixelsWide) || !fits(offsetY, height, _pixelsHigh)) return false;

    GLStateCache::bindTexture2D(_name.get());
    setUnpackAlignment(*info, width);
    glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, info->format, info->type, data);
    return true;
}

// Size and format stay known, but without a name the methods that bind or draw do nothing until
// the texture is started again.
void Texture2D::releaseGLTexture() {
    letGoOf(std::move(_name));
    MaterialCommand::noteMaterialChange();
}

void Texture2D::generateMipmap() {
    if (!_name) return;
    GLStateCache::bindTexture2D(_name.get());
    drainGLErrors();
    glGenerateMipmap(GL_TEXTURE_2D);
    if (glGetError() == GL_NO_ERROR) _hasMipmaps = _hasEveryLevel = true;
}

void Texture2D::setTexParameters(const TexParams& params) {
    if (!_name) return;
    GLStateCache::bindTexture2D(_name.get());
    setParameter(GL_TEXTURE_MIN_FILTER, params.minFilter);
    setParameter(GL_TEXTURE_MAG_FILTER, params.magFilter);
    setParameter(GL_TEXTURE_WRAP_S, params.wrapS);
    setParameter(GL_TEXTURE_WRAP_T, params.wrapT);
}

void Texture2D::setAntialiased(bool antialiased) {
    // The flag is stored even without a GL texture, so `initWithMipmaps` can apply it later.
    if (std::exchange(_antialiased, antialiased) == antialiased || !_name) return;
    GLStateCache::bindTexture2D(_name.get());
    setFilters(antialiased, _hasEveryLevel);
}

void Texture2D::drawAtPoint(const Vec2& lowerLeft) {
    drawInRect(Rect(lowerLeft, Size(_contentSize.width * _maxS, _contentSize.height * _maxT)));
}

void Texture2D::drawInRect(const Rect& rect) {
    GLProgram* program = getGLProgram();
    if (!_name || !program) return;
    const GLfloat corners[] = {rect.getMinX(), rect.getMinY(), rect.getMaxX(), rect.getMinY(),
                               rect.getMinX(), rect.getMaxY(), rect.getMaxX(), rect.getMaxY()};
    // The corners run lower left, lower right, upper left, upper right, the order of a strip of
    // two triangles. The vertical coordinate is turned over: 0, the first row of the data, lies at
    // the top edge.
    const GLfloat texCoords[] = {0, _maxT, _maxS, _maxT, 0, 0, _maxS, 0};

    GLStateCache::enableVertexAttribs(GLStateCache::kPosition | GLStateCache::kTexCoord);
    program->use();
    program->setUniformsForBuiltins();
    GLStateCache::bindTexture2D(_name.get());
    // With a buffer bound, GL would read the pointers below as offsets into it. Both arrays live
    // on the stack and are used up by the draw call before the function returns.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

GLProgram* Texture2D::getGLProgram() const {
    // Looked up on first use and kept; setting a null program brings the default back.
    if (!_program && _name) _program = GLProgramCache::getInstance()->getGLProgram(GLProgram::kPositionTexture);
    return _program;
}

void Texture2D::setGLProgram(GLProgram* program) {
    _program = program;
}

// At a scale factor of 2, 512 pixels are 256 points.
Size Texture2D::getContentSize() const {
    return _contentSize / Director::getInstance()->getContentScaleFactor();
}

const char* Texture2D::getStringForFormat() const {
    // Formats without a case give null, so the caller has to check before using it as text.
    switch (_pixelFormat) {
        case PixelFormat::RGBA8888: return "RGBA8888";
        case PixelFormat::RGB888: return "RGB888";
        case PixelFormat::RGB565: return "RGB565";
        case PixelFormat::A8: return "A8";
        case PixelFormat::I8: return "I8";
        case PixelFormat::AI88: return "AI88";
        case PixelFormat::RGBA4444: return "RGBA4444";
        case PixelFormat::RGB5A1: return "RGB5A1";
        case PixelFormat::PVRTC4: return "PVRTC4";
        case PixelFormat::PVRTC2: return "PVRTC2";
        default: return nullptr;
    }
}

// A format without an entry gives 0.
unsigned Texture2D::getBitsPerPixelForFormat(PixelFormat format) const {
    const PixelFormatInfo* info = findPixelFormatInfo(format);
    return info ? static_cast<unsigned>(info->bpp) : 0;
}

std::string Texture2D::getDescription() const {
    return StringUtils::format("<Texture2D | Name = %u | Dimensions = %d x %d | Coordinates = (%.2f, %.2f)>", getName(),
                               _pixelsWide, _pixelsHigh, _maxS, _maxT);
}

}  // namespace engine
