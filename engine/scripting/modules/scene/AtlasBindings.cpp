/*
 * Registers the sprite batch and atlas nodes, and the animation classes with their cache, in the
 * Lua module passed in. Both functions build their classes as chains on temporary Class objects
 * that name the Lua class and its base, so nothing is kept here between calls. Most entries hand a
 * member function straight to the binder; a lambda or the setBlendFactors template stands in where
 * the C++ signature does not suit a Lua call. The two functions do not depend on each other.
 */
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/sprites/Animation.h"
#include "engine/scene/sprites/AnimationCache.h"
#include "engine/scene/sprites/AtlasNode.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/scene/sprites/SpriteBatchNode.h"
#include "engine/scripting/modules/scene/Bindings.h"
#include "engine/scripting/modules/scene/BlendBinding.h"

namespace engine::lua {

// Texture atlases have no Lua class: they read as nil, and only nil passes for one.
void bindAtlasNodes(const Module& cc) {
    using Batch = SpriteBatchNode;
    // In both factories the capacity may be left out and is then kDefaultCapacity. The lambda for
    // getDescendants presents the batch's list as a span, a pointer with a length, so the binder
    // needs no knowledge of the container. A span owns nothing, so its elements have to be read
    // before the list changes. The lambda for rebuildIndexInOrder fixes the index that Lua passes
    // as a signed std::ptrdiff_t, whatever integer type the member works with.
    Class<Batch, Node>(cc, "SpriteBatchNode")
        .function("create", &Batch::create, defaults(Batch::kDefaultCapacity))
        .function("createWithTexture", &Batch::createWithTexture, defaults(Batch::kDefaultCapacity))
        .method("setBlendFunc", &setBlendFactors<Batch>)
        .method("getDescendants",
                [](Batch& batch) { return std::span(batch.getDescendants().data(), batch.getDescendants().size()); })
        .method("getTexture", &Batch::getTexture)
        .method("setTexture", &Batch::setTexture)
        .method("getTextureAtlas", &Batch::getTextureAtlas)
        .method("setTextureAtlas", &Batch::setTextureAtlas, nullable(1))
        .method("increaseAtlasCapacity", &Batch::increaseAtlasCapacity)
        .method("appendChild", &Batch::appendChild)
        .method("addSpriteWithoutQuad", &Batch::addSpriteWithoutQuad)
        .method("insertQuadFromSprite", &Batch::insertQuadFromSprite)
        .method("removeSpriteFromAtlas", &Batch::removeSpriteFromAtlas)
        .method("removeChildAtIndex", &Batch::removeChildAtIndex)
        .method("removeAllChildrenWithCleanup", &Batch::removeAllChildrenWithCleanup)
        .method("reorderBatch", &Batch::reorderBatch)
        .method("rebuildIndexInOrder", [](Batch& batch, Sprite* parent,
                                          std::ptrdiff_t index) { return batch.rebuildIndexInOrder(parent, index); })
        .method("atlasIndexForChild", &Batch::atlasIndexForChild)
        .method("lowestAtlasIndexInChild", &Batch::lowestAtlasIndexInChild)
        .method("highestAtlasIndexInChild", &Batch::highestAtlasIndexInChild);

    // The blend setter is the same template as for the batch, instantiated for this class: Lua
    // passes two factors, and the template joins them into one BlendFunc. The atlas setter needs
    // nullable(1), because nil is the one value it can be given.
    Class<AtlasNode, Node>(cc, "AtlasNode")
        .method("setBlendFunc", &setBlendFactors<AtlasNode>)
        .function("create", &AtlasNode::create)
        .method("getTexture", &AtlasNode::getTexture)
        .method("setTexture", &AtlasNode::setTexture)
        .method("getTextureAtlas", &AtlasNode::getTextureAtlas)
        .method("setTextureAtlas", &AtlasNode::setTextureAtlas, nullable(1))
        .method("getQuadsToDraw", &AtlasNode::getQuadsToDraw)
        .method("setQuadsToDraw", &AtlasNode::setQuadsToDraw)
        .method("updateAtlasValues", &AtlasNode::updateAtlasValues);
}

// The classes derive from Ref rather than Node, so scripts get none of the node methods on them.
void bindAnimations(const Module& cc) {
    Class<AnimationFrame, Ref>(cc, "AnimationFrame")
        .function("create", &AnimationFrame::create, nullable(1))
        .method("clone", &AnimationFrame::clone)
        .method("getSpriteFrame", &AnimationFrame::getSpriteFrame)
        .method("setSpriteFrame", &AnimationFrame::setSpriteFrame, nullable(1))
        .method("getDelayUnits", &AnimationFrame::getDelayUnits)
        .method("setDelayUnits", &AnimationFrame::setDelayUnits)
        .method("getUserInfo", &AnimationFrame::getUserInfo)
        .method("setUserInfo", &AnimationFrame::setUserInfo);

    // The two forms of create differ in their argument count: none for an empty call, otherwise
    // frames, a float and an optional unsigned. Defaults fill parameters from the end, so
    // create(frames, 0.5) arrives as (frames, 0.5, 1), and createWithSpriteFrames(frames) arrives
    // as (frames, 0, 1).
    Class<Animation, Ref>(cc, "Animation")
        .functionOverloads("create", form<>(&Animation::create),
                           form<const Vector<AnimationFrame*>&, float, unsigned>(&Animation::create, defaults(1)))
        .function("createWithSpriteFrames", &Animation::createWithSpriteFrames, defaults(0, 1))
        .method("clone", &Animation::clone)
        .method("addSpriteFrame", &Animation::addSpriteFrame)
        .method("addSpriteFrameWithFile", &Animation::addSpriteFrameWithFile)
        .method("addSpriteFrameWithTexture", &Animation::addSpriteFrameWithTexture)
        .method("getFrames", &Animation::getFrames)
        .method("setFrames", &Animation::setFrames)
        .method("getDuration", &Animation::getDuration)
        .method("getTotalDelayUnits", &Animation::getTotalDelayUnits)
        .method("getDelayPerUnit", &Animation::getDelayPerUnit)
        .method("setDelayPerUnit", &Animation::setDelayPerUnit)
        .method("getLoops", &Animation::getLoops)
        .method("setLoops", &Animation::setLoops)
        .method("getRestoreOriginalFrame", &Animation::getRestoreOriginalFrame)
        .method("setRestoreOriginalFrame", &Animation::setRestoreOriginalFrame);

    // The Lua name addAnimations differs from the C++ member behind it, addAnimationsWithFile, and
    // reportedAs puts the longer name in messages. Scripts call the short one, so renaming either
    // string changes something they can see.
    Class<AnimationCache, Ref>(cc, "AnimationCache")
        .constructor<>()
        .method("addAnimations", &AnimationCache::addAnimationsWithFile, reportedAs("addAnimationsWithFile"))
        .function("getInstance", &AnimationCache::getInstance)
        .function("destroyInstance", &AnimationCache::destroyInstance)
        .method("init", &AnimationCache::init)
        .method("addAnimationsWithDictionary", &AnimationCache::addAnimationsWithDictionary)
        .method("addAnimation", &AnimationCache::addAnimation)
        .method("getAnimation", &AnimationCache::getAnimation)
        .method("removeAnimation", &AnimationCache::removeAnimation);
}

}  // namespace engine::lua
