#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "engine/math/BlendFunc.h"
#include "engine/renderer/Vertex.h"
#include "engine/renderer/commands/BatchCommand.h"
#include "engine/scene/Node.h"
#include "engine/scene/Protocols.h"

namespace engine {

class ParticleSystem;
class ParticleSystemQuad;
class TextureAtlas;

/// Draws the emitters below it with one command, one texture and one blend function. Each owns a range of the atlas as
/// long as its total of particles, and the ranges follow one another in the order of the children.
class ParticleBatchNode : public Node, public TextureProtocol {
public:
    static constexpr int kDefaultCapacity = 500;

    /// The capacity is in particles; the atlas grows as needed.
    static ParticleBatchNode* create(const std::string& imageFile, int capacity = kDefaultCapacity);
    static ParticleBatchNode* createWithTexture(Texture2D* texture, int capacity = kDefaultCapacity);

    ParticleBatchNode();
    ~ParticleBatchNode() override;

    bool initWithTexture(Texture2D* texture, int capacity);

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    /// The first child's, unless it is set afterwards.
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    TextureAtlas* getTextureAtlas() const;
    /// Null is refused.
    void setTextureAtlas(TextureAtlas* atlas);

    /// Takes only a ParticleSystemQuad.
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeChildAtIndex(int index, bool cleanup);
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;

    /// Opens a range at quad `index` for an emitter that is in no batch yet.
    void insertChild(ParticleSystem* emitter, int index);
    /// Makes a quad of the atlas draw nothing.
    void disableParticle(std::ptrdiff_t index);

    using Node::draw;
    using Node::visit;
    /// The children are not visited: they are drawn only as quads of the atlas.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    friend class ParticleSystemQuad;

    /// The part of a range that lies within the quads in use.
    std::span<TexturedQuad> quadRange(std::ptrdiff_t start, std::ptrdiff_t length);
    /// Moves the later quads to suit, and leaves the range blank. False when it is not in the atlas or cannot grow.
    bool resizeRange(std::ptrdiff_t start, std::ptrdiff_t oldLength, std::ptrdiff_t newLength);
    void renumberAtlasIndices();
    /// The quads owned by the children before `position`.
    int quadsBefore(size_t position) const;
    /// The child as an emitter, while it is drawn by this batch.
    ParticleSystem* asBatched(Node* child) const;
    /// Where a child of this z belongs: after all those that are not above it.
    size_t positionFor(int localZOrder) const;
    bool batchChild(Node* child, int localZOrder);

    RefPtr<TextureAtlas> _textureAtlas;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    BatchCommand _batchCommand;
};

}  // namespace engine
