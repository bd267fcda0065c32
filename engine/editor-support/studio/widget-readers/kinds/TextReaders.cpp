/*
 * Fills the four text widgets from three kinds of layout data, and converts the editor's XML into
 * one of them. A reader takes a JSON value in readJson, a binary document in readBinary and a
 * FlatBuffers table in applyFlat; createFlatOptions writes that table from XML. Binary reading is
 * framed by a BasicProperties object, made before the keys are read and finished after the
 * widget's own values are in. Flat reading sets the widget's own values and then calls
 * applyCommonFlat, so whatever follows that call has the last word.
 */
#include "engine/editor-support/studio/loader/GUIReader.h"
#include "engine/editor-support/studio/widget-readers/ReaderRegistry.h"
#include "engine/editor-support/studio/widget-readers/WidgetReader.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/NumberCast.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/text/TextAtlas.h"
#include "engine/ui/text/TextBMFont.h"
#include "engine/ui/text/TextField.h"

namespace studio {

using namespace engine;
using namespace engine::ui;

namespace {

constexpr auto kFile = FlatWriter::Typing::File;

/// A font file beside the UI file, else the name of a system font.
std::string resolveFont(const std::string& name) {
    const std::string file = GUIReader::getInstance()->getFilePath() + name;
    // The empty name is ruled out first, since the path would then be just the directory of the UI
    // file. With the directory "ui/", the name "a.ttf" gives "ui/a.ttf" if that file exists and
    // stays "a.ttf" otherwise.
    return !name.empty() && FileUtils::getInstance()->isFileExist(file) ? file : name;
}

// Reads the plain label. Its font can come as a name, or in a flat table also as a resource, which
// then wins over the name.
class TextReader : public KindReader<Text, FlatTextOptions> {
    void readJson(Text& text, JsonValue options) const override {
        // These values are written even if their keys are absent, so a reused label falls back to
        // the defaults given here. The area and the alignments below are different: without their
        // keys the label keeps what it has.
        text.setTouchScaleChangeEnabled(options.getBoolValue("touchScaleEnable"));
        text.setString(options.getStringValue("text", "Text Label"));
        text.setFontSize(options.getIntValue("fontSize", 20));
        text.setFontName(resolveFont(options.getStringValue("fontName")));
        if (const auto area = sizeOf(options, "areaWidth", "areaHeight")) text.setTextAreaSize(*area);
        if (options.has("hAlignment"))
            text.setTextHorizontalAlignment(TextHAlignment(options.getIntValue("hAlignment")));
        if (options.has("vAlignment")) text.setTextVerticalAlignment(TextVAlignment(options.getIntValue("vAlignment")));
    }

    void readBinary(Text& text, const DocNode& options) const override {
        BasicProperties basics(text);
        // Width and height arrive as separate keys, while the label takes them as one size. Each
        // handler therefore keeps the other dimension as it stands, and their order does not
        // matter: from 0 x 0, a width of 120 gives 120 x 0, and a height of 40 then gives 120 x
        // 40.
        const auto readWidth = [&](const DocNode& node) {
            text.setTextAreaSize({node.asFloat(), text.getTextAreaSize().height});
        };
        const auto readHeight = [&](const DocNode& node) {
            text.setTextAreaSize({text.getTextAreaSize().width, node.asFloat()});
        };
        // The handlers refer to the label and to the lambdas above, which outlive this call.
        basics.read(
            options,
            {
                {"touchScaleEnable", pass(text, &Text::setTouchScaleChangeEnabled)},
                {"text", pass(text, &Text::setString)},
                {"fontSize", pass(text, &Text::setFontSize)},
                {"fontName", [&](const DocNode& node) { text.setFontName(resolveFont(valueOf<std::string>(node))); }},
                {"areaWidth", readWidth},
                {"areaHeight", readHeight},
                {"hAlignment", pass(text, &Text::setTextHorizontalAlignment)},
                {"vAlignment", pass(text, &Text::setTextVerticalAlignment)},
            });
        // Comes after the label's own values, so the basics are completed on a label that has its
        // text and font.
        basics.finish();
    }

    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        // The defaults matter to applyFlat, which writes the stored text and font size without
        // looking whether the XML had them. An element without LabelText thus shows "Text Label"
        // at size 20.
        return CreateFlatTextOptions(
                   writer.builder(), writer.widgetOptions(element), writer.resource(element, "FontResource", kFile),
                   writer.string(element, "FontName"), xml::integer(element, "FontSize", 20),
                   writer.string(element, "LabelText", "Text Label"), xml::integer(element, "AreaWidth"),
                   xml::integer(element, "AreaHeight"),
                   xml::choice(element, "HorizontalAlignmentType", {"HT_Left", "HT_Center", "HT_Right"}),
                   xml::choice(element, "VerticalAlignmentType", {"VT_Top", "VT_Center", "VT_Bottom"}),
                   xml::flag(element, "TouchScaleChangeAble"), xml::flag(element, "IsCustomSize"))
            .Union();
    }

    void applyFlat(Text& text, const FlatTextOptions& options) const override {
        text.setTouchScaleChangeEnabled(options.touchScaleEnable());
        text.setString(textOf(options.text()));
        text.setFontSize(options.fontSize());
        text.setFontName(textOf(options.fontName()));
        // An area of 0 x 0 means that none was set. One dimension is enough to count: 200 x 0 is
        // applied as it is.
        if (options.areaWidth() != 0 || options.areaHeight() != 0) {
            text.setTextAreaSize({static_cast<float>(options.areaWidth()), static_cast<float>(options.areaHeight())});
        }
        text.setTextHorizontalAlignment(TextHAlignment(options.hAlignment()));
        text.setTextVerticalAlignment(TextVAlignment(options.vAlignment()));
        // Has to follow the font name above, because both end in setFontName and the later call
        // wins. An empty path leaves the named font in place.
        if (const auto font = imageOf(options.fontResource()); !font.path.empty()) text.setFontName(font.path);
        applyCommonFlat(text, options.nodeOptions());
        // The size is settled after the common options, so nothing in them can undo it. With a
        // custom size, adaptation to the content is turned off and the stored size is set, in that
        // order; without one, adaptation is on and the stored size is not set again here.
        text.setUnifySizeEnabled(false);
        text.ignoreContentAdaptWithSize(!options.isCustomSize());
        if (options.isCustomSize()) text.setContentSize(sizeOf(options.nodeOptions()));
    }
};

/// A character map that is a sprite frame is not supported, and leaves the label as it was.
class TextAtlasReader : public KindReader<TextAtlas, FlatTextAtlasOptions> {
    void readJson(TextAtlas& atlas, JsonValue options) const override {
        const ImageReference map = imageOf(options["charMapFileData"]);
        // The label takes its text, map, cell size and first character in one call, so without a
        // usable map the text is not set either.
        if (!map.isFile()) return;
        atlas.setProperty(options.getStringValue("stringValue", "12345678"), map.path,
                          options.getIntValue("itemWidth", 24), options.getIntValue("itemHeight", 32),
                          options.getStringValue("startCharMap"));
    }

    void readBinary(TextAtlas& atlas, const DocNode& options) const override {
        BasicProperties basics(atlas);
        // The keys may come in any order, but setProperty wants the values together. They are
        // gathered in these locals and handed over once reading is done.
        std::string text;
        std::string start;
        ImageReference map;
        Size cell;
        basics.read(options, {
                                 {"stringValue", store(text)},
                                 {"charMapFileData", [&](const DocNode& node) { map = imageOf(node); }},
                                 {"itemWidth", store(cell.width)},
                                 {"itemHeight", store(cell.height)},
                                 {"startCharMap", store(start)},
                             });
        // The cell size was read as floating point, since Size holds floats, and becomes whole
        // pixels here.
        if (map.isFile())
            atlas.setProperty(text, map.path, numberCast<int>(cell.width), numberCast<int>(cell.height), start);
        basics.finish();
    }

    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        // Without LabelText the digits "0123456789" are stored. The cell size has no default of
        // its own here, unlike in readJson, which falls back to 24 x 32.
        return CreateFlatTextAtlasOptions(writer.builder(), writer.widgetOptions(element),
                                          writer.resource(element, "LabelAtlasFileImage_CNB", kFile),
                                          writer.string(element, "LabelText", "0123456789"),
                                          writer.string(element, "StartChar"), xml::integer(element, "CharWidth"),
                                          xml::integer(element, "CharHeight"))
            .Union();
    }

    void applyFlat(TextAtlas& atlas, const FlatTextAtlasOptions& options) const override {
        if (const ImageReference map = imageOf(options.charMapFileData()); map.isFile()) {
            atlas.setProperty(textOf(options.stringValue()), map.path, options.itemWidth(), options.itemHeight(),
                              textOf(options.startCharMap()));
        }
        // Runs even when the map was unusable, so the widget still gets its place and its other
        // common options.
        applyCommonFlat(atlas, options.nodeOptions());
    }
};

class TextBMFontReader : public KindReader<TextBMFont, FlatTextBMFontOptions> {
    // Shared by the three ways of reading. A font that is no file is passed over, and the label
    // keeps the font it has.
    static void setFont(TextBMFont& label, const ImageReference& font) {
        if (font.isFile()) label.setFntFile(font.path);
    }

    void readJson(TextBMFont& label, JsonValue options) const override {
        // Unlike in TextAtlasReader, font and text are independent, so the text is set even if the
        // font is passed over.
        setFont(label, imageOf(options["fileNameData"]));
        label.setString(options.getStringValue("text", "Text Label"));
    }

    void readBinary(TextBMFont& label, const DocNode& options) const override {
        BasicProperties basics(label);
        // Font and text are applied as their keys are met, which works because neither needs the
        // other's value.
        basics.read(options, {
                                 {"fileNameData", [&](const DocNode& node) { setFont(label, imageOf(node)); }},
                                 {"text", pass(label, &TextBMFont::setString)},
                             });
        basics.finish();
    }

    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        return CreateFlatTextBMFontOptions(writer.builder(), writer.widgetOptions(element),
                                           writer.resource(element, "LabelBMFontFile_CNB", kFile),
                                           writer.string(element, "LabelText", "Fnt Text Label"))
            .Union();
    }

    void applyFlat(TextBMFont& label, const FlatTextBMFontOptions& options) const override {
        // The font is set before the text, as in readJson, and the common options come last.
        setFont(label, imageOf(options.fileNameData()));
        label.setString(textOf(options.text()));
        applyCommonFlat(label, options.nodeOptions());
    }
};

// Reads the input field. Its limit and its password mask are pairs of a switch and a value, which
// readJson and applyFlat set through the two helpers, and readBinary key by key.
class TextFieldReader : public KindReader<TextField, FlatTextFieldOptions> {
    // The length is written only while the limit is on. A field with the limit off keeps its
    // former length, even if the layout names another.
    static void setLimit(TextField& field, bool enabled, int length) {
        field.setMaxLengthEnabled(enabled);
        if (enabled) field.setMaxLength(length);
    }

    // Follows the same rule as setLimit: the mask is touched only while password mode is on.
    static void setPassword(TextField& field, bool enabled, const std::string& mask) {
        field.setPasswordEnabled(enabled);
        if (enabled) field.setPasswordStyleText(mask);
    }

    void readJson(TextField& field, JsonValue options) const override {
        // Without the key the field keeps its placeholder, while the text below is replaced in any
        // case.
        if (options.has("placeHolder")) field.setPlaceHolder(options.getStringValue("placeHolder", "input words here"));
        field.setString(
            options.getStringValue("text", "Text Tield"));  // Misspelt, but layouts have always shown it so.
        field.setFontSize(options.getIntValue("fontSize", 20));
        field.setFontName(options.getStringValue("fontName"));
        if (const auto size = sizeOf(options, "touchSizeWidth", "touchSizeHeight")) field.setTouchSize(*size);
        // A layout that turns the limit on without giving a length gets 10, and a password without
        // a mask shows "*".
        setLimit(field, options.getBoolValue("maxLengthEnable"), options.getIntValue("maxLength", 10));
        setPassword(field, options.getBoolValue("passwordEnable"), options.getStringValue("passwordStyleText", "*"));
    }

    void readBinary(TextField& field, const DocNode& options) const override {
        BasicProperties basics(field);
        // Starts from the field's present touch size, so a document with just one of the two keys
        // keeps the other dimension. With 100 x 50 and a width of 80, the field ends at 80 x 50.
        Size touchSize = field.getTouchSize();
        basics.read(options, {
                                 {"placeHolder", pass(field, &TextField::setPlaceHolder)},
                                 {"text", pass(field, &TextField::setString)},
                                 {"fontSize", pass(field, &TextField::setFontSize)},
                                 {"fontName", pass(field, &TextField::setFontName)},
                                 {"touchSizeWidth", store(touchSize.width)},
                                 {"touchSizeHeight", store(touchSize.height)},
                                 {"maxLengthEnable", pass(field, &TextField::setMaxLengthEnabled)},
                                 {"maxLength", pass(field, &TextField::setMaxLength)},
                                 {"passwordEnable", pass(field, &TextField::setPasswordEnabled)},
                                 {"passwordStyleText", pass(field, &TextField::setPasswordStyleText)},
                             });
        // Set once after reading, when both dimensions are known.
        field.setTouchSize(touchSize);
        basics.finish();
    }

    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        // The text has no default, so a field without LabelText starts empty and shows its
        // placeholder, "Text Field" unless the XML gives another.
        return CreateFlatTextFieldOptions(
                   writer.builder(), writer.widgetOptions(element), writer.resource(element, "FontResource", kFile),
                   writer.string(element, "FontName"), xml::integer(element, "FontSize", 20),
                   writer.string(element, "LabelText"), writer.string(element, "PlaceHolderText", "Text Field"),
                   xml::flag(element, "PasswordEnable"), writer.string(element, "PasswordStyleText", "*"),
                   xml::flag(element, "MaxLengthEnable"), xml::integer(element, "MaxLengthText", 10), 0, 0,
                   xml::flag(element, "IsCustomSize"))
            .Union();
    }

    void applyFlat(TextField& field, const FlatTextFieldOptions& options) const override {
        field.setPlaceHolder(textOf(options.placeHolder()));
        field.setString(textOf(options.text()));
        field.setFontSize(options.fontSize());
        field.setFontName(textOf(options.fontName()));
        // The table stores the switches beside their values, so a stored length or mask can be
        // present and still go unused.
        setLimit(field, options.maxLengthEnable(), options.maxLength());
        setPassword(field, options.passwordEnable(), textOf(options.passwordStyleText()));
        // As in TextReader, the font resource comes second in order to win over the font name.
        if (const auto font = imageOf(options.fontResource()); !font.path.empty()) field.setFontName(font.path);
        applyCommonFlat(field, options.nodeOptions());
        // A field takes the stored size in every case: adaptation to the content is turned off,
        // and the size is set after the common options.
        field.setUnifySizeEnabled(false);
        field.ignoreContentAdaptWithSize(false);
        // The renderer comes as a general node, so the cast checks that it is a label. The setting
        // lets a long run of characters wrap inside the field even without a space to break at.
        if (auto* label = dynamic_cast<Label*>(field.getVirtualRenderer())) label->setLineBreakWithoutSpace(true);
        field.setContentSize(sizeOf(options.nodeOptions()));
    }
};

}  // namespace

// The strings are independent of the class names, so renaming a class here does not change the
// name it is registered under.
void registerTextReaders() {
    registerReader<TextReader>("TextReader");
    registerReader<TextAtlasReader>("TextAtlasReader");
    registerReader<TextBMFontReader>("TextBMFontReader");
    registerReader<TextFieldReader>("TextFieldReader");
}

}  // namespace studio
