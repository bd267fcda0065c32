/*
 * Reads PNG files into bitmaps of 8 bits per channel, and writes pixels back out as PNG. For
 * reading, a PngReader lives for one call: it feeds libpng from the span in memory, checks that
 * the data could fill the image, allocates the bitmap and reads the rows into it, premultiplying
 * where needed. A libpng error ends in onError(), which keeps the message as the refusal and jumps
 * back into read(). Writing goes through libpng's simplified interface instead.
 */
#include <png.h>

#include <algorithm>

#include "engine/renderer/images/PixelConversion.h"
#include "engine/renderer/images/codecs/ImageCodecs.h"

namespace engine {
namespace {

/// libpng leaves by `longjmp` on an error, so whatever needs destroying is a member rather than a local.
class PngReader {
public:
    PngReader(std::span<const std::uint8_t> file, std::string& refusal, StoredAlpha stored)
        : _unread(file),
          _refusal(refusal),
          _stored(stored),
          _png(png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning)),
          _info(png_create_info_struct(_png)) {}
    // libpng holds `this` for its callbacks and the destructor frees both structures, so a copy
    // would break both.
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader() { png_destroy_read_struct(&_png, &_info, nullptr); }

    std::optional<Bitmap> read() {
        // Covers a failure of either structure, since no info structure can be made without the
        // first one.
        if (!_info) return std::nullopt;
        // Returns 0 at first. A later error arrives here a second time, with 1.
        if (setjmp(png_jmpbuf(_png))) return std::nullopt;

        png_set_read_fn(_png, this, onRead);
        png_read_info(_png, _info);
        // Has to come before the transformations below, while the row size is still that of the
        // stored pixels, and before the allocation that it guards.
        if (!dataCanFillImage()) return std::nullopt;

        // Turns palettes into RGB, small grey depths into 8 bits and a transparent colour into an
        // alpha channel, which leaves format() just four colour types to tell apart.
        png_set_expand(_png);
        png_set_strip_16(_png);
        const int passes = png_set_interlace_handling(_png);
        png_read_update_info(_png, _info);

        const std::uint32_t width = png_get_image_width(_png, _info), height = png_get_image_height(_png, _info);
        _bitmap = Bitmap::allocate(width, height, format());
        if (!_bitmap) {
            _refusal = Bitmap::refusalOfAllocation(width, height);
            return std::nullopt;
        }
        _bitmap->premultiplied = _bitmap->format == PixelFormat::RGBA8888;
        readRows(passes);
        png_read_end(_png, nullptr);
        return std::move(_bitmap);
    }

private:
    [[noreturn]] static void onError(png_structp png, png_const_charp message) {
        static_cast<PngReader*>(png_get_error_ptr(png))->_refusal = message;
        png_longjmp(png, 1);
    }
    static void onWarning(png_structp, png_const_charp) {}

    static void onRead(png_structp png, png_bytep out, std::size_t count) {
        std::span<const std::uint8_t>& unread = static_cast<PngReader*>(png_get_io_ptr(png))->_unread;
        if (count > unread.size()) png_error(png, "the file ends early");
        std::copy_n(unread.data(), count, out);
        unread = unread.subspan(count);
    }

    // A 1000x1000 RGBA image has 4000000 bytes, so at least 4000000 / 1032 = 3875 bytes must still
    // be unread.
    bool dataCanFillImage() const {
        constexpr std::size_t kBestDeflateRatio = 1032;
        return png_get_rowbytes(_png, _info) * png_get_image_height(_png, _info) / kBestDeflateRatio <= _unread.size();
    }

    PixelFormat format() const {
        switch (png_get_color_type(_png, _info)) {
            case PNG_COLOR_TYPE_GRAY: return PixelFormat::I8;
            case PNG_COLOR_TYPE_GRAY_ALPHA: return PixelFormat::AI88;
            case PNG_COLOR_TYPE_RGB: return PixelFormat::RGB888;
            default: return PixelFormat::RGBA8888;
        }
    }

    /// Premultiplies each row as it is finished, while it is still in the processor's cache.
    void readRows(int passes) {
        const bool multiplies = _bitmap->premultiplied && _stored == StoredAlpha::STRAIGHT;
        for (int pass = 1; pass <= passes; ++pass) {
            for (int y = 0; y < _bitmap->height; ++y) {
                png_read_row(_png, _bitmap->row(y).data(), nullptr);
                // An interlaced image goes over its rows once per pass, and each pass adds pixels
                // to what is there. Multiplying before the last one would hit the earlier pixels
                // again.
                if (pass == passes && multiplies) premultiplyAlpha(_bitmap->row(y));
            }
        }
    }

    std::span<const std::uint8_t> _unread;
    std::string& _refusal;
    StoredAlpha _stored;
    png_structp _png;
    png_infop _info;
    std::optional<Bitmap> _bitmap;
};

}  // namespace

std::optional<Bitmap> decodePng(std::span<const std::uint8_t> file, std::string& refusal, StoredAlpha stored) {
    return PngReader(file, refusal, stored).read();
}

std::vector<std::uint8_t> encodePng(const std::uint8_t* pixels, int width, int height, bool withAlpha) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;

    // An upper bound for the file. The write call replaces it with the real size, to which the
    // vector is then cut.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<std::uint8_t> file(size);
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, pixels, 0, nullptr)) return {};
    file.resize(size);
    return file;
}

}  // namespace engine
