/*
 * Builds image files in memory as byte vectors for the tests to decode. PNG, JPEG, TIFF and still
 * WebP go through their libraries, while the other containers start as a zeroed header into which
 * the put helpers write single fields at fixed offsets, with the caller's body appended by
 * operator+. Bodies are not checked against the sizes in the header, so a caller can ask for a
 * file that is too short or claims too much. The last two functions go the other way: decoded
 * turns bytes into an Image and pixelsOf turns an Image back into bytes.
 */
#include "tests/renderer/images/ImageFiles.h"

#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdio>

#include <jpeglib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace engine::test {
namespace {

// Writes the value in the byte order of the host, so the little-endian fields come out right on a
// little-endian machine. The width of the field is sizeof(T): callers name T where the argument is
// wider or narrower than the field, as body.size() would write 8 bytes into a 4-byte one. The
// field must lie within the header.
template <class T>
void put(Bytes& header, std::size_t offset, T value) {
    std::memcpy(&header[offset], &value, sizeof value);
}

// Writes no terminator, and relies on the header having room for the text.
void putText(Bytes& header, std::size_t offset, std::string_view text) {
    std::ranges::copy(text, &header[offset]);
}

// Fills from the last byte back to the first, taking the lowest 8 bits each time. With size 2, the
// value 300 becomes 0x01 0x2C; bits beyond the field are dropped.
void putBigEndian(Bytes& header, std::size_t offset, std::size_t size, std::size_t value) {
    for (std::size_t i = size; i-- > 0; value >>= 8) {
        header[offset + i] = static_cast<std::uint8_t>(value);
    }
}

// The windowBits choose the wrapper as well as the window: MAX_WBITS gives a zlib stream, and
// MAX_WBITS + 16 a gzip one.
Bytes deflated(const Bytes& content, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the wrapper and settings, so it is asked for after deflateInit2. A
    // buffer of that size lets the single Z_FINISH call below take in everything at once.
    Bytes packed(deflateBound(&stream, content.size()));
    stream.next_in = const_cast<Bytef*>(content.data());
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

}  // namespace

// Each byte is the low 8 bits of one output of the generator. With the same seed a shorter result
// is therefore the beginning of a longer one.
Bytes noise(std::size_t count, unsigned seed) {
    Bytes bytes(count);
    std::ranges::generate(bytes, std::mt19937(seed));
    return bytes;
}

Bytes repeated(const Bytes& unit, std::size_t times) {
    Bytes bytes;
    while (times-- > 0) {
        bytes.insert(bytes.end(), unit.begin(), unit.end());
    }
    return bytes;
}

// Bytes is only an alias of a standard vector, so argument-dependent lookup does not find this
// operator; it is visible because its callers are in engine::test.
Bytes operator+(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The rows lie one after another, already packed for the bit depth and colour type. Their stride
// is rows.size() / height, so height must not be 0: 37x19 RGBA has 2812 bytes, and 2812 / 19 gives
// 148 for each row.
Bytes pngFile(int width, int height, const Bytes& rows, const PngOptions& options) {
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const png_rw_ptr append = [](png_structp writer, png_bytep bytes, std::size_t count) {
        auto& out = *static_cast<Bytes*>(png_get_io_ptr(writer));
        out.insert(out.end(), bytes, bytes + count);
    };
    // The flush function is empty but must be there: given null, libpng falls back to one that
    // treats the io pointer as a FILE*, and here it points to the vector.
    png_set_write_fn(png, &file, append, [](png_structp) {});
    png_set_IHDR(png, info, width, height, options.bitDepth, options.colorType, options.interlaced, 0, 0);
    // The palette is flat RGB, so 6 bytes make 2 entries. Palette and transparency have to be set
    // before png_write_info, which writes their chunks.
    if (!options.palette.empty()) {
        png_set_PLTE(png, info, reinterpret_cast<const png_color*>(options.palette.data()),
                     static_cast<int>(options.palette.size() / 3));
    }
    if (!options.paletteAlpha.empty()) {
        png_set_tRNS(png, info, options.paletteAlpha.data(), static_cast<int>(options.paletteAlpha.size()), nullptr);
    }
    // A negative value means no key, which leaves grey 0 usable as one.
    if (options.transparentGrey >= 0) {
        png_color_16 key{};
        key.gray = static_cast<png_uint_16>(options.transparentGrey);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // Gives 7 passes for an interlaced file and 1 otherwise. Every pass is handed all rows in
    // full, and libpng picks the pixels that belong to it.
    for (int pass = png_set_interlace_handling(png); pass > 0; --pass) {
        for (int y = 0; y < height; ++y) {
            png_write_row(png, &rows[rows.size() / height * y]);
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

Bytes solidPng(int width, int height, const Color4B& color) {
    const Bytes pixels = repeated({color.r, color.g, color.b, color.a}, static_cast<std::size_t>(width) * height);
    return pngFile(width, height, pixels, {PNG_COLOR_TYPE_RGBA});
}

namespace {

// Takes pixels in the input colour space and lets the library convert them to the stored one.
// Quality 100 keeps the loss small enough for tests to compare with a tolerance.
Bytes jpegFile(int width, int height, int components, J_COLOR_SPACE input, J_COLOR_SPACE stored, const Bytes& pixels,
               bool progressive = false) {
    jpeg_compress_struct jpeg;
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from null and 0 makes the library allocate the buffer itself; both variables are
    // final only after jpeg_finish_compress, and the buffer is ours to free.
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = width;
    jpeg.image_height = height;
    jpeg.input_components = components;
    jpeg.in_color_space = input;
    // Needs in_color_space, and overwrites the other parameters, so the colour space and quality
    // follow it. The progressive script depends on the stored colour space and comes last.
    jpeg_set_defaults(&jpeg);
    jpeg_set_colorspace(&jpeg, stored);
    jpeg_set_quality(&jpeg, 100, TRUE);
    if (progressive) jpeg_simple_progression(&jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    for (int y = 0; y < height; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[std::size_t(y) * width * components]);
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    Bytes file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

// A RIFF chunk: tag, little-endian length, body, and a zero byte if the body is odd. The length
// leaves out that padding: a body of 5 bytes stores 5 and takes 14 in all.
Bytes chunk(std::string_view tag, const Bytes& body) {
    Bytes head(8);
    putText(head, 0, tag);
    put<std::uint32_t>(head, 4, body.size());
    return head + body + Bytes(body.size() % 2);
}

void put24(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 3; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

Bytes cmykJpegFile(int width, int height) {
    return jpegFile(width, height, 4, JCS_CMYK, JCS_YCCK, noise(std::size_t(width) * height * 4));
}

// Rows are read from the front of the pixels, so a longer buffer is fine and its rest is ignored.
Bytes greyJpegFile(int width, int height, const Bytes& pixels) {
    return jpegFile(width, height, 1, JCS_GRAYSCALE, JCS_GRAYSCALE, pixels, /*progressive*/ true);
}

Bytes tiffFile(int width, int height, const Bytes& rgba, bool bigEndian, bool bigTiff) {
    const int memory = memfd_create("tiff", 0);
    // The mode letters b and l choose the byte order, and 8 asks for BigTIFF.
    TIFF* tiff = TIFFFdOpen(memory, "test.tif", bigEndian ? (bigTiff ? "wb8" : "wb") : (bigTiff ? "wl8" : "wl"));
    const std::uint16_t straightAlpha = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &straightAlpha);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // LibTIFF takes a non-const buffer and may change it while encoding, hence the copy. No rows
    // per strip are set, so strip 0 holds the whole image.
    Bytes strip = rgba;
    TIFFWriteEncodedStrip(tiff, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
    // Writes out the directory, so the file is complete before it is read back. The reading has to
    // come before TIFFClose, which closes the descriptor and with it the memory file.
    TIFFFlush(tiff);
    Bytes file(lseek(memory, 0, SEEK_END));
    file.resize(pread(memory, file.data(), file.size(), 0));
    TIFFClose(tiff);
    return file;
}

// The library's default lossless settings may alter the colour of fully transparent pixels, so
// only their alpha can be relied on.
Bytes webpFile(int width, int height, const Bytes& rgba) {
    std::uint8_t* buffer = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &buffer);
    Bytes file(buffer, buffer + size);
    WebPFree(buffer);
    return file;
}

Bytes animatedWebpFile(int width, int height) {
    Bytes extended(10);
    put<std::uint8_t>(extended, 0, 0x02 | 0x10);  // Animation and alpha.
    // Sizes are stored minus one: a width of 8 is written as 7.
    put24(extended, 4, width - 1);
    put24(extended, 7, height - 1);
    Bytes animation(6);
    // The background colour; the two bytes after it stay 0, which is the loop count for endless
    // looping.
    put<std::uint32_t>(animation, 0, 0xFFFFFFFF);
    Bytes body = chunk("VP8X", extended) + chunk("ANIM", animation);
    for (const Color4B& colour : {Color4B::RED, Color4B::BLUE}) {
        const Bytes still = webpFile(width, height, repeated({colour.r, colour.g, colour.b, colour.a}, width * height));
        Bytes frame(16);
        put24(frame, 6, width - 1);
        put24(frame, 9, height - 1);
        put24(frame, 12, 100);
        // Skips the 12 bytes of RIFF, size and WEBP, because a frame holds the bare image chunks.
        // The frame's offset, its first 6 bytes, stays at 0.
        body = body + chunk("ANMF", frame + Bytes(still.begin() + 12, still.end()));
    }
    Bytes head(12);
    putText(head, 0, "RIFF");
    // Counts the 4 bytes of WEBP, but not the tag and the size field themselves.
    put<std::uint32_t>(head, 4, body.size() + 4);
    putText(head, 8, "WEBP");
    return head + body;
}

Bytes tgaFile(int type, int width, int height, int depth, const Bytes& body, bool topRowFirst) {
    // Sits between header and pixels, so a reader has to skip as many bytes as header byte 0 says.
    const Bytes identification = {'i', 'd', '!'};
    Bytes header(18);
    put<std::uint8_t>(header, 0, identification.size());
    put<std::uint8_t>(header, 2, type);
    put<std::uint16_t>(header, 12, width);
    put<std::uint16_t>(header, 14, height);
    put<std::uint8_t>(header, 16, depth);
    put<std::uint8_t>(header, 17, topRowFirst ? 0x20 : 0);
    return header + identification + body;
}

Bytes pvr2File(std::uint8_t format, std::uint32_t width, std::uint32_t height, const Bytes& levels) {
    Bytes header(52);
    put(header, 4, height);
    put(header, 8, width);
    put<std::uint32_t>(header, 16, 0x8100 | format);
    put<std::uint32_t>(header, 20, levels.size());
    putText(header, 44, "PVR!");
    return header + levels;
}

Bytes pvr3File(std::uint64_t format, std::uint32_t width, std::uint32_t height, std::uint32_t levelCount,
               const Bytes& levels) {
    // Filler that a reader must skip by the length at offset 48: the levels begin at 52 + 12 = 64.
    const Bytes metadata = noise(12);
    Bytes header(52);
    putText(header, 0, "PVR\x03");
    put(header, 8, format);
    put(header, 24, height);
    put(header, 28, width);
    put(header, 44, levelCount);
    put<std::uint32_t>(header, 48, metadata.size());
    return header + metadata + levels;
}

Bytes pkmFile(int width, int height, const Bytes& blocks) {
    Bytes header(16);
    putText(header, 0, "PKM 10");
    // The size rounded up to whole 4x4 blocks precedes the real one: 6 is stored as 8 and then as
    // 6.
    putBigEndian(header, 8, 2, (width + 3) & ~3);
    putBigEndian(header, 10, 2, (height + 3) & ~3);
    putBigEndian(header, 12, 2, width);
    putBigEndian(header, 14, 2, height);
    return header + blocks;
}

Bytes ddsFile(std::string_view code, std::uint32_t width, std::uint32_t height, std::uint32_t levelCount,
              const Bytes& levels) {
    // Four bytes of magic and 124 of header. Fields not set below stay zero, and levelCount is
    // written as given, even if the levels are fewer.
    Bytes header(128);
    putText(header, 0, "DDS ");
    put(header, 12, height);
    put(header, 16, width);
    put(header, 28, levelCount);
    putText(header, 84, code);
    return header + levels;
}

Bytes ktxFile(std::uint32_t format, std::uint32_t width, std::uint32_t height, const std::vector<Bytes>& levels) {
    const Bytes keysAndValues = noise(8);
    Bytes file(64);
    putText(file, 0, "\xABKTX 11\xBB\r\n\x1A\n");
    put(file, 28, format);
    put(file, 36, width);
    put(file, 40, height);
    put<std::uint32_t>(file, 56, levels.size());
    put<std::uint32_t>(file, 60, keysAndValues.size());
    file = file + keysAndValues;
    // Each level follows its own 4-byte length. No padding is added, so levels should be multiples
    // of 4 bytes long.
    for (const Bytes& level : levels) {
        Bytes size(4);
        put<std::uint32_t>(size, 0, level.size());
        file = file + size + level;
    }
    return file;
}

Bytes gzipped(const Bytes& content) {
    return deflated(content, MAX_WBITS + 16);
}

Bytes cczFile(const Bytes& content) {
    Bytes header(16);
    putText(header, 0, "CCZ!");
    putBigEndian(header, 6, 2, 2);
    putBigEndian(header, 12, 4, content.size());
    return header + deflated(content, MAX_WBITS);
}

// Each call uses a fresh Image, so nothing carries over between files except global settings.
RefPtr<Image> decoded(ByteSpan file) {
    RefPtr<Image> image = makeRef<Image>();
    return image->initWithImageData(file.data(), std::ssize(file)) ? image : nullptr;
}

Bytes pixelsOf(const Image* image) {
    return image ? Bytes(image->getData(), image->getData() + image->getDataLen()) : Bytes();
}

}  // namespace engine::test
