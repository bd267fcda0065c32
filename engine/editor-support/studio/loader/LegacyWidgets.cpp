/*
 * Builds widget trees from UI files of the old JSON format, without the registered readers.
 * createLegacyWidgetTree finds the class name in a table, whose entry points to an instance of the
 * create template. That template does the steps common to all widgets and calls the read overload
 * for the widget's type in between. Options wraps the JSON values with the file's folder, so that
 * the read functions need not care whether an image is a file or a sprite frame.
 */
#include "engine/editor-support/studio/loader/Assembly.h"
#include "engine/editor-support/studio/widget-readers/WidgetReader.h"
#include "engine/foundation/NumberCast.h"
#include "engine/main-loop/Director.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/CheckBox.h"
#include "engine/ui/controls/ImageView.h"
#include "engine/ui/controls/LoadingBar.h"
#include "engine/ui/controls/Slider.h"
#include "engine/ui/scrolling/ScrollView.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/text/TextAtlas.h"
#include "engine/ui/text/TextBMFont.h"
#include "engine/ui/text/TextField.h"

namespace studio {

using namespace engine;
using namespace engine::ui;

namespace {

/// The options of a widget in an old file, where one flag says whether its images are sprite frames.
struct Options : JsonValue {
    // A reference, so the caller's string must outlive this object. createLegacyWidgetTree makes
    // the options as a temporary that lasts for one create call.
    const std::string& folder;

    TextureType textureType() const {
        return getBoolValue("useMergedTexture") ? TextureType::SpriteFrame : TextureType::File;
    }
    std::string file(std::string_view key) const {
        const std::string name = getStringValue(key);
        // An empty name stays empty. Otherwise a missing image in "ui/" would turn into the path
        // "ui/" itself.
        return name.empty() ? name : folder + name;
    }
    std::string image(std::string_view key) const {
        // Frame names are used as they stand, file names get the folder: "ok.png" in "ui/" becomes
        // "ui/ok.png" only when useMergedTexture is off.
        return textureType() == TextureType::File ? file(key) : getStringValue(key);
    }
};

template <class Kind>
void readFont(Kind& widget, const Options& options) {
    // Missing entries leave the widget's own font in place instead of writing a zero size or an
    // empty name.
    if (options.has("fontSize")) widget.setFontSize(options.getIntValue("fontSize"));
    if (options.has("fontName")) widget.setFontName(options.getStringValue("fontName"));
}

void read(Button& button, const Options& options) {
    button.setScale9Enabled(options.getBoolValue("scale9Enable"));
    button.loadTextures(options.image("normal"), options.image("pressed"), options.image("disabled"),
                        options.textureType());
    // Asks the button rather than the options, so the insets and the size depend on the state it
    // really has.
    if (button.isScale9Enabled()) {
        button.setCapInsets(capInsetsOf(options, 0));
        // Replaces the general size that create set earlier.
        if (const auto size = sizeOf(options, "scale9Width", "scale9Height")) button.setContentSize(*size);
    }
    if (options["text"].exists()) button.setTitleText(options.getStringValue("text"));
    // Set in every case; a file without a text colour gets white.
    button.setTitleColor(colorOf(options, "textColor", Color3B::WHITE));
    if (options.has("fontSize")) button.setTitleFontSize(static_cast<float>(options.getIntValue("fontSize")));
    if (options.has("fontName")) button.setTitleFontName(options.getStringValue("fontName"));
}

void read(CheckBox& box, const Options& options) {
    // The order of the arguments matters: box, selected box, cross, disabled box, disabled cross.
    // All five share one texture type.
    box.loadTextures(options.image("backGroundBox"), options.image("backGroundBoxSelected"),
                     options.image("frontCross"), options.image("backGroundBoxDisabled"),
                     options.image("frontCrossDisabled"), options.textureType());
    box.setSelected(options.getBoolValue("selectedState"));
}

void read(ImageView& view, const Options& options) {
    view.setScale9Enabled(options.getBoolValue("scale9Enable"));
    view.loadTexture(options.image("fileName"), options.textureType());
    if (view.isScale9Enabled()) {
        // The general width and height are kept if sizeOf finds no scale9 size.
        if (const auto size = sizeOf(options, "scale9Width", "scale9Height")) view.setContentSize(*size);
        view.setCapInsets(capInsetsOf(options, 0));
    }
}

void read(Text& text, const Options& options) {
    text.setTouchScaleChangeEnabled(options.getBoolValue("touchScaleEnable"));
    text.setString(options.getStringValue("text"));
    readFont(text, options);
    if (const auto area = sizeOf(options, "areaWidth", "areaHeight")) text.setTextAreaSize(*area);
    // The stored number is cast straight to the enumeration, so it must match one of its values.
    // Without the entry the widget keeps its alignment.
    if (options.has("hAlignment")) text.setTextHorizontalAlignment(TextHAlignment(options.getIntValue("hAlignment")));
    if (options.has("vAlignment")) text.setTextVerticalAlignment(TextVAlignment(options.getIntValue("vAlignment")));
}

void read(TextAtlas& atlas, const Options& options) {
    // All of these are needed to cut the map into characters, so the atlas is left unset if one is
    // missing, as it is when there is no map file.
    for (const char* key : {"stringValue", "itemWidth", "itemHeight", "startCharMap"}) {
        if (!options.has(key)) return;
    }
    // Loaded as a file in the folder in every case; useMergedTexture plays no part here.
    const std::string map = options.file("charMapFile");
    if (map.empty()) return;
    const auto inPoints = [&](const char* key) {
        // The file gives the cell size in pixels. With a content scale factor of 2, an itemWidth
        // of 24 becomes 12. The division is done in float, so an odd size is not cut short before
        // numberCast sees it.
        return numberCast<int>(static_cast<float>(options.getIntValue(key)) /
                               Director::getInstance()->getContentScaleFactor());
    };
    atlas.setProperty(options.getStringValue("stringValue"), map, inPoints("itemWidth"), inPoints("itemHeight"),
                      options.getStringValue("startCharMap"));
}

void read(TextBMFont& label, const Options& options) {
    label.setFntFile(options.file("fileName"));
    label.setString(options.getStringValue("text"));
}

void read(LoadingBar& bar, const Options& options) {
    bar.loadTexture(options.image("texture"), options.textureType());
    // Cast without a check, so the number in the file must be a valid direction.
    bar.setDirection(LoadingBar::Direction(options.getIntValue("direction")));
    bar.setPercent(static_cast<float>(options.getIntValue("percent")));
}

void read(Slider& slider, const Options& options) {
    const TextureType type = options.textureType();
    slider.setScale9Enabled(options.getBoolValue("barTextureScale9Enable"));
    // Without a bar image the "length" entry is not read either, and the slider keeps the size
    // that create gave it.
    if (options.has("barFileName")) {
        slider.loadBarTexture(options.image("barFileName"), type);
        if (slider.isScale9Enabled())
            slider.setContentSize({options.getFloatValue("length"), slider.getContentSize().height});
    }
    slider.loadSlidBallTextures(options.image("ballNormal"), options.image("ballPressed"),
                                options.image("ballDisabled"), type);
    slider.setPercent(options.getIntValue("percent"));
    slider.loadProgressBarTexture(options.image("progressBarFileName"), type);
}

void read(TextField& field, const Options& options) {
    // An empty placeholder in the file is still applied; only a missing one is passed over.
    if (options.has("placeHolder")) field.setPlaceHolder(options.getStringValue("placeHolder"));
    field.setString(options.getStringValue("text"));
    readFont(field, options);
    if (const auto size = sizeOf(options, "touchSizeWidth", "touchSizeHeight")) field.setTouchSize(*size);
    field.setMaxLengthEnabled(options.getBoolValue("maxLengthEnable"));
    // The limit is read only when it is switched on, so a leftover maxLength has no effect
    // otherwise. The same goes for the password text below.
    if (field.isMaxLengthEnabled()) field.setMaxLength(options.getIntValue("maxLength"));
    field.setPasswordEnabled(options.getBoolValue("passwordEnable"));
    if (field.isPasswordEnabled()) field.setPasswordStyleText(options.getStringValue("passwordStyleText"));
}

void readBackGround(Layout& layout, const Options& options) {
    layout.setBackGroundImageScale9Enabled(options.getBoolValue("backGroundScale9Enable"));
    layout.setBackGroundColorVector({options.getFloatValue("vectorX"), options.getFloatValue("vectorY")});
    // The colours of both styles are set whatever the type, the gradient's start and end first and
    // the single colour after them. Missing colours become black.
    layout.setBackGroundColorType(Layout::BackGroundColorType(options.getIntValue("colorType")));
    layout.setBackGroundColor(colorOf(options, "bgStartColor", Color3B::BLACK),
                              colorOf(options, "bgEndColor", Color3B::BLACK));
    layout.setBackGroundColor(colorOf(options, "bgColor", Color3B::BLACK));
    // The cast keeps the low eight bits, so 255 is the highest usable value and 256 would become
    // 0.
    layout.setBackGroundColorOpacity(static_cast<std::uint8_t>(options.getIntValue("bgColorOpacity")));
    layout.setBackGroundImage(options.image("backGroundImage"), options.textureType());
    // Follows the image, like the insets of a button follow its textures.
    if (layout.isBackGroundImageScale9Enabled()) layout.setBackGroundImageCapInsets(capInsetsOf(options, 0));
}

void read(Layout& layout, const Options& options) {
    layout.setClippingEnabled(options.getBoolValue("clipAble"));
    readBackGround(layout, options);
}

void read(ScrollView& view, const Options& options) {
    // The overload for Layout is not called, so "clipAble" is not read for a scroll view.
    readBackGround(view, options);
    view.setInnerContainerSize({options.getFloatValue("innerWidth"), options.getFloatValue("innerHeight")});
    view.setDirection(ScrollView::Direction(options.getIntValue("direction")));
    view.setBounceEnabled(options.getBoolValue("bounceEnable"));
}

template <class Kind>
Widget* create(const Options& options) {
    Kind* widget = Kind::create();
    if (options.has("ignoreSize")) widget->ignoreContentAdaptWithSize(options.getBoolValue("ignoreSize"));
    // The general size goes before read, because buttons, images and sliders may replace it there
    // with a more specific one. Colour properties come last, after the widget has its textures and
    // text.
    widget->setContentSize({options.getFloatValue("width"), options.getFloatValue("height")});
    WidgetReader::readIdentityFromJson(*widget, options);
    read(*widget, options);
    WidgetReader::readColorPropertiesFromJson(*widget, options);
    return widget;
}

// Joins a class name in the file to the function that makes its widget.
struct LegacyClass {
    std::string_view name;
    Widget* (*create)(const Options&);
};

// Several names may share a widget: "TextButton" is a Button, "TextArea" a Text and "DragPanel" a
// ScrollView. To add a class, write a read overload for its type and add an entry here.
constexpr LegacyClass kClasses[] = {
    {"Button", create<Button>},          {"TextButton", create<Button>},
    {"CheckBox", create<CheckBox>},      {"Label", create<Text>},
    {"TextArea", create<Text>},          {"LabelAtlas", create<TextAtlas>},
    {"LabelBMFont", create<TextBMFont>}, {"LoadingBar", create<LoadingBar>},
    {"Slider", create<Slider>},          {"TextField", create<TextField>},
    {"ImageView", create<ImageView>},    {"Panel", create<Layout>},
    {"ScrollView", create<ScrollView>},  {"DragPanel", create<ScrollView>},
};

}  // namespace

Widget* createLegacyWidgetTree(JsonValue object, const std::string& folder) {
    const auto kind = std::ranges::find(kClasses, object.getStringValue("classname"), &LegacyClass::name);
    // An unknown class, or a missing one, ends the branch with its children.
    if (kind == std::end(kClasses)) return nullptr;
    // The braces build the Options from the JSON value and the folder, which stays the same for
    // the whole tree.
    Widget* widget = kind->create({object["options"], folder});
    for (JsonValue child : object["children"].elements()) {
        // Old files always use the corner as origin, while the newer widget trees use the parent's
        // anchor.
        attachChild(*widget, createLegacyWidgetTree(child, folder), ChildOrigin::Corner);
    }
    return widget;
}

}  // namespace studio
