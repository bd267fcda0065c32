/*
 * Loads images from files or memory into one `Bitmap`, and saves them as PNG or JPEG. Loading runs
 * from `readFile` or `initWithImageData` through `decodeFile`, which removes one layer of packing,
 * to `decodeUnpacked`, which detects the kind by its leading bytes and calls the decoder. Errors
 * travel back as refusal texts, where an empty string means success. The image's members change
 * only after a decode has succeeded, so a failed load keeps the previous picture.
 */
#include "engine/renderer/images/Image.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string_view>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Refusal.h"
#include "engine/foundation/compression/ZipUtils.h"
#include "engine/foundation/files/FileAccess.h"
#include "engine/renderer/images/PixelConversion.h"
#include "engine/renderer/images/codecs/ImageCodecs.h"
#include "engine/renderer/images/codecs/TextureContainers.h"

namespace engine {
namespace {

using namespace std::string_view_literals;

// Atomic, because the setter may run while another thread decodes; `decode` reads it afresh for
// each PVR file.
std::atomic<bool> pvr2IsPremultiplied = false;

/// TGA has no signature, so a file of no other kind is read as one; the refusal then says which it seemed to be.
std::optional<Bitmap> decodeUnrecognized(ByteSpan file, StoredAlpha stored, std::string& refusal) {
    const std::string_view text = asText(file);
    if (text.starts_with("II+\0"sv) || text.starts_with("MM\0+"sv)) {
        refusal = "it is a BigTIFF, which is not read";
        return std::nullopt;
    }
    // The decoder gets its try before the header is judged, so the test below affects the wording
    // of a refusal and never whether a file is accepted.
    std::optional<Bitmap> bitmap = decodeTga(file, refusal, stored);
    constexpr std::string_view kTgaTypes = "\1\2\3\11\12\13"sv;
    const bool seemsTga = text.size() > 2 && text[1] <= 1 && kTgaTypes.find(text[2]) != std::string_view::npos;
    if (!bitmap) refusal = seemsTga ? "TGA: " + refusal : "it is no image of a kind that is read";
    return bitmap;
}

// Only decoders that take `stored` can treat alpha as the caller asks; for JPEG and the texture
// containers it has no effect. The default covers files whose kind was not detected.
std::optional<Bitmap> decode(Image::Format format, ByteSpan file, StoredAlpha stored, std::string& refusal) {
    switch (format) {
        case Image::Format::JPG: return decodeJpeg(file, refusal);
        case Image::Format::PNG: return decodePng(file, refusal, stored);
        case Image::Format::TIFF: return decodeTiff(file, refusal, stored);
        case Image::Format::WEBP: return decodeWebp(file, refusal, stored);
        case Image::Format::PVR: return decodePvr(file, pvr2IsPremultiplied, refusal);
        case Image::Format::ETC: return decodePkm(file, refusal);
        case Image::Format::S3TC: return decodeDds(file, refusal);
        case Image::Format::ATITC: return decodeKtx(file, refusal);
        default: return decodeUnrecognized(file, stored, refusal);
    }
}

// Indexed by the value of the format, so the names must stay in the order of `Image::Format`. A
// value past the end gives "image".
std::string_view nameOf(Image::Format format) {
    constexpr std::string_view kNames[] = {"JPEG", "PNG", "TIFF", "WebP", "PVR", "PKM", "DDS", "KTX", "TGA"};
    const auto index = static_cast<std::size_t>(format);
    return index < std::size(kNames) ? kNames[index] : "image";
}

// Works on its own lower-case copy, so "Shot.PNG" counts as PNG. Taking `unsigned char` matters:
// `std::tolower` is undefined for negative values, which bytes of UTF-8 names can be.
bool namesPng(std::string fileName) {
    std::ranges::transform(fileName, fileName.begin(), [](unsigned char c) { return std::tolower(c); });
    return fileName.find(".png") != std::string::npos;
}

/// A copy of level 0 in `format`; nothing when the bitmap does not convert to it.
std::optional<std::vector<std::uint8_t>> copyAs(const Bitmap& bitmap, PixelFormat format) {
    // A bitmap with levels holds them all in one block, so only the length of the first is taken.
    const ByteSpan pixels = bitmap.levels.empty() ? bitmap.bytes() : bitmap.bytes().first(bitmap.levels.front().len);
    if (bitmap.format == format) return std::vector(pixels.begin(), pixels.end());
    return convertDataToFormat(pixels, bitmap.format, format);
}

}  // namespace

Image::Format Image::detectFormat(ByteSpan bytes) {
    const std::string_view file = asText(bytes);
    if (file.size() > 8 && file.starts_with("\x89PNG\r\n\x1A\n")) return Format::PNG;
    if (file.size() > 4 && file.starts_with("\xFF\xD8")) return Format::JPG;
    // The `sv` suffix keeps the zero byte in the signature; a plain literal would end before it
    // when converted.
    if (file.size() > 4 && (file.starts_with("II*\0"sv) || file.starts_with("MM\0*"sv))) return Format::TIFF;
    // RIFF also wraps other kinds of file, such as WAV, so the tag at offset 8 has to decide.
    if (file.size() > 12 && file.starts_with("RIFF") && file.substr(8, 4) == "WEBP") return Format::WEBP;
    if (isPvr(bytes)) return Format::PVR;
    if (etc1_pkm_is_valid(bytes)) return Format::ETC;
    if (file.starts_with("DDS")) return Format::S3TC;
    // `substr` throws when it starts beyond the end, as offset 1 does in an empty file; with a
    // single byte it just gives an empty string.
    if (!file.empty() && file.substr(1, 3) == "KTX") return Format::ATITC;
    return Format::UNRECOGNIZED;
}

void Image::setPVRImagesHavePremultipliedAlpha(bool premultiplied) {
    pvr2IsPremultiplied = premultiplied;
}

bool Image::initWithImageFile(const std::string& path) {
    return initWithImageFileThreadSafe(FileUtils::getInstance()->fullPathForFilename(path));
}

bool Image::initWithPremultipliedImageFile(const std::string& path) {
    return readFile(FileUtils::getInstance()->fullPathForFilename(path), StoredAlpha::PREMULTIPLIED);
}

// Takes a path that is already resolved, and so skips the `fullPathForFilename` lookup that the
// other two file loaders make.
bool Image::initWithImageFileThreadSafe(const std::string& fullPath) {
    return readFile(fullPath, StoredAlpha::STRAIGHT);
}

bool Image::readFile(const std::string& fullPath, StoredAlpha stored) {
    const std::optional<Data> file = FileUtils::getInstance()->getFileData(fullPath);
    const std::string refusal = !file            ? "it is not found or cannot be read"
                                : file->isNull() ? "it is empty"
                                                 : decodeFile(*file, stored);
    if (!refusal.empty()) {
        logRefusal("Image", fullPath, refusal);
        return false;
    }
    // Set only now, so that after a failed load the path still belongs to the picture that is
    // kept.
    _filePath = fullPath;
    return true;
}

bool Image::initWithImageData(const std::uint8_t* data, std::ptrdiff_t dataLen) {
    // The refusal serves only as a yes or no here; unlike `readFile`, this logs nothing.
    return data && dataLen > 0 && decodeFile({data, static_cast<std::size_t>(dataLen)}, StoredAlpha::STRAIGHT).empty();
}

std::string Image::decodeFile(ByteSpan bytes, StoredAlpha stored) {
    if (ZipUtils::isCCZBuffer(bytes)) {
        // `unpacked` has to live until the decoder returns, as `decodeUnpacked` only gets a view
        // of its bytes. A packed file inside a packed file is not inflated again.
        const Data unpacked = ZipUtils::inflateCCZBuffer(bytes);
        return unpacked.isNull() ? "its CCZ packing does not inflate" : decodeUnpacked(unpacked, stored);
    }
    if (ZipUtils::isGZipBuffer(bytes)) {
        const Data unpacked = ZipUtils::inflateMemory(bytes);
        return unpacked.isNull() ? "its gzip packing does not inflate" : decodeUnpacked(unpacked, stored);
    }
    return decodeUnpacked(bytes, stored);
}

std::string Image::decodeUnpacked(ByteSpan bytes, StoredAlpha stored) {
    const Format format = detectFormat(bytes);
    std::string refusal;
    std::optional<Bitmap> bitmap = decode(format, bytes, stored, refusal);
    if (!bitmap) {
        // `decodeUnrecognized` has already worded this refusal in full, with the "TGA" prefix
        // where it fits.
        if (format == Format::UNRECOGNIZED) return refusal;
        const std::string kind(nameOf(format));
        return kind + ": " + (refusal.empty() ? "its data is damaged or of a kind that is not read" : refusal);
    }
    _bitmap = std::move(*bitmap);
    // A file of no detected kind that still decoded was read as TGA. Recording that matters to
    // `saveToFile`, which takes UNRECOGNIZED to mean raw pixels.
    _fileType = format == Format::UNRECOGNIZED ? Format::TGA : format;
    return {};
}

bool Image::initWithRawData(const std::uint8_t* data, std::ptrdiff_t /*dataLen*/, int width, int height,
                            int /*bitsPerComponent*/, bool premultiplied) {
    if (!data) return false;
    // An invalid size or a shortage of memory ends here, before the previous pixels are replaced.
    std::optional<Bitmap> bitmap = Bitmap::allocate(width, height, PixelFormat::RGBA8888);
    if (!bitmap) return false;
    std::copy_n(data, bitmap->size, bitmap->data.get());
    bitmap->premultiplied = premultiplied;
    _bitmap = std::move(*bitmap);
    return true;
}

bool Image::saveToFile(const std::string& fileName, bool toRGB) const {
    const bool asPng = namesPng(fileName);
    // JPEG has no alpha, so any name that is not PNG is saved as RGB, whatever `toRGB` says.
    const bool withAlpha = asPng && !toRGB && hasAlpha();
    auto pixels = copyAs(_bitmap, withAlpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888);
    const auto notEncoded = [&] {
        log("%s is not written: the image could not be encoded", printable(fileName).c_str());
        return false;
    };
    if (!pixels) return notEncoded();

    // Raw pixels are read back from a framebuffer, where blending has premultiplied them whatever their flag says.
    const bool fromRawPixels = _fileType == Format::UNRECOGNIZED;
    // PNG stores straight alpha. The division is done in `pixels`, a copy, so the image itself
    // stays premultiplied.
    if (withAlpha && (hasPremultipliedAlpha() || fromRawPixels)) unpremultiplyAlpha(*pixels);

    const std::vector<std::uint8_t> file = asPng ? encodePng(pixels->data(), getWidth(), getHeight(), withAlpha)
                                                 : encodeJpeg(pixels->data(), getWidth(), getHeight());
    // Encoding finishes in memory first, so a failure there leaves any existing file of that name
    // untouched.
    return file.empty() ? notEncoded() : replaceFile(fileName, file);
}

// Gives 0 for a format without an entry in the table, such as that of an image not loaded yet;
// `hasAlpha` and `isCompressed` answer false there.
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
