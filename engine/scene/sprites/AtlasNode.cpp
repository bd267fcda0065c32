/*
 * Draws a run of quads from a texture atlas with one command, and keeps tint and blending in step
 * with the texture's alpha. Initialization builds the atlas, then works out the blend function and
 * grid counts from its texture; a subclass fills the quads. A draw hands those quads to a command,
 * and prepareForPass() takes them again if atlas and texture are unchanged. The colour is held
 * twice: as set, and in Node, dimmed by the opacity for premultiplied textures.
 */
#include "engine/scene/sprites/AtlasNode.h"

#include <algorithm>
#include <utility>

#include "engine/foundation/NumberCast.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/KeptUntilDrawn.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/programs/GLProgram.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"

namespace engine {

AtlasNode* AtlasNode::create(const std::string& tileFile, int tileWidth, int tileHeight, int itemsToRender) {
    return makeInitialized<AtlasNode>(&AtlasNode::initWithTileFile, tileFile, tileWidth, tileHeight, itemsToRender);
}

AtlasNode::AtlasNode() = default;
AtlasNode::~AtlasNode() = default;

bool AtlasNode::initWithTileFile(const std::string& tileFile, int tileWidth, int tileHeight, int itemsToRender) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(tileFile);
    return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender) {
    if (!texture || tileWidth <= 0 || tileHeight <= 0) return false;
    // Built in a local first, so that a failure leaves the node's own atlas and sizes as they
    // were.
    RefPtr<TextureAtlas> atlas = makeRef<TextureAtlas>();
    if (!atlas->initWithTexture(texture, itemsToRender)) return false;

    _textureAtlas = std::move(atlas);
    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    _colorAsSet = Color3B::WHITE;
    // Set ahead of updateBlendFunc(), which reads the colour back through getColor(): with the
    // flag on, that is the white stored above and not what Node holds.
    _opacityModifyRGB = true;
    updateBlendFunc();
    calculateMaxItems();
    _quadsToDraw = itemsToRender;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::kPositionTextureColorNoMVP));
    return true;
}

void AtlasNode::calculateMaxItems() {
    const Texture2D* texture = getTexture();
    if (!texture || _itemWidth <= 0 || _itemHeight <= 0) return;
    const Size size = _ignoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    // A texture 100 wide with items 32 wide gives 3.125, so 3 to a row.
    _itemsPerRow = numberCast<int>(size.width / static_cast<float>(_itemWidth));
    _itemsPerColumn = numberCast<int>(size.height / static_cast<float>(_itemHeight));
}

// Overwrites a blend function set by hand, so setBlendFunc() has to come after a change of
// texture.
void AtlasNode::updateBlendFunc() {
    const Texture2D* texture = getTexture();
    const bool premultiplied = texture && texture->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setOpacityModifyRGB(premultiplied);
}

TextureAtlas* AtlasNode::getTextureAtlas() const {
    return _textureAtlas;
}

void AtlasNode::setTextureAtlas(TextureAtlas* atlas) {
    // A command queued before reads the quads of the atlas let go of as the pass is rendered.
    if (RefPtr<TextureAtlas> old = std::exchange(_textureAtlas, atlas)) keepUntilDrawn(std::move(old));
}

Texture2D* AtlasNode::getTexture() const {
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void AtlasNode::setTexture(Texture2D* texture) {
    if (!_textureAtlas) return;
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    const Texture2D* texture = getTexture();
    if (!texture || !getGLProgramState()) return;
    const TextureAtlas& atlas = *_textureAtlas;
    QuadCommand& command = renderer->commandFor(_quadCommand);
    // The count is held to the atlas's capacity: 12 wanted with room for 10 draws 10.
    command.init(getGlobalZOrder(), texture->getName(), getGLProgramState(), _blendFunc, atlas.getQuads(),
                 std::min(_quadsToDraw, atlas.getCapacity()), transform);
    _queuedAtlas = &atlas;
    renderer->addCommand(&command);
}

void AtlasNode::prepareForPass() {
    // The command holds the quads that the atlas had at the visit, which a new text may have moved or counted anew; one
    // given another atlas or texture since keeps what it was given.
    const Texture2D* texture = getTexture();
    if (!_quadCommand.isQueued() || _queuedAtlas != _textureAtlas.get() || !texture ||
        _quadCommand.getTextureID() != texture->getName()) {
        return;
    }
    const TextureAtlas& atlas = *_textureAtlas;
    // A negative count becomes 0, because the cast to size_t below would turn -1 into a huge
    // length.
    const auto count = std::max<std::ptrdiff_t>(std::min(_quadsToDraw, atlas.getCapacity()), 0);
    _quadCommand.retakeQuads({atlas.getQuads(), static_cast<std::size_t>(count)});
}

const Color3B& AtlasNode::getColor() const {
    return _opacityModifyRGB ? _colorAsSet : Node::getColor();
}

// At opacity 128 a channel of 200 reaches Node as 200 * 128 / 255 = 100; with the flag off, the
// factor 255 leaves it at 200.
void AtlasNode::setColor(const Color3B& color) {
    _colorAsSet = color;
    const int opacity = _opacityModifyRGB ? getDisplayedOpacity() : 255;
    const auto dimmed = [opacity](uint8_t channel) { return static_cast<uint8_t>(channel * opacity / 255); };
    Node::setColor(Color3B(dimmed(color.r), dimmed(color.g), dimmed(color.b)));
}

void AtlasNode::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    // Starts from the colour as set, since dimming the dimmed one again would darken it further at
    // each change.
    if (_opacityModifyRGB) setColor(_colorAsSet);
}

void AtlasNode::setOpacityModifyRGB(bool modify) {
    // Read under the old flag: once that is switched off, getColor() would give the dimmed colour
    // and the one set would be lost.
    const Color3B color = getColor();
    _opacityModifyRGB = modify;
    setColor(color);
}

}  // namespace engine
