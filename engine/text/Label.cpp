#include "engine/text/Label.h"

#include <algorithm>
#include <typeinfo>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/NumberCast.h"
#include "engine/foundation/Refusal.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/fonts/FontAtlasCache.h"

namespace engine {
namespace {

constexpr const char* kDefaultSystemFont = "Helvetica";
constexpr float kDefaultSystemFontSize = 12;
constexpr int kInitialQuads = 30;

/// A subclass's own form takes a copy, away from the path of a changing score. So does a label whose type is told
/// from a label's only by its name, as it may be across libraries.
[[gnu::noinline]] void setStringCopy(Label& label, std::string_view text) {
    const std::string copy(text);
    if (typeid(label) == typeid(Label)) return label.Label::setString(copy);
    label.setString(copy);
}

}  // namespace

Label* Label::create() {
    return makeAutoreleased<Label>();
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment horizontal, TextVAlignment vertical) {
    auto* label = makeAutoreleased<Label>(horizontal, vertical);
    label->setSystemFontName(fontName);
    label->setSystemFontSize(fontSize);
    label->setDimensionsFromSize(dimensions);
    label->setString(text);
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment horizontal, TextVAlignment vertical) {
    Label* label = createWithTTF(TTFConfig{fontFile, numberCast<int>(fontSize)}, text, horizontal);
    if (!label) return nullptr;
    label->setVerticalAlignment(vertical);
    label->setDimensionsFromSize(dimensions);
    return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment alignment,
                            int maxLineWidth) {
    if (!FileUtils::getInstance()->isFileExist(config.fontFilePath)) {
        logRefusal("Font", config.fontFilePath, "it is not found or empty");
        return nullptr;
    }
    return makeInitialized<Label>([&](Label& label) {
        label.setAlignment(alignment);
        label.setMaxLineWidth(static_cast<unsigned>(maxLineWidth));
        label.setString(text);
        return label.setTTFConfig(config);
    });
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment,
                               int maxLineWidth, const Vec2& imageOffset) {
    return makeInitialized<Label>([&](Label& label) {
        label.setAlignment(alignment);
        label.setMaxLineWidth(static_cast<unsigned>(maxLineWidth));
        label.setString(text);
        return label.setBMFontFilePath(fntFile, imageOffset);
    });
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    return makeInitialized<Label>(
        [&](Label& label) { return label.setCharMap(texture, itemWidth, itemHeight, startCharMap); });
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    return makeInitialized<Label>(
        [&](Label& label) { return label.setCharMap(charMapFile, itemWidth, itemHeight, startCharMap); });
}

Label* Label::createWithCharMap(const std::string& plistFile) {
    return makeInitialized<Label>([&](Label& label) { return label.setCharMap(plistFile); });
}

Label::Label(TextHAlignment horizontal, TextVAlignment vertical)
    : _format{.horizontal = horizontal, .vertical = vertical},
      _textColor(Color4B::WHITE),
      _systemFontName(kDefaultSystemFont),
      _systemFontSize(kDefaultSystemFontSize) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Label::~Label() {
    holdAtlas(nullptr);
}

void Label::reset() {
    const RefPtr<Label> self(this);
    removeLettersAndPages();
    removeTextureSprite(_textSprite);
    removeTextureSprite(_shadow.node);
    holdAtlas(nullptr);
    setUseDistanceField(false);
    _type = LabelType::STRING_TEXTURE;
    _fontConfig = {};
    _systemFontName = kDefaultSystemFont;
    _systemFontSize = kDefaultSystemFontSize;
    _systemFontDirty = false;
    _contentDirty = true;
    _effect = LabelEffect::NORMAL;
    _shadowEnabled = false;
    _clipMarginEnabled = false;
    _blendFuncChosen = false;
    _textColor = Color4B::WHITE;
    materialChanged();
    setColor(Color3B::WHITE);
}

bool Label::setTTFConfig(const TTFConfig& config) {
    RefPtr<FontAtlas> atlas = FontAtlasCache::getFontAtlasTTF(config);
    if (!atlas) {
        reset();
        return false;
    }
    const bool outlined = config.outlineSize > 0;
    _systemFontDirty = false;
    _type = LabelType::TTF;
    materialChanged();
    _fontConfig = config;
    if (outlined) _fontConfig.distanceFieldEnabled = false;
    setFontAtlas(std::move(atlas), _fontConfig.distanceFieldEnabled, !outlined);
    _effect = outlined ? LabelEffect::OUTLINE : LabelEffect::NORMAL;
    updateShaderProgram();

    if (_useDistanceField) {
        _fontScale = static_cast<float>(std::max(config.fontSize, 1)) / DistanceFieldFontSize *
                     Director::getInstance()->getContentScaleFactor();
        Node::setScale(_fontScale, _fontScale);
    }
    return true;
}

bool Label::setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset) {
    if (!useImageFont(LabelType::BMFONT, FontAtlasCache::getFontAtlasFNT(fntFile, imageOffset))) return false;
    _bmFontPath = fntFile;
    return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    return useImageFont(LabelType::CHARMAP,
                        FontAtlasCache::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, startCharMap));
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    return useImageFont(LabelType::CHARMAP,
                        FontAtlasCache::getFontAtlasCharMap(texture, itemWidth, itemHeight, startCharMap));
}

bool Label::setCharMap(const std::string& plistFile) {
    return useImageFont(LabelType::CHARMAP, FontAtlasCache::getFontAtlasCharMap(plistFile));
}

bool Label::useImageFont(LabelType type, RefPtr<FontAtlas> atlas) {
    if (!atlas) {
        reset();
        return false;
    }
    _type = type;
    materialChanged();
    setFontAtlas(std::move(atlas), false, false);
    return true;
}

void Label::setFontAtlas(RefPtr<FontAtlas> atlas, bool distanceFieldEnabled, bool useA8Shader) {
    if (atlas == _fontAtlas) return;
    holdAtlas(std::move(atlas));
    showFirstPage();
    reformat(_format.lineHeight, _fontAtlas->getCommonLineHeight());
    setUseDistanceField(distanceFieldEnabled);
    _useA8Shader = useA8Shader;
    if (_type != LabelType::TTF) {
        _effect = LabelEffect::NORMAL;
        updateShaderProgram();
    }
}

void Label::holdAtlas(RefPtr<FontAtlas> atlas) {
    // A later atlas may come at the address of this one, with its letters elsewhere on its pages. The letters keep
    // their pages, which is all that is read of them until they are laid out again, but not this one's definitions.
    _layout.replaceable = false;
    for (LetterInfo& letter : _layout.letters) {
        letter.definition = nullptr;
    }
    if (_fontAtlas) _fontAtlas->removeUser(this);
    FontAtlasCache::releaseFontAtlas(std::exchange(_fontAtlas, std::move(atlas)));
    if (_fontAtlas) _fontAtlas->addUser(this);
}

void Label::showFirstPage() {
    keepLettersForWaitingCommands();
    Texture2D* page = _fontAtlas->getTexture(0);
    const BlendFunc blendFunc = _blendFunc;
    if (!getTexture()) {
        initWithTexture(page, kInitialQuads);
    } else if (getTexture()->hasPremultipliedAlpha() != page->hasPremultipliedAlpha()) {
        setTexture(page);  // Also picks the blending that suits the page.
    } else {
        _textureAtlas->setTexture(page);
    }
    if (_blendFuncChosen) _blendFunc = blendFunc;
    materialChanged();
    _contentDirty = true;
}

void Label::setUseDistanceField(bool use) {
    if (_useDistanceField && !use) Node::setScale(getScaleX(), getScaleY());
    _useDistanceField = use;
    if (!use) _fontScale = 1;
}

void Label::onAtlasPurged() {
    const RefPtr<Label> self(this);
    holdAtlas(FontAtlasCache::getFontAtlasTTF(_fontConfig));
    if (!_fontAtlas) return reset();
    showFirstPage();
    removeLettersAndPages();
}

void Label::setSystemFontName(const std::string& name) {
    if (name == _systemFontName) return;
    _systemFontName = name;
    _systemFontDirty = true;
}

void Label::setSystemFontSize(float size) {
    if (std::exchange(_systemFontSize, size) != size) _systemFontDirty = true;
}

// Each new text of a changing score comes through one form of setString or the other. Every other text is stored
// apart, so that a new score takes none of its registers.
[[gnu::always_inline]] inline void Label::assignString(std::string_view text) {
    const size_t size = text.size();
    if (_unitForUnit && size == _utf8Text.size() && !_layout.wrapped) {
        // A changing score keeps its length and its first digits, and in ASCII its text is its UTF-16 text: only the
        // bytes from the first that differs are stored, and the layout looks at no letter before it. The units
        // follow when something reads them.
        char* const bytes = _utf8Text.data();
        size_t first = 0;
        while (first < size && bytes[first] == text[first]) {
            ++first;
        }
        if (first == size) return;
        bool plain = true;
        for (size_t i = first; i < size; ++i) {
            plain &= static_cast<unsigned char>(text[i] - 1) < 0x7F;
        }
        if (!plain) return storeString(text);
        for (size_t i = first; i < size; ++i) {
            bytes[i] = text[i];
        }
        _unitsBehind = static_cast<uint32_t>(std::min<size_t>({_unitsBehind, first, kUnitsKept - 1}));
        _layout.changedFrom = std::min(_layout.changedFrom, first);
        _contentDirty = true;
        return;
    }
    storeString(text);
}

void Label::storeString(std::string_view text) {
    if (text.size() == _utf8Text.size() && text == _utf8Text) return;
    layoutText();  // Should the new text not convert, the label goes on showing this one.
    _utf8Text.assign(text);
    convertString();
}

[[gnu::noinline]] void Label::convertString() {
    // Text that is not UTF-8 leaves the current text, and converting it again would leave it too.
    _unitForUnit = StringUtils::UTF8ToUTF16(_utf8Text, _layoutText) && _layoutText.size() == _utf8Text.size();
    _unitsBehind = kUnitsKept;
    _layout.changedFrom = 0;
    _layout.wrapped = false;
    _contentDirty = true;
}

std::u16string& Label::layoutText() {
    if (_unitsBehind == kUnitsKept) return _layoutText;
    // Only a new text of the same length leaves units behind, and only while the text is its bytes, unwrapped.
    for (size_t i = _unitsBehind; i < _utf8Text.size() && i < _layoutText.size(); ++i) {
        _layoutText[i] = static_cast<unsigned char>(_utf8Text[i]);
    }
    _unitsBehind = kUnitsKept;
    return _layoutText;
}

void Label::setString(const std::string& text) {
    assignString(text);
}

void Label::setString(std::string_view text) {
    if (_stringForm != StringForm::Own) [[unlikely]] {
        learnStringForm();
        if (_stringForm == StringForm::Subclass) return setStringCopy(*this, text);
    }
    assignString(text);
}

[[gnu::noinline]] void Label::learnStringForm() {
    if (_stringForm == StringForm::Unknown) {
        _stringForm = &typeid(*this) == &typeid(Label) ? StringForm::Own : StringForm::Subclass;
    }
}

int Label::getStringNumLines() {
    if (_contentDirty) updateContent();
    return lineCountOf(layoutText());
}

void Label::setAlignment(TextHAlignment horizontal, TextVAlignment vertical) {
    changeLayout(_format.horizontal, horizontal);
    changeLayout(_format.vertical, vertical);
}

void Label::setDimensions(unsigned width, unsigned height) {
    if (width == _format.width && height == _format.height) return;
    _format.width = _format.maxLineWidth = width;
    _format.height = height;
    _layout.replaceable = false;
    _contentDirty = true;
}

void Label::setDimensionsFromSize(const Size& dimensions) {
    setDimensions(numberCast<unsigned>(dimensions.width), numberCast<unsigned>(dimensions.height));
}

void Label::setMaxLineWidth(unsigned width) {
    if (_format.width == 0) changeLayout(_format.maxLineWidth, width);
}

void Label::setLineBreakWithoutSpace(bool breakAnywhere) {
    changeLayout(_format.lineBreakWithoutSpace, breakAnywhere);
}

void Label::setLineHeight(float height) {
    changeLayout(_format.lineHeight, height);
}

void Label::setAdditionalKerning(float space) {
    changeLayout(_format.additionalKerning, space);
}

/// Drops the atlas for the system font and lays the text out with it, apart from the path of a changing label.
[[gnu::noinline]] void Label::updateFont() {
    // Letter sprites leave with the atlas, and their scripts may remove the label.
    const RefPtr<Label> self(this);
    _systemFontDirty = false;
    if (_fontAtlas) {
        holdAtlas(nullptr);
        setUseDistanceField(false);
        removeLettersAndPages();
    }
    updateContent();
}

void Label::updateContent() {
    _contentDirty = false;
    // Text in an atlas, as it was set and without letter sprites, is laid out by alignText alone, which holds the label
    // where children come and go.
    // A label that draws its rectangles has neither.
    if ((_drawsRects || (_fontAtlas && _letterSprites.empty() && !_textSprite && !_shadow.node)) && !_layout.wrapped) {
        return alignText();
    }
    updateContentAnew();
}

[[gnu::noinline]] void Label::updateContentAnew() {
    // Children come and go below, and their scripts may change the label again, or remove it.
    const RefPtr<Label> self(this);
    // A system font's text keeps its sprites, which take the new picture where they wait in a pass.
    if (_fontAtlas) {
        removeTextureSprite(_textSprite);
        removeTextureSprite(_shadow.node);
    }
    // The text is laid out afresh; only wrapping has made it differ from what was set.
    if (std::exchange(_layout.wrapped, false)) {
        StringUtils::UTF8ToUTF16(_utf8Text, _layoutText);
        _unitsBehind = kUnitsKept;
        _layout.changedFrom = 0;
    }
    if (_fontAtlas) {
        alignText();
    } else {
        if (!_compatibleMode) updateSystemFontDefinition();
        createSpriteWithFontDefinition();
    }
}

const Size& Label::getContentSize() const {
    const_cast<Label*>(this)->updateIfNeeded();
    return Node::getContentSize();
}

Rect Label::getBoundingBox() const {
    getContentSize();
    return Node::getBoundingBox();
}

void Label::setScale(float scale) {
    Node::setScale(scale * _fontScale);
}

void Label::setScaleX(float scale) {
    Node::setScaleX(scale * _fontScale);
}

void Label::setScaleY(float scale) {
    Node::setScaleY(scale * _fontScale);
}

float Label::getScaleX() const {
    return Node::getScaleX() / _fontScale;
}

float Label::getScaleY() const {
    return Node::getScaleY() / _fontScale;
}

std::string Label::getDescription() const {
    std::string text;
    StringUtils::UTF16ToUTF8(const_cast<Label*>(this)->layoutText(), text);
    return StringUtils::format("<Label | Tag = %d, Label = '%s'>", getTag(), text.c_str());
}

}  // namespace engine
