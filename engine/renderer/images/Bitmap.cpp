/*
 * Checks image sizes and allocates pixel blocks for the decoders. Both `allocate` overloads go
 * through the same size check as `refusalOfSize`, and report failure as an empty optional, for
 * which `refusalOfAllocation` then finds the words.
 */
#include "engine/renderer/images/Bitmap.h"

#include <algorithm>
#include <new>

#include "engine/foundation/Configuration.h"

namespace engine {

std::string Bitmap::refusalOfSize(std::int64_t width, std::int64_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // Dividing avoids the overflow that width * height could cause, and the tests before it rule
    // out a zero divisor. At height 3 the widest accepted image is 89478485 pixels.
    if (width <= 0 || height <= 0 || width > static_cast<std::int64_t>(kMaxPixels) / height) {
        return "its size, " + size + ", is not one that is read";
    }
    // Decoders ask before they decode, so an image that no texture of this GL could hold takes none of its memory.
    const int largest = Configuration::getInstance()->getMaxTextureSize();
    // A limit of 0 or less means that it is not known yet, so only the fixed limit applies.
    if (largest > 0 && std::max(width, height) > largest) {
        return "it is " + size + " pixels, beyond " + std::to_string(largest) + ", the largest texture of this GL";
    }
    return {};
}

std::string Bitmap::refusalOfAllocation(std::int64_t width, std::int64_t height) {
    const std::string refusal = refusalOfSize(width, height);
    return refusal.empty() ? "there is not enough memory for its pixels" : refusal;
}

std::optional<Bitmap> Bitmap::allocate(std::int64_t width, std::int64_t height, PixelFormat format) {
    const PixelFormatInfo* info = findPixelFormatInfo(format);
    if (!info || !isValidSize(width, height)) return std::nullopt;
    return allocate(width, height, format, static_cast<std::size_t>(width * height * info->bpp / 8));
}

std::optional<Bitmap> Bitmap::allocate(std::int64_t width, std::int64_t height, PixelFormat format, std::size_t size) {
    if (!isValidSize(width, height)) return std::nullopt;
    Bitmap bitmap;
    // With `nothrow`, a shortage of memory gives null and becomes a refusal instead of an
    // exception.
    bitmap.data.reset(new (std::nothrow) std::uint8_t[size]);
    if (!bitmap.data) return std::nullopt;
    bitmap.size = size;
    bitmap.width = static_cast<int>(width);
    bitmap.height = static_cast<int>(height);
    bitmap.format = format;
    return bitmap;
}

}  // namespace engine
