#pragma once

#include <algorithm>
#include <string>

#include "engine/renderer/images/Image.h"

/// An image file whose pixels scripts can look at. One that cannot be read is empty.
class ImageData : public engine::Image {
public:
    explicit ImageData(const std::string& path) { initWithImageFile(path); }

    /// The pixel's first byte, which is its red, whatever the name says. Columns and rows count from 1, rows from the
    /// top.
    int getAlpha(int x, int y) const {
        if (getWidth() < 1 || getHeight() < 1 || isCompressed()) return 0;
        const std::ptrdiff_t offset = pixelIndex(x, y, getWidth(), getHeight()) * getBitPerPixel() / 8;
        return offset < getDataLen() ? getData()[offset] : 0;
    }

    /// The position of a pixel counted from 1, or of the nearest one inside a picture that is not empty.
    static std::ptrdiff_t pixelIndex(int x, int y, int width, int height) {
        return std::clamp(x, 1, width) - 1 + std::ptrdiff_t{std::clamp(y, 1, height) - 1} * width;
    }
};
