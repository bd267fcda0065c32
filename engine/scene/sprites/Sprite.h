#pragma once

#include <cstddef>

#include "engine/foundation/WeakRef.h"
#include "engine/math/BlendFunc.h"
#include "engine/renderer/Vertex.h"
#include "engine/renderer/commands/QuadCommand.h"
#include "engine/scene/Node.h"
#include "engine/scene/Protocols.h"

namespace engine {

class SpriteBatchNode;
class SpriteFrame;
class TextureAtlas;

/// Shows one rectangle of a texture. On its own it keeps its quad in local space and queues one command; below a
/// SpriteBatchNode it keeps the quad in that node's atlas and space, and queues nothing.
class Sprite : public Node, public TextureProtocol {
public:
    static constexpr std::ptrdiff_t kNoAtlasIndex = -1;

    /// A sprite of the white texture and no size.
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    /// Fails without a texture; the forms with a rectangle then take the white one.
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);
    std::string getDescription() const override;

    // What is shown. Rectangles are in points, with y counted from the texture's first row

    Texture2D* getTexture() const override;
    /// Null means the white texture. A batched sprite keeps its own.
    void setTexture(Texture2D* texture) override;
    /// Shows the whole image, or nothing when it does not load.
    virtual void setTexture(const std::string& file);
    /// Shows the whole of `texture` in place of its own, in the draws that wait in the pass as well: for a picture of
    /// what is read as the pass is rendered, as a system font's text is.
    void replaceTexture(Texture2D* texture);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    virtual void setTextureRect(const Rect& rect);
    /// A rotated rectangle lies in the texture a quarter turn clockwise.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    virtual void setVertexRect(const Rect& rect) { _rect = rect; }
    /// Where the quad starts within the content size.
    const Vec2& getOffsetPosition() const { return _offsetPosition; }
    const TexturedQuad& getQuad() const { return _quad; }

    /// A new frame that describes what is shown.
    virtual SpriteFrame* getSpriteFrame() const;
    /// Null, like an unknown name or index, leaves the sprite as it was.
    virtual void setSpriteFrame(SpriteFrame* frame);
    virtual void setSpriteFrame(const std::string& name);
    virtual void setDisplayFrameWithAnimationName(const std::string& animationName, std::ptrdiff_t frameIndex);
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;

    /// Flipping mirrors the picture within the content size; the scale and the children stay.
    bool isFlippedX() const { return _flippedX; }
    void setFlippedX(bool flipped);
    bool isFlippedY() const { return _flippedY; }
    void setFlippedY(bool flipped);

    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override {
        _blendFunc = blendFunc;
        materialChanged();
    }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    void setOpacityModifyRGB(bool modify) override;
    void setGLProgramState(GLProgramState* state) override;
    void setGLProgram(GLProgram* program) override;

    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    /// Only a sprite of this class that draws on its own.
    bool isReplayable() const override;

    // Life in a batch

    virtual SpriteBatchNode* getBatchNode() const { return _batchNode; }
    virtual void setBatchNode(SpriteBatchNode* batchNode);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* atlas);
    std::ptrdiff_t getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(std::ptrdiff_t index) { _atlasIndex = index; }
    /// Whether the quad in the atlas is stale.
    virtual bool isDirty() const { return _dirty; }
    virtual void setDirty(bool dirty) { _dirty = dirty; }
    void updateTransform() override;

    /// A batched sprite takes only sprites of its batch's texture.
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    void sortAllChildren() override;

    // Older names

    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    SpriteFrame* getDisplayFrame() const { return getSpriteFrame(); }
    SpriteFrame* displayFrame() const { return getSpriteFrame(); }

protected:
    void updateColor() override;
    void placementChanged() override;
    virtual void setTextureCoords(Rect rect);
    virtual void updateBlendFunc();
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool dirty);

    /// Puts the corners of the quad where `transform` takes them in the plane, at depth `z`.
    void placeCorners(const Mat4& transform, float z);
    /// After a change to the quad: the next draw renews the command whole, so that the renderer stages it again.
    void quadChanged() {
        _quadCommand.stopFollowing();
        noteChange();
    }
    /// After a change to the texture, program or blending: the next draw gives the command the material anew.
    void materialChanged() {
        _quadCommand.forgetMaterial();
        noteChange();
    }
    /// Copies the quad into the atlas. False when the sprite has no place in one.
    bool storeQuadInAtlas();
    /// Gives the command the quad anew, with the material.
    void initCommand(const Mat4& transform);
    /// Makes `_upright` of the quad where it is upright, with its corners square to the axes at depth 0, of one
    /// colour, and the texture's edges along its own; the renderer then reads a third of it.
    bool handUpright();

    // What a frame reads of a sprite lies in few lines: of a moved one, its command's first line, which is all that
    // a draw reads and writes of the sprite, and the upright quad, which the renderer stages where the quad is one.
    // The whole quad starts a line of its own. The fields before the command are what a draw reads to give it the
    // quad and material anew; those between them are fields that a frame leaves alone.
    RefPtr<Texture2D> _texture;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _dirty = false;
    bool _recursiveDirty = false;  ///< The children have been marked too.
    RefPtr<SpriteFrame> _spriteFrame;
    Rect _rect;
    Vec2 _unflippedOffsetPositionFromCenter;
    QuadCommand _quadCommand;
    RectQuad _upright;  ///< The quad as the command holds it where it is upright: see `handUpright`.
    WeakRef<SpriteBatchNode> _batchNode;
    WeakRef<TextureAtlas> _textureAtlas;
    TexturedQuad _quad{};

    Vec2 _offsetPosition;
    bool _rectRotated = false;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _opacityModifyRGB = true;
    bool _shouldBeHidden = false;  ///< This sprite, or one between it and the batch, is invisible.
    std::ptrdiff_t _atlasIndex = kNoAtlasIndex;
    Mat4 _transformToBatch;

private:
    /// While the sprite and its children are marked, a move has nothing to tell it.
    void markRecursiveDirty(bool dirty) {
        _recursiveDirty = dirty;
        watchPlacement(!dirty);
    }
    bool batchChild(Node* child);
    void drawOnceMore(Renderer* renderer, const Mat4& transform);
    void placeInBatch();
};

}  // namespace engine
