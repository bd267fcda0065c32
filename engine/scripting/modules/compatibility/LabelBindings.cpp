#include "engine/scene/sprites/Sprite.h"
#include "engine/scripting/modules/compatibility/Bindings.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"

namespace engine::lua {
namespace {

using Text = const std::string&;
using enum TextHAlignment;

void bindBitmapLabel(const Module& cc) {
    using Bitmap = LabelBMFont;
    Class<Bitmap, Node>(cc, "LabelBMFont")
        .constructor<>()
        .functionOverloads(
            "create", reportedCount(2), form<>(&Bitmap::create),
            form<Text, Text, float, TextHAlignment, const Vec2&>(&Bitmap::create, defaults(0, LEFT, Vec2())))
        .style({quiet()})
        .method("initWithString", &Bitmap::initWithString, defaults(0, LEFT, Vec2()))
        .method("setFntFile", &Bitmap::setFntFile, defaults(Vec2()))
        .method("getFntFile", &Bitmap::getFntFile)
        .method("getString", &Bitmap::getString)
        .method("setString", &Bitmap::setString)
        .method("setAlignment", &Bitmap::setAlignment)
        .method("setWidth", &Bitmap::setWidth)
        .method("setLineBreakWithoutSpace", &Bitmap::setLineBreakWithoutSpace)
        .method("getLetter", &Bitmap::getLetter)
        .method("isOpacityModifyRGB", &Bitmap::isOpacityModifyRGB)
        .method("setOpacityModifyRGB", &Bitmap::setOpacityModifyRGB)
        .method("getBlendFunc", &Bitmap::getBlendFunc)
        .method("setBlendFunc", &Bitmap::setBlendFunc);
}

void bindFontLabel(const Module& cc) {
    using Font = LabelTTF;
    Class<Font, Node>(cc, "LabelTTF")
        .constructor<>()
        // Only `create` centres by default.
        .functionOverloads("create", reportedCount(3), form<>(&Font::create),
                           form<Text, Text, float, const Size&, TextHAlignment, TextVAlignment>(
                               &Font::create, defaults(Size(), CENTER, TextVAlignment::TOP)))
        .style({quiet()})
        .method("initWithString", &Font::initWithString, defaults(Size(), LEFT, TextVAlignment::TOP))
        .function("createWithFontDefinition", &Font::createWithFontDefinition)
        .method("initWithStringAndTextDefinition", &Font::initWithStringAndTextDefinition)
        .method("getTextDefinition", &Font::getTextDefinition)
        .method("setTextDefinition", &Font::setTextDefinition)
        .method("getString", &Font::getString)
        .method("setString", &Font::setString)
        .method("getFontName", &Font::getFontName)
        .method("setFontName", &Font::setFontName)
        .method("getFontSize", &Font::getFontSize)
        .method("setFontSize", &Font::setFontSize)
        .method("getDimensions", &Font::getDimensions)
        .method("setDimensions", &Font::setDimensions)
        .method("getHorizontalAlignment", &Font::getHorizontalAlignment)
        .method("setHorizontalAlignment", &Font::setHorizontalAlignment)
        .method("getVerticalAlignment", &Font::getVerticalAlignment)
        .method("setVerticalAlignment", &Font::setVerticalAlignment)
        .method("setFlippedX", &Font::setFlippedX)
        .method("setFlippedY", &Font::setFlippedY)
        .method("getBlendFunc", &Font::getBlendFunc)
        .method("setBlendFunc", &Font::setBlendFunc)
        .method("setFontFillColor", &Font::setFontFillColor, defaults(true))
        .method("enableShadow", &Font::enableShadow, defaults(true))
        .method("disableShadow", &Font::disableShadow, defaults(true))
        .method("enableStroke", &Font::enableStroke, defaults(true))
        .method("disableStroke", &Font::disableStroke, defaults(true));
}

}  // namespace

void bindOldLabels(const Module& cc) {
    bindBitmapLabel(cc);
    bindFontLabel(cc);
}

}  // namespace engine::lua
