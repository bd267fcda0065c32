/*
 * Reads TGA files into pixels that run from the bottom row up with red first, whichever way the
 * file stores them. Both ways in, the loaders that hand out an `ImageTGA` and the decoder that
 * fills a `Bitmap`, go through `read`, which checks the header, has `readPixels` copy or expand
 * the pixels, and then turns the rows over if the file starts at the top. Failures travel as a
 * status, which the decoder alone puts into words. The decoder is also the stricter of the two,
 * since it needs a `PixelFormat` for the combination of type and depth.
 */
#include "engine/renderer/images/ImageTGA.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/foundation/ByteReader.h"
#include "engine/foundation/FileUtils.h"
#include "engine/renderer/images/codecs/ImageCodecs.h"

namespace engine {
namespace {

using Status = ImageTGA::Status;

constexpr std::uint8_t kColorMapped = 1;
constexpr std::uint8_t kTopRowFirst = 0x20;
constexpr std::uint8_t kRunPacket = 0x80;
constexpr std::size_t kLongestPacket = 128;

/// Red and blue change places. A pixel of fewer than three bytes is grey or 16-bit and stays.
void swapRedAndBlue(std::span<std::uint8_t> pixels, std::size_t pixelSize) {
    for (std::size_t i = 0; pixelSize >= 3 && i < pixels.size(); i += pixelSize) {
        std::swap(pixels[i], pixels[i + 2]);
    }
}

/// The pixels that a truncated file lacks stay as they are. Red is put first as each value is read, so the work follows
/// the size of the file rather than that of the picture.
void expandRuns(ByteReader& reader, std::span<std::uint8_t> pixels, std::size_t pixelSize) {
    // Holds the latest value read, already swapped, so a run can repeat it without reading or
    // swapping again.
    std::array<std::uint8_t, 4> value{};
    const std::span<std::uint8_t> pixel = std::span(value).first(pixelSize);
    while (!pixels.empty()) {
        const auto packet = reader.read<std::uint8_t>();
        // The low seven bits hold the count less one, so 0x83 is a run of 4 pixels and 0x03 is 4
        // separate values. A packet that reaches past the picture is trimmed to the pixels still
        // wanted.
        const std::size_t count = std::min(packet % kLongestPacket + 1, pixels.size() / pixelSize);
        for (std::size_t i = 0; i < count; ++i) {
            if (i == 0 || !(packet & kRunPacket)) {
                const ByteSpan read = reader.readBytes(pixelSize);
                if (!reader.ok()) return;
                std::ranges::copy(read, pixel.begin());
                swapRedAndBlue(pixel, pixelSize);
            }
            std::ranges::copy(pixel, pixels.begin());
            pixels = pixels.subspan(pixelSize);
        }
    }
}

Status readPixels(ByteReader& reader, ImageTGA& tga) {
    const std::size_t pixelSize = tga.pixelDepth / 8;
    // The leading `std::size_t` keeps the whole product out of `int` arithmetic.
    const std::size_t size = pixelSize * tga.width * tga.height;
    if (tga.type == ImageTGA::kRunLengthTrueColor) {
        // Past a modest size, a file too short for its pixels even if it were all runs is no truncated picture.
        constexpr std::size_t kModestSize = 16 << 20;
        // A packet yields at most 128 pixels and takes more bytes than one pixel does, so a
        // complete file is always longer than `size / 128`. A 4096 x 4096 picture of 32 bits has
        // 67108864 bytes and needs more than 524288 in the file. The test comes before the
        // `resize`, so a tiny file cannot demand a huge buffer.
        if (size > kModestSize && size / kLongestPacket > reader.remaining()) return Status::SHORT_DATA;
        // The new bytes are zero, and that is what the pixels missing from a truncated run-length
        // file keep.
        tga.imageData.resize(size);
        expandRuns(reader, tga.imageData, pixelSize);
    } else {
        // Unlike the run-length branch, this one refuses a file that is cut short at all.
        tga.imageData = reader.readArray<std::uint8_t>(size);
        if (!reader.ok()) return Status::SHORT_DATA;
        swapRedAndBlue(tga.imageData, pixelSize);
    }
    return Status::OK;
}

/// A row at a time, since a short file of runs can describe a large picture.
void reverseRows(ImageTGA& tga) {
    const std::size_t rowSize = static_cast<std::size_t>(tga.width) * (tga.pixelDepth / 8);
    const std::span<std::uint8_t> pixels = tga.imageData;
    std::vector<std::uint8_t> spare(rowSize);
    // The rows are swapped from the outside in. With 3 rows of 10 bytes, offsets 0 and 20 change
    // places, then both indices meet at 10 and the middle row stays. `bottom` does not wrap below
    // zero as long as there is at least one row.
    for (std::size_t top = 0, bottom = pixels.size() - rowSize; top < bottom; top += rowSize, bottom -= rowSize) {
        std::ranges::copy(pixels.subspan(top, rowSize), spare.begin());
        std::ranges::copy(pixels.subspan(bottom, rowSize), pixels.begin() + static_cast<std::ptrdiff_t>(top));
        std::ranges::copy(spare, pixels.begin() + static_cast<std::ptrdiff_t>(bottom));
    }
}

Status read(ByteSpan bytes, ImageTGA& tga) {
    ByteReader reader(bytes);
    const auto identificationSize = reader.read<std::uint8_t>();
    reader.seek(2);
    tga.type = reader.read<std::uint8_t>();
    reader.seek(12);
    tga.width = reader.read<std::uint16_t>();
    tga.height = reader.read<std::uint16_t>();
    tga.pixelDepth = reader.read<std::uint8_t>();
    const auto descriptor = reader.read<std::uint8_t>();
    // One check serves all the header reads above, so nothing may rely on those fields before it.
    if (!reader.ok()) return Status::BAD_HEADER;

    if (tga.type == kColorMapped) return Status::COLOR_MAPPED;
    const bool knownType =
        tga.type == ImageTGA::kTrueColor || tga.type == ImageTGA::kGrey || tga.type == ImageTGA::kRunLengthTrueColor;
    const bool wholeBytes = tga.pixelDepth % 8 == 0 && tga.pixelDepth >= 8 && tga.pixelDepth <= 32;
    if (!knownType || !wholeBytes) return Status::UNSUPPORTED;
    // `width` and `height` are already stored when this refuses, and `decodeTga` uses them to name
    // the size in its message.
    if (!Bitmap::isValidSize(tga.width, tga.height)) return Status::BAD_HEADER;

    // The identification field follows the 18-byte header, and its length came from the first
    // byte.
    reader.skip(identificationSize);
    const Status status = readPixels(reader, tga);
    if (status == Status::OK && (descriptor & kTopRowFirst)) reverseRows(tga);
    return status;
}

std::string_view nameOfType(std::uint8_t type) {
    switch (type) {
        case 1: return "colour-mapped";
        case 2: return "true-colour";
        case 3: return "grey";
        case 9: return "run-length colour-mapped";
        case 10: return "run-length true-colour";
        case 11: return "run-length grey";
        default: return "unknown";
    }
}

std::string refusalOf(Status status, const ImageTGA& tga) {
    switch (status) {
        case Status::BAD_HEADER: return "its header is damaged or its size is not one that is read";
        case Status::SHORT_DATA: return "its pixels are cut short";
        default:
            return "image type " + std::to_string(tga.type) + " (" + std::string(nameOfType(tga.type)) + ") with " +
                   std::to_string(tga.pixelDepth) + " bits a pixel is not read";
    }
}

PixelFormat pixelFormatOf(const ImageTGA& tga) {
    // Grey deeper than 8 bits, like 8-bit true colour, passes `read` but has no format here, so
    // the loaders can deliver what `decodeTga` cannot.
    if (tga.type == ImageTGA::kGrey) return tga.pixelDepth == 8 ? PixelFormat::I8 : PixelFormat::NONE;
    switch (tga.pixelDepth) {
        case 16: return PixelFormat::RGB5A1;
        case 24: return PixelFormat::RGB888;
        case 32: return PixelFormat::RGBA8888;
        default: return PixelFormat::NONE;
    }
}

}  // namespace

std::unique_ptr<ImageTGA> tgaLoadBuffer(ByteSpan bytes) {
    if (!bytes.data()) return nullptr;
    auto tga = std::make_unique<ImageTGA>();
    tga->status = read(bytes, *tga);
    return tga;
}

std::unique_ptr<ImageTGA> tgaLoad(const std::string& fileName) {
    const Data file = FileUtils::getInstance()->getDataFromFile(fileName);
    return file.isNull() ? nullptr : tgaLoadBuffer(file);
}

std::optional<Bitmap> decodeTga(ByteSpan file, std::string& refusal, StoredAlpha stored) {
    ImageTGA tga;
    tga.status = read(file, tga);
    std::optional<Bitmap> bitmap =
        tga.status == Status::OK ? Bitmap::allocate(tga.width, tga.height, pixelFormatOf(tga)) : std::nullopt;
    if (!bitmap) {
        // `BAD_HEADER` stands for a short header as well as a refused size. The size is blamed
        // only when both sides are above zero and still not valid.
        const bool sizeRefused = tga.status == Status::BAD_HEADER && tga.width > 0 && tga.height > 0 &&
                                 !Bitmap::isValidSize(tga.width, tga.height);
        refusal = sizeRefused ? Bitmap::refusalOfSize(tga.width, tga.height)
                              : refusalOf(tga.status == Status::OK ? Status::UNSUPPORTED : tga.status, tga);
        return std::nullopt;
    }
    // The sizes agree because `pixelFormatOf` picks formats with exactly the file's bytes per
    // pixel.
    std::ranges::copy(tga.imageData, bitmap->data.get());
    bitmap->premultiplied = stored == StoredAlpha::PREMULTIPLIED;
    return bitmap;
}

}  // namespace engine
