#pragma once

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace engine::test {

/// The pixels of a drawn frame. Like scenes, it counts from the bottom left.
class Frame {
public:
    /// Reads the framebuffer that is bound.
    static Frame read(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    /// Throws for a pixel outside the frame.
    Color4B at(int x, int y) const;

    /// How many pixels are within `tolerance` of the colour.
    int count(const Color4B& color, int tolerance = 0) const;
    /// The smallest rectangle around everything that is not the background; zero when there is nothing.
    Rect drawnBounds(const Color4B& background = Color4B(0, 0, 0, 255)) const;
    bool operator==(const Frame&) const = default;

    bool savePng(const std::string& path) const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<Color4B> _pixels;
};

/// Whether no channel differs by more than `tolerance`.
bool isNear(const Color4B& a, const Color4B& b, int tolerance = 2);

}  // namespace engine::test
