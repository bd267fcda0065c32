/*
 * Decodes a TIFF held in memory into an RGBA8888 bitmap through libtiff. The decoder wraps the
 * bytes in a small file object, opens it with callbacks that read and seek there, and lets libtiff
 * write the converted pixels straight into the bitmap's memory. The file object and the refusal
 * string must outlive the TIFF handle, which keeps pointers to both.
 */
#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/renderer/images/codecs/ImageCodecs.h"

namespace engine {
namespace {

/// A read-only file in memory, as libtiff's client interface wants it.
struct MemoryFile {
    static MemoryFile& of(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

    static tmsize_t read(thandle_t handle, void* out, tmsize_t wanted) {
        MemoryFile& file = of(handle);
        // Seeking does not clamp, so the position may lie past the end; without this test the
        // unsigned subtraction below would wrap. With 100 bytes, position 90 and 20 wanted, 10 are
        // copied.
        if (wanted <= 0 || file.position >= file.bytes.size()) return 0;
        const std::size_t count = std::min<toff_t>(static_cast<toff_t>(wanted), file.bytes.size() - file.position);
        std::copy_n(file.bytes.data() + file.position, count, static_cast<std::uint8_t*>(out));
        file.position += count;
        return static_cast<tmsize_t>(count);
    }

    static toff_t seek(thandle_t handle, toff_t offset, int whence) {
        MemoryFile& file = of(handle);
        const toff_t origin = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file.bytes.size() : 0;
        // The offset is unsigned, so a step backwards arrives as a huge number and the sum wraps
        // to the right place: 100 plus the wrapped form of -8 gives 92.
        return file.position = origin + offset;
    }

    static tmsize_t write(thandle_t, void*, tmsize_t) { return 0; }
    static int close(thandle_t) { return 0; }
    static toff_t size(thandle_t handle) { return of(handle).bytes.size(); }

    std::span<const std::uint8_t> bytes;
    toff_t position = 0;
};

using Tiff = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

/// Keeps the first error that libtiff reports, and no warning.
Tiff openQuietly(MemoryFile& file, std::string& refusal) {
    const std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                                   TIFFOpenOptionsFree);
    if (!options) return {nullptr, TIFFClose};
    const TIFFErrorHandlerExtR ignore = [](TIFF*, void*, const char*, const char*, va_list) { return 1; };
    const TIFFErrorHandlerExtR keep = [](TIFF*, void* refusal, const char*, const char* format, va_list arguments) {
        auto& text = *static_cast<std::string*>(refusal);
        // A string that already holds text is left alone, so later errors do not cover the first.
        // Returning 1 tells libtiff that the message is handled, which keeps its global handler
        // silent.
        if (!text.empty()) return 1;
        char message[512];
        std::vsnprintf(message, sizeof message, format, arguments);
        text = message;
        return 1;
    };
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keep, &refusal);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignore, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), Bitmap::kMaxPixels * 4);
    return {TIFFClientOpenExt("file.tif", "r", &file, MemoryFile::read, MemoryFile::write, MemoryFile::seek,
                              MemoryFile::close, MemoryFile::size, nullptr, nullptr, options.get()),
            TIFFClose};
}

/// Has libtiff take the colours as they are, as it does for a file that says its alpha is associated: it would
/// otherwise multiply straight ones by their alpha.
void takeAlphaAsAssociated(TIFF* tiff) {
    std::uint16_t count = 0;
    const std::uint16_t* kinds = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) || count == 0 || kinds[0] != EXTRASAMPLE_UNASSALPHA) {
        return;
    }
    // The array belongs to libtiff, which replaces it when the tag is set, so the change is made
    // in a copy.
    std::vector<std::uint16_t> associated(kinds, kinds + count);
    associated[0] = EXTRASAMPLE_ASSOCALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, count, associated.data());
}

}  // namespace

std::optional<Bitmap> decodeTiff(std::span<const std::uint8_t> file, std::string& refusal, StoredAlpha stored) {
    MemoryFile stream{file};
    const Tiff tiff = openQuietly(stream, refusal);
    if (!tiff) return std::nullopt;
    if (stored == StoredAlpha::PREMULTIPLIED) takeAlphaAsAssociated(tiff.get());

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    std::optional<Bitmap> bitmap = Bitmap::allocate(width, height, PixelFormat::RGBA8888);
    if (!bitmap) {
        refusal = Bitmap::refusalOfAllocation(width, height);
        return std::nullopt;
    }

    // libtiff writes premultiplied words with red lowest.
    static_assert(std::endian::native == std::endian::little);
    auto* raster = reinterpret_cast<std::uint32_t*>(bitmap->data.get());
    // Rows are asked for from the top, since libtiff's default puts the bottom row first. Stopping
    // on the first error makes a damaged file fail rather than yield a partly filled bitmap; the
    // reason is then what the error handler kept.
    if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, raster, ORIENTATION_TOPLEFT, /*stop on error*/ 1)) {
        return std::nullopt;
    }
    return bitmap;
}

}  // namespace engine
