// A label's effects and colours, and the two ways it is drawn: from its letters' quads or from one texture.

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/foundation/NumberCast.h"
#include "engine/foundation/Prefetch.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/KeptUntilDrawn.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/programs/GLProgram.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/Camera.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"

namespace engine {
namespace {

/// Where a texture atlas keeps its quads, their number and its texture.
constexpr std::ptrdiff_t kTextureAtlasHotBytes = 128;
/// A changing score mostly replaces its last digits.
constexpr std::ptrdiff_t kReplacedLetters = 2;

uint8_t modulate(uint8_t value, uint8_t factor) {
    return static_cast<uint8_t>(value * factor / 255);
}

Color3B modulate(const Color3B& color, const Color3B& factor) {
    return {modulate(color.r, factor.r), modulate(color.g, factor.g), modulate(color.b, factor.b)};
}

GLint locationOf(const GLProgram& program, std::string_view name) {
    const Uniform* uniform = program.getUniform(name);
    return uniform ? uniform->location : -1;
}

}  // namespace

void Label::updateShaderProgram() {
    const char* key = GLProgram::kPositionTextureColor;
    if (_effect == LabelEffect::OUTLINE) {
        key = GLProgram::kLabelOutline;
    } else if (_useDistanceField) {
        key = _effect == LabelEffect::GLOW ? GLProgram::kLabelDistanceFieldGlow : GLProgram::kLabelDistanceFieldNormal;
    } else if (_useA8Shader) {
        key = GLProgram::kLabelNormal;
    }
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(key));
    const GLProgramState* state = getGLProgramState();
    _ownProgram = state ? state->getGLProgram() : nullptr;
}

void Label::enableShadow(const Color4B& color, const Size& offset, int /*blurRadius*/) {
    const float scale = Director::getInstance()->getContentScaleFactor();
    _shadowEnabled = _shadowMoved = true;
    _shadow.color = Color3B(color);
    _shadow.opacity = static_cast<float>(color.a) / 255;
    _shadow.offset = Size(offset.width * scale, offset.height * scale);
    updateShadowNode();
}

void Label::enableOutline(const Color4B& color, int outlineSize) {
    _effectColor = color;
    materialChanged();
    if (outlineSize < 1) return;
    _outlineSize = outlineSize;
    if (_type == LabelType::TTF && _fontConfig.outlineSize != outlineSize) {
        TTFConfig config = _fontConfig;
        config.outlineSize = outlineSize;
        setTTFConfig(config);
    }
    _effect = LabelEffect::OUTLINE;
    _contentDirty = true;
}

void Label::enableGlow(const Color4B& color) {
    if (_type != LabelType::TTF) return;
    if (!_fontConfig.distanceFieldEnabled) {
        TTFConfig config = _fontConfig;
        config.distanceFieldEnabled = true;
        config.outlineSize = 0;
        if (!setTTFConfig(config)) return;
    }
    _effect = LabelEffect::GLOW;
    _effectColor = color;
    materialChanged();
    updateShaderProgram();
}

void Label::disableEffect() {
    if (_effect == LabelEffect::OUTLINE && _type == LabelType::TTF) {
        TTFConfig config = _fontConfig;
        config.outlineSize = 0;
        setTTFConfig(config);
    }
    _effect = LabelEffect::NORMAL;
    materialChanged();
    updateShaderProgram();
    _contentDirty = true;
    _shadowEnabled = false;
    removeTextureSprite(_shadow.node);
}

void Label::setFontDefinition(const FontDefinition& definition) {
    _fontDefinition = definition;
    _compatibleMode = true;
    _contentDirty = true;
    if (FontShadow& shadow = _fontDefinition.shadow; std::exchange(shadow.shadowEnabled, false)) {
        enableShadow(Color4B(0, 0, 0, numberCast<uint8_t>(shadow.shadowOpacity * 255)), shadow.shadowOffset,
                     numberCast<int>(shadow.shadowBlur));
    }
}

void Label::prefetchDataForVisit() const {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    // A new text writes one line, from the UTF-8 text to the letters; the visit reads the next two as well.
    static_assert(offsetof(Label, _layout) + offsetof(TextLayout, letters) == offsetof(Label, _utf8Text) + 64);
    static_assert(offsetof(Label, _format) + offsetof(TextFormat, clipMargin) < offsetof(Label, _utf8Text) + 3 * 64);
    constexpr std::ptrdiff_t from = offsetof(Label, _utf8Text), to = offsetof(Label, _format.clipMargin) + 1;
#pragma GCC diagnostic pop
    prefetch(this, from, to);
    if (_textureAtlas) prefetch(_textureAtlas.get(), 0, kTextureAtlasHotBytes);
}

void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (skipsVisit(parentFlags) || !renderer) return;
    // The fields asked for ahead have come by now, and tell where the rest lies: the first letters that a new text
    // replaces and their quads, and the command of the text's first page, which is written again.
    if (_contentDirty && _drawsRects) {
        prefetchItems<kReplacedLetters>(_layout.letters.data(), _layout.changedFrom);
        prefetchItems<kReplacedLetters>(_rects.data(), _layout.changedFrom);
    } else if (_contentDirty && _textureAtlas) {
        prefetchItems<kReplacedLetters>(_layout.letters.data(), _layout.changedFrom);
        prefetchItems<kReplacedLetters>(std::as_const(*_textureAtlas).getQuads(), _layout.changedFrom);
    }
    prefetch(_commands.data(), 0, sizeof(QuadCommand));
    if (_utf8Text.empty()) {
        if (parentFlags & kAnythingChanged) markTransformDirty();  // The flags are handed down only once.
        return;
    }
    // Only a system font's text has a picture, so that the letters of other fonts leave its field alone.
    const auto hasPicture = [this] { return _type == LabelType::STRING_TEXTURE && _textSprite; };
    if (hasPicture() && !_compatibleMode) _contentDirty |= _fontDefinition.fontFillColor != Color3B(_textColor);
    updateIfNeeded();

    const uint32_t flags = computeVisitFlags(parentTransform, parentFlags);
    if (_shadowEnabled && (std::exchange(_shadowMoved, false) || (flags & kAnythingChanged))) {
        placeShadow(parentTransform);
    }

    if (hasPicture()) {
        drawTextSprite(renderer, flags);
    } else {
        // Queueing the letters' quads neither reads the Director's matrices nor visits another node.
        draw(renderer, _modelViewTransform, flags);
    }
}

// Apart from the visit, which then needs no room on the stack for the matrices.
[[gnu::noinline]] void Label::placeShadow(const Mat4& parentTransform) {
    _shadow.transform = parentTransform;
    _shadow.transform.translate(_shadow.offset.width, _shadow.offset.height, 0);
    _shadow.transform *= getNodeToParentTransform();
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer || !isOnScreen(renderer, transform, flags)) return;
    if (mayQueueAgain(renderer->getPassNumber()) &&
        (isVisitingByHand() || (!_commands.empty() && _commands[0].command.isQueued()))) [[unlikely]]
        return drawOnceMore(renderer, transform);
    if (_drawsRects && renewRects(renderer, transform)) return;
    GLProgramState* state = getGLProgramState();
    GLProgram* program = state ? state->getGLProgram() : nullptr;
    if (!program || !_textureAtlas) return;
    if (program != _ownProgram) return queueCustomDraw(renderer, transform);
    queueLetters(renderer, *state, *program, transform);
}

// Apart from the draw, whose common path stays as short.
[[gnu::noinline]] void Label::drawOnceMore(Renderer* renderer, const Mat4& transform) {
    // Commands queued already in this pass keep what they were given, and those queued now keep the matrix of this
    // visit, whatever a later one makes of the label's own.
    renewCommands(_commands.size());
    const Mat4 copied = transform;
    GLProgramState* state = getGLProgramState();
    GLProgram* program = state ? state->getGLProgram() : nullptr;
    if (!program || !_textureAtlas) return;
    if (program != _ownProgram) return queueCustomDraw(renderer, copied);
    queueLetters(renderer, *state, *program, copied);
}

[[gnu::always_inline]] inline void Label::queueLetters(Renderer* renderer, GLProgramState& state, GLProgram& program,
                                                       const Mat4& transform) {
    // The shadow redraws the same letters in its own colour, below the text and moved by its offset.
    const MaterialCommand::WorldSpaceMaterial material{&state, &program, program.getRevision(), _blendFunc,
                                                       gatherColorUniforms(program)};
    if (_drawsRects) return queueRects(renderer, material, transform);
    for (const auto& [index, letter] : _letterSprites) {
        if (letter.sprite->getBatchNode()) letter.sprite->updateTransform();
    }
    const size_t pages = pageCount();
    if (_commands.size() < 2 * pages) [[unlikely]]
        renewCommands(2 * pages);
    if (_shadowEnabled) {
        colorShadowQuads();
        queuePages(renderer, material, {_commands.data() + pages, pages}, _shadowQuads.data(), _shadow.transform);
    }
    queuePages(renderer, material, {_commands.data(), pages}, nullptr, transform);
}

[[gnu::always_inline]] inline void Label::queuePages(Renderer* renderer,
                                                     const MaterialCommand::WorldSpaceMaterial& material,
                                                     std::span<PageCommand> commands, const TexturedQuad* shadowQuads,
                                                     const Mat4& transform) {
    for (size_t page = 0; page < commands.size(); ++page) {
        // The label itself holds the first page.
        const TextureAtlas& atlas = page == 0 ? *_textureAtlas : *_extraPages[page - 1]->getTextureAtlas();
        const auto count = static_cast<size_t>(atlas.getTotalQuads());
        const TexturedQuad* quads = shadowQuads ? std::exchange(shadowQuads, shadowQuads + count) : atlas.getQuads();
        const Texture2D* texture = atlas.getTexture();
        QuadCommand& command = commands[page].command;
        // Only a visit changes the label's own model-view, and none comes before the pass is rendered.
        command.initInWorldSpace(_globalZOrder, texture ? texture->getName() : 0, material, {quads, count}, transform,
                                 &transform == &_modelViewTransform);
        renderer->addCommand(&command);
    }
}

/// Renews the command of the rectangles, where it holds them with the label's colour and its model-view as it is, and
/// its material is what the label would give it: in its first line alone, as neither the program nor the colours nor
/// the rest of the material are read again.
[[gnu::always_inline]] inline bool Label::renewRects(Renderer* renderer, const Mat4& transform) {
    if (_shadowEnabled || _commandMaterial != MaterialCommand::getMaterialGeneration() + 1 || !_textureAtlas) {
        return false;
    }
    const TextureAtlas& atlas = *_textureAtlas;
    const Texture2D* texture = atlas.getTexture();
    const std::span rects =
        std::span(_rects).first(std::min(_rects.size(), static_cast<size_t>(atlas.getTotalQuads())));
    QuadCommand& command = _commands[0].command;
    if ((texture ? texture->getName() : 0) != _commandTexture || command.getRects() != rects.data() ||
        command.getQuadCount() != rects.size() || !(command.getRectColor() == _letterColor) ||
        &transform != &_modelViewTransform || _commandModelView != _modelViewVersion || !command.isFollowing()) {
        return false;
    }
    command.reorder(_globalZOrder);
    command.setPlacement(0);  // The rectangles may have changed.
    renderer->addCommand(&command);
    return true;
}

[[gnu::always_inline]] inline void Label::queueRects(Renderer* renderer,
                                                     const MaterialCommand::WorldSpaceMaterial& material,
                                                     const Mat4& transform) {
    if (_commands.size() < 2) [[unlikely]]
        renewCommands(2);
    const TextureAtlas& atlas = *_textureAtlas;
    const Texture2D* texture = atlas.getTexture();
    const GLuint name = texture ? texture->getName() : 0;
    // Letters whose quads a caller took away, with all the children, stay away until the text is laid out anew.
    const std::span rects =
        std::span(_rects).first(std::min(_rects.size(), static_cast<size_t>(atlas.getTotalQuads())));
    if (_shadowEnabled) {
        QuadCommand& shadow = _commands[1].command;
        shadow.initInWorldSpace(_globalZOrder, name, material, rects, shadowColor(), _shadow.transform, false);
        renderer->addCommand(&shadow);
    }
    QuadCommand& command = _commands[0].command;
    const bool sharing = &transform == &_modelViewTransform;
    command.initInWorldSpace(_globalZOrder, name, material, rects, _letterColor, transform, sharing);
    // Where the label's matrix only moves it, the command keeps the offset, and the renderer reads no matrix while the
    // label stays where it is and only its text changes.
    if (sharing) command.follow(transform, _modelViewVersion);
    _commandMaterial = MaterialCommand::getMaterialGeneration() + 1;
    _commandTexture = name;
    _commandModelView = sharing ? _modelViewVersion : 0;
    renderer->addCommand(&command);
}

bool Label::waiting(const std::vector<PageCommand>& commands) {
    return std::ranges::any_of(commands, [](const PageCommand& page) { return page.command.isQueued(); });
}

// Apart from the draw, which seldom needs more.
[[gnu::noinline]] void Label::renewCommands(size_t count) {
    // Commands that wait in a pass, into a render texture's for one, read the label as it is rendered. They are set
    // aside, with the label, so that they leave the queue with it, and one set aside earlier whose pass has been
    // rendered is taken again. Of the others whose passes have been rendered one stays for the next time, however
    // many a pass needed.
    if (waiting(_commands)) {
        std::vector<PageCommand> free;
        if (const auto found = std::ranges::find_if(_setAsideCommands, std::not_fn(waiting));
            found != _setAsideCommands.end()) {
            free = std::move(*found);
            _setAsideCommands.erase(found);
        }
        _setAsideCommands.push_back(std::exchange(_commands, std::move(free)));
    }
    bool keptOne = false;
    std::erase_if(_setAsideCommands,
                  [&](const auto& commands) { return !waiting(commands) && std::exchange(keptOne, true); });
    if (_commands.size() < count) _commands.resize(count);
}

void Label::keepLettersForWaitingCommands() {
    // The pass draws the letters that were there when the label was queued, with the pages they were placed on,
    // rather than those of the next layout with the textures of the last.
    if (!waiting(_commands) && std::ranges::none_of(_setAsideCommands, waiting)) return;
    keepUntilDrawn(std::exchange(_rects, {}));
    keepUntilDrawn(std::exchange(_shadowQuads, {}));
    for (size_t page = 0; page < pageCount(); ++page) {
        SpriteBatchNode* node = pageNode(page);
        const TextureAtlas* atlas = node->getTextureAtlas();
        node->setTextureAtlas(TextureAtlas::createWithTexture(atlas->getTexture(), atlas->getCapacity()));
    }
}

std::optional<Label::LetterPlaces> Label::placesOfWaitingLetters() {
    if (!waiting(_commands) && std::ranges::none_of(_setAsideCommands, waiting)) return std::nullopt;
    LetterPlaces places{_rects.data(), {}};
    for (size_t page = 0; page < pageCount(); ++page) {
        places.pages.push_back(std::as_const(*pageNode(page)->getTextureAtlas()).getQuads());
    }
    return places;
}

GLuint Label::pageTexture(size_t page) {
    const Texture2D* texture = pageNode(page)->getTextureAtlas()->getTexture();
    return texture ? texture->getName() : 0;
}

std::span<const RectQuad> Label::rectsDrawn() const {
    // Letters whose quads a caller took away, with all the children, stay away until the text is laid out anew.
    const auto quads = static_cast<size_t>(_textureAtlas ? _textureAtlas->getTotalQuads() : 0);
    return std::span(_rects).first(std::min(_rects.size(), quads));
}

void Label::giveWaitingCommandsTheLetters(const LetterPlaces& before) {
    // A command drew a page where it holds its texture still; one of a font or page that has gone since keeps what
    // it was given, which waits for the pass.
    const auto retake = [&](QuadCommand& command, size_t page, bool ofText) {
        if (page >= pageCount() || command.getTextureID() != pageTexture(page)) return;
        if (_drawsRects) {
            command.retakeRects(rectsDrawn(), ofText ? _letterColor : command.getRectColor());
        } else if (ofText) {
            command.retakeQuads(pageQuads(page));
        }
    };
    const auto retakeAll = [&](std::vector<PageCommand>& commands) {
        for (size_t index = 0; index < commands.size(); ++index) {
            QuadCommand& command = commands[index].command;
            if (!command.isQueued()) continue;
            if (const RectQuad* rects = command.getRects()) {
                // The text's rectangles come first, the shadow's after them.
                if (rects == before.rects) retake(command, 0, index == 0);
            } else if (const TexturedQuad* quads = command.getQuads()) {
                const auto page = std::ranges::find(before.pages, quads);
                if (page != before.pages.end()) retake(command, static_cast<size_t>(page - before.pages.begin()), true);
            }
        }
    };
    retakeAll(_commands);
    for (std::vector<PageCommand>& commands : _setAsideCommands) {
        retakeAll(commands);
    }
}

void Label::giveWaitingShadowsTheirQuads(std::span<const TexturedQuad> before) {
    // Each page's shadow reads from where the page's letters begin among the shadow quads, their end for a page
    // without letters, and draws with the page's texture: a shadow is known by both, whatever the pages held before.
    const auto retake = [this](QuadCommand& command) {
        size_t from = 0;
        for (size_t page = 0; page < pageCount(); ++page) {
            const size_t count = pageQuads(page).size();
            if (command.getTextureID() == pageTexture(page)) {
                return command.retakeQuads(std::span<const TexturedQuad>(_shadowQuads).subspan(from, count));
            }
            from += count;
        }
    };
    const std::less_equal<const TexturedQuad*> notAfter;
    for (std::vector<PageCommand>& commands : _setAsideCommands) {
        for (PageCommand& each : commands) {
            QuadCommand& command = each.command;
            const TexturedQuad* quads = command.getQuads();
            if (command.isQueued() && quads && notAfter(before.data(), quads) &&
                notAfter(quads, before.data() + before.size())) {
                retake(command);
            }
        }
    }
}

std::span<const MaterialCommand::ColorUniform> Label::colorUniforms(GLProgram& program) {
    _colorUniforms = gatherColorUniforms(program);
    return _colorUniforms.get();
}

[[gnu::always_inline]] inline MaterialCommand::ColorUniforms Label::gatherColorUniforms(GLProgram& program) {
    ColorLocations& locations = _colorLocations;
    if (locations.program != &program || locations.revision != program.getRevision()) {
        locations = {&program, program.getRevision(), locationOf(program, "u_textColor"),
                     locationOf(program, "u_effectColor")};
    }
    MaterialCommand::ColorUniforms uniforms;
    size_t count = 0;
    if (_type == LabelType::TTF && locations.text >= 0) uniforms.colors[count++] = {locations.text, _textColor};
    if (_effect != LabelEffect::NORMAL && locations.effect >= 0) {
        uniforms.colors[count++] = {locations.effect, _effectColor};
    }
    return uniforms;
}

Color4B Label::shadowColor() const {
    const bool tinted = _parent && _parent->isCascadeColorEnabled();
    return letterColor(tinted ? modulate(_shadow.color, _parent->getDisplayedColor()) : _shadow.color, shadowOpacity());
}

void Label::colorShadowQuads() {
    const Color4B color = shadowColor();
    size_t count = 0;
    for (size_t page = 0; page < pageCount(); ++page) {
        count += pageQuads(page).size();
    }
    // A shadow queued before reads the quads where they were, until it is given these.
    const std::vector<TexturedQuad>& shadowQuads = _shadowQuads;
    const std::span before(shadowQuads);
    reserveKeepingOutgrown(_shadowQuads, count);
    _shadowQuads.clear();
    for (size_t page = 0; page < pageCount(); ++page) {
        const std::span quads = pageQuads(page);
        _shadowQuads.insert(_shadowQuads.end(), quads.begin(), quads.end());
    }
    for (TexturedQuad& quad : _shadowQuads) {
        quad.setColor(color);
    }
    if (!_setAsideCommands.empty()) giveWaitingShadowsTheirQuads(before);
}

uint8_t Label::shadowOpacity() const {
    return numberCast<uint8_t>(_shadow.opacity * static_cast<float>(_displayedOpacity));
}

void Label::updateSystemFontDefinition() {
    _fontDefinition.fontName = _systemFontName;
    _fontDefinition.fontSize = numberCast<int>(_systemFontSize);
    _fontDefinition.fontAlignmentH = _format.horizontal;
    _fontDefinition.fontAlignmentV = _format.vertical;
    _fontDefinition.fontDimensions = getDimensions();
    _fontDefinition.fontFillColor = Color3B(_textColor);
    _fontDefinition.stroke = {};
    if (_effect == LabelEffect::OUTLINE && _outlineSize > 0) {
        _fontDefinition.stroke = {true, Color3B(_effectColor), static_cast<float>(_outlineSize)};
    }
}

void Label::createSpriteWithFontDefinition() {
    _type = LabelType::STRING_TEXTURE;
    materialChanged();
    std::string text;
    StringUtils::UTF16ToUTF8(layoutText(), text);
    const auto texture = makeRef<Texture2D>();
    texture->initWithString(text, _fontDefinition);  // A failure leaves it empty, and the label without a size.

    if (_textSprite) {
        replacePicture(*_textSprite, texture);
    } else {
        _textSprite = addTextureSprite(texture);
    }
    if (_shadow.node) replacePicture(*_shadow.node, texture);
    _textSprite->updateDisplayedColor(_displayedColor);
    _textSprite->updateDisplayedOpacity(_displayedOpacity);
    setContentSize(_textSprite->getContentSize());
}

RefPtr<Sprite> Label::addTextureSprite(Texture2D* texture) {
    auto sprite = makeRef<Sprite>();
    sprite->initWithTexture(texture);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setCameraMask(_cameraMask);
    if (_blendFuncChosen) sprite->setBlendFunc(_blendFunc);
    Node::addChild(sprite, 0, kNoTag);
    return sprite;
}

void Label::replacePicture(Sprite& sprite, Texture2D* texture) {
    sprite.replaceTexture(texture);
    if (_blendFuncChosen) sprite.setBlendFunc(_blendFunc);
}

void Label::removeTextureSprite(RefPtr<Sprite>& sprite) {
    if (const RefPtr<Sprite> removed = std::move(sprite)) Node::removeChild(removed, true);
}

void Label::updateShadowNode() {
    if (!_shadow.node) return;
    _shadow.node->setColor(_shadow.color);
    _shadow.node->setOpacity(shadowOpacity());
    _shadow.node->setPosition(_shadow.offset.width, _shadow.offset.height);
}

void Label::drawTextSprite(Renderer* renderer, uint32_t flags) {
    const VisitScope scope(_modelViewTransform);
    if (_shadowEnabled && !_shadow.node) {
        _shadow.node = addTextureSprite(_textSprite->getTexture());
        updateShadowNode();
    }
    if (_shadow.node) _shadow.node->visit(renderer, _modelViewTransform, flags);
    _textSprite->visit(renderer, _modelViewTransform, flags);
}

void Label::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor = modulate(_realColor, parentColor);
    updateColor();
    for (const auto& [index, letter] : _letterSprites) {
        // One that a caller has taken away is another node's now.
        if (holdsLetter(index, *letter.sprite)) letter.sprite->updateDisplayedColor(_displayedColor);
    }
    if (_textSprite) _textSprite->updateDisplayedColor(_displayedColor);
    if (_shadow.node) _shadow.node->updateDisplayedColor(_displayedColor);
}

void Label::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = modulate(_realOpacity, parentOpacity);
    updateColor();
    for (const auto& [index, letter] : _letterSprites) {
        if (holdsLetter(index, *letter.sprite)) letter.sprite->updateDisplayedOpacity(parentOpacity);
    }
    if (_textSprite) _textSprite->updateDisplayedOpacity(_displayedOpacity);
    if (_shadow.node) _shadow.node->updateDisplayedOpacity(_displayedOpacity);
}

void Label::updateColor() {
    const Color4B color = _letterColor = letterColor(_displayedColor, _displayedOpacity);
    for (size_t page = 0; page < pageCount(); ++page) {
        for (TexturedQuad& quad : pageQuads(page)) {
            quad.setColor(color);
        }
    }
}

Color4B Label::letterColor(const Color3B& color, uint8_t opacity) const {
    return Color4B(_opacityModifyRGB ? modulate(color, Color3B(opacity, opacity, opacity)) : color, opacity);
}

void Label::setOpacityModifyRGB(bool modify) {
    if (std::exchange(_opacityModifyRGB, modify) != modify) updateColor();
}

void Label::setTexture(Texture2D* texture) {
    SpriteBatchNode::setTexture(texture);  // Which picks the blending that suits the texture.
    materialChanged();
}

void Label::setGLProgramState(GLProgramState* state) {
    SpriteBatchNode::setGLProgramState(state);
    materialChanged();
}

void Label::setGLProgram(GLProgram* program) {
    SpriteBatchNode::setGLProgram(program);
    materialChanged();
}

void Label::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    materialChanged();
    _blendFuncChosen = true;
    if (_textSprite) _textSprite->setBlendFunc(blendFunc);
    if (_shadow.node) _shadow.node->setBlendFunc(blendFunc);
}

}  // namespace engine
