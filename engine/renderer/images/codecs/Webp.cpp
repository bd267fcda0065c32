/*
 * Decodes a still WebP image into a premultiplied RGBA8888 bitmap, reading the header first so
 * that the bitmap can be sized before libwebp writes into it.
 */
#include <webp/decode.h>

#include "engine/renderer/images/PixelConversion.h"
#include "engine/renderer/images/codecs/ImageCodecs.h"

namespace engine {

std::optional<Bitmap> decodeWebp(std::span<const std::uint8_t> file, std::string& refusal, StoredAlpha stored) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(file.data(), file.size(), &features) != VP8_STATUS_OK) {
        refusal = "its header is damaged";
        return std::nullopt;
    }
    if (features.has_animation) {
        refusal = "it is animated, which is not read";
        return std::nullopt;
    }

    std::optional<Bitmap> bitmap = Bitmap::allocate(features.width, features.height, PixelFormat::RGBA8888);
    // The stride is in bytes: 100 pixels take 400.
    if (!bitmap || !WebPDecodeRGBAInto(file.data(), file.size(), bitmap->data.get(), bitmap->size, bitmap->width * 4)) {
        refusal = bitmap ? "its image data is damaged" : Bitmap::refusalOfAllocation(features.width, features.height);
        return std::nullopt;
    }
    // libwebp hands out colours as stored, so those already premultiplied must not be scaled a
    // second time.
    if (stored == StoredAlpha::STRAIGHT) premultiplyAlpha(bitmap->bytes());
    return bitmap;
}

}  // namespace engine
