#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/math/BlendFunc.h"
#include "engine/renderer/Vertex.h"
#include "engine/renderer/commands/BatchCommand.h"
#include "engine/scene/Node.h"
#include "engine/scene/Protocols.h"

namespace engine {

class Sprite;
class TextureAtlas;

/// Draws all the sprites below it with one command. They share its texture, and their quads lie in its atlas in
/// drawing order.
class SpriteBatchNode : public Node, public TextureProtocol {
public:
    static constexpr std::ptrdiff_t kDefaultCapacity = 29;

    /// Null without a texture. A capacity of 0 or less means the default; the atlas grows as needed.
    static SpriteBatchNode* create(const std::string& file, std::ptrdiff_t capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, std::ptrdiff_t capacity = kDefaultCapacity);

    SpriteBatchNode();
    ~SpriteBatchNode() override;

    /// With an empty texture.
    bool init() override;
    bool initWithFile(const std::string& file, std::ptrdiff_t capacity);
    bool initWithTexture(Texture2D* texture, std::ptrdiff_t capacity);
    std::string getDescription() const override;

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    TextureAtlas* getTextureAtlas() const;
    /// Null is refused.
    void setTextureAtlas(TextureAtlas* atlas);
    /// The batched sprites in atlas order.
    const Vector<Sprite*>& getDescendants() const { return _descendants; }

    /// The node as a sprite that this batch can draw; otherwise null, with a line in the log.
    Sprite* asBatchable(Node* node) const;
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeChildAtIndex(std::ptrdiff_t index, bool cleanup);
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    /// Also brings the quads into drawing order.
    void sortAllChildren() override;
    void reorderBatch(bool dirty) { _reorderChildDirty = dirty; }

    using Node::draw;
    using Node::visit;
    /// The children are not visited: they are drawn only as quads of the atlas.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // The atlas by hand, for labels and tile layers

    /// Gives the sprite and its subtree quads at the end of the atlas.
    void appendChild(Sprite* sprite);
    /// Takes the quads of the sprite and its subtree out; the tree stays as it is.
    void removeSpriteFromAtlas(Sprite* sprite);
    /// Inserts the sprite's quad without listing the sprite, so that one sprite can stamp many.
    void insertQuadFromSprite(Sprite* sprite, std::ptrdiff_t index);
    /// Makes the sprite a child that stands for the quad already at index `z`.
    SpriteBatchNode* addSpriteWithoutQuad(Sprite* sprite, int z, int tag);
    void increaseAtlasCapacity();
    /// Numbers the subtree in drawing order from `index` on, and answers the next free index.
    std::ptrdiff_t rebuildIndexInOrder(Node* parent, std::ptrdiff_t index);
    std::ptrdiff_t lowestAtlasIndexInChild(Sprite* sprite) const;
    std::ptrdiff_t highestAtlasIndexInChild(Sprite* sprite) const;
    /// The index due to a sprite just placed among its siblings with local z order `z`.
    std::ptrdiff_t atlasIndexForChild(Sprite* sprite, int z) const;

protected:
    void updateBlendFunc();

    RefPtr<TextureAtlas> _textureAtlas;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    BatchCommand _batchCommand;
    Vector<Sprite*> _descendants;

private:
    bool batchChild(Node* child);
    bool makeRoomForQuad();
    void unbatchAll();
    void reorderQuads();

    // Kept between sorts for their capacity.
    std::vector<std::pair<Sprite*, TexturedQuad>> _placements;
    std::vector<std::ptrdiff_t> _slots;
};

}  // namespace engine
