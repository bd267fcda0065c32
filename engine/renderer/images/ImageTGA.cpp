#include "engine/renderer/images/ImageTGA.h"

#include <algorithm>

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

/// The pixels that a truncated file lacks stay as they are.
void expandRuns(ByteReader& reader, std::span<std::uint8_t> pixels, std::size_t pixelSize) {
    while (!pixels.empty()) {
        const auto packet = reader.read<std::uint8_t>();
        const std::size_t count = std::min(packet % kLongestPacket + 1, pixels.size() / pixelSize);
        ByteSpan value;
        for (std::size_t i = 0; i < count; ++i) {
            if (i == 0 || !(packet & kRunPacket)) value = reader.readBytes(pixelSize);
            if (!reader.ok()) return;
            std::ranges::copy(value, pixels.begin());
            pixels = pixels.subspan(pixelSize);
        }
    }
}

Status readPixels(ByteReader& reader, ImageTGA& tga) {
    const std::size_t pixelSize = tga.pixelDepth / 8;
    const std::size_t size = pixelSize * tga.width * tga.height;
    if (tga.type == ImageTGA::kRunLengthTrueColor) {
        // Past a modest size, a file too short for its pixels even if it were all runs is no truncated picture.
        constexpr std::size_t kModestSize = 16 << 20;
        if (size > kModestSize && size / kLongestPacket > reader.remaining()) return Status::SHORT_DATA;
        tga.imageData.resize(size);
        expandRuns(reader, tga.imageData, pixelSize);
    } else {
        tga.imageData = reader.readArray<std::uint8_t>(size);
        if (!reader.ok()) return Status::SHORT_DATA;
    }
    for (std::size_t i = 0; pixelSize >= 3 && i < size; i += pixelSize) {
        std::swap(tga.imageData[i], tga.imageData[i + 2]);
    }
    return Status::OK;
}

void reverseRows(ImageTGA& tga) {
    const std::ptrdiff_t rowSize = tga.width * (tga.pixelDepth / 8);
    for (int y = 0; y < tga.height / 2; ++y) {
        const auto row = tga.imageData.begin() + y * rowSize;
        std::swap_ranges(row, row + rowSize, tga.imageData.end() - (y + 1) * rowSize);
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
    if (!reader.ok()) return Status::BAD_HEADER;

    if (tga.type == kColorMapped) return Status::COLOR_MAPPED;
    const bool knownType =
        tga.type == ImageTGA::kTrueColor || tga.type == ImageTGA::kGrey || tga.type == ImageTGA::kRunLengthTrueColor;
    const bool wholeBytes = tga.pixelDepth % 8 == 0 && tga.pixelDepth >= 8 && tga.pixelDepth <= 32;
    if (!knownType || !wholeBytes) return Status::UNSUPPORTED;
    if (!Bitmap::isValidSize(tga.width, tga.height)) return Status::BAD_HEADER;

    reader.skip(identificationSize);
    const Status status = readPixels(reader, tga);
    if (status == Status::OK && (descriptor & kTopRowFirst)) reverseRows(tga);
    return status;
}

PixelFormat pixelFormatOf(const ImageTGA& tga) {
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

std::optional<Bitmap> decodeTga(ByteSpan file) {
    ImageTGA tga;
    if (read(file, tga) != Status::OK) return std::nullopt;
    std::optional<Bitmap> bitmap = Bitmap::allocate(tga.width, tga.height, pixelFormatOf(tga));
    if (!bitmap) return std::nullopt;
    std::ranges::copy(tga.imageData, bitmap->data.get());
    bitmap->premultiplied = false;
    return bitmap;
}

}  // namespace engine
