/*
 * Makes the edit box usable from scripts: creation, text, fonts, input settings and a script
 * handler for its events. Most names go straight to members of EditBox. The small functions above
 * the binding step in where the script's arguments differ from what the C++ class takes, namely
 * surplus sprites, a Lua handler and the keyboard notifications.
 */
#include "engine/scripting/modules/foundation/ObjectHandlers.h"
#include "engine/scripting/modules/ui/UIBindings.h"
#include "engine/ui/text/EditBox.h"

namespace engine::lua {
namespace {

using namespace ui;

// Has a text place for the function name ahead of the two counts, so registering and unregistering
// a handler can share it.
constexpr const char* kHandlerCountText =
    "%s function of EditBox  has wrong number of arguments: %d, was expecting %d\n";

/// The box has one look: a pressed and a disabled sprite are accepted and not used.
EditBox* createWithSprites(const Size& size, Scale9Sprite* normal, Scale9Sprite*, Scale9Sprite*) {
    return EditBox::create(size, normal);
}

void registerEditBoxHandler(EditBox& box, LuaHandler handler) {
    // The box gets the id that newHandlerId returns, not the one held by the handler argument.
    box.registerScriptEditBoxHandler(newHandlerId(handler.id()));
}

/// Scripts have no way to write a keyboard notification, so the call always raises.
void refuseNotification(EditBox&, Unconvertible) {}

}  // namespace

void bindEditBox(const Module& ccui) {
    // The second argument selects the form. A string such as create(size, "box.png") loads a
    // texture with TextureType::File, while a sprite goes to createWithSprites, whose last two
    // sprites default to null. Positions in nullable count from 1, so
    // initWithSizeAndBackgroundSprite accepts nil for its sprite, and touchDownAction accepts nil
    // for its first argument.
    Class<EditBox, Widget>(ccui, "EditBox")
        .constructor<>()
        .functionOverloads("create", reportedCount(2),
                           form<const Size&, String, TextureType>(&EditBox::create, defaults(TextureType::File)),
                           formOf(&createWithSprites, defaults(nullptr, nullptr)))
        .overloads("initWithSizeAndBackgroundSprite", reportedCount(2),
                   form<const Size&, Scale9Sprite*>(&EditBox::initWithSizeAndBackgroundSprite, nullable(2)),
                   form<const Size&, String, TextureType>(&EditBox::initWithSizeAndBackgroundSprite,
                                                          defaults(TextureType::File)))
        .method("getText", &EditBox::getText)
        .method("setText", &EditBox::setText)
        .method("getPlaceHolder", &EditBox::getPlaceHolder)
        .method("setPlaceHolder", &EditBox::setPlaceHolder)
        .method("setFont", &EditBox::setFont)
        .method("setFontName", &EditBox::setFontName)
        .method("setFontSize", &EditBox::setFontSize)
        .method("setFontColor", &EditBox::setFontColor)
        .method("setPlaceholderFont", &EditBox::setPlaceholderFont)
        .method("setPlaceholderFontName", &EditBox::setPlaceholderFontName)
        .method("setPlaceholderFontSize", &EditBox::setPlaceholderFontSize)
        .method("setPlaceholderFontColor", &EditBox::setPlaceholderFontColor)
        .method("setInputMode", &EditBox::setInputMode)
        .method("setInputFlag", &EditBox::setInputFlag)
        .method("setReturnType", &EditBox::setReturnType)
        .method("getMaxLength", &EditBox::getMaxLength)
        .method("setMaxLength", &EditBox::setMaxLength)
        .method("touchDownAction", &EditBox::touchDownAction, nullable(1))
        .method("registerScriptEditBoxHandler", &registerEditBoxHandler, countText(kHandlerCountText))
        .method("unregisterScriptEditBoxHandler", &EditBox::unregisterScriptEditBoxHandler,
                countText(kHandlerCountText))
        .method("getScriptEditBoxHandler", &EditBox::getScriptEditBoxHandler)
        .method("keyboardWillShow", &refuseNotification)
        .method("keyboardDidShow", &refuseNotification)
        .method("keyboardWillHide", &refuseNotification)
        .method("keyboardDidHide", &refuseNotification);
}

}  // namespace engine::lua
