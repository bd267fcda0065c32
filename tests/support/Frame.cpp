/*
 * Copies the bound framebuffer into memory once, so that tests can then query, compare or save the
 * pixels without further GL calls. Rows stay in GL's order, bottom first, which the indexing and
 * the PNG export both rely on.
 */
#include "tests/support/Frame.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "engine/platform/GL.h"

namespace engine::test {

Frame Frame::read(int width, int height) {
    Frame frame;
    frame._width = width;
    frame._height = height;
    frame._pixels.resize(static_cast<size_t>(width) * height);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame._pixels.data());
    return frame;
}

Color4B Frame::at(int x, int y) const {
    if (x < 0 || x >= _width || y < 0 || y >= _height) throw std::out_of_range("the pixel is outside the frame");
    // Row by row from the bottom: in a frame 4 wide, pixel (1, 2) is at 2 * 4 + 1 = 9.
    return _pixels[static_cast<size_t>(y) * _width + x];
}

int Frame::count(const Color4B& color, int tolerance) const {
    return std::ranges::count_if(_pixels, [&](const Color4B& pixel) { return isNear(pixel, color, tolerance); });
}

Rect Frame::drawnBounds(const Color4B& background) const {
    std::optional<Rect> bounds;
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            if (at(x, y) == background) continue;
            // Starting from the first drawn pixel keeps the origin out of the bounds.
            if (!bounds) bounds = Rect(x, y, 1, 1);
            bounds->unionWithRect(Rect(x, y, 1, 1));
        }
    }
    return bounds.value_or(Rect());
}

bool Frame::savePng(const std::string& path) const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = _width;
    image.height = _height;
    image.format = PNG_FORMAT_RGB;  // As on the screen, where the window is opaque.
    const std::vector<Color3B> opaque(_pixels.begin(), _pixels.end());
    // Counted in components, three to a pixel: a width of 100 gives -300. The minus tells libpng
    // that the first row in memory is the bottom one.
    const int bottomUpStride = -3 * _width;
    return png_image_write_to_file(&image, path.c_str(), false, opaque.data(), bottomUpStride, nullptr);
}

bool isNear(const Color4B& a, const Color4B& b, int tolerance) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)}) <= tolerance;
}

}  // namespace engine::test
