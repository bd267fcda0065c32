#include "engine/renderer/images/Image.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string_view>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/compression/ZipUtils.h"
#include "engine/foundation/files/FileAccess.h"
#include "engine/renderer/images/PixelConversion.h"
#include "engine/renderer/images/codecs/ImageCodecs.h"
#include "engine/renderer/images/codecs/TextureContainers.h"

namespace engine {
namespace {

using namespace std::string_view_literals;

std::atomic<bool> pvr2IsPremultiplied = false;

std::optional<Bitmap> decode(Image::Format format, ByteSpan file) {
    switch (format) {
        case Image::Format::JPG: return decodeJpeg(file);
        case Image::Format::PNG: return decodePng(file);
        case Image::Format::TIFF: return decodeTiff(file);
        case Image::Format::WEBP: return decodeWebp(file);
        case Image::Format::PVR: return decodePvr(file, pvr2IsPremultiplied);
        case Image::Format::ETC: return decodePkm(file);
        case Image::Format::S3TC: return decodeDds(file);
        case Image::Format::ATITC: return decodeKtx(file);
        default: return decodeTga(file);
    }
}

bool namesPng(std::string fileName) {
    std::ranges::transform(fileName, fileName.begin(), [](unsigned char c) { return std::tolower(c); });
    return fileName.find(".png") != std::string::npos;
}

/// A copy of level 0 in `format`; nothing when the bitmap does not convert to it.
std::optional<std::vector<std::uint8_t>> copyAs(const Bitmap& bitmap, PixelFormat format) {
    const ByteSpan pixels = bitmap.levels.empty() ? bitmap.bytes() : bitmap.bytes().first(bitmap.levels.front().len);
    if (bitmap.format == format) return std::vector(pixels.begin(), pixels.end());
    return convertDataToFormat(pixels, bitmap.format, format);
}

}  // namespace

Image::Format Image::detectFormat(ByteSpan bytes) {
    const std::string_view file = asText(bytes);
    if (file.size() > 8 && file.starts_with("\x89PNG\r\n\x1A\n")) return Format::PNG;
    if (file.size() > 4 && file.starts_with("\xFF\xD8")) return Format::JPG;
    if (file.size() > 4 && (file.starts_with("II*\0"sv) || file.starts_with("MM\0*"sv))) return Format::TIFF;
    if (file.size() > 12 && file.starts_with("RIFF") && file.substr(8, 4) == "WEBP") return Format::WEBP;
    if (isPvr(bytes)) return Format::PVR;
    if (etc1_pkm_is_valid(bytes)) return Format::ETC;
    if (file.starts_with("DDS")) return Format::S3TC;
    if (!file.empty() && file.substr(1, 3) == "KTX") return Format::ATITC;
    return Format::UNRECOGNIZED;
}

void Image::setPVRImagesHavePremultipliedAlpha(bool premultiplied) {
    pvr2IsPremultiplied = premultiplied;
}

bool Image::initWithImageFile(const std::string& path) {
    return initWithImageFileThreadSafe(FileUtils::getInstance()->fullPathForFilename(path));
}

bool Image::initWithImageFileThreadSafe(const std::string& fullPath) {
    const Data file = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (!initWithImageData(file.getBytes(), static_cast<std::ptrdiff_t>(file.getSize()))) return false;
    _filePath = fullPath;
    return true;
}

bool Image::initWithImageData(const std::uint8_t* data, std::ptrdiff_t dataLen) {
    if (!data || dataLen <= 0) return false;
    const ByteSpan bytes(data, static_cast<std::size_t>(dataLen));
    if (ZipUtils::isCCZBuffer(bytes)) return initWithUnpackedData(ZipUtils::inflateCCZBuffer(bytes));
    if (ZipUtils::isGZipBuffer(bytes)) return initWithUnpackedData(ZipUtils::inflateMemory(bytes));
    return initWithUnpackedData(bytes);
}

bool Image::initWithUnpackedData(ByteSpan bytes) {
    const Format format = detectFormat(bytes);
    std::optional<Bitmap> bitmap = decode(format, bytes);
    if (!bitmap) return false;
    _bitmap = std::move(*bitmap);
    _fileType = format == Format::UNRECOGNIZED ? Format::TGA : format;
    return true;
}

bool Image::initWithRawData(const std::uint8_t* data, std::ptrdiff_t /*dataLen*/, int width, int height,
                            int /*bitsPerComponent*/, bool premultiplied) {
    if (!data) return false;
    std::optional<Bitmap> bitmap = Bitmap::allocate(width, height, PixelFormat::RGBA8888);
    if (!bitmap) return false;
    std::copy_n(data, bitmap->size, bitmap->data.get());
    bitmap->premultiplied = premultiplied;
    _bitmap = std::move(*bitmap);
    return true;
}

bool Image::saveToFile(const std::string& fileName, bool toRGB) const {
    const bool asPng = namesPng(fileName);
    const bool withAlpha = asPng && !toRGB && hasAlpha();
    auto pixels = copyAs(_bitmap, withAlpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888);
    if (!pixels) return false;

    // Raw pixels are read back from a framebuffer, where blending has premultiplied them whatever their flag says.
    const bool fromRawPixels = _fileType == Format::UNRECOGNIZED;
    if (withAlpha && (hasPremultipliedAlpha() || fromRawPixels)) unpremultiplyAlpha(*pixels);

    const std::vector<std::uint8_t> file = asPng ? encodePng(pixels->data(), getWidth(), getHeight(), withAlpha)
                                                 : encodeJpeg(pixels->data(), getWidth(), getHeight());
    return !file.empty() && replaceFile(fileName, file);
}

int Image::getBitPerPixel() const {
    const PixelFormatInfo* info = findPixelFormatInfo(_bitmap.format);
    return info ? info->bpp : 0;
}

bool Image::hasAlpha() const {
    const PixelFormatInfo* info = findPixelFormatInfo(_bitmap.format);
    return info && info->alpha;
}

bool Image::isCompressed() const {
    const PixelFormatInfo* info = findPixelFormatInfo(_bitmap.format);
    return info && info->compressed;
}

}  // namespace engine
