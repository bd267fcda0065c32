/*
 * Gives many sprites a shared atlas and draws them with a single command. A sprite added below the
 * batch first gets a quad at the end of the atlas and an entry in `_descendants`, and only then
 * enters the node tree. A visit sorts the tree if it was marked, moves the quads into the
 * resulting order, lets dirty sprites rewrite theirs and queues the command. Atlas indices, quad
 * slots and `_descendants` have to change together, because removal and insertion rely on the list
 * running in index order.
 */
#include "engine/scene/sprites/SpriteBatchNode.h"

#include <algorithm>
#include <utility>

#include "engine/foundation/Log.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/KeptUntilDrawn.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/programs/GLProgram.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/scene/Camera.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine {
namespace {

/// A capacity is only a hint, and a wild one must not cost gigabytes.
constexpr std::ptrdiff_t kLargestInitialCapacity = 1 << 20;

template <class Visit>
void forSpriteChildren(const Node& node, Visit visit) {
    for (Node* child : node.getChildren()) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) visit(sprite);
    }
}

/// Calls `visit` for the sprites of a sorted subtree, each after its children below z 0 and before the others.
template <class Visit>
void forSpritesInDrawingOrder(Node& node, Visit& visit) {
    // Children at z -1, 0 and 2 give the order -1, the node itself, 0, 2. The child list must be
    // sorted already. A node that is no Sprite, such as the batch, is passed over at its own turn.
    forSpriteChildren(node, [&](Sprite* child) {
        if (child->getLocalZOrder() < 0) forSpritesInDrawingOrder(*child, visit);
    });
    if (auto* sprite = dynamic_cast<Sprite*>(&node)) visit(sprite);
    forSpriteChildren(node, [&](Sprite* child) {
        if (child->getLocalZOrder() >= 0) forSpritesInDrawingOrder(*child, visit);
    });
}

/// Follows first or last children down, and answers the atlas index at the bottom.
std::ptrdiff_t indexAtEdge(const Sprite* sprite, bool last) {
    // The walk ends at a sprite without children, or at one whose edge child is no Sprite, and
    // that sprite's own index counts.
    while (sprite && !sprite->getChildren().empty()) {
        const auto* child = dynamic_cast<Sprite*>(last ? sprite->getChildren().back() : sprite->getChildren().front());
        if (!child) break;
        sprite = child;
    }
    return sprite ? sprite->getAtlasIndex() : Sprite::kNoAtlasIndex;
}

}  // namespace

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, std::ptrdiff_t capacity) {
    return makeInitialized<SpriteBatchNode>(&SpriteBatchNode::initWithFile, file, capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, std::ptrdiff_t capacity) {
    return makeInitialized<SpriteBatchNode>(&SpriteBatchNode::initWithTexture, texture, capacity);
}

SpriteBatchNode::SpriteBatchNode() = default;

SpriteBatchNode::~SpriteBatchNode() {
    // Sprites that others hold can outlive the batch, and would still refer to it and its atlas.
    unbatchAll();
}

bool SpriteBatchNode::init() {
    return initWithTexture(makeRef<Texture2D>(), 0);
}

bool SpriteBatchNode::initWithFile(const std::string& file, std::ptrdiff_t capacity) {
    return initWithTexture(Director::getInstance()->getTextureCache()->addImage(file), capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, std::ptrdiff_t capacity) {
    // A request for 0 becomes 29, and one for 5000000 becomes 1048576.
    capacity = capacity > 0 ? std::min(capacity, kLargestInitialCapacity) : kDefaultCapacity;
    auto atlas = makeRef<TextureAtlas>();
    // Nothing is assigned before the atlas accepts the texture, so a failure leaves the node's
    // present atlas in place.
    if (!texture || !atlas->initWithTexture(texture, capacity)) return false;
    setTextureAtlas(atlas);
    updateBlendFunc();
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::kPositionTextureColor));
    return true;
}

std::string SpriteBatchNode::getDescription() const {
    return StringUtils::format("<SpriteBatchNode | tag = %d>", _tag);
}

Texture2D* SpriteBatchNode::getTexture() const {
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

// Replaces a blend function set by hand, since the blend follows the alpha format of the new
// texture.
void SpriteBatchNode::setTexture(Texture2D* texture) {
    if (!_textureAtlas || !texture) return;
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
}

void SpriteBatchNode::updateBlendFunc() {
    const bool premultiplied = getTexture() && getTexture()->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setOpacityModifyRGB(premultiplied);
}

TextureAtlas* SpriteBatchNode::getTextureAtlas() const {
    return _textureAtlas;
}

void SpriteBatchNode::setTextureAtlas(TextureAtlas* atlas) {
    if (!atlas) return;
    // A command queued before reads the quads of the atlas let go of as the pass is rendered, as a label's do.
    if (RefPtr<TextureAtlas> old = std::exchange(_textureAtlas, atlas)) keepUntilDrawn(std::move(old));
    // Sprites keep their own pointer to the atlas. Marking them dirty makes them write their quads
    // to the new one, at their present indices, on the next transform update.
    for (Sprite* sprite : _descendants) {
        sprite->setTextureAtlas(atlas);
        sprite->setDirty(true);
    }
}

// Children

Sprite* SpriteBatchNode::asBatchable(Node* node) const {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (sprite && sprite->getTexture() && sprite->getTexture() == getTexture()) return sprite;
    log("SpriteBatchNode: only sprites of the batch's texture can be added");
    return nullptr;
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
    if (batchChild(child)) Node::addChild(child, localZOrder, tag);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (batchChild(child)) Node::addChild(child, localZOrder, name);
}

// Comes before the child is entered, whose handlers may add to it or remove it.
bool SpriteBatchNode::batchChild(Node* child) {
    Sprite* sprite = canAdopt(child) ? asBatchable(child) : nullptr;
    appendChild(sprite);
    return sprite != nullptr;
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    if (!child || child->getParent() != this) return;
    // The quads go first, while the parent still holds the child. A child that is no Sprite
    // becomes null here and is ignored.
    removeSpriteFromAtlas(dynamic_cast<Sprite*>(child));
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeChildAtIndex(std::ptrdiff_t index, bool cleanup) {
    removeChild(_children.at(index), cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Unlisting the sprites and emptying the atlas in one go avoids renumbering the rest after
    // each removal. It also drops quads that have no listed sprite.
    unbatchAll();
    if (_textureAtlas) _textureAtlas->removeAllQuads();
    Node::removeAllChildrenWithCleanup(cleanup);
}

void SpriteBatchNode::unbatchAll() {
    for (Sprite* sprite : _descendants) {
        sprite->setBatchNode(nullptr);
    }
    _descendants.clear();
}

// The atlas

void SpriteBatchNode::appendChild(Sprite* sprite) {
    if (!sprite) return;
    // Leaving the previous batch erases the sprite from that batch's list, which may hold the last
    // reference.
    const RefPtr<Sprite> held(sprite);
    if (SpriteBatchNode* previous = sprite->getBatchNode()) previous->removeSpriteFromAtlas(sprite);
    if (!makeRoomForQuad()) return;

    _reorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);
    // The end of the atlas is only a provisional place: with 3 quads present the sprite gets index
    // 3 and its first child 4, whatever their z. The flag set above makes the next sort put them
    // right.
    sprite->setAtlasIndex(_textureAtlas->getTotalQuads());
    _descendants.pushBack(sprite);
    _textureAtlas->insertQuad(sprite->getQuad(), sprite->getAtlasIndex());
    forSpriteChildren(*sprite, [this](Sprite* child) { appendChild(child); });
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite) {
    if (!sprite) return;
    const RefPtr<Sprite> held(sprite);
    const std::ptrdiff_t position = _descendants.getIndex(sprite);
    // A sprite placed by insertQuadFromSprite is unlisted but names this batch, so it still
    // passes. Anything else belongs elsewhere and is left alone with its subtree.
    if (position < 0 && sprite->getBatchNode() != this) return;

    // Read before setBatchNode(nullptr) below, which resets the index.
    const std::ptrdiff_t index = sprite->getAtlasIndex();
    if (position >= 0) _descendants.erase(position);
    sprite->setBatchNode(nullptr);
    if (_textureAtlas && index >= 0 && index < _textureAtlas->getTotalQuads()) {
        _textureAtlas->removeQuadAtIndex(index);
        // Closes the gap: after index 1 of 0, 1, 2, 3 is removed, 2 and 3 become 1 and 2. Starting
        // at `position` suffices because the list is in atlas order, so the entries before it have
        // lower indices.
        for (size_t i = std::max<std::ptrdiff_t>(position, 0); i < _descendants.size(); ++i) {
            Sprite* later = _descendants[i];
            if (later->getAtlasIndex() > index) later->setAtlasIndex(later->getAtlasIndex() - 1);
        }
    }
    // The children come after the renumbering, so their indices already match the shortened atlas.
    forSpriteChildren(*sprite, [this](Sprite* child) { removeSpriteFromAtlas(child); });
}

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, std::ptrdiff_t index) {
    // An index equal to the number of quads is allowed and appends.
    if (!sprite || !_textureAtlas || index < 0 || index > _textureAtlas->getTotalQuads() || !makeRoomForQuad()) return;
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    _textureAtlas->insertQuad(sprite->getQuad(), index);
    // The inserted quad may still be in local space; the forced update overwrites it at once with
    // the corners placed in the batch.
    sprite->setDirty(true);
    sprite->updateTransform();
}

SpriteBatchNode* SpriteBatchNode::addSpriteWithoutQuad(Sprite* sprite, int z, int tag) {
    if (!canAdopt(sprite)) return this;
    const RefPtr<SpriteBatchNode> self(this);
    sprite->setAtlasIndex(z);
    // Keeps the list in atlas order: between listed indices 2, 5 and 9, a sprite for quad 7 goes
    // before 9.
    const auto next = std::ranges::find_if(_descendants, [z](const Sprite* s) { return s->getAtlasIndex() >= z; });
    _descendants.insert(next - _descendants.begin(), sprite);
    Node::addChild(sprite, z, tag);
    // The quad already lies where it belongs, so adding the child must not leave a sort pending.
    reorderBatch(false);
    return this;
}

bool SpriteBatchNode::makeRoomForQuad() {
    if (!_textureAtlas) return false;
    if (_textureAtlas->getTotalQuads() == _textureAtlas->getCapacity()) increaseAtlasCapacity();
    return _textureAtlas->getTotalQuads() < _textureAtlas->getCapacity();
}

void SpriteBatchNode::increaseAtlasCapacity() {
    // Grows by about a third: 29 becomes 40. The added 1 lets an atlas of capacity 0 grow too, to
    // 1.
    if (_textureAtlas) _textureAtlas->resizeCapacity((_textureAtlas->getCapacity() + 1) * 4 / 3);
}

// Order

void SpriteBatchNode::reorderChild(Node* child, int localZOrder) {
    if (child && localZOrder != child->getLocalZOrder()) Node::reorderChild(child, localZOrder);
}

void SpriteBatchNode::sortAllChildren() {
    // Clean batches return here, so whatever changes the order further down must also mark the
    // batch, not just the sprite concerned.
    if (!std::exchange(_reorderChildDirty, false)) return;
    sortNodes(_children);
    // The whole tree has to be sorted before the quads move, since the drawing order is read from
    // the child lists.
    for (Node* child : _children) {
        child->sortAllChildren();
    }
    if (_textureAtlas) reorderQuads();
}

// The sprites trade places only among themselves: the atlas of a label or tile layer holds quads without a sprite too.
void SpriteBatchNode::reorderQuads() {
    _placements.clear();
    _slots.clear();
    TexturedQuad* quads = _textureAtlas->getQuads();
    auto collect = [&](Sprite* sprite) {
        const std::ptrdiff_t index = sprite->getAtlasIndex();
        if (sprite->getBatchNode() != this || index < 0 || index >= _textureAtlas->getTotalQuads()) return;
        // The quad is copied because the loop below overwrites slots whose old contents may still
        // be needed.
        _placements.push_back({sprite, quads[index]});
        _slots.push_back(index);
    };
    forSpritesInDrawingOrder(*this, collect);

    // If the drawing order is A, B, C with quads at 4, 1 and 6, the sorted slots 1, 4, 6 go to A,
    // B and C in turn. Slots not collected keep their quads.
    std::ranges::sort(_slots);
    for (size_t i = 0; i < _slots.size(); ++i) {
        const auto& [sprite, quad] = _placements[i];
        quads[_slots[i]] = quad;
        sprite->setAtlasIndex(_slots[i]);
        sprite->setOrderOfArrival(0);
    }
    // Restores the index order that removeSpriteFromAtlas and addSpriteWithoutQuad depend on.
    std::ranges::sort(_descendants, {}, &Sprite::getAtlasIndex);
}

std::ptrdiff_t SpriteBatchNode::rebuildIndexInOrder(Node* parent, std::ptrdiff_t index) {
    // Only the numbers change here, not the quads. Three sprites numbered from 5 get 5, 6 and 7,
    // and the answer is 8.
    if (!parent || !std::in_range<int>(index)) return index;
    auto number = [&index](Sprite* sprite) { sprite->setAtlasIndex(index++); };
    forSpritesInDrawingOrder(*parent, number);
    return index;
}

std::ptrdiff_t SpriteBatchNode::lowestAtlasIndexInChild(Sprite* sprite) const {
    return indexAtEdge(sprite, false);
}

std::ptrdiff_t SpriteBatchNode::highestAtlasIndexInChild(Sprite* sprite) const {
    return indexAtEdge(sprite, true);
}

std::ptrdiff_t SpriteBatchNode::atlasIndexForChild(Sprite* sprite, int z) const {
    const Node* parent = sprite ? sprite->getParent() : nullptr;
    if (!parent) return 0;
    const Vector<Node*>& siblings = parent->getChildren();
    auto* previous = dynamic_cast<Sprite*>(siblings.at(siblings.getIndex(sprite) - 1));
    const auto* parentSprite = dynamic_cast<const Sprite*>(parent);

    // Directly below the batch, a sprite follows the whole subtree of its previous sibling. Below
    // a parent sprite at index 5, one without a previous sprite gets 5 for a negative z, taking
    // the parent's place, or else 6. If the previous sibling is on the same side of the parent and
    // its subtree ends at 7, the answer is 8; if it lies below the parent and this one above, the
    // answer is 6.
    if (!parentSprite) return previous ? highestAtlasIndexInChild(previous) + 1 : 0;
    if (!previous) return parentSprite->getAtlasIndex() + (z < 0 ? 0 : 1);
    const bool sameSide = (previous->getLocalZOrder() < 0) == (z < 0);
    return (sameSide ? highestAtlasIndexInChild(previous) : parentSprite->getAtlasIndex()) + 1;
}

// Drawing

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (skipsVisit(parentFlags) || !renderer) return;
    // Sorting can change atlas indices, so it comes before draw, where dirty sprites store their
    // quads by index.
    sortAllChildren();
    const uint32_t flags = computeVisitFlags(parentTransform, parentFlags);
    const VisitScope scope(_modelViewTransform);
    draw(renderer, _modelViewTransform, flags);
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!renderer || !_textureAtlas || _textureAtlas->getTotalQuads() == 0) return;
    // Dirty sprites write their quads now, so that the command queued below finds them up to date.
    Node::updateTransform();
    BatchCommand& command = renderer->commandFor(_batchCommand);
    command.init(_globalZOrder, getGLProgram(), _blendFunc, _textureAtlas, transform);
    renderer->addCommand(&command);
}

}  // namespace engine
