/*
 * Checks that widgets get the same properties whatever form their layout is stored in. One set of
 * widgets is described twice, as JSON and as editor XML, and a parameterized fixture loads the
 * description that suits its form, so that one list of expectations serves five forms. The two
 * descriptions must therefore stay in step: a value changed in one needs the same change in the
 * other and in the expectations. Separate tests cover the defaults, in which the forms differ,
 * values carried over between widgets, and children placed relative to their parent's anchor.
 */
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/CheckBox.h"
#include "engine/ui/controls/ImageView.h"
#include "engine/ui/controls/LoadingBar.h"
#include "engine/ui/controls/Slider.h"
#include "engine/ui/scrolling/ListView.h"
#include "engine/ui/scrolling/PageView.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/text/TextAtlas.h"
#include "engine/ui/text/TextBMFont.h"
#include "engine/ui/text/TextField.h"
#include "tests/editor-support/studio/loader/LayoutTest.h"

namespace studio {
namespace {

using namespace engine;
using namespace engine::ui;
using test::writeBinaryDocument;

// Gives one member without braces around it, to be joined to others by commas inside a widget's
// options.
std::string image(const std::string& key, const std::string& file) {
    return '"' + key + R"(": {"path": ")" + file + R"(", "plistFile": "", "resourceType": 0})";
}

// The options are further members without a leading comma. The comma after the name is added when
// there are some, as a dangling one would break the JSON. The children are widgets already joined
// by commas.
std::string widget(const std::string& className, const std::string& name, const std::string& options = "",
                   const std::string& children = "") {
    return R"({"classname": ")" + className + R"(", "options": {"name": ")" + name + '"' +
           (options.empty() ? "" : ", ") + options + R"(}, "children": [)" + children + "]}";
}

/// The members of both old and new files, so that one text serves for either.
std::string everyKindAsJson() {
    // Down to the text field, positions are the middle of a widget, where the XML gives a corner.
    // The button at 60, 280 measures 90 by 30, so its corner in the XML is 60 - 45 = 15 and 280 -
    // 15 = 265. From the panel on, both descriptions state the same numbers.
    return widget("Button", "button",
                  image("normalData", "red.png") + R"(, "normal": "red.png", "x": 60, "y": 280, "tag": 7,
               "scale9Enable": true, "scale9Width": 90, "scale9Height": 30, "text": "Go", "textColorG": 9, "fontSize": 18)") +
           "," +
           widget("ImageView", "image",
                  image("fileNameData", "red.png") + R"(, "fileName": "red.png", "x": 160, "y": 280,
               "opacity": 128, "flipX": true, "colorB": 5)") +
           "," +
           widget("CheckBox", "box",
                  image("backGroundBoxData", "green.png") + R"(, "backGroundBox": "green.png", "x": 220, "y": 280)") +
           "," +
           widget("LoadingBar", "bar",
                  image("textureData", "red.png") +
                      R"(, "texture": "red.png", "x": 280, "y": 280, "percent": 35, "direction": 1)") +
           "," +
           widget("Slider", "slider",
                  image("barFileNameData", "red.png") + "," + image("ballNormalData", "green.png") +
                      R"(, "barFileName": "red.png", "ballNormal": "green.png", "x": 360, "y": 280, "percent": 25)") +
           "," + widget("Label", "text", R"("x": 60, "y": 220, "text": "Hello", "fontSize": 22, "hAlignment": 2)") +
           "," +
           widget("LabelAtlas", "atlas",
                  image("charMapFileData", "red.png") + R"(, "charMapFile": "red.png", "x": 160, "y": 220,
               "stringValue": "012", "itemWidth": 10, "itemHeight": 20, "startCharMap": "0")") +
           "," +
           widget(
               "LabelBMFont", "font",
               image("fileNameData", "font.fnt") + R"(, "fileName": "font.fnt", "x": 220, "y": 220, "text": "AAA")") +
           "," +
           widget(
               "TextField", "field",
               R"("x": 320, "y": 220, "text": "abc", "placeHolder": "Name", "maxLengthEnable": true, "maxLength": 5)") +
           "," +
           widget("Panel", "panel", R"("x": 10, "y": 20, "width": 100, "height": 80, "clipAble": true, "colorType": 1,
               "bgColorR": 0, "bgColorG": 0, "bgColorB": 255, "bgColorOpacity": 255)") +
           "," +
           widget("ScrollView", "scroll",
                  R"("x": 120, "y": 20, "width": 100, "height": 80, "innerWidth": 300, "innerHeight": 400,
               "direction": 3, "bounceEnable": true)") +
           "," +
           widget("ListView", "list",
                  R"("x": 230, "y": 20, "width": 100, "height": 80, "direction": 1, "gravity": 1, "itemMargin": 4)",
                  widget("Panel", "item")) +
           "," +
           widget("PageView", "pages", R"("x": 340, "y": 20, "width": 100, "height": 80)",
                  widget("Panel", "page") + "," + widget("Button", "no page"));
}

// Matches the JSON widgets name by name. The flipped image is placed by its right edge, 160 + 20 =
// 180, not by its left at 140. Words replace several numbers: Right_To_Left for a direction of 1,
// Vertical_Horizontal for 3 and HT_Right for an alignment of 2.
constexpr const char* kEveryKindAsXml = R"(
    <N ctype='ButtonObjectData' Name='button' Tag='7' Scale9Enable='True' ButtonText='Go' FontSize='18'>
        <Position X='15' Y='265'/><Size X='90' Y='30'/><TextColor G='9'/><NormalFileData Path='ui/red.png' Type='Normal'/></N>
    <N ctype='ImageViewObjectData' Name='image' Alpha='128' FlipX='True'>
        <Position X='180' Y='270'/><CColor B='5'/><FileData Path='ui/red.png'/></N>
    <N ctype='CheckBoxObjectData' Name='box'><Position X='212' Y='272'/><NormalBackFileData Path='ui/green.png'/></N>
    <N ctype='LoadingBarObjectData' Name='bar' ProgressInfo='35' ProgressType='Right_To_Left'>
        <Position X='260' Y='270'/><ImageFileData Path='ui/red.png'/></N>
    <N ctype='SliderObjectData' Name='slider' PercentInfo='25'>
        <Position X='340' Y='270'/><BackGroundData Path='ui/red.png'/><BallNormalData Path='ui/green.png'/></N>
    <N ctype='TextObjectData' Name='text' LabelText='Hello' FontSize='22' HorizontalAlignmentType='HT_Right'><Position X='30' Y='210'/></N>
    <N ctype='TextAtlasObjectData' Name='atlas' LabelText='012' CharWidth='10' CharHeight='20' StartChar='0'>
        <Position X='145' Y='210'/><LabelAtlasFileImage_CNB Path='ui/red.png'/></N>
    <N ctype='TextBMFontObjectData' Name='font' LabelText='AAA'><Position X='210' Y='210'/><LabelBMFontFile_CNB Path='ui/font.fnt'/></N>
    <N ctype='TextFieldObjectData' Name='field' LabelText='abc' PlaceHolderText='Name' MaxLengthEnable='True' MaxLengthText='5'>
        <Position X='300' Y='210'/><Size X='80' Y='24'/></N>
    <N ctype='PanelObjectData' Name='panel' ClipAble='True' ComboBoxIndex='1'>
        <Position X='10' Y='20'/><Size X='100' Y='80'/><SingleColor B='255'/></N>
    <N ctype='ScrollViewObjectData' Name='scroll' ScrollDirectionType='Vertical_Horizontal' IsBounceEnabled='True'>
        <Position X='120' Y='20'/><Size X='100' Y='80'/><InnerNodeSize Width='300' Height='400'/></N>
    <N ctype='ListViewObjectData' Name='list' DirectionType='Vertical' HorizontalType='Align_Right' ItemMargin='4.5'>
        <Position X='230' Y='20'/><Size X='100' Y='80'/><Children><N ctype='PanelObjectData'/></Children></N>
    <N ctype='PageViewObjectData' Name='pages'><Position X='340' Y='20'/><Size X='100' Y='80'/>
        <Children><N ctype='PanelObjectData'/><N ctype='ButtonObjectData'/></Children></N>)";

enum class Form { Json, OldJson, Binary, Flat, Simulator };

struct EveryFormTest : LayoutTest, testing::WithParamInterface<Form> {
    Node* load() {
        switch (GetParam()) {
            case Form::Json: return loadJson(uiFile(everyKindAsJson()));
            // The same text serves again, because it carries the old members beside the new ones;
            // the version decides which are read.
            case Form::OldJson: return loadJson(uiFile(everyKindAsJson(), "0.2.4.9"));
            case Form::Binary: return loadBinary(writeBinaryDocument(uiFile(everyKindAsJson())));
            case Form::Flat: return loadFlat(flatBinary(editorXml(kEveryKindAsXml)));
            // Takes Form::Simulator, which is given the editor's XML as a file instead of a flat
            // binary. The result of writeFile serves as the name to load.
            default:
                return CSLoader::getInstance()->createNodeWithFlatBuffersForSimulator(
                    writeFile("all.csd", editorXml(kEveryKindAsXml)));
        }
    }
};

TEST_P(EveryFormTest, EveryKindGetsItsProperties) {
    Node* root = load();
    auto& button = child<Button>(root, "button");
    EXPECT_EQ(button.getTag(), 7);
    EXPECT_EQ(button.getContentSize(), Size(90, 30));
    EXPECT_EQ(button.getTitleText(), "Go");
    // Both descriptions give G alone, and the channels left out stay at 255.
    EXPECT_EQ(button.getTitleColor(), Color3B(255, 9, 255));
    EXPECT_EQ(button.getTitleFontSize(), 18);
    auto& picture = child<ImageView>(root, "image");
    // Neither description states a size for this image, so it comes from red.png.
    EXPECT_EQ(picture.getContentSize(), Size(40, 20));
    EXPECT_EQ(picture.getOpacity(), 128);
    EXPECT_EQ(picture.getColor(), Color3B(255, 255, 5));
    EXPECT_TRUE(picture.isFlippedX());
    EXPECT_EQ(child<CheckBox>(root, "box").getVirtualRendererSize(), Size(16, 16));
    EXPECT_FALSE(child<CheckBox>(root, "box").isSelected());
    EXPECT_EQ(child<LoadingBar>(root, "bar").getPercent(), 35);
    EXPECT_EQ(child<LoadingBar>(root, "bar").getDirection(), LoadingBar::Direction::Right);
    EXPECT_EQ(child<Slider>(root, "slider").getPercent(), 25);
    EXPECT_EQ(child<Slider>(root, "slider").getVirtualRendererSize(), Size(40, 20));
    EXPECT_EQ(child<Text>(root, "text").getString(), "Hello");
    EXPECT_EQ(child<Text>(root, "text").getFontSize(), 22);
    EXPECT_EQ(child<Text>(root, "text").getTextHorizontalAlignment(), TextHAlignment(2));
    // Three characters of 10 by 20 stand side by side.
    EXPECT_EQ(child<TextAtlas>(root, "atlas").getVirtualRendererSize(), Size(30, 20));
    // Three glyphs, each advancing 8, make 24.
    EXPECT_EQ(child<TextBMFont>(root, "font").getVirtualRendererSize().width, 24);
    auto& field = child<TextField>(root, "field");
    EXPECT_EQ(field.getString(), "abc");
    EXPECT_EQ(field.getPlaceHolder(), "Name");
    EXPECT_EQ(field.getMaxLength(), 5);
    EXPECT_TRUE(child<Layout>(root, "panel").isClippingEnabled());
    auto& scroll = child<ScrollView>(root, "scroll");
    EXPECT_EQ(scroll.getInnerContainerSize(), Size(300, 400));
    EXPECT_EQ(scroll.getDirection(), ScrollView::Direction::Both);
    EXPECT_TRUE(scroll.isBounceEnabled());

    if (GetParam() == Form::OldJson) {
        // The old form leaves the list view out, although the text loaded still describes one.
        EXPECT_EQ(root->getChildByName("list"), nullptr);
    } else {
        auto& list = child<ListView>(root, "list");
        EXPECT_EQ(list.getItems().size(), 1);
        EXPECT_EQ(list.getDirection(), ScrollView::Direction::Vertical);
        // The XML asks for 4.5 and the JSON for 4; both have to give 4.
        EXPECT_EQ(list.getItemsMargin(), 4);
        // Of the two children the panel alone becomes a page; the button does not count as one.
        EXPECT_EQ(child<PageView>(root, "pages").getPages().size(), 1);
    }

    // The points are chosen to lie within plain colour. The button spans 15 to 105, so X 20 is
    // near its left edge and clear of the title in the middle; 220, 280 is the centre of the check
    // box, and 50, 50 lies inside the panel.
    scene().addChild(root);
    const test::Frame frame = drawFrame();
    EXPECT_EQ(frame.at(20, 280), Color4B::RED);
    EXPECT_EQ(frame.at(220, 280), Color4B::GREEN);
    // The XML gives the panel's B alone, yet pure blue is expected, so channels left out of
    // SingleColor count as 0, unlike those of TextColor.
    EXPECT_EQ(frame.at(50, 50), Color4B::BLUE);
}

// A new form has to be added both here and to load(), where the default branch would otherwise
// treat it as the simulator's.
INSTANTIATE_TEST_SUITE_P(Layouts, EveryFormTest,
                         testing::Values(Form::Json, Form::OldJson, Form::Binary, Form::Flat, Form::Simulator));

TEST_F(LayoutTest, DefaultsDifferByForm) {
    // The widgets state no properties but their names. The same text goes through JSON and binary,
    // so a difference in the results comes from the readers and not from the input.
    const std::string text =
        uiFile(widget("LoadingBar", "bar") + "," + widget("TextField", "field") + "," + widget("PageView", "pages") +
               "," + widget("ListView", "list") + "," + widget("Text", "text"));
    Node* json = loadJson(text);
    // The root panel states no size and takes the design size that uiFile writes.
    EXPECT_EQ(json->getContentSize(), Size(480, 320));
    EXPECT_EQ(child<LoadingBar>(json, "bar").getPercent(), 100);
    EXPECT_EQ(child<TextField>(json, "field").getString(), "Text Tield");
    // A page view without colours gets a visible tint in JSON; the binary reader below gives black
    // instead.
    EXPECT_EQ(child<PageView>(json, "pages").getBackGroundColor(), Color3B(150, 150, 100));
    EXPECT_EQ(child<PageView>(json, "pages").getBackGroundColorOpacity(), 100);
    EXPECT_EQ(child<ListView>(json, "list").getDirection(), ScrollView::Direction::Horizontal);
    // The class name Text makes the same kind of widget here as Label does in the layout above.
    EXPECT_EQ(child<Text>(json, "text").getString(), "Text Label");

    Node* binary = loadBinary(writeBinaryDocument(text));
    // The binary reader does not fill in the JSON defaults: a missing text is empty.
    EXPECT_EQ(child<TextField>(binary, "field").getString(), "");
    EXPECT_EQ(child<PageView>(binary, "pages").getBackGroundColor(), Color3B::BLACK);
    // Compared with a new list view rather than a fixed value, because the reader must leave the
    // widget's own direction alone when none is stated.
    EXPECT_EQ(child<ListView>(binary, "list").getDirection(), ListView::create()->getDirection());
    EXPECT_EQ(loadBinary(writeBinaryDocument(uiFile("", "0.2.4.0"))), nullptr);

    Node* flat = loadFlat(flatBinary(
        editorXml("<N ctype='LoadingBarObjectData' Name='bar'/><N ctype='SliderObjectData' Name='slider'/>"
                  "<N ctype='TextFieldObjectData' Name='field'/><N ctype='ScrollViewObjectData' Name='scroll'/>")));
    // The flat form has defaults of its own: a bar with no stated progress stands at 80, against
    // 100 in JSON.
    EXPECT_EQ(child<LoadingBar>(flat, "bar").getPercent(), 80);
    EXPECT_EQ(child<Slider>(flat, "slider").getPercent(), 0);
    EXPECT_EQ(child<TextField>(flat, "field").getPlaceHolder(), "Text Field");
    EXPECT_EQ(child<ScrollView>(flat, "scroll").getInnerContainerSize(), Size(200, 300));
}

TEST_F(LayoutTest, BinaryWidgetsInheritNothingFromTheOneBefore) {
    // The first panel sets a size and a percentage that the second leaves out, so a value kept
    // from one widget to the next would turn up in the second.
    Node* root = loadBinary(writeBinaryDocument(
        uiFile(widget("Panel", "first", R"("adaptScreen": true, "width": 50, "height": 60, "sizePercentX": 0.5)") +
               "," + widget("Panel", "second", R"("visible": 2)"))));
    // With adaptScreen set, the stated 50 by 60 gives way to the full 480 by 320.
    EXPECT_EQ(child(root, "first").getContentSize(), Size(480, 320));
    EXPECT_EQ(child(root, "second").getContentSize(), Size());
    EXPECT_EQ(child<Widget>(root, "second").getSizePercent(), Vec2());
    // A visible of 2 counts as hidden.
    EXPECT_FALSE(child(root, "second").isVisible());
}

TEST_F(LayoutTest, LayoutParametersAndAnchoredChildren) {
    // The second widget has a class that is not known. It is dropped together with its button,
    // which the root must not adopt, so one child remains.
    const std::string text = uiFile(widget("ImageView", "image", R"("ignoreSize": false, "width": 100, "height": 50,
        "layoutParameter": {"type": 2, "relativeName": "me", "align": 3, "marginDown": 4})",
                                           widget("Button", "button", R"("x": 10, "y": 10)")) +
                                    "," + widget("Unknown", "lost", "", widget("Button", "orphan")));
    for (Node* root : {loadJson(text), loadBinary(writeBinaryDocument(text))}) {
        auto& parent = child<Widget>(root, "image");
        EXPECT_EQ(root->getChildrenCount(), 1);
        // The button's position counts from the parent's anchor, halfway into its 100 by 50: 10 +
        // 50 = 60 and 10 + 25 = 35.
        EXPECT_EQ(child(&parent, "button").getPosition(), Vec2(60, 35));
        // Type 2 in the file selects the relative kind of parameter; with another kind the cast
        // would give null.
        auto* parameter = dynamic_cast<RelativeLayoutParameter*>(parent.getLayoutParameter());
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getRelativeName(), "me");
        // The last number is the lower margin, and the sides that the file leaves out are 0.
        EXPECT_EQ(parameter->getMargin(), (Margin{0, 0, 0, 4}));
    }
}

}  // namespace
}  // namespace studio
