/*
 * Binds the two label classes into the Lua module cc. Most methods map one to one onto C++
 * members, with defaults for trailing arguments and lists of forms for overloads. createWithTTF is
 * the exception: it inspects its arguments by hand, because a script may pass either plain texts
 * and a size or a font configuration. The classes derive from SpriteBatchNode and AtlasNode, which
 * are declared elsewhere and have to be there first.
 */
#include "engine/scripting/modules/text/TextModule.h"

#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/scripting/binding/Binding.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"

namespace engine::lua {
namespace {

using Text = const std::string&;
using enum TextHAlignment;

// Tells whether the arguments fit the plain form of createWithTTF: two texts and a number, then
// optionally a table and two more numbers. It only looks and raises no error itself, so that the
// caller can still try the other form. For ("Hi", "a.ttf", 24) the count is 3, so the checks for
// positions 4 to 6 pass because nothing is there.
bool isTextForm(const Arguments& args) {
    // A position beyond the count passes, but an argument that is present must be a number.
    // Position 3 is always present here, since the count has already been checked to be at least
    // 3.
    const auto isNumberIfThere = [&](int position) { return position > args.count() || args.find<double>(position); };
    return args.count() >= 3 && args.count() <= 6 && args.find<std::string>(1) && args.find<std::string>(2) &&
           isNumberIfThere(3) && (args.count() < 4 || args.table(4)) && isNumberIfThere(5) && isNumberIfThere(6);
}

/// The form with a configuration centres its lines by default; the other does not.
Results createWithTTF(Arguments& args) {
    if (isTextForm(args)) {
        // Arguments 5 and 6 were tested as plain numbers and are read here as alignments. With
        // three arguments, the label gets an empty Size, LEFT and TOP.
        return args.results(Label::createWithTTF(args.get<std::string>(1), args.get<std::string>(2), args.get<float>(3),
                                                 args.getOr(4, Size()), args.getOr(5, LEFT),
                                                 args.getOr(6, TextVAlignment::TOP)));
    }
    // Reached by whatever did not fit the plain form, so a call with five or six arguments and one
    // wrong type ends here as a count error that names 2.
    if (args.count() < 2 || args.count() > 4) args.failCount(2, kStaticCountText);
    const auto config = args.find<TTFConfig>(1);
    const auto text = args.find<std::string>(2);
    // With an acceptable count but no readable configuration or text, the script gets no results
    // instead of an error. Two plain texts without a size take this path.
    if (!config || !text) return {};
    // An alignment that is missing or cannot be read falls back to CENTER, and argument 4 falls
    // back to 0 in the same way; the plain form instead rejects a wrong type in an optional place.
    const TextHAlignment alignment = args.find<TextHAlignment>(3).value_or(CENTER);
    return args.results(Label::createWithTTF(*config, *text, alignment, args.find<int>(4).value_or(0)));
}

// createWithCharMap and setCharMap have two forms with four arguments, which only the first
// argument separates: a texture or a text. A single text picks the last form. setString needs its
// cast to name the overload that takes a string_view.
void bindLabel(const Module& cc) {
    Class<Label, SpriteBatchNode>(cc, "Label")
        .function("create", &Label::create)
        .function("createWithTTF", &createWithTTF)
        .function("createWithSystemFont", &Label::createWithSystemFont, defaults(Size(), LEFT, TextVAlignment::TOP))
        .function("createWithBMFont", &Label::createWithBMFont, defaults(LEFT, 0, Vec2()))
        .functionOverloads("createWithCharMap", reportedCount(1),
                           form<Texture2D*, int, int, int>(&Label::createWithCharMap),
                           form<Text, int, int, int>(&Label::createWithCharMap), form<Text>(&Label::createWithCharMap))
        .overloads("setCharMap", reportedCount(1), form<Texture2D*, int, int, int>(&Label::setCharMap),
                   form<Text, int, int, int>(&Label::setCharMap), form<Text>(&Label::setCharMap))
        .method("setBMFontFilePath", &Label::setBMFontFilePath, defaults(Vec2()))
        .method("getBMFontFilePath", &Label::getBMFontFilePath)
        .method("getTTFConfig", &Label::getTTFConfig)
        .method("setTTFConfig", &Label::setTTFConfig)
        .method("getSystemFontName", &Label::getSystemFontName)
        .method("setSystemFontName", &Label::setSystemFontName)
        .method("getSystemFontSize", &Label::getSystemFontSize)
        .method("setSystemFontSize", &Label::setSystemFontSize)
        .method("requestSystemFontRefresh", &Label::requestSystemFontRefresh)
        .method("getFontAtlas", &Label::getFontAtlas)
        .method("getString", &Label::getString)
        .method("setString", static_cast<void (Label::*)(std::string_view)>(&Label::setString), runsNoScript())
        .method("getStringLength", &Label::getStringLength)
        .method("getStringNumLines", &Label::getStringNumLines)
        .method("getLetter", &Label::getLetter)
        .method("updateContent", &Label::updateContent)
        .overloads("setAlignment", reportedCount(1), form<TextHAlignment, TextVAlignment>(&Label::setAlignment),
                   form<TextHAlignment>(&Label::setAlignment))
        .method("getHorizontalAlignment", &Label::getHorizontalAlignment)
        .method("setHorizontalAlignment", &Label::setHorizontalAlignment)
        .method("getVerticalAlignment", &Label::getVerticalAlignment)
        .method("setVerticalAlignment", &Label::setVerticalAlignment)
        .method("getTextAlignment", &Label::getTextAlignment)
        .method("getDimensions", &Label::getDimensions)
        .method("setDimensions", &Label::setDimensions)
        .method("getWidth", &Label::getWidth)
        .method("setWidth", &Label::setWidth)
        .method("getHeight", &Label::getHeight)
        .method("setHeight", &Label::setHeight)
        .method("getMaxLineWidth", &Label::getMaxLineWidth)
        .method("setMaxLineWidth", &Label::setMaxLineWidth)
        .method("setLineBreakWithoutSpace", &Label::setLineBreakWithoutSpace)
        .method("getLineHeight", &Label::getLineHeight)
        .method("setLineHeight", &Label::setLineHeight)
        .method("getAdditionalKerning", &Label::getAdditionalKerning)
        .method("setAdditionalKerning", &Label::setAdditionalKerning)
        .method("isClipMarginEnabled", &Label::isClipMarginEnabled)
        .method("setClipMarginEnabled", &Label::setClipMarginEnabled)
        .method("getTextColor", &Label::getTextColor)
        .method("setTextColor", &Label::setTextColor)
        .method("enableShadow", &Label::enableShadow, defaults(Color4B::BLACK, Size(2, -2), 0))
        .method("enableOutline", &Label::enableOutline, defaults(-1))
        .method("enableGlow", &Label::enableGlow)
        .method("disableEffect", &Label::disableEffect);
}

void bindLabelAtlas(const Module& cc) {
    // Scripts find the factory as _create, while its errors speak of create. Both two-text and
    // five-argument calls are accepted; for initWithString, the five-argument forms differ in the
    // second argument, a text or a texture.
    Class<LabelAtlas, AtlasNode>(cc, "LabelAtlas")
        .functionOverloads("_create", reportedAs("create"), reportedCount(2), form<>(&LabelAtlas::create),
                           form<Text, Text, int, int, int>(&LabelAtlas::create), form<Text, Text>(&LabelAtlas::create))
        .overloads("initWithString", reportedCount(5), form<Text, Text>(&LabelAtlas::initWithString),
                   form<Text, Text, int, int, int>(&LabelAtlas::initWithString),
                   form<Text, Texture2D*, int, int, int>(&LabelAtlas::initWithString))
        .method("getString", &LabelAtlas::getString)
        .method("setString", &LabelAtlas::setString)
        .method("updateAtlasValues", &LabelAtlas::updateAtlasValues);
}

}  // namespace

void registerText(lua_State* L) {
    const Module cc(L, "cc", "lua_engine");
    bindLabel(cc);
    bindLabelAtlas(cc);
}

}  // namespace engine::lua
