/*
 * Registers the text widgets and the elements of rich text with Lua. bindTexts declares Text
 * itself, then passes the same module to bindBitmapTexts, bindTextField and bindRichText. Where a
 * C++ name has several signatures, form<...> spells out the parameter types of one of them and so
 * picks the overload; String, an alias for const std::string&, keeps those lists exact. The
 * placeholder colour is the exception: it goes through a function that inspects the Lua arguments
 * itself, because its two variants differ only in what the table holds.
 */
#include "engine/scripting/modules/ui/UIBindings.h"
#include "engine/ui/text/RichText.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/text/TextAtlas.h"
#include "engine/ui/text/TextBMFont.h"
#include "engine/ui/text/TextField.h"

namespace engine::lua {
namespace {

using namespace ui;

/// A colour without an alpha is opaque.
void setPlaceHolderColor(TextField& field, Arguments& args) {
    // A single argument that is not a table is reported through the count message as well. No
    // return follows, and the lines below read argument 1 as a table, so this check depends on
    // failCount not coming back.
    if (args.count() != 1 || !args.table(1)) args.failCount(1, kMethodCountText);
    // The condition is the result of read, not the number it reads, so {r=255, g=0, b=0, a=0}
    // still takes the Color4B path. The value in alpha is only a probe; get converts the whole
    // table again. A table without "a" falls through to the Color3B call.
    if (double alpha = 0; args.table(1).read("a", alpha)) return field.setPlaceHolderColor(args.get<Color4B>(1));
    field.setPlaceHolderColor(args.get<Color3B>(1));
}

// Both classes follow the same pattern: Widget as the base, and a create that takes either no
// arguments or a full set.
void bindBitmapTexts(const Module& ccui) {
    // The forms of create differ in length, none against five, so the argument count is enough to
    // tell them apart. A call with three arguments matches neither. The order String, String, int,
    // int, String has to follow the C++ signature, or the address of create no longer resolves.
    Class<TextAtlas, Widget>(ccui, "TextAtlas")
        .constructor<>()
        .functionOverloads("create", reportedCount(0), form<>(&TextAtlas::create),
                           form<String, String, int, int, String>(&TextAtlas::create))
        .function("createInstance", &TextAtlas::createInstance)
        .method("setProperty", &TextAtlas::setProperty)
        .method("getString", &TextAtlas::getString)
        .method("setString", &TextAtlas::setString)
        .method("getStringLength", &TextAtlas::getStringLength)
        .method("adaptRenderers", &TextAtlas::adaptRenderers);
    // Here the longer create takes two strings, so a call with only one string matches no form.
    Class<TextBMFont, Widget>(ccui, "TextBMFont")
        .constructor<>()
        .functionOverloads("create", reportedCount(0), form<>(&TextBMFont::create),
                           form<String, String>(&TextBMFont::create))
        .function("createInstance", &TextBMFont::createInstance)
        .method("setFntFile", &TextBMFont::setFntFile)
        .method("getString", &TextBMFont::getString)
        .method("setString", &TextBMFont::setString)
        .method("getStringLength", &TextBMFont::getStringLength);
}

// Expects Widget to be declared already; registerUI sees to that by calling bindWidget first.
void bindTextField(const Module& ccui) {
    // setPlaceHolderColor is bound to the free function above instead of to the member: a colour
    // with alpha and one without both arrive as one table, so neither the count nor the Lua type
    // could choose between them. setTextColor has no such choice to make and is bound directly.
    Class<TextField, Widget>(ccui, "TextField")
        .constructor<>()
        .functionOverloads("create", reportedCount(0), form<>(&TextField::create),
                           form<String, String, int>(&TextField::create))
        .function("createInstance", &TextField::createInstance)
        .method("getString", &TextField::getString)
        .method("setString", &TextField::setString)
        .method("getStringLength", &TextField::getStringLength)
        .method("getPlaceHolder", &TextField::getPlaceHolder)
        .method("setPlaceHolder", &TextField::setPlaceHolder)
        .method("getPlaceHolderColor", &TextField::getPlaceHolderColor)
        .method("setPlaceHolderColor", &setPlaceHolderColor)
        .method("setTextColor", &TextField::setTextColor)
        .method("getFontName", &TextField::getFontName)
        .method("setFontName", &TextField::setFontName)
        .method("getFontSize", &TextField::getFontSize)
        .method("setFontSize", &TextField::setFontSize)
        .method("setTextAreaSize", &TextField::setTextAreaSize)
        .method("setTextHorizontalAlignment", &TextField::setTextHorizontalAlignment)
        .method("setTextVerticalAlignment", &TextField::setTextVerticalAlignment)
        .method("setTouchAreaEnabled", &TextField::setTouchAreaEnabled)
        .method("getTouchSize", &TextField::getTouchSize)
        .method("setTouchSize", &TextField::setTouchSize)
        .method("hitTest", &TextField::hitTest)
        .method("isMaxLengthEnabled", &TextField::isMaxLengthEnabled)
        .method("setMaxLengthEnabled", &TextField::setMaxLengthEnabled)
        .method("getMaxLength", &TextField::getMaxLength)
        .method("setMaxLength", &TextField::setMaxLength)
        .method("isPasswordEnabled", &TextField::isPasswordEnabled)
        .method("setPasswordEnabled", &TextField::setPasswordEnabled)
        .method("getPasswordStyleText", &TextField::getPasswordStyleText)
        .method("setPasswordStyleText", &TextField::setPasswordStyleText)
        .method("attachWithIME", &TextField::attachWithIME)
        .method("didNotSelectSelf", &TextField::didNotSelectSelf)
        .method("getAttachWithIME", &TextField::getAttachWithIME)
        .method("setAttachWithIME", &TextField::setAttachWithIME)
        .method("getDetachWithIME", &TextField::getDetachWithIME)
        .method("setDetachWithIME", &TextField::setDetachWithIME)
        .method("getInsertText", &TextField::getInsertText)
        .method("setInsertText", &TextField::setInsertText)
        .method("getDeleteBackward", &TextField::getDeleteBackward)
        .method("setDeleteBackward", &TextField::setDeleteBackward)
        .method("addEventListener", &setEventHandler<TextField>,
                countText(
                    "'addEventListener' function of TextField has wrong number of arguments: %d, was expecting %d\n"));
}

// The element classes descend from Ref, not Widget, so widget methods do not apply to them. A
// script creates an element and hands it to a RichText through pushBackElement or insertElement.
void bindRichText(const Module& ccui) {
    // The base element has a constructor and init but no create. Its three subclasses below each
    // bind a create and an init of their own.
    Class<RichElement, Ref>(ccui, "RichElement").constructor<>().method("init", &RichElement::init);
    Class<RichElementText, RichElement>(ccui, "RichElementText")
        .constructor<>()
        .function("create", &RichElementText::create)
        .method("init", &RichElementText::init);
    Class<RichElementImage, RichElement>(ccui, "RichElementImage")
        .constructor<>()
        .function("create", &RichElementImage::create)
        .method("init", &RichElementImage::init);
    Class<RichElementCustomNode, RichElement>(ccui, "RichElementCustomNode")
        .constructor<>()
        .function("create", &RichElementCustomNode::create)
        .method("init", &RichElementCustomNode::init);
    // Both forms of removeElement take one argument, so its type has to decide: an element goes to
    // the pointer form, a number to the int form. That is also why reportedCount is 1 here, while
    // it is 0 for the create functions that can be called empty. Only the pointer form is marked
    // nullable.
    Class<RichText, Widget>(ccui, "RichText")
        .constructor<>()
        .function("create", &RichText::create)
        .method("pushBackElement", &RichText::pushBackElement)
        .method("insertElement", &RichText::insertElement)
        .overloads("removeElement", reportedCount(1), form<RichElement*>(&RichText::removeElement, nullable(1)),
                   form<int>(&RichText::removeElement))
        .method("setVerticalSpace", &RichText::setVerticalSpace)
        .method("formatText", &RichText::formatText)
        .method("setAnchorPoint", &RichText::setAnchorPoint)
        .method("ignoreContentAdaptWithSize", &RichText::ignoreContentAdaptWithSize);
}

}  // namespace

void bindTexts(const Module& ccui) {
    // C++ default arguments are not part of a function's address, so the ones scripts may rely on
    // are given again through defaults. enableShadow() without arguments gets black, an offset of
    // 2 by -2 and 0 as its last value; enableOutline has a default of 1 for its last parameter. If
    // the C++ defaults change, these do not follow by themselves.
    Class<Text, Widget>(ccui, "Text")
        .constructor<>()
        .functionOverloads("create", reportedCount(0), form<>(&Text::create), form<String, String, int>(&Text::create))
        .function("createInstance", &Text::createInstance)
        .method("getString", &Text::getString)
        .method("setString", &Text::setString)
        .method("getStringLength", &Text::getStringLength)
        .method("getFontName", &Text::getFontName)
        .method("setFontName", &Text::setFontName)
        .method("getFontSize", &Text::getFontSize)
        .method("setFontSize", &Text::setFontSize)
        .method("getType", &Text::getType)
        .method("getTextAreaSize", &Text::getTextAreaSize)
        .method("setTextAreaSize", &Text::setTextAreaSize)
        .method("getTextHorizontalAlignment", &Text::getTextHorizontalAlignment)
        .method("setTextHorizontalAlignment", &Text::setTextHorizontalAlignment)
        .method("getTextVerticalAlignment", &Text::getTextVerticalAlignment)
        .method("setTextVerticalAlignment", &Text::setTextVerticalAlignment)
        .method("getTextColor", &Text::getTextColor)
        .method("setTextColor", &Text::setTextColor)
        .method("enableShadow", &Text::enableShadow, defaults(Color4B::BLACK, Size(2, -2), 0))
        .method("enableOutline", &Text::enableOutline, defaults(1))
        .method("enableGlow", &Text::enableGlow)
        .method("disableEffect", &Text::disableEffect)
        .method("isTouchScaleChangeEnabled", &Text::isTouchScaleChangeEnabled)
        .method("setTouchScaleChangeEnabled", &Text::setTouchScaleChangeEnabled);
    // The remaining text classes name Widget or Ref as their base, or an element declared in the
    // same helper, so these three calls do not depend on Text or on each other.
    bindBitmapTexts(ccui);
    bindTextField(ccui);
    bindRichText(ccui);
}

}  // namespace engine::lua
