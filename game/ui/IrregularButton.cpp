#include "game/ui/IrregularButton.h"

#include <chrono>

#include "engine/foundation/Log.h"
#include "engine/foundation/NumberCast.h"
#include "game/ui/ImageData.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

void logTime(const char* what, Clock::time_point start) {
    const long long elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    engine::log("%s: %lld ms", what, elapsed);
}

/// Empty unless the last byte of each pixel is its alpha.
std::vector<bool> transparencyOf(const Image& image) {
    const PixelFormat format = image.getRenderFormat();
    if (format != PixelFormat::RGBA8888 && format != PixelFormat::BGRA8888 && format != PixelFormat::AI88) return {};

    const std::size_t pixelSize = image.getBitPerPixel() / 8;
    std::vector<bool> mask(static_cast<std::size_t>(image.getWidth()) * image.getHeight());
    if (mask.size() * pixelSize > static_cast<std::size_t>(image.getDataLen())) return {};
    for (std::size_t pixel = 0; pixel < mask.size(); ++pixel) {
        mask[pixel] = image.getData()[(pixel + 1) * pixelSize - 1] == 0;
    }
    return mask;
}

}  // namespace

IrregularButton* IrregularButton::create(const std::string& normal, const std::string& selected,
                                         const std::string& disabled, ui::TextureType type) {
    return makeInitialized<IrregularButton>(
        [&](IrregularButton& button) { return button.init(normal, selected, disabled, type); });
}

bool IrregularButton::init(const std::string& normal, const std::string& selected, const std::string& disabled,
                           ui::TextureType type) {
    const bool initialised = Button::init(normal, selected, disabled, type);
    loadMask(normal);
    return initialised;
}

void IrregularButton::loadMask(const std::string& path) {
    const auto start = Clock::now();
    const RefPtr<ImageData> image = makeRef<ImageData>(path);
    logTime("Image::initWithImageFile", start);

    const auto decoded = Clock::now();
    _imageWidth = image->getWidth();
    _imageHeight = image->getHeight();
    _normalTransparent = transparencyOf(*image);
    logTime("init normalTransparent_", decoded);
    logTime("load from file", start);
}

bool IrregularButton::hitTest(const Vec2& worldPoint) {
    if (_normalTransparent.empty()) return Button::hitTest(worldPoint);

    const Node& picture = *getNormalRenderer();
    const Vec2 point = picture.convertToNodeSpace(worldPoint);
    const Size size = picture.getContentSize();
    if (!Rect(0, 0, size.width, size.height).containsPoint(point)) return false;

    const int x = numberCast<int>(point.x);
    const int y = numberCast<int>(size.height - point.y);
    const bool transparent = _normalTransparent[ImageData::pixelIndex(x, y, _imageWidth, _imageHeight)];
    engine::log("transparency of point(%d, %d): %d", x, y, transparent);
    return !transparent;
}
