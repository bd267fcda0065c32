/*
 * Reads and writes JPEG through libjpeg, with the file held in memory on both sides. A reader or
 * writer object serves one call and owns the libjpeg state, the error handler and the result, so
 * that its destructor can clean up after either a return or a jump. An error inside libjpeg lands
 * back at the `setjmp` that opens `read` or `write`, which then gives an empty result.
 */
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first.

#include <jpeglib.h>

#include "engine/renderer/images/codecs/ImageCodecs.h"

namespace engine {
namespace {

/// Makes libjpeg leave by `longjmp` on an error, instead of ending the process, and keeps it quiet. Whatever needs
/// destroying after such a jump is a member of the reader or writer rather than a local.
struct JumpOnError : jpeg_error_mgr {
    JumpOnError() {
        // This fills in every handler, so the replacements below must come after it.
        jpeg_std_error(this);
        error_exit = [](j_common_ptr jpeg) {
            auto* self = static_cast<JumpOnError*>(jpeg->err);
            self->format_message(jpeg, self->message);
            std::longjmp(self->target, 1);
        };
        output_message = [](j_common_ptr) {};
    }
    // libjpeg holds a pointer to this object, and a copy would leave that pointer at the original.
    JumpOnError(const JumpOnError&) = delete;
    JumpOnError& operator=(const JumpOnError&) = delete;

    std::jmp_buf target;
    char message[JMSG_LENGTH_MAX] = {};
};

class JpegReader {
public:
    // The handler has to be in place before the create call, which can already fail.
    JpegReader() { _jpeg.err = &_errors; }
    // The struct starts zeroed, and libjpeg's destroy call does nothing to one that was never
    // created.
    ~JpegReader() { jpeg_destroy_decompress(&_jpeg); }

    std::optional<Bitmap> read(std::span<const std::uint8_t> file, std::string& refusal) {
        // Returns 0 when first called and 1 after a jump, by which time the message is filled in.
        if (setjmp(_errors.target)) {
            refusal = _errors.message;
            return std::nullopt;
        }

        jpeg_create_decompress(&_jpeg);
        jpeg_mem_src(&_jpeg, file.data(), file.size());
        jpeg_read_header(&_jpeg, TRUE);
        if (_jpeg.jpeg_color_space == JCS_CMYK || _jpeg.jpeg_color_space == JCS_YCCK) {
            refusal = "its colours are CMYK, which are not read";
            return std::nullopt;
        }
        // Asked before the bitmap is allocated, so a few bytes cannot claim a huge picture. For
        // 8000 x 8000 pixels the least is 64000000 / 64 / 8 = 125000 bytes. Arithmetic coding can
        // go below a bit a block and is exempt.
        if (!dataCanFillImage(file.size())) {
            refusal = "it is too short for its size";
            return std::nullopt;
        }

        const bool grey = _jpeg.jpeg_color_space == JCS_GRAYSCALE;
        // libjpeg converts to this space while decoding, so it must be set after the header is
        // read and before decompression starts.
        _jpeg.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
        _bitmap = Bitmap::allocate(_jpeg.image_width, _jpeg.image_height, grey ? PixelFormat::I8 : PixelFormat::RGB888);
        if (!_bitmap) {
            refusal = Bitmap::refusalOfAllocation(_jpeg.image_width, _jpeg.image_height);
            return std::nullopt;
        }
        _bitmap->premultiplied = false;

        jpeg_start_decompress(&_jpeg);
        while (_jpeg.output_scanline < _jpeg.output_height) {
            JSAMPROW row = _bitmap->row(static_cast<int>(_jpeg.output_scanline)).data();
            // Decodes straight into the bitmap's row and advances `output_scanline`, which ends
            // the loop.
            jpeg_read_scanlines(&_jpeg, &row, 1);
        }
        // A member is not moved on return by itself; without `std::move` the pixels would be
        // copied.
        return std::move(_bitmap);
    }

private:
    /// Huffman coding spends at least one bit on each block of 8 x 8 pixels.
    bool dataCanFillImage(std::size_t fileSize) const {
        return _jpeg.arith_code || std::size_t{_jpeg.image_width} * _jpeg.image_height / DCTSIZE2 / 8 <= fileSize;
    }

    JumpOnError _errors;
    jpeg_decompress_struct _jpeg{};
    std::optional<Bitmap> _bitmap;
};

class JpegWriter : private jpeg_destination_mgr {
public:
    JpegWriter() : jpeg_destination_mgr{} {
        _jpeg.err = &_errors;
        init_destination = [](j_compress_ptr jpeg) { grow(jpeg); };
        empty_output_buffer = grow;
        term_destination = [](j_compress_ptr) {};
    }
    ~JpegWriter() { jpeg_destroy_compress(&_jpeg); }

    std::vector<std::uint8_t> write(const std::uint8_t* pixels, int width, int height) {
        if (setjmp(_errors.target)) return {};

        jpeg_create_compress(&_jpeg);
        _jpeg.dest = this;
        _jpeg.image_width = static_cast<JDIMENSION>(width);
        _jpeg.image_height = static_cast<JDIMENSION>(height);
        _jpeg.input_components = 3;
        _jpeg.in_color_space = JCS_RGB;
        // The defaults depend on `in_color_space` and overwrite quality and sampling, so this call
        // stands between them.
        jpeg_set_defaults(&_jpeg);
        jpeg_set_quality(&_jpeg, 100, TRUE);
        _jpeg.comp_info[0].h_samp_factor = _jpeg.comp_info[0].v_samp_factor = 1;  // Colour at full resolution.

        jpeg_start_compress(&_jpeg, TRUE);
        while (_jpeg.next_scanline < _jpeg.image_height) {
            // The cast is only for libjpeg's signature, as compression does not write to its input
            // rows.
            JSAMPROW row = const_cast<JSAMPROW>(pixels + std::size_t{_jpeg.next_scanline} * _jpeg.image_width * 3);
            jpeg_write_scanlines(&_jpeg, &row, 1);
        }
        jpeg_finish_compress(&_jpeg);
        // Cuts off the unused end of the last step: a file of 70000 bytes has grown to 131072,
        // with 61072 free.
        _file.resize(_file.size() - free_in_buffer);
        return std::move(_file);
    }

private:
    static boolean grow(j_compress_ptr jpeg) {
        constexpr std::size_t kStep = 64 * 1024;
        auto& self = *static_cast<JpegWriter*>(jpeg->dest);
        self._file.resize(self._file.size() + kStep);
        // Resizing may move the bytes, so the write position is worked out afresh. libjpeg asks
        // for more only when the buffer is full, which is why the new step starts right after the
        // old bytes.
        self.next_output_byte = self._file.data() + self._file.size() - kStep;
        self.free_in_buffer = kStep;
        return TRUE;
    }

    JumpOnError _errors;
    jpeg_compress_struct _jpeg{};
    std::vector<std::uint8_t> _file;
};

}  // namespace

std::optional<Bitmap> decodeJpeg(std::span<const std::uint8_t> file, std::string& refusal) {
    return JpegReader().read(file, refusal);
}

std::vector<std::uint8_t> encodeJpeg(const std::uint8_t* pixels, int width, int height) {
    return JpegWriter().write(pixels, width, height);
}

}  // namespace engine
