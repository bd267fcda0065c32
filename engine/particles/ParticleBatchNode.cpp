/*
 * Packs the quads of several emitters into one texture atlas, so that a single render command
 * draws them together. Adding a child finds its place by z order, opens a blank range there and
 * links the emitter; removing closes the range and reordering moves it. After each such change the
 * atlas indices are counted afresh, because an emitter's index must be the sum of the totals
 * before it. That count takes in only children whose batch node is this one, so the moment at
 * which setBatchNode is called matters.
 */
#include "engine/particles/ParticleBatchNode.h"

#include <algorithm>

#include "engine/foundation/Log.h"
#include "engine/main-loop/Director.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/scene/Camera.h"

namespace engine {

ParticleBatchNode* ParticleBatchNode::create(const std::string& imageFile, int capacity) {
    return createWithTexture(Director::getInstance()->getTextureCache()->addImage(imageFile), capacity);
}

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    return makeInitialized<ParticleBatchNode>(&ParticleBatchNode::initWithTexture, texture, capacity);
}

ParticleBatchNode::ParticleBatchNode() : _textureAtlas(makeRef<TextureAtlas>()) {}

// The emitters only watch their batch, so they are on their own already; they lack just its texture.
ParticleBatchNode::~ParticleBatchNode() {
    for (Node* child : _children) {
        if (auto* emitter = dynamic_cast<ParticleSystem*>(child)) emitter->setTexture(_textureAtlas->getTexture());
    }
}

// A negative capacity becomes 0, and one above the emitters' limit is cut to it.
bool ParticleBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::kPositionTextureColor));
    return _textureAtlas->initWithTexture(texture, std::clamp(capacity, 0, ParticleSystem::kMaxParticleCount));
}

Texture2D* ParticleBatchNode::getTexture() const {
    return _textureAtlas->getTexture();
}

void ParticleBatchNode::setTexture(Texture2D* texture) {
    _textureAtlas->setTexture(texture);
    // Only the premultiplied default gives way to a texture with straight alpha; any other blend
    // function stays. A premultiplied texture set later does not switch it back.
    if (texture && !texture->hasPremultipliedAlpha() && _blendFunc == BlendFunc::ALPHA_PREMULTIPLIED) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
}

TextureAtlas* ParticleBatchNode::getTextureAtlas() const {
    return _textureAtlas;
}

void ParticleBatchNode::setTextureAtlas(TextureAtlas* atlas) {
    if (atlas) _textureAtlas = atlas;
}

// Children

void ParticleBatchNode::addChild(Node* child, int localZOrder, int tag) {
    // A refused child keeps its old tag; an accepted one has the new tag before its entry handlers
    // run.
    if (!batchChild(child, localZOrder)) return;
    child->setTag(tag);
    welcomeChild(child);
}

void ParticleBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!batchChild(child, localZOrder)) return;
    child->setName(name);
    welcomeChild(child);
}

// Comes before the child is entered, whose handlers may resize it or remove it.
bool ParticleBatchNode::batchChild(Node* child, int localZOrder) {
    if (!canAdopt(child)) return false;
    auto* emitter = dynamic_cast<ParticleSystemQuad*>(child);
    const size_t position = positionFor(localZOrder);
    const int start = quadsBefore(position);
    // The range is opened last, since it changes the atlas: a child refused by an earlier test
    // leaves no gap behind.
    if (!emitter || emitter->getBatchNode() || !resizeRange(start, 0, emitter->getTotalParticles())) {
        log("ParticleBatchNode: cannot add a child that is no quad emitter, is batched already or does not fit");
        return false;
    }

    // Asked before the insertion, after which the list is no longer empty.
    if (_children.empty()) setBlendFunc(emitter->getBlendFunc());
    _children.insert(position, emitter);
    mayGainChildren();
    emitter->storeLocalZOrder(localZOrder);
    linkChild(emitter);
    emitter->setAtlasIndex(start);
    emitter->setBatchNode(this);
    // The emitter is counted only now that its batch node is set. It keeps `start`, and the ranges
    // behind it move up: between emitters of 10 and 20 quads, a new one of 5 starts at 10 and
    // pushes the second from 10 to 15.
    renumberAtlasIndices();
    return true;
}

void ParticleBatchNode::insertChild(ParticleSystem* emitter, int index) {
    if (!emitter || emitter->getBatchNode() || !resizeRange(index, 0, emitter->getTotalParticles())) return;
    emitter->setAtlasIndex(index);
    renumberAtlasIndices();
}

void ParticleBatchNode::removeChild(Node* child, bool cleanup) {
    if (!_children.contains(child)) return;
    if (ParticleSystem* emitter = asBatched(child)) {
        resizeRange(quadsBefore(_children.getIndex(child)), emitter->getTotalParticles(), 0);
        // Unlinked before the recount, since the child stays in the list until Node::removeChild
        // and would still be given a range.
        emitter->setBatchNode(nullptr);
        renumberAtlasIndices();
    }
    Node::removeChild(child, cleanup);
}

void ParticleBatchNode::removeChildAtIndex(int index, bool cleanup) {
    removeChild(_children.at(index), cleanup);
}

void ParticleBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    for (Node* child : _children) {
        if (ParticleSystem* emitter = asBatched(child)) emitter->setBatchNode(nullptr);
    }
    _textureAtlas->removeAllQuads();
    Node::removeAllChildrenWithCleanup(cleanup);
}

void ParticleBatchNode::reorderChild(Node* child, int localZOrder) {
    // The reference keeps the child alive while it is out of the list. With an unchanged z it
    // keeps its place among its equals.
    const RefPtr<ParticleSystem> emitter = _children.contains(child) ? asBatched(child) : nullptr;
    if (!emitter || localZOrder == emitter->getLocalZOrder()) return;

    const size_t oldPosition = _children.getIndex(child);
    const int oldStart = quadsBefore(oldPosition);
    _children.erase(oldPosition);
    // Searched after the erasure, so that the child's own old z cannot affect its new place.
    _children.insert(positionFor(localZOrder), child);
    Node::reorderChild(child, localZOrder);
    // With emitters of 10, 20 and 30 quads, sending the first to the end gives it index 50, and
    // its 10 quads then move there from 0.
    renumberAtlasIndices();
    // The quads go along, so the particles need no update to be drawn in their new place.
    _textureAtlas->moveQuadsFromIndex(oldStart, emitter->getTotalParticles(), emitter->getAtlasIndex());
}

ParticleSystem* ParticleBatchNode::asBatched(Node* child) const {
    auto* emitter = dynamic_cast<ParticleSystem*>(child);
    return emitter && emitter->getBatchNode() == this ? emitter : nullptr;
}

// Relies on the children being in ascending z order. Among z values 0, 0 and 2, a child of z 0
// gets position 2, behind its equals; when none is above it, it goes to the end.
size_t ParticleBatchNode::positionFor(int localZOrder) const {
    const auto isAbove = [&](const Node* child) { return child->getLocalZOrder() > localZOrder; };
    return std::ranges::find_if(_children, isAbove) - _children.begin();
}

// Ranges

int ParticleBatchNode::quadsBefore(size_t position) const {
    int quads = 0;
    for (size_t i = 0; i < position; ++i) {
        if (const ParticleSystem* emitter = asBatched(_children[i])) quads += emitter->getTotalParticles();
    }
    return quads;
}

void ParticleBatchNode::renumberAtlasIndices() {
    int next = 0;
    for (Node* child : _children) {
        if (ParticleSystem* emitter = asBatched(child)) {
            emitter->setAtlasIndex(next);
            next += emitter->getTotalParticles();
        }
    }
}

bool ParticleBatchNode::resizeRange(std::ptrdiff_t start, std::ptrdiff_t oldLength, std::ptrdiff_t newLength) {
    TextureAtlas& atlas = *_textureAtlas;
    if (start < 0 || start + oldLength > atlas.getTotalQuads()) return false;
    // With 100 quads in use, opening 30 at 20 needs 130 and moves those from 20 on to 50; closing
    // 30 at 20 needs 70 and blanks the 30 places left over at the end. The checks come first, so a
    // refusal shifts no quad.
    const std::ptrdiff_t needed = atlas.getTotalQuads() - oldLength + newLength;
    if (needed > atlas.getCapacity() && !atlas.resizeCapacity(needed)) return false;

    atlas.removeQuadsAtIndex(start, oldLength);
    atlas.moveQuadsFromIndex(start, start + newLength);
    atlas.increaseTotalQuadsWith(newLength);
    atlas.fillWithEmptyQuadsFromIndex(start, newLength);
    atlas.fillWithEmptyQuadsFromIndex(needed, oldLength - newLength);
    return true;
}

std::span<TexturedQuad> ParticleBatchNode::quadRange(std::ptrdiff_t start, std::ptrdiff_t length) {
    const std::ptrdiff_t used = _textureAtlas->getTotalQuads();
    if (start < 0 || start >= used) return {};
    // With 100 quads in use, 20 from 90 on are cut to 10. The length must not be negative, as it
    // becomes an unsigned size.
    return {_textureAtlas->getQuads() + start, static_cast<size_t>(std::min(length, used - start))};
}

void ParticleBatchNode::disableParticle(std::ptrdiff_t index) {
    // An index outside the quads in use gives an empty span, so nothing is touched. Corners that
    // share one point enclose no area.
    for (TexturedQuad& quad : quadRange(index, 1)) {
        quad.topLeft.position = quad.topRight.position = Vec3::ZERO;
        quad.bottomLeft.position = quad.bottomRight.position = Vec3::ZERO;
    }
}

// Drawing

void ParticleBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (skipsVisit(parentFlags) || !renderer) return;
    const uint32_t flags = computeVisitFlags(parentTransform, parentFlags);
    const VisitScope scope(_modelViewTransform);
    draw(renderer, _modelViewTransform, flags);
}

void ParticleBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!renderer || _textureAtlas->getTotalQuads() == 0) return;
    BatchCommand& command = renderer->commandFor(_batchCommand);
    command.init(_globalZOrder, getGLProgram(), _blendFunc, _textureAtlas, transform);
    renderer->addCommand(&command);
}

}  // namespace engine
