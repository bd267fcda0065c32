#pragma once

#include <cstddef>
#include <string>

#include "engine/foundation/RefPtr.h"
#include "engine/renderer/commands/QuadCommand.h"
#include "engine/scene/Node.h"
#include "engine/scene/Protocols.h"

namespace engine {

class TextureAtlas;

/// The base of nodes that draw items of a texture cut into a grid, such as a character map. Subclasses fill the quads
/// of the atlas, colours included; this draws them with one command.
class AtlasNode : public Node, public TextureProtocol {
public:
    static AtlasNode* create(const std::string& tileFile, int tileWidth, int tileHeight, int itemsToRender);

    AtlasNode();
    ~AtlasNode() override;

    /// Both fail without a texture, for a tile size of 0 or less and for a negative number of items.
    bool initWithTileFile(const std::string& tileFile, int tileWidth, int tileHeight, int itemsToRender);
    bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    /// Where a subclass fills the quads.
    virtual void updateAtlasValues() {}

    TextureAtlas* getTextureAtlas() const;
    void setTextureAtlas(TextureAtlas* atlas);
    /// How many quads are drawn, from the first; never more than the atlas has room for.
    std::ptrdiff_t getQuadsToDraw() const { return _quadsToDraw; }
    void setQuadsToDraw(std::ptrdiff_t count) { _quadsToDraw = count; }
    /// Makes the item size count in pixels instead of points.
    void setIgnoreContentScaleFactor(bool ignore) { _ignoreContentScaleFactor = ignore; }

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    void setOpacityModifyRGB(bool modify) override;

protected:
    /// A new text given after a visit by hand, into a render texture for one, shows in the pass of that visit.
    void prepareForPass() override;
    void calculateMaxItems();
    void updateBlendFunc();

    RefPtr<TextureAtlas> _textureAtlas;
    int _itemsPerRow = 0;  ///< 0 when an item is wider than the texture.
    int _itemsPerColumn = 0;
    int _itemWidth = 0;
    int _itemHeight = 0;
    std::ptrdiff_t _quadsToDraw = 0;
    bool _ignoreContentScaleFactor = false;

private:
    Color3B _colorAsSet = Color3B::WHITE;  ///< Before the opacity is multiplied in.
    bool _opacityModifyRGB = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    QuadCommand _quadCommand;
    const TextureAtlas* _queuedAtlas = nullptr;  ///< Whose quads the command was last given.
};

}  // namespace engine
