/*
 * Declares the nine-patch sprite for scripts as a class of ccui based on Node. Nearly all the care
 * goes into the overloaded creators and initialisers, where every accepted argument list is
 * written out so that the right C++ overload is taken. Area abbreviates the rectangle reference
 * that recurs in those lists. The remaining entries pair a script name with one member.
 */
#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/scripting/modules/ui/UIBindings.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine::lua {
namespace {

using namespace ui;

using Area = const Rect&;

}  // namespace

// When a C++ overload is added, scripts cannot reach it until it gets a form here. Its parameter
// types must be repeated exactly, references included, since they select the member.
void bindScale9Sprite(const Module& ccui) {
    // The init forms differ in length, with 0, 3, 4 or 6 arguments, and the updateWithSprite forms
    // with 4 or 6, so the count alone tells them apart. Two arguments to create or initWithFile
    // are told apart by type: a string first means file then rectangle, a rectangle first the
    // reverse. A missing rectangle becomes Rect::ZERO where a default is given, so
    // initWithFile("a.png") runs as initWithFile("a.png", Rect::ZERO, Rect::ZERO). In init and
    // updateWithSprite, nullable(1) lets a script pass nil as the sprite.
    Class<Scale9Sprite, Node>(ccui, "Scale9Sprite")
        .constructor<>()
        .functionOverloads("create", reportedCount(1), form<>(&Scale9Sprite::create),
                           form<String>(&Scale9Sprite::create), form<Area, String>(&Scale9Sprite::create),
                           form<String, Area>(&Scale9Sprite::create), form<String, Area, Area>(&Scale9Sprite::create))
        .functionOverloads("createWithSpriteFrame", reportedCount(1),
                           formOf(&Scale9Sprite::createWithSpriteFrame, defaults(Rect::ZERO)))
        .functionOverloads("createWithSpriteFrameName", reportedCount(1),
                           form<String>(&Scale9Sprite::createWithSpriteFrameName),
                           form<String, Area>(&Scale9Sprite::createWithSpriteFrameName))
        .overloads("init", reportedCount(6), form<>(&Scale9Sprite::init),
                   form<Sprite*, Area, Area>(&Scale9Sprite::init, nullable(1)),
                   form<Sprite*, Area, bool, Area>(&Scale9Sprite::init, nullable(1)),
                   form<Sprite*, Area, bool, const Vec2&, const Size&, Area>(&Scale9Sprite::init, nullable(1)))
        .overloads("initWithFile", reportedCount(1),
                   form<String, Area, Area>(&Scale9Sprite::initWithFile, defaults(Rect::ZERO, Rect::ZERO)),
                   form<Area, String>(&Scale9Sprite::initWithFile))
        .overloads("initWithSpriteFrame", reportedCount(2),
                   formOf(&Scale9Sprite::initWithSpriteFrame, defaults(Rect::ZERO)))
        .overloads("initWithSpriteFrameName", reportedCount(2),
                   formOf(&Scale9Sprite::initWithSpriteFrameName, defaults(Rect::ZERO)))
        .overloads(
            "updateWithSprite", reportedCount(4),
            form<Sprite*, Area, bool, Area>(&Scale9Sprite::updateWithSprite, nullable(1)),
            form<Sprite*, Area, bool, const Vec2&, const Size&, Area>(&Scale9Sprite::updateWithSprite, nullable(1)))
        .method("setSpriteFrame", &Scale9Sprite::setSpriteFrame, defaults(Rect::ZERO))
        .method("getSprite", &Scale9Sprite::getSprite)
        .method("resizableSpriteWithCapInsets", &Scale9Sprite::resizableSpriteWithCapInsets)
        .method("isScale9Enabled", &Scale9Sprite::isScale9Enabled)
        .method("setScale9Enabled", &Scale9Sprite::setScale9Enabled)
        .method("getCapInsets", &Scale9Sprite::getCapInsets)
        .method("setCapInsets", &Scale9Sprite::setCapInsets)
        .method("getInsetLeft", &Scale9Sprite::getInsetLeft)
        .method("setInsetLeft", &Scale9Sprite::setInsetLeft)
        .method("getInsetTop", &Scale9Sprite::getInsetTop)
        .method("setInsetTop", &Scale9Sprite::setInsetTop)
        .method("getInsetRight", &Scale9Sprite::getInsetRight)
        .method("setInsetRight", &Scale9Sprite::setInsetRight)
        .method("getInsetBottom", &Scale9Sprite::getInsetBottom)
        .method("setInsetBottom", &Scale9Sprite::setInsetBottom)
        .method("getOriginalSize", &Scale9Sprite::getOriginalSize)
        .method("getPreferredSize", &Scale9Sprite::getPreferredSize)
        .method("setPreferredSize", &Scale9Sprite::setPreferredSize)
        .method("isFlippedX", &Scale9Sprite::isFlippedX)
        .method("setFlippedX", &Scale9Sprite::setFlippedX)
        .method("isFlippedY", &Scale9Sprite::isFlippedY)
        .method("setFlippedY", &Scale9Sprite::setFlippedY)
        .method("disableCascadeColor", &Scale9Sprite::disableCascadeColor)
        .method("disableCascadeOpacity", &Scale9Sprite::disableCascadeOpacity);
}

}  // namespace engine::lua
