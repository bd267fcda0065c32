/*
 * Tests decoding, saving and pixel conversion of images. Most decoding tests build a file from
 * known pixels with the helpers of ImageFiles, decode it and compare type, format and bytes;
 * others cut, corrupt or oversize a file and check that it is refused or comes out whole.
 * ImageSavingTest writes images into the bundle folder and decodes them again, and the conversion
 * test calls convertDataToFormat directly. Tests that lower the largest texture size change the
 * shared Configuration and destroy it at the end, so that the limit does not reach later tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <zlib.h>

#include <filesystem>
#include <random>

#include "engine/foundation/Configuration.h"
#include "engine/foundation/files/FileAccess.h"
#include "engine/renderer/images/ImageTGA.h"
#include "engine/renderer/images/PixelConversion.h"
#include "engine/renderer/images/codecs/ImageCodecs.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

namespace engine::test {
namespace {

using enum PixelFormat;
using testing::Pointwise;

// Used with Pointwise, which passes pairs of elements. The bytes are promoted to int before the
// subtraction, so 1 - 3 is -2 and does not wrap.
MATCHER_P(IsWithin, tolerance, "") {
    return std::abs(std::get<0>(arg) - std::get<1>(arg)) <= tolerance;
}

// Four RGBA pixels with alpha 128, 255, 0 and 64: partly transparent, opaque, invisible, and one
// whose products must be rounded down.
const Bytes kStraight = {200, 100, 50, 128, 1, 2, 3, 255, 255, 255, 255, 0, 255, 0, 128, 64};
const Bytes kPremultiplied = {100, 50, 25, 128, 1, 2, 3, 255, 0, 0, 0, 0, 64, 0, 32, 64};

// Computes c * (alpha + 1) >> 8, which keeps colours at alpha 255 and clears them at 0: 200 at
// alpha 128 gives 25800 >> 8 = 100. The index i | 3 is the alpha byte of the pixel that i is in,
// so the size must be a multiple of 4. Tests compare exactly with this, so the decoders have to
// round the same way.
Bytes premultiplied(Bytes pixels) {
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % 4 != 3) pixels[i] = static_cast<std::uint8_t>(pixels[i] * (pixels[i | 3] + 1) >> 8);
    }
    return pixels;
}

TEST(ImageTest, DecodesEveryKindOfPng) {
    struct Case {
        const char* what;
        PngOptions options;
        Bytes stored;
        PixelFormat format;
        Bytes pixels;
    };
    const Bytes palette = {10, 20, 30, 200, 100, 50};
    // Every file is 2x1. Samples of 16 bits keep their high byte; the 2-bit greys 1 and 3 scale to
    // 85 and 255; the byte 0x10 holds the 4-bit indices 1 and 0, so the second palette entry comes
    // first. In the last case index 1 has alpha 128 and its colour is premultiplied.
    const Case cases[] = {
        {"RGBA", {PNG_COLOR_TYPE_RGBA}, {200, 100, 50, 128, 1, 2, 3, 255}, RGBA8888, {100, 50, 25, 128, 1, 2, 3, 255}},
        {"RGB", {PNG_COLOR_TYPE_RGB}, {1, 2, 3, 4, 5, 6}, RGB888, {1, 2, 3, 4, 5, 6}},
        {"16 bits", {PNG_COLOR_TYPE_RGB, 16}, {1, 9, 2, 9, 3, 9, 4, 9, 5, 9, 6, 9}, RGB888, {1, 2, 3, 4, 5, 6}},
        {"2-bit grey", {PNG_COLOR_TYPE_GRAY, 2}, {0b0111'0000}, I8, {85, 255}},
        {"grey and alpha", {PNG_COLOR_TYPE_GA}, {200, 128, 7, 0}, AI88, {200, 128, 7, 0}},
        {"keyed grey", {.colorType = PNG_COLOR_TYPE_GRAY, .transparentGrey = 7}, {7, 8}, AI88, {7, 0, 8, 255}},
        {"palette", {PNG_COLOR_TYPE_PALETTE, 4, false, palette}, {0x10}, RGB888, {200, 100, 50, 10, 20, 30}},
        {"palette with alpha",
         {PNG_COLOR_TYPE_PALETTE, 8, false, palette, {255, 128}},
         {1, 0},
         RGBA8888,
         {100, 50, 25, 128, 10, 20, 30, 255}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const RefPtr<Image> image = decoded(pngFile(2, 1, each.stored, each.options));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getFileType(), Image::Format::PNG);
        EXPECT_EQ(image->getRenderFormat(), each.format);
        // Grey with alpha is not premultiplied: the keyed pixel keeps its 7 beside alpha 0.
        EXPECT_EQ(image->hasPremultipliedAlpha(), each.format == RGBA8888);
        EXPECT_EQ(pixelsOf(image), each.pixels);
    }
}

TEST(ImageTest, InterlacedAndPackedPngsDecodeLikePlainOnes) {
    // Neither side is a multiple of 8, so the interlace passes end in incomplete 8x8 tiles.
    const Bytes pixels = noise(37 * 19 * 4);
    const Bytes plain = pngFile(37, 19, pixels, {PNG_COLOR_TYPE_RGBA});
    const Bytes interlaced = pngFile(37, 19, pixels, {.colorType = PNG_COLOR_TYPE_RGBA, .interlaced = true});
    // The gzip and CCZ wrappers go to the same entry point, which has to unwrap them before it can
    // recognise the PNG.
    for (const Bytes& file : {plain, interlaced, gzipped(plain), cczFile(plain)}) {
        EXPECT_EQ(pixelsOf(decoded(file)), premultiplied(pixels));
    }
}

TEST(ImageTest, TiffAndWebpComeOutPremultiplied) {
    const std::pair<Bytes, Image::Format> cases[] = {{tiffFile(2, 2, kStraight), Image::Format::TIFF},
                                                     {tiffFile(2, 2, kStraight, true), Image::Format::TIFF},
                                                     {webpFile(2, 2, kStraight), Image::Format::WEBP}};
    // All three files store straight alpha, the second TIFF in big-endian order, and have to give
    // the same premultiplied bytes.
    for (const auto& [file, type] : cases) {
        const RefPtr<Image> image = decoded(file);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getFileType(), type);
        EXPECT_TRUE(image->hasPremultipliedAlpha());
        EXPECT_EQ(pixelsOf(image), kPremultiplied);
    }
}

TEST(ImageTest, GreyJpegStaysGrey) {
    // Neither 13 nor 9 is a multiple of the 8-pixel JPEG block, so padding that leaked into the
    // result would change its size.
    const Bytes pixels = noise(13 * 9);
    const RefPtr<Image> image = decoded(greyJpegFile(13, 9, pixels));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getRenderFormat(), I8);
    EXPECT_EQ(image->getWidth(), 13);
    EXPECT_FALSE(image->hasPremultipliedAlpha());
    // JPEG loses a little even at quality 100.
    EXPECT_THAT(pixelsOf(image), Pointwise(IsWithin(2), pixels));
}

TEST(ImageTest, TgaRowsEndUpBottomFirstWithRedFirst) {
    const Bytes stored = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // One pixel wide and three high. Without the top-first flag the stored order already starts
    // with the bottom row, so only blue and red change places; with the flag the rows are reversed
    // too.
    EXPECT_EQ(pixelsOf(decoded(tgaFile(2, 1, 3, 24, stored))), Bytes({3, 2, 1, 6, 5, 4, 9, 8, 7}));
    EXPECT_EQ(pixelsOf(decoded(tgaFile(2, 1, 3, 24, stored, true))), Bytes({9, 8, 7, 6, 5, 4, 3, 2, 1}));

    const RefPtr<Image> image = decoded(tgaFile(2, 1, 1, 32, stored));
    EXPECT_EQ(image->getFileType(), Image::Format::TGA);
    EXPECT_FALSE(image->hasPremultipliedAlpha());
    EXPECT_EQ(decoded(tgaFile(2, 1, 1, 16, stored))->getRenderFormat(), RGB5A1);
    EXPECT_EQ(decoded(tgaFile(3, 1, 1, 8, stored))->getRenderFormat(), I8);
    // Type 3 is grey, and 24 bits per pixel do not go with it.
    EXPECT_FALSE(decoded(tgaFile(3, 1, 1, 24, stored)));
}

TEST(ImageTest, TgaRunsNeitherOverflowNorLeaveGarbage) {
    // The high bit of a packet's first byte marks a run, and the low 7 bits hold the count minus
    // one. So 0x81 repeats (1, 2, 3) twice, and 0x01 announces two literal pixels.
    const Bytes packets = {0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9};
    const Bytes pixels = {3, 2, 1, 3, 2, 1, 6, 5, 4, 9, 8, 7};
    EXPECT_EQ(tgaLoadBuffer(tgaFile(10, 4, 1, 24, packets))->imageData, pixels);
    // A fifth pixel whose packet has only one of its three bytes: the load still returns, with
    // zeros for that pixel.
    EXPECT_EQ(tgaLoadBuffer(tgaFile(10, 5, 1, 24, packets + Bytes{0x80, 9}))->imageData, pixels + Bytes(3));
    // The run claims 128 pixels for an image of one, and must stop at the end of the image.
    EXPECT_EQ(tgaLoadBuffer(tgaFile(10, 1, 1, 24, {0xFF, 1, 2, 3}))->imageData, Bytes({3, 2, 1}));
}

TEST(ImageTest, TgaStatusTellsWhatIsWrong) {
    using enum ImageTGA::Status;
    // 17 bytes are one short of a header. Two pixels of 24 bits need 6 bytes and get 5. The last
    // file claims 1,024,000,000 bytes of pixels, while its 5 bytes could hold at most one run of
    // 128 pixels.
    const std::pair<Bytes, ImageTGA::Status> cases[] = {
        {Bytes(17), BAD_HEADER},
        {tgaFile(1, 1, 1, 8, {0}), COLOR_MAPPED},
        {tgaFile(9, 1, 1, 8, {0}), UNSUPPORTED},
        {tgaFile(10, 1, 1, 0, {0}), UNSUPPORTED},
        {tgaFile(2, 2, 1, 24, Bytes(5)), SHORT_DATA},
        {tgaFile(10, 16000, 16000, 32, Bytes(5)), SHORT_DATA},
    };
    // A result object comes back even for a failed load, and carries the reason.
    for (const auto& [file, status] : cases) {
        EXPECT_EQ(tgaLoadBuffer(file)->status, status);
    }
}

// Small valid files for the corruption test, which first asserts that each one decodes. The same
// 256 bytes of noise serve as body for most of them, more than some need. Sizes such as 7x9 and
// 6x6 leave partly filled 4x4 blocks at the edges.
std::vector<Bytes> oneFileOfEveryFormat() {
    const Bytes rgba = noise(8 * 8 * 4);
    const Bytes png = pngFile(8, 8, rgba, {.colorType = PNG_COLOR_TYPE_RGBA, .interlaced = true});
    return {png,
            gzipped(png),
            cczFile(png),
            encodeJpeg(rgba.data(), 8, 8),
            greyJpegFile(8, 8, rgba),
            tiffFile(8, 8, rgba),
            webpFile(8, 8, rgba),
            tgaFile(2, 8, 8, 32, rgba),
            tgaFile(10, 8, 8, 24, rgba, true),
            pvr2File(0x18, 16, 16, rgba),
            pvr2File(0x13, 8, 8, rgba),
            pvr3File(3, 8, 8, 4, rgba),
            pvr3File(6, 7, 9, 4, rgba),
            pkmFile(6, 6, noise(32)),
            ddsFile("DXT5", 9, 7, 4, rgba),
            ktxFile(0x8C93, 6, 6, {noise(64), noise(16), noise(16)})};
}

/// The sanitizers catch stray accesses; what is left to check is that a success has all the pixels it claims.
void expectFailsOrIsWhole(const Bytes& file) {
    const RefPtr<Image> image = decoded(file);
    if (!image) return;
    ASSERT_GT(image->getWidth(), 0);
    ASSERT_GT(image->getHeight(), 0);
    // Widened to 64 bits before multiplying, because a corrupted header can claim sides whose
    // product does not fit an int. At least, not equal, leaves room for data beyond the first
    // level.
    ASSERT_GE(image->getDataLen(), std::int64_t{image->getWidth()} * image->getHeight() * image->getBitPerPixel() / 8);
}

TEST(ImageTest, CutAndCorruptedFilesFailOrDecodeSafely) {
    // The fixed seed makes a failure repeatable. The generator runs on across files, so adding a
    // file changes the random values for those after it.
    std::mt19937 random(7);
    for (const Bytes& file : oneFileOfEveryFormat()) {
        ASSERT_TRUE(decoded(file));
        for (std::size_t i = 0; i < file.size(); ++i) {
            // Keeps the first i bytes, so the first round tries an empty file.
            expectFailsOrIsWhole(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(i)));
            // One byte is replaced at a time, by 0, by 255 and by the low 8 bits of one random
            // number, which makes three corrupted files for each position.
            for (const unsigned value : {0u, 0xFFu, static_cast<unsigned>(random())}) {
                Bytes corrupted = file;
                corrupted[i] = static_cast<std::uint8_t>(value);
                expectFailsOrIsWhole(corrupted);
            }
        }
    }
}

TEST(ImageTest, AFailedInitialiserLeavesTheImageAsItWas) {
    Bytes badStrip = tiffFile(8, 8, noise(256));
    // Begins right behind the 8-byte TIFF header, where the strip is written. Noise does not
    // shrink under LZW, so the 64 bytes stay inside the strip and the directory remains readable.
    std::fill_n(badStrip.begin() + 8, 64, 0xFF);
    Bytes cutPng = solidPng(8, 8, Color4B::RED);
    // Removes the 12 bytes of IEND, the 4-byte checksum of the last IDAT and 4 bytes of its
    // content; the header stays intact.
    cutPng.resize(cutPng.size() - 20);

    // The image holds a decoded WebP, which must still be there after the five failed calls.
    const RefPtr<Image> image = decoded(webpFile(2, 2, kStraight));
    EXPECT_FALSE(image->initWithImageData(badStrip.data(), std::ssize(badStrip)));
    EXPECT_FALSE(image->initWithImageData(cutPng.data(), std::ssize(cutPng)));
    EXPECT_FALSE(image->initWithImageFile("/no/such/file.png"));
    EXPECT_FALSE(image->initWithRawData(kStraight.data(), 16, 0, 2, 8));
    // 2^16 by 2^16 is 2^32 pixels, which would wrap to 0 in 32 bits.
    EXPECT_FALSE(image->initWithRawData(kStraight.data(), 16, 1 << 16, 1 << 16, 8));
    EXPECT_EQ(image->getFileType(), Image::Format::WEBP);
    EXPECT_EQ(pixelsOf(image), kPremultiplied);
}

/// A grey PNG of zeros, written a row at a time: the decoded image may be far larger than memory allows to build here.
Bytes zeroPng(std::uint32_t width, std::uint32_t height) {
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto word = [](Bytes& to, std::uint32_t value) {
        for (const int shift : {24, 16, 8, 0})
            to.push_back(static_cast<std::uint8_t>(value >> shift));
    };
    // Writes length, type, content and checksum. The checksum covers type and content but not the
    // length, hence the joined buffer.
    const auto chunk = [&](std::string_view type, const Bytes& content) {
        Bytes typed = Bytes(type.begin(), type.end()) + content;
        word(file, static_cast<std::uint32_t>(content.size()));
        file.insert(file.end(), typed.begin(), typed.end());
        word(file, static_cast<std::uint32_t>(crc32(0, typed.data(), typed.size())));
    };
    Bytes header;
    word(header, width);
    word(header, height);
    // The five bytes after the size are bit depth 8, colour type 0 for grey, and zeros for
    // compression, filter and no interlacing.
    chunk("IHDR", header + Bytes{8, 0, 0, 0, 0});

    // One byte per pixel, preceded by the row's filter byte, where 0 means unfiltered.
    const Bytes row(width + 1, 0);
    Bytes packed(1 << 20);
    Bytes stream;
    z_stream zlib{};
    deflateInit(&zlib, Z_BEST_SPEED);
    for (std::uint32_t y = 0; y < height; ++y) {
        zlib.next_in = const_cast<std::uint8_t*>(row.data());
        zlib.avail_in = row.size();
        // A full output buffer means deflate may have more to give, so the call is repeated until
        // some room is left. The input pointer is not set again, as deflate advances it.
        do {
            zlib.next_out = packed.data();
            zlib.avail_out = packed.size();
            // Only the last row may finish the stream; nothing can be added after that.
            deflate(&zlib, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
            stream.insert(stream.end(), packed.data(), zlib.next_out);
        } while (zlib.avail_out == 0);
    }
    deflateEnd(&zlib);
    chunk("IDAT", stream);
    chunk("IEND", {});
    return file;
}

// Linux reports this in KiB. It is a high-water mark that does not fall when memory is freed, so a
// caller compares two readings.
long peakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(ImageTest, AnImageBeyondTheLargestTextureIsRefusedBeforeItIsDecoded) {
    const Bytes small = zeroPng(64, 32);
    // Decodes to 16384 * 16384 bytes, which is 256 MiB, although the file is under 2 MiB.
    const Bytes huge = zeroPng(16384, 16384);
    EXPECT_LT(huge.size(), 2u << 20);
    Configuration::getInstance()->gatherGPUInfo({.maxTextureSize = 2048});
    // Read after the files are built, so that building them does not count.
    const long before = peakMemoryKiB();
    const auto image = makeRef<Image>();
    EXPECT_FALSE(image->initWithImageData(huge.data(), std::ssize(huge)));
    // The limit of 64 MiB is a quarter of the decoded image, so decoding first and refusing
    // afterwards would exceed it.
    EXPECT_LT(peakMemoryKiB() - before, 64 << 10) << "KiB more at the peak";
    EXPECT_TRUE(image->initWithImageData(small.data(), std::ssize(small)));
    EXPECT_EQ(image->getWidth(), 64);
    // The length is right for 4096x1 RGBA, which leaves the width as the reason to refuse.
    EXPECT_FALSE(image->initWithRawData(Bytes(4 * 4096).data(), 4 * 4096, 4096, 1, 8));
    Configuration::destroyInstance();
}

TEST(ImageTest, ASoundImageBeyondTheLargestTextureSaysSo) {
    // One pixel wider than the limit of 2048 set below.
    constexpr int kWide = 2049, kHigh = 4;
    const Bytes pixels(kWide * kHigh * 4, 255);
    // Each file has all its data, so nothing but its size stands in the way. The block formats
    // need (2049 + 3) / 4 = 513 blocks of 8 bytes for their single row of blocks.
    const std::pair<std::string, Bytes> files[] = {
        {"a.png", solidPng(kWide, kHigh, Color4B::RED)},
        {"a.jpg", greyJpegFile(kWide, kHigh, Bytes(kWide * kHigh, 128))},
        {"a.tiff", tiffFile(kWide, kHigh, pixels)},
        {"a.webp", webpFile(kWide, kHigh, pixels)},
        {"a.tga", tgaFile(2, kWide, kHigh, 32, pixels)},
        {"a.dds", ddsFile("DXT1", kWide, kHigh, 1, Bytes((kWide + 3) / 4 * kHigh / 4 * 8))},
        {"a.pkm", pkmFile(kWide, kHigh, Bytes((kWide + 3) / 4 * kHigh / 4 * 8))},
    };
    const TemporaryFolder folder;
    Configuration::getInstance()->gatherGPUInfo({.maxTextureSize = 2048});
    for (const auto& [name, bytes] : files) {
        const std::string path = folder.path() / name;
        ASSERT_TRUE(replaceFile(path, bytes));
        // Starts after the file is written, so that only messages of the load are captured.
        // Exactly one is expected.
        LogCapture log;
        EXPECT_FALSE(makeRef<Image>()->initWithImageFile(path));
        EXPECT_THAT(log.take(), testing::ElementsAre(testing::EndsWith(
                                    ": it is 2049x4 pixels, beyond 2048, the largest texture of this GL")));
    }
    Configuration::destroyInstance();
}

// Saves into the bundle folder of EngineTest and reads the bytes back. A failed save is reported
// without ending the test, and a file that cannot be read gives empty data.
class ImageSavingTest : public EngineTest {
protected:
    Data saved(const Image& image, const std::string& name, bool toRGB) const {
        EXPECT_TRUE(image.saveToFile(bundlePath() / name, toRGB));
        return readFile(bundlePath() / name).value_or(Data());
    }
};

TEST_F(ImageSavingTest, PngWithAlphaLoadsBackExactly) {
    // Premultiplied first, because a PNG is premultiplied on loading and no colour can then exceed
    // its alpha; plain noise could not come back unchanged.
    const Bytes pixels = premultiplied(noise(31 * 17 * 4));
    const RefPtr<Image> capture = makeRef<Image>();
    capture->initWithRawData(pixels.data(), std::ssize(pixels), 31, 17, 8);
    const RefPtr<Image> loaded = decoded(saved(*capture, "capture.png", false));
    ASSERT_EQ(pixelsOf(loaded), pixels);
    EXPECT_EQ(pixelsOf(decoded(saved(*loaded, "again.png", false))), pixels);

    // A TGA is not premultiplied on loading, so its colours go into the PNG as they are and are
    // multiplied once, when that is loaded: 200 becomes 100.
    const RefPtr<Image> straight = decoded(tgaFile(2, 1, 1, 32, {50, 100, 200, 128}));
    EXPECT_EQ(pixelsOf(decoded(saved(*straight, "straight.png", false))), Bytes({100, 50, 25, 128}));
}

TEST_F(ImageSavingTest, TheNameChoosesTheFormat) {
    // Large enough for the JPEG to outgrow its first buffer.
    const RefPtr<Image> image = decoded(pngFile(200, 150, noise(200 * 150 * 4), {PNG_COLOR_TYPE_RGBA}));
    const Bytes rgb = convertDataToFormat(pixelsOf(image), RGBA8888, RGB888).value();
    // Both names have to give a PNG, since a JPEG of noise would not match exactly. The case of
    // the extension does not matter, and .png inside the name wins over the final .jpg.
    for (const char* name : {"a.PNG", "a.png.jpg"}) {
        EXPECT_EQ(pixelsOf(decoded(saved(*image, name, true))), rgb) << name;
    }
    const RefPtr<Image> jpeg = decoded(saved(*image, "a.jpg", false));
    EXPECT_EQ(jpeg->getFileType(), Image::Format::JPG);
    // The alpha is dropped even though toRGB is false, so the comparison is with the RGB bytes.
    EXPECT_THAT(pixelsOf(jpeg), Pointwise(IsWithin(5), rgb));
}

TEST_F(ImageSavingTest, FailuresAreReported) {
    EXPECT_FALSE(decoded(solidPng(1, 1, Color4B::RED))->saveToFile(bundlePath() / "missing/a.png"));
    // An image without pixels is refused, and no file may be left behind.
    EXPECT_FALSE(makeRef<Image>()->saveToFile(bundlePath() / "empty.png"));
    EXPECT_FALSE(std::filesystem::exists(bundlePath() / "empty.png"));
}

TEST(PixelConversionTest, ConvertsWholePixels) {
    struct Case {
        PixelFormat source;
        Bytes pixels;
        PixelFormat target;
        std::optional<Bytes> result;
    };
    // Packed formats are 16-bit words with the low byte first: (255, 128, 0) in RGB565 is 0xFC00,
    // stored as 0x00 0xFC. The stray 9 is an incomplete pixel and is ignored. In the RGB5A1 case
    // from RGBA, alpha 0x7F is below half and becomes 0, giving 0x113E. The last three pairs have
    // no conversion and return no value.
    const Case cases[] = {
        {RGB888, {255, 128, 0, 9}, RGB565, Bytes{0x00, 0xFC}},
        {RGB888, {255, 128, 0}, RGBA4444, Bytes{0x0F, 0xF8}},
        {RGB888, {255, 128, 0}, RGB5A1, Bytes{0x01, 0xFC}},
        {RGB888, {255, 128, 0}, AI88, Bytes{151, 255}},
        {RGBA8888, {0x10, 0x20, 0xF8, 0x7F}, RGB5A1, Bytes{0x3E, 0x11}},
        {RGBA8888, {1, 2, 3, 4}, A8, Bytes{4}},
        {AI88, {0x93, 0x50}, RGBA4444, Bytes{0x95, 0x99}},
        {AI88, {77, 5}, I8, Bytes{77}},
        {I8, {7, 8}, RGBA8888, Bytes{7, 7, 7, 255, 8, 8, 8, 255}},
        {RGB888, {1, 2, 3}, A8, std::nullopt},
        {RGB565, {1, 2}, RGB888, std::nullopt},
        {RGBA8888, {1, 2, 3, 4}, AUTO, std::nullopt},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(convertDataToFormat(each.pixels, each.source, each.target), each.result) << &each - cases;
    }
}

}  // namespace
}  // namespace engine::test
