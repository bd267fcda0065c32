#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/LineAllocator.h"
#include "engine/renderer/commands/CustomCommand.h"
#include "engine/renderer/commands/QuadCommand.h"
#include "engine/renderer/programs/GLProgram.h"
#include "engine/scene/sprites/SpriteBatchNode.h"
#include "engine/text/LabelProtocol.h"
#include "engine/text/LabelTextFormatter.h"
#include "engine/text/fonts/FontAtlas.h"
#include "engine/text/fonts/TTFConfig.h"

namespace engine {

class Sprite;
struct TexturedQuad;

enum class LabelEffect : std::uint8_t { NORMAL = 0, OUTLINE = 1, GLOW = 3 };

/// The text node. With a scalable font, a bitmap font or a character map, each letter is a quad from a shared glyph
/// atlas; with a system font the whole text is drawn into one texture. Nothing is laid out until it is needed.
class Label : public SpriteBatchNode, public LabelProtocol, private FontAtlas::User {
public:
    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = {}, TextHAlignment horizontal = TextHAlignment::LEFT,
                                       TextVAlignment vertical = TextVAlignment::TOP);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = {}, TextHAlignment horizontal = TextHAlignment::LEFT,
                                TextVAlignment vertical = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment alignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment alignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = {});
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(const std::string& plistFile);

    explicit Label(TextHAlignment horizontal = TextHAlignment::LEFT, TextVAlignment vertical = TextVAlignment::TOP);
    ~Label() override;

    // The font. A choice that fails leaves the label with the default system font and colours.

    virtual bool setTTFConfig(const TTFConfig& config);
    virtual const TTFConfig& getTTFConfig() const { return _fontConfig; }
    virtual bool setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset = {});
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(const std::string& plistFile);
    /// Null for a system font.
    FontAtlas* getFontAtlas() const { return _fontAtlas; }

    virtual void setSystemFontName(const std::string& name);
    virtual const std::string& getSystemFontName() const { return _systemFontName; }
    virtual void setSystemFontSize(float size);
    virtual float getSystemFontSize() const { return _systemFontSize; }
    /// Switches to the system font even though its name and size have not changed.
    virtual void requestSystemFontRefresh() { _systemFontDirty = true; }
    /// From here on the system font is drawn by this definition alone, whatever the label's other settings.
    virtual void setFontDefinition(const FontDefinition& definition);
    const FontDefinition& getFontDefinition() const { return _fontDefinition; }

    // The text and its layout.

    /// A text that is not valid UTF-8 is stored, but the label goes on showing the previous one.
    void setString(const std::string& text) override;
    /// The same for a text that the caller keeps elsewhere, such as a script's. A subclass's own `setString` sees
    /// the call.
    void setString(std::string_view text);
    void setString(const char* text) { setString(std::string_view(text)); }
    const std::string& getString() const override { return _utf8Text; }
    /// In UTF-16 units, with the line breaks that wrapping has inserted.
    int getStringLength() const { return static_cast<int>(_layoutText.size()); }
    int getStringNumLines();

    void setAlignment(TextHAlignment horizontal, TextVAlignment vertical);
    void setAlignment(TextHAlignment horizontal) { setAlignment(horizontal, _format.vertical); }
    void setHorizontalAlignment(TextHAlignment horizontal) { setAlignment(horizontal); }
    void setVerticalAlignment(TextVAlignment vertical) { setAlignment(_format.horizontal, vertical); }
    TextHAlignment getHorizontalAlignment() const { return _format.horizontal; }
    TextHAlignment getTextAlignment() const { return _format.horizontal; }
    TextVAlignment getVerticalAlignment() const { return _format.vertical; }

    /// A side of 0 fits the text. The width is also the maximum line width.
    void setDimensions(unsigned width, unsigned height);
    /// The same with both sides truncated.
    void setDimensionsFromSize(const Size& dimensions);
    void setWidth(unsigned width) { setDimensions(width, _format.height); }
    void setHeight(unsigned height) { setDimensions(_format.width, height); }
    Size getDimensions() const { return {static_cast<float>(_format.width), static_cast<float>(_format.height)}; }
    unsigned getWidth() const { return _format.width; }
    unsigned getHeight() const { return _format.height; }
    /// Ignored while the label has a width.
    void setMaxLineWidth(unsigned width);
    unsigned getMaxLineWidth() const { return _format.maxLineWidth; }
    void setLineBreakWithoutSpace(bool breakAnywhere);
    /// In pixels. Choosing a font resets it to the font's.
    void setLineHeight(float height);
    float getLineHeight() const { return _textSprite ? 0 : _format.lineHeight; }
    /// In pixels, after every letter.
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _format.additionalKerning; }
    /// Cuts the empty space above and below the text of a scalable font, from the next layout on.
    void setClipMarginEnabled(bool enabled) { _clipMarginEnabled = enabled; }
    bool isClipMarginEnabled() const { return _clipMarginEnabled; }

    /// Lays the text out now.
    virtual void updateContent();
    /// A sprite that moves, scales and tints one letter. Null for system fonts, line breaks and missing letters.
    virtual Sprite* getLetter(int index);

    // Colours and effects.

    /// Colours scalable and system fonts; the others take only the node's colour.
    virtual void setTextColor(const Color4B& color) {
        _textColor = color;
        materialChanged();
    }
    const Color4B& getTextColor() const { return _textColor; }
    /// Shadows are never blurred.
    virtual void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                              int blurRadius = 0);
    /// For scalable and system fonts. A size below 1 changes only the colour.
    virtual void enableOutline(const Color4B& color, int outlineSize = -1);
    /// For scalable fonts, which it switches to a distance field.
    virtual void enableGlow(const Color4B& color);
    /// Removes the shadow as well as the outline or glow.
    virtual void disableEffect();

    // What a label does differently from other nodes.

    using SpriteBatchNode::addChild;
    using SpriteBatchNode::draw;
    using SpriteBatchNode::setScale;
    using SpriteBatchNode::visit;

    std::string getDescription() const override;
    const Size& getContentSize() const override;
    Rect getBoundingBox() const override;
    void setScale(float scale) override;
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    float getScaleX() const override;
    float getScaleY() const override;

    /// A label takes no children but those it makes itself.
    void addChild(Node*, int, int) override {}
    void addChild(Node*, int, const std::string&) override {}
    void sortAllChildren() override {}

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) final;
    void prefetchDataForVisit() const override;
    /// A text given after a visit by hand shows in its pass, where no other visit may lay it out before then.
    void prepareForPass() override { updateIfNeeded(); }
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    void setBlendFunc(const BlendFunc& blendFunc) override;
    void setTexture(Texture2D* texture) override;
    void setGLProgramState(GLProgramState* state) override;
    void setGLProgram(GLProgram* program) override;

protected:
    virtual void setFontAtlas(RefPtr<FontAtlas> atlas, bool distanceFieldEnabled, bool useA8Shader);
    virtual void alignText();
    virtual void updateShaderProgram();
    void updateColor() override;
    /// After a change to what the material of the letters' commands is made of: the next draw gives it anew.
    void materialChanged() { _commandMaterial = 0; }

private:
    enum class LabelType : uint8_t { TTF, BMFONT, CHARMAP, STRING_TEXTURE };

    /// The locations of the colours in the program that the label draws with, looked up once for each program.
    struct ColorLocations {
        RefPtr<GLProgram> program;
        unsigned revision = 0;
        GLint text = -1;
        GLint effect = -1;
    };

    struct Shadow {
        RefPtr<Sprite> node;  ///< The shadow of a system font.
        Size offset;
        Color3B color{0, 0, 0};
        float opacity = 0;
        Mat4 transform;
    };

    /// A page's command, on lines of its own: the renderer reads its first, the draw its first two.
    struct alignas(64) PageCommand {
        QuadCommand command;
    };

    /// A sprite that getLetter has handed out.
    struct LetterSprite {
        RefPtr<Sprite> sprite;
        Vec2 home;  ///< Where the layout put it; any difference is the caller's work.
    };

    static constexpr uint32_t kUnitsKept = UINT32_MAX;

    // Label.cpp: fonts and settings.
    void learnStringForm();
    void assignString(std::string_view text);
    /// The layout's text, with the units that a new text of the same length has left behind brought up to date.
    std::u16string& layoutText();
    void storeString(std::string_view text);
    void convertString();
    void reset();
    bool useImageFont(LabelType type, RefPtr<FontAtlas> atlas);
    void holdAtlas(RefPtr<FontAtlas> atlas);
    void setUseDistanceField(bool use);
    void onAtlasPurged() override;
    void showFirstPage();
    void updateFont();
    void updateIfNeeded() {
        if (_systemFontDirty) return updateFont();
        if (_contentDirty) updateContent();  // Which holds the label for what it calls.
    }
    /// The rest of updateContent: sprites of a system font, wrapped text, letter sprites.
    void updateContentAnew();
    /// A change of the format leaves the letters to be placed anew.
    template <class T>
    bool reformat(T& setting, T value) {
        if (std::exchange(setting, value) == value) return false;
        _layout.replaceable = false;
        return true;
    }
    template <class T>
    void changeLayout(T& setting, T value) {
        if (reformat(setting, value)) _contentDirty = true;
    }

    // LabelLetters.cpp: quads and letter sprites.
    SpriteBatchNode* pageNode(size_t page);
    size_t pageCount() const { return _textureAtlas ? 1 + _extraPages.size() : 0; }
    std::span<TexturedQuad> pageQuads(size_t page);
    const LetterInfo* shownLetter(int index) const;
    void updatePageNodes();
    void trimPageNodes(size_t extraPages);
    void layOutAnew();
    void updateQuads();
    bool replaceLetters();
    bool replaceRects();
    void resizeRects(size_t count);
    void updateQuadsFromRects();
    void detachDisplacedLetters();
    void refreshLetterSprites();
    void attachLetter(int index, RefPtr<Sprite> sprite);
    /// Whether the letter sprite of the letter at `index` is still where the label put it.
    bool holdsLetter(int index, const Sprite& sprite);
    void forgetRemovedLetters();
    void removeLettersAndPages();

    // LabelDrawing.cpp: effects and drawing.
    void updateSystemFontDefinition();
    void createSpriteWithFontDefinition();
    RefPtr<Sprite> addTextureSprite(Texture2D* texture);
    /// Has a sprite of the text show `texture`, in the draws that wait with it too.
    void replacePicture(Sprite& sprite, Texture2D* texture);
    void removeTextureSprite(RefPtr<Sprite>& sprite);
    void updateShadowNode();
    void placeShadow(const Mat4& parentTransform);
    void drawTextSprite(Renderer* renderer, uint32_t flags);
    std::span<const MaterialCommand::ColorUniform> colorUniforms(GLProgram& program);
    MaterialCommand::ColorUniforms gatherColorUniforms(GLProgram& program);
    void colorShadowQuads();
    Color4B shadowColor() const;
    bool renewRects(Renderer* renderer, const Mat4& transform);
    void drawOnceMore(Renderer* renderer, const Mat4& transform);
    void queueLetters(Renderer* renderer, GLProgramState& state, GLProgram& program, const Mat4& transform);
    /// Gives the label at least `count` commands, others than those that a pass may still draw.
    void renewCommands(size_t count);
    static bool waiting(const std::vector<PageCommand>& commands);
    /// Before the letters of another font take the places of the last ones.
    void keepLettersForWaitingCommands();
    /// Where the letters lay before a new layout, for the commands that wait with them.
    struct LetterPlaces {
        const RectQuad* rects;
        std::vector<const TexturedQuad*> pages;
    };
    std::optional<LetterPlaces> placesOfWaitingLetters();
    GLuint pageTexture(size_t page);
    /// Has the commands that wait in the pass with the letters of the last layout draw those of this one, where the
    /// label kept its pages: a new text shows in a render texture that it was visited into as it shows on the
    /// screen, whether its length changed or not.
    void giveWaitingCommandsTheLetters(const LetterPlaces& before);
    /// The same for the shadows that wait with the shadow quads that lay at `before`.
    void giveWaitingShadowsTheirQuads(std::span<const TexturedQuad> before);
    std::span<const RectQuad> rectsDrawn() const;
    void queueRects(Renderer* renderer, const MaterialCommand::WorldSpaceMaterial& material, const Mat4& transform);
    void queuePages(Renderer* renderer, const MaterialCommand::WorldSpaceMaterial& material,
                    std::span<PageCommand> commands, const TexturedQuad* shadowQuads, const Mat4& transform);
    Color4B letterColor(const Color3B& color, uint8_t opacity) const;
    uint8_t shadowOpacity() const;

    // LabelCustomDrawing.cpp: drawing with a program that a caller chose.
    void queueCustomDraw(Renderer* renderer, const Mat4& transform);
    struct CustomDraw;
    void onDraw(const CustomDraw& command);
    void drawPages();
    void swapShadowQuads();

    // What a new text and the visit of a label with a new text touch comes first, in as few lines as it fits, which
    // the visit asks for a few nodes ahead: a screen of changing labels does not fit the cache. The label's fields
    // share their first line with the bases' last ones, which a frame leaves alone, and so begin with one of them.
    // A new text writes the next line alone, from the UTF-8 text on; the visit reads it and the two after it.
    std::string _bmFontPath;
    alignas(64) std::string _utf8Text;
    /// Whether `setString` of a text that the caller keeps goes to a subclass's own form: learnt at the first call,
    /// which none of the label's own constructors makes.
    enum class StringForm : uint8_t { Unknown, Own, Subclass } _stringForm = StringForm::Unknown;
    bool _unitForUnit = false;  ///< Unless wrapped, the layout's text is the UTF-8 text's bytes, unit for unit.
    bool _contentDirty = false;
    bool _systemFontDirty = false;
    bool _compatibleMode = false;  ///< The definition was given, not derived from the label's settings.
    bool _clipMarginEnabled = false;
    LabelType _type = LabelType::STRING_TEXTURE;
    /// The letters of the label's one page go to the renderer as `_rects`, which a new text of the same length
    /// rewrites alone. Never while the label has letter sprites or more pages.
    bool _drawsRects = false;
    /// A new text of the same bytes' length, unit for unit, writes only its bytes: from this unit on, while
    /// `_unitForUnit`, the layout's text may still hold those of an earlier text. `kUnitsKept` for none.
    uint32_t _unitsBehind = kUnitsKept;
    Color4B _letterColor{255, 255, 255, 255};  ///< Of the quads, from the displayed colour and opacity.
    TextLayout _layout;
    RefPtr<FontAtlas> _fontAtlas;
    // Each page draws as quads that merge with those of other labels of the same page, program, effect and colours.
    std::vector<PageCommand> _commands;  ///< The text's for each page, then the shadow's.
    /// The letters in the order of their quads, while `_drawsRects`.
    std::vector<RectQuad, LineAllocator<RectQuad>> _rects;
    /// The material generation, plus one, when the text's command of the rectangles took the label's material; 0
    /// once that has changed. The command's texture is that of `_commandTexture`.
    uint32_t _commandMaterial = 0;
    GLuint _commandTexture = 0;
    uint32_t _commandModelView = 0;  ///< The `_modelViewVersion` that the command took; 0 for another matrix.
    bool _quadsStale = false;        ///< The rectangles have letters that the quads do not have yet.
    bool _shadowEnabled = false;
    bool _shadowMoved = false;  ///< The shadow's transform is out of date.
    LabelEffect _effect = LabelEffect::NORMAL;
    TextFormat _format;  ///< The last of them: its first fields, which the layout of a new text reads.
    Color4B _textColor;
    Color4B _effectColor{0, 0, 0, 0};
    RefPtr<Sprite> _textSprite;  ///< The picture of a system font's text.
    /// The layout's text, which wrapping changes: see `_unitsBehind`, and `layoutText` for one that is up to date.
    std::u16string _layoutText;
    ColorLocations _colorLocations;
    /// The program that the label chose for its effect. Its letters go to the GPU in world space and merge with
    /// other labels'; a program that a caller set instead sees them in the label's own space, with the label's
    /// transform as its model-view, as it would on any other node.
    RefPtr<GLProgram> _ownProgram;
    // Those that a label that draws its rectangles reads only as it changes.
    std::vector<RefPtr<SpriteBatchNode>> _extraPages;  ///< The label itself holds the quads of the first page.
    std::map<int, LetterSprite> _letterSprites;
    Shadow _shadow;
    MaterialCommand::ColorUniforms _colorUniforms;  ///< Those of a drawing with a caller's program.
    /// Commands that the label had before it needed more or was drawn once more in a pass, while a pass may still
    /// draw them, and those to take again.
    std::vector<std::vector<PageCommand>> _setAsideCommands;

    TTFConfig _fontConfig;
    float _fontScale = 1;  ///< From the one size that distance fields have to the size asked for.
    bool _useDistanceField = false;
    bool _useA8Shader = false;
    bool _opacityModifyRGB = false;
    bool _blendFuncChosen = false;
    std::string _systemFontName;
    float _systemFontSize = 0;
    FontDefinition _fontDefinition;
    int _outlineSize = 0;
    std::vector<TexturedQuad> _shadowQuads;  ///< The letters' quads in the shadow's colour, page after page.
    /// Runs `onDraw`, for a program that is not the label's own; made when such a label is first drawn. Its
    /// model-view is the label's transform.
    struct CustomDraw : CustomCommand {
        Mat4 shadowTransform;
    };
    std::unique_ptr<CustomDraw> _customDraw;
};

}  // namespace engine
