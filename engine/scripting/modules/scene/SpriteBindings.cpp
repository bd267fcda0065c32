/*
 * Declares the script class Sprite on top of Node in one chained expression. Most names lead
 * straight to a native member, while overloaded ones list a form for each parameter list that
 * scripts may use.
 */
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/scene/sprites/SpriteBatchNode.h"
#include "engine/scripting/modules/scene/Bindings.h"
#include "engine/scripting/modules/scene/BlendBinding.h"

namespace engine::lua {

void bindSprites(const Module& cc) {
    // In an overload set, nullable and defaults belong to a single form and count that form's own
    // arguments. createWithTexture(t) takes the first form; createWithTexture(t, rect) takes the
    // second, with false filled in for the third argument. The texture may be nil there, the rect
    // may not. setTexture and setSpriteFrame choose by type: a string goes to the string form, an
    // object or nil to the pointer form. setTextureRect takes one argument or three, and since no
    // default fills the gap, two fit neither form. updateTransform is declared for Node as well;
    // here it is bound through Sprite. removeAllChildrenWithCleanup has a name of its own here,
    // while Node offers that flag through removeAllChildren.
    Class<Sprite, Node>(cc, "Sprite")
        .functionOverloads("create", reportedCount(2), form<>(&Sprite::create),
                           form<const std::string&, const Rect&>(&Sprite::create),
                           form<const std::string&>(&Sprite::create))
        .functionOverloads(
            "createWithTexture", reportedCount(1), form<Texture2D*>(&Sprite::createWithTexture, nullable(1)),
            form<Texture2D*, const Rect&, bool>(&Sprite::createWithTexture, nullable(1), defaults(false)))
        .function("createWithSpriteFrame", &Sprite::createWithSpriteFrame, nullable(1))
        .function("createWithSpriteFrameName", &Sprite::createWithSpriteFrameName)
        .method("setBlendFunc", &setBlendFactors<Sprite>)
        .method("getTexture", &Sprite::getTexture)
        .overloads("setTexture", reportedCount(1), form<Texture2D*>(&Sprite::setTexture, nullable(1)),
                   form<const std::string&>(&Sprite::setTexture))
        .method("getTextureRect", &Sprite::getTextureRect)
        .overloads("setTextureRect", reportedCount(1), form<const Rect&>(&Sprite::setTextureRect),
                   form<const Rect&, bool, const Size&>(&Sprite::setTextureRect))
        .method("isTextureRectRotated", &Sprite::isTextureRectRotated)
        .method("setVertexRect", &Sprite::setVertexRect)
        .method("getOffsetPosition", &Sprite::getOffsetPosition)
        .method("getSpriteFrame", &Sprite::getSpriteFrame)
        .overloads("setSpriteFrame", reportedCount(1), form<SpriteFrame*>(&Sprite::setSpriteFrame, nullable(1)),
                   form<const std::string&>(&Sprite::setSpriteFrame))
        .method("setDisplayFrameWithAnimationName", &Sprite::setDisplayFrameWithAnimationName)
        .method("isFrameDisplayed", &Sprite::isFrameDisplayed)
        .method("isFlippedX", &Sprite::isFlippedX)
        .method("setFlippedX", &Sprite::setFlippedX)
        .method("isFlippedY", &Sprite::isFlippedY)
        .method("setFlippedY", &Sprite::setFlippedY)
        .method("removeAllChildrenWithCleanup", &Sprite::removeAllChildrenWithCleanup)
        .method("updateTransform", &Sprite::updateTransform)
        .method("getBatchNode", &Sprite::getBatchNode)
        .method("setBatchNode", &Sprite::setBatchNode, nullable(1))
        .method("getTextureAtlas", &Sprite::getTextureAtlas)
        .method("setTextureAtlas", &Sprite::setTextureAtlas, nullable(1))
        .method("getAtlasIndex", &Sprite::getAtlasIndex)
        .method("setAtlasIndex", &Sprite::setAtlasIndex)
        .method("isDirty", &Sprite::isDirty)
        .method("setDirty", &Sprite::setDirty);
}

}  // namespace engine::lua
