#pragma once

namespace engine {

/// The bits for each channel and buffer of the drawing surface.
struct GLContextAttrs {
    int redBits = 5;
    int greenBits = 6;
    int blueBits = 5;
    int alphaBits = 0;
    int depthBits = 16;
    int stencilBits = 0;
};

}  // namespace engine
