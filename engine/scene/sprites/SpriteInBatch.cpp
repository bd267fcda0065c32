/*
 * Moves a sprite between two states: alone, with its quad in local space, and batched, with its
 * quad in the batch's space and copied to a slot of the atlas. Changes of placement only mark the
 * sprite and its subtree dirty; updateTransform later recomputes the corners and stores them.
 * Changes to the children go through the batch first, so that atlas and tree stay in step.
 */
#include <utility>

#include "engine/renderer/TextureAtlas.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/scene/sprites/SpriteBatchNode.h"

// The half of Sprite that keeps its quad, and those of its children, right in the atlas of a batch.

namespace engine {

void Sprite::setBatchNode(SpriteBatchNode* batchNode) {
    if (batchNode != _batchNode) noteChange();
    _batchNode = batchNode;
    setTextureAtlas(batchNode ? batchNode->getTextureAtlas() : nullptr);
    if (batchNode) {
        _transformToBatch.setIdentity();
        return;
    }
    // Leaving a batch undoes the batched state: no slot, nothing pending, and corners back in
    // local space for drawing alone.
    _atlasIndex = kNoAtlasIndex;
    markRecursiveDirty(false);
    setDirty(false);
    placeCorners(Mat4::IDENTITY, 0);
}

void Sprite::setTextureAtlas(TextureAtlas* atlas) {
    _textureAtlas = atlas;
}

bool Sprite::storeQuadInAtlas() {
    if (!_textureAtlas || _atlasIndex == kNoAtlasIndex) return false;
    _textureAtlas->updateQuad(_quad, _atlasIndex);
    return true;
}

void Sprite::placementChanged() {
    // The subtree was marked along with this flag, so repeated moves before the next update cost
    // no further walk.
    if (_recursiveDirty) return;
    setDirtyRecursively(true);
}

void Sprite::setDirtyRecursively(bool dirty) {
    markRecursiveDirty(dirty);
    setDirty(dirty);
    // Child sprites build their corners on this sprite's transform, so they have to be placed anew
    // as well.
    for (Node* child : _children) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setDirtyRecursively(true);
    }
}

void Sprite::updateTransform() {
    // On its own a sprite's quad must stay in local space.
    if (isDirty() && (_batchNode || _textureAtlas)) {
        placeInBatch();
        storeQuadInAtlas();
        markRecursiveDirty(false);
        setDirty(false);
    }
    // Comes last because the children read this sprite's `_transformToBatch` and
    // `_shouldBeHidden`, which must be current by then.
    Node::updateTransform();
}

void Sprite::placeInBatch() {
    const Sprite* parent = _parent == _batchNode ? nullptr : dynamic_cast<Sprite*>(_parent);
    _shouldBeHidden = !_visible || (parent && parent->_shouldBeHidden);
    if (_shouldBeHidden) {
        // A hidden sprite keeps its slot, so no index shifts; with all corners at one point the
        // quad covers nothing.
        _quad.topLeft.position = _quad.topRight.position = Vec3::ZERO;
        _quad.bottomLeft.position = _quad.bottomRight.position = Vec3::ZERO;
        quadChanged();
        return;
    }
    // Transforms accumulate down the tree: plain moves of (100, 50) for the parent and (10, 0) for
    // the child put the child at (110, 50) in the batch.
    _transformToBatch = parent ? parent->_transformToBatch * getNodeToParentTransform() : getNodeToParentTransform();
    placeCorners(_transformToBatch, _positionZ);
}

void Sprite::addChild(Node* child, int localZOrder, int tag) {
    if (batchChild(child)) Node::addChild(child, localZOrder, tag);
}

void Sprite::addChild(Node* child, int localZOrder, const std::string& name) {
    if (batchChild(child)) Node::addChild(child, localZOrder, name);
}

bool Sprite::batchChild(Node* child) {
    // Outside a batch a child of any kind may be added; inside, only what asBatchable accepts.
    if (!_batchNode) return true;
    Sprite* sprite = canAdopt(child) ? _batchNode->asBatchable(child) : nullptr;
    if (!sprite) return false;
    _batchNode->appendChild(sprite);
    setReorderChildDirtyRecursively();
    return true;
}

void Sprite::removeChild(Node* child, bool cleanup) {
    if (_batchNode && child && child->getParent() == this) {
        _batchNode->removeSpriteFromAtlas(dynamic_cast<Sprite*>(child));
    }
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup) {
    if (_batchNode) {
        for (Node* child : _children) {
            _batchNode->removeSpriteFromAtlas(dynamic_cast<Sprite*>(child));
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::reorderChild(Node* child, int localZOrder) {
    if (_batchNode) {
        // The batch sorts only when its own flag is set, and reaches this sprite only through
        // marked ancestors, so both are needed.
        setReorderChildDirtyRecursively();
        _batchNode->reorderBatch(true);
    }
    Node::reorderChild(child, localZOrder);
}

void Sprite::setReorderChildDirtyRecursively() {
    _reorderChildDirty = true;
    if (auto* parent = dynamic_cast<Sprite*>(_parent)) parent->setReorderChildDirtyRecursively();
}

void Sprite::sortAllChildren() {
    if (!std::exchange(_reorderChildDirty, false)) return;
    sortNodes(_children);
    // A batch does not visit its descendants, so its sort has to carry on down through them here.
    if (!_batchNode) return;
    for (Node* child : _children) {
        child->sortAllChildren();
    }
}

}  // namespace engine
