// The quads of a label's letters, the nodes that hold them page by page, and the sprites that stand for single letters.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>

#include "engine/main-loop/Director.h"
#include "engine/renderer/KeptUntilDrawn.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"

namespace engine {
namespace {

size_t pageOf(const LetterInfo& letter) {
    return letter.page;
}

Rect textureRectOf(const LetterInfo& letter) {
    const FontLetterDefinition& glyph = *letter.definition;
    return {glyph.U, glyph.V, glyph.width, glyph.height};
}

Vec2 centreOf(const LetterInfo& letter) {
    return letter.position + Vec2(letter.definition->width / 2, -letter.definition->height / 2);
}

/// Where the quads of one page go, looked up once for all the letters on it.
struct PageQuads {
    using Floats [[gnu::vector_size(16)]] = float;

    SpriteBatchNode* node;
    TextureAtlas* atlas;
    Floats pixels;  ///< The page's width and height, twice over.

    explicit PageQuads(SpriteBatchNode& page) : PageQuads(page, *page.getTextureAtlas()) {}

    PageQuads(SpriteBatchNode& page, TextureAtlas& quads) : node(&page), atlas(&quads) {
        const Texture2D& texture = *atlas->getTexture();
        const auto wide = static_cast<float>(texture.getPixelsWide());
        const auto high = static_cast<float>(texture.getPixelsHigh());
        pixels = Floats{wide, high, wide, high};
    }

    static Floats spread(float value) { return Floats{value, value, value, value}; }

    /// Answers the quad's index.
    int append(const LetterInfo& letter, float scale, const Color4B& color) {
        if (atlas->getTotalQuads() == atlas->getCapacity()) node->increaseAtlasCapacity();
        const auto index = static_cast<int>(atlas->getTotalQuads());
        write(letter, scale, color, index);
        return index;
    }

    void write(const LetterInfo& letter, float scale, const Color4B& color, int index) {
        TexturedQuad quad;
        quad.setColor(color);
        place(quad, letter, spread(scale));
        atlas->updateQuad(quad, index);
    }

    /// The quads in use, for `replace`; appending may move them.
    std::span<TexturedQuad> inUse() const { return {atlas->getQuads(), static_cast<size_t>(atlas->getTotalQuads())}; }

    /// Moves a quad in use to another letter. Its colour stays, as it is the label's already.
    void replace(std::span<TexturedQuad> quads, const LetterInfo& letter, Floats scale) const {
        const auto index = static_cast<size_t>(letter.atlasIndex);
        if (index < quads.size()) place(quads[index], letter, scale);
    }

    /// Writes the corners' places and texture coordinates, four floats at a time; each float is the same as worked
    /// out one by one.
    void place(TexturedQuad& quad, const LetterInfo& letter, Floats scale) const {
        const auto [box, texture] = corners(letter, scale);
        // A corner is six floats: its place, its colour's four bytes and its texture coordinates.
        static_assert(offsetof(TexturedVertex, texCoord) == 4 * sizeof(float) &&
                      sizeof(TexturedVertex) == 6 * sizeof(float));
        // From the top left corner's texture coordinates on, each block of four floats is those of one corner
        // and the place of the next.
        auto* bytes = reinterpret_cast<std::byte*>(&quad);
        const auto store = [bytes](size_t at, Floats block) {
            std::memcpy(bytes + at * sizeof(float), &block, sizeof block);
        };
        quad.topLeft.position.x = box[0];
        quad.topLeft.position.y = box[1];
        store(4, __builtin_shufflevector(texture, box, 0, 1, 4, 7));
        store(10, __builtin_shufflevector(texture, box, 0, 3, 6, 5));
        store(16, __builtin_shufflevector(texture, box, 2, 1, 6, 7));
        quad.bottomRight.texCoord = {texture[2], texture[3]};
    }

    /// The same as an upright quad.
    void place(RectQuad& rect, const LetterInfo& letter, Floats scale) const {
        const auto [box, texture] = corners(letter, scale);
        static_assert(offsetof(RectQuad, texLeft) == sizeof box);
        std::memcpy(static_cast<void*>(&rect), &box, sizeof box);
        std::memcpy(&rect.texLeft, &texture, sizeof texture);
    }

private:
    /// The letter's left, top, right and bottom, and those of its texture coordinates.
    std::pair<Floats, Floats> corners(const LetterInfo& letter, Floats scale) const {
        // The glyph's U, V, width and height lie side by side, in that order.
        constexpr size_t kGlyph = offsetof(FontLetterDefinition, U);
        static_assert(offsetof(FontLetterDefinition, V) == kGlyph + sizeof(float) &&
                      offsetof(FontLetterDefinition, width) == kGlyph + 2 * sizeof(float) &&
                      offsetof(FontLetterDefinition, height) == kGlyph + 3 * sizeof(float));
        Floats glyph;  // U, V, width, height.
        std::memcpy(&glyph, reinterpret_cast<const std::byte*>(letter.definition) + kGlyph, sizeof glyph);
        const Floats size = __builtin_shufflevector(glyph, glyph, 2, 3, 0, 1);
        const Floats texture = __builtin_shufflevector(glyph, glyph + size, 0, 1, 4, 5) * scale / pixels;
        using Pair [[gnu::vector_size(8)]] = float;
        Pair corner;  // The top left.
        std::memcpy(&corner, &letter.position, sizeof corner);
        const Floats position = __builtin_shufflevector(corner, corner, 0, 1, 0, 1);
        // The right from the left plus the width, the bottom from the top less the height.
        const Floats ends = __builtin_shufflevector(position + size, position - size, 0, 0, 5, 5);
        return {__builtin_shufflevector(position, ends, 0, 1, 4, 6), texture};
    }
};

}  // namespace

/// A new text that differs from the last in letters of the same size rewrites only their quads. Inlined into the
/// layout, which tries it first.
[[gnu::always_inline]] inline bool Label::replaceLetters() {
    if (_drawsRects) return replaceRects();
    // The last layout gave every letter a quad, unless a caller has removed them since, with all the children.
    auto quadsInUse = static_cast<size_t>(_textureAtlas->getTotalQuads());
    for (const RefPtr<SpriteBatchNode>& page : _extraPages) {
        quadsInUse += static_cast<size_t>(page->getTextureAtlas()->getTotalQuads());
    }
    if (quadsInUse != _layout.letters.size()) return false;
    // Should the text have to be laid out anew after all, every quad is written again. The layout takes the pages'
    // state with it, so that it stays in registers, and most labels never leave the first page.
    PageQuads first(*this, *_textureAtlas);
    auto replaced = [this, scale = PageQuads::spread(_format.contentScaleFactor), page = first, index = size_t{0},
                     quads = first.inUse()](const LetterInfo& letter) mutable {
        if (pageOf(letter) != index) quads = (page = PageQuads(*pageNode(index = pageOf(letter)))).inUse();
        page.replace(quads, letter, scale);
    };
    // A formatter of its own, whose address no call takes, keeps what it refers to in registers.
    if (!LabelTextFormatter(*_fontAtlas, _format, _layout, _layoutText)
             .replaceLetters(std::u16string_view(layoutText()), replaced)) {
        return false;
    }
    // Compared by their bits in one go: a size that differs only in the sign of a zero is set again, to no effect.
    if (std::memcmp(&_contentSize, &_layout.contentSize, sizeof(Size)) != 0) setContentSize(_layout.contentSize);
    return true;
}

/// `replaceLetters` for a label that draws its rectangles: the quads follow only when something reads them.
[[gnu::always_inline]] inline bool Label::replaceRects() {
    // As in `replaceLetters`: a caller who has taken the quads away, with all the children, has the label laid out
    // anew.
    if (_rects.size() != _layout.letters.size() ||
        static_cast<size_t>(_textureAtlas->getTotalQuads()) != _rects.size()) {
        return false;
    }
    const PageQuads page(*this, *_textureAtlas);
    auto replaced = [&page, scale = PageQuads::spread(_format.contentScaleFactor),
                     rects = std::span(_rects)](const LetterInfo& letter) {
        const auto index = static_cast<size_t>(letter.atlasIndex);
        if (index < rects.size()) page.place(rects[index], letter, scale);
    };
    // A text that is its bytes is read as them, so that its units can stay behind.
    LabelTextFormatter formatter(*_fontAtlas, _format, _layout, _layoutText);
    if (_unitForUnit ? !formatter.replaceLetters(std::string_view(_utf8Text), replaced)
                     : !formatter.replaceLetters(std::u16string_view(_layoutText), replaced)) {
        return false;
    }
    _quadsStale = true;
    if (std::memcmp(&_contentSize, &_layout.contentSize, sizeof(Size)) != 0) setContentSize(_layout.contentSize);
    return true;
}

void Label::updateQuadsFromRects() {
    if (!std::exchange(_quadsStale, false) || !_textureAtlas) return;
    const PageQuads page(*this, *_textureAtlas);
    const std::span quads = page.inUse();
    const auto scale = PageQuads::spread(_format.contentScaleFactor);
    for (const LetterInfo& letter : _layout.letters) {
        // Letters whose atlas has gone since they were placed wait for the layout that follows.
        if (letter.valid && letter.definition && pageOf(letter) == 0) page.replace(quads, letter, scale);
    }
}

void Label::alignText() {
    if (!_fontAtlas) return;
    // A label that draws its rectangles has neither letter sprites nor more than one page node.
    if (!_drawsRects) forgetRemovedLetters();
    reformat(_format.clipMargin, _clipMarginEnabled && _type == LabelType::TTF);
    if (_format.maxLineWidth > 0) reformat(_format.scaleX, getScaleX());  // Only wrapping reads it.
    reformat(_format.contentScaleFactor, Director::getInstance()->getContentScaleFactor());
    // Replaced letters are all in the atlas already, on the pages that the label has nodes for.
    const size_t pages = _fontAtlas->getTextures().size();
    if (_layout.replaceable && (_drawsRects ? pages == 1 : _letterSprites.empty() && pageCount() == pages) &&
        replaceLetters()) {
        return;
    }
    layOutAnew();
}

// Apart from alignText, whose path for a new text of the same letters' sizes stays as short.
[[gnu::noinline]] void Label::layOutAnew() {
    // Children come and go below, and their scripts may change the label again, or remove it.
    const RefPtr<Label> self(this);
    const std::optional<LetterPlaces> before = placesOfWaitingLetters();
    LabelTextFormatter formatter(*_fontAtlas, _format, _layout, layoutText());
    _fontAtlas->prepareLetterDefinitions(_layoutText);
    updatePageNodes();
    _layout.contentSize = Node::getContentSize();
    formatter.layOut();
    setContentSize(_layout.contentSize);

    // Detaching a sprite takes a quad with it, so that comes before the quads are written.
    detachDisplacedLetters();
    if (_fontAtlas) trimPageNodes(_fontAtlas->getTextures().size() - 1);
    updateQuads();
    if (!_letterSprites.empty()) {  // Otherwise the quads are in the label's colour already.
        refreshLetterSprites();
        updateColor();
    }
    if (before) giveWaitingCommandsTheLetters(*before);
}

SpriteBatchNode* Label::pageNode(size_t page) {
    return page == 0 ? this : _extraPages[page - 1].get();
}

std::span<TexturedQuad> Label::pageQuads(size_t page) {
    TextureAtlas* atlas = pageNode(page)->getTextureAtlas();
    return {atlas->getQuads(), static_cast<size_t>(atlas->getTotalQuads())};
}

const LetterInfo* Label::shownLetter(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _layout.letters.size()) return nullptr;
    const LetterInfo& letter = _layout.letters[static_cast<size_t>(index)];
    return letter.valid && pageOf(letter) < pageCount() ? &letter : nullptr;
}

void Label::updatePageNodes() {
    for (size_t page = 1; page < _fontAtlas->getTextures().size(); ++page) {
        Texture2D* texture = _fontAtlas->getTexture(page);
        if (page < pageCount()) {
            pageNode(page)->setTexture(texture);
            continue;
        }
        SpriteBatchNode* node = _extraPages.emplace_back(SpriteBatchNode::createWithTexture(texture));
        node->setAnchorPoint(Vec2(0, 1));
        Node::addChild(node, 0, kNoTag);
    }
}

void Label::trimPageNodes(size_t extraPages) {
    while (_extraPages.size() > extraPages) {
        const RefPtr<SpriteBatchNode> node = std::move(_extraPages.back());
        _extraPages.pop_back();
        // Commands queued before read its quads as the pass is rendered.
        keepUntilDrawn(RefPtr<TextureAtlas>(node->getTextureAtlas()));
        Node::removeChild(node, true);
    }
}

void Label::updateQuads() {
    for (size_t page = 0; page < pageCount(); ++page) {
        pageNode(page)->getTextureAtlas()->removeAllQuads();
    }
    const Color4B color = _letterColor = letterColor(_displayedColor, _displayedOpacity);
    std::optional<PageQuads> quads;
    size_t page = 0;
    const size_t pages = pageCount();
    for (LetterInfo& letter : _layout.letters) {
        if (!letter.valid || pageOf(letter) >= pages) continue;
        if (!quads || pageOf(letter) != page) quads.emplace(*pageNode(page = pageOf(letter)));
        letter.atlasIndex = quads->append(letter, _format.contentScaleFactor, color);
    }
    _quadsStale = false;
    _drawsRects = pages == 1 && _letterSprites.empty();
    if (!_drawsRects) return;
    resizeRects(static_cast<size_t>(_textureAtlas->getTotalQuads()));
    const PageQuads first(*this, *_textureAtlas);
    for (const LetterInfo& letter : _layout.letters) {
        const auto index = static_cast<size_t>(letter.atlasIndex);
        if (letter.valid && pageOf(letter) == 0 && index < _rects.size()) {
            first.place(_rects[index], letter, PageQuads::spread(_format.contentScaleFactor));
        }
    }
}

void Label::resizeRects(size_t count) {
    // The commands read the rectangles when the pass is rendered, which may come after this layout.
    reserveKeepingOutgrown(_rects, count);
    _rects.resize(count);
}

Sprite* Label::getLetter(int index) {
    if (_systemFontDirty || _type == LabelType::STRING_TEXTURE) return nullptr;
    if (_contentDirty) updateContent();
    forgetRemovedLetters();
    const LetterInfo* letter = shownLetter(index);
    if (!letter) return nullptr;
    if (const auto found = _letterSprites.find(index); found != _letterSprites.end()) return found->second.sprite;

    // A letter sprite stands for its quad, and the label draws its quads from now on.
    updateQuadsFromRects();
    _drawsRects = false;
    Sprite* sprite = Sprite::createWithTexture(pageNode(pageOf(*letter))->getTexture(), textureRectOf(*letter), false);
    sprite->setPosition(centreOf(*letter));
    sprite->setOpacity(_realOpacity);
    _letterSprites[index] = {sprite, centreOf(*letter)};
    attachLetter(index, sprite);
    return sprite;
}

void Label::attachLetter(int index, RefPtr<Sprite> sprite) {
    const LetterInfo* letter = shownLetter(index);
    if (!letter || sprite->getParent()) return;
    SpriteBatchNode* page = pageNode(pageOf(*letter));
    sprite->setBatchNode(page);
    sprite->setDirty(true);
    page->addSpriteWithoutQuad(sprite, static_cast<int>(letter->atlasIndex), index);
    // It looks as the label's own letters do: tinted by the label's colour, and with the label's opacity faded as the
    // label's parent fades the label. Given after the page has handed down its own, should the label cascade them.
    sprite->updateDisplayedColor(_displayedColor);
    sprite->updateDisplayedOpacity(_parent && _parent->isCascadeOpacityEnabled() ? _parent->getDisplayedOpacity()
                                                                                 : 255);
}

bool Label::holdsLetter(int index, const Sprite& sprite) {
    const LetterInfo* letter = shownLetter(index);
    return letter && sprite.getBatchNode() == pageNode(pageOf(*letter));
}

void Label::detachDisplacedLetters() {
    if (_letterSprites.empty()) return;
    for (const auto sprites = _letterSprites; const auto& [index, entry] : sprites) {
        const LetterInfo* letter = shownLetter(index);
        if (!letter) _letterSprites.erase(index);
        if (!letter || entry.sprite->getBatchNode() != pageNode(pageOf(*letter))) {
            entry.sprite->removeFromParentAndCleanup(/*cleanup*/ !letter);
        }
    }
}

void Label::refreshLetterSprites() {
    for (auto& [index, entry] : _letterSprites) {
        const LetterInfo* letter = shownLetter(index);
        if (!letter) continue;
        Sprite& sprite = *entry.sprite;
        SpriteBatchNode* page = pageNode(pageOf(*letter));
        const bool attached = sprite.getBatchNode() == page;
        sprite.setBatchNode(nullptr);  // A batched sprite refuses another texture.
        sprite.setTexture(page->getTexture());
        if (attached) {
            sprite.setBatchNode(page);
            sprite.setAtlasIndex(letter->atlasIndex);
        }
        sprite.setTextureRect(textureRectOf(*letter));
        if (sprite.getPosition() == entry.home) sprite.setPosition(centreOf(*letter));
        entry.home = centreOf(*letter);
    }
    for (const auto sprites = _letterSprites; const auto& [index, entry] : sprites) {
        attachLetter(index, entry.sprite);
    }
}

/// A letter sprite that a caller has removed took its quad along, and the later quads of its page have moved up.
void Label::forgetRemovedLetters() {
    if (_letterSprites.empty()) return;
    std::erase_if(_letterSprites, [this](const auto& entry) {
        const LetterInfo* removed = shownLetter(entry.first);
        if (!removed) return true;
        if (holdsLetter(entry.first, *entry.second.sprite)) return false;

        const std::span rest = std::span(_layout.letters).subspan(static_cast<size_t>(entry.first));
        rest.front().valid = false;
        _layout.replaceable = false;
        for (LetterInfo& letter : rest) {
            if (pageOf(letter) == pageOf(*removed)) --letter.atlasIndex;
        }
        return true;
    });
}

void Label::removeLettersAndPages() {
    _drawsRects = _quadsStale = false;
    _rects.clear();
    _layout.letters.clear();
    _layout.replaceable = false;
    detachDisplacedLetters();
    trimPageNodes(0);
    if (_textureAtlas) _textureAtlas->removeAllQuads();
}

}  // namespace engine
