#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Size.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct FontShadow {
    bool shadowEnabled = false;
    Size shadowOffset;
    float shadowBlur = 0;
    float shadowOpacity = 0;
};

struct FontStroke {
    bool strokeEnabled = false;
    Color3B strokeColor{0, 0, 0};
    float strokeSize = 0;
};

/// How a text is to be drawn with a system font.
struct FontDefinition {
    std::string fontName;
    int fontSize = 0;
    TextHAlignment fontAlignmentH = TextHAlignment::CENTER;
    TextVAlignment fontAlignmentV = TextVAlignment::TOP;
    Size fontDimensions;  ///< The box to wrap and align the text in; a side of 0 fits the text.
    Color3B fontFillColor{255, 255, 255};
    FontShadow shadow;
    FontStroke stroke;
};

}  // namespace engine
