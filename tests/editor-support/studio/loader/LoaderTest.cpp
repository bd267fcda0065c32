/*
 * Covers how layouts in their various forms become node trees, together with what surrounds the
 * single node: sheets, timelines, custom classes, callbacks, nested layouts and damaged input.
 * Tests write small documents to the bundle, load them and inspect the nodes returned. Several
 * documents name nodes that cannot be made, and the child count then shows that these were left
 * out while the others loaded. The loaders, the object factory and the frame cache are shared
 * instances, so what one test registers or loads there can reach the next unless it is removed.
 */
#include "engine/editor-support/studio/loader/WidgetCallBackHandlerProtocol.h"
#include "engine/editor-support/studio/scene/ComAudio.h"
#include "engine/editor-support/studio/timeline/ActionTimeline.h"
#include "engine/editor-support/studio/widget-readers/WidgetReader.h"
#include "engine/foundation/ListBound.h"
#include "engine/foundation/ObjectFactory.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/tilemaps/TMXTiledMap.h"
#include "tests/editor-support/studio/loader/LayoutTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RepeatedText.h"

namespace studio {
namespace {

using namespace engine;

// Moves the node whose ActionTag is 5 from X 0 at frame 0 to X 100 at frame 10, so a layout that
// uses it needs a node with that tag.
constexpr const char* kSlide = R"(<Animation Duration='10' Speed='1'><Timeline ActionTag='5' FrameType='PositionFrame'>
    <Frame FrameIndex='0' X='0'/><Frame FrameIndex='10' X='100' Tween='False'/></Timeline></Animation>)";

// Eight nodes are listed and five come out. Four of those are fetched by name below; of the
// remaining four, which refer to a missing sheet, a missing particle file and unknown classes,
// just one yields a node.
TEST_F(LayoutTest, PlainNodesOfAFlatBinary) {
    writeFile("map.tmx",
              "<map version='1.0' orientation='orthogonal' width='2' height='3' tilewidth='8' tileheight='8'/>");
    Node* root = loadFlat(flatBinary(editorXml(R"(
        <N Name='plain' Alpha='300' Visible='False'><AnchorPoint ScaleX='0.5' ScaleY='0.5'/><Children/><Position X='9'/></N>
        <N ctype='SpriteObjectData' Name='sprite' FlipY='True'><CColor A='128'/><FileData Path='ui/red.png'/></N>
        <N ctype='SpriteObjectData' Name='no frame'><FileData Path='missing' Type='PlistSubImage' Plist='none.plist'/></N>
        <N ctype='SimpleAudioObjectData' Name='sound' Loop='True'><FileData Path='a.wav'/></N>
        <N ctype='GameMapObjectData' Name='map'><FileData Path='map.tmx'/></N>
        <N ctype='ParticleObjectData'><FileData Path='none.plist'/><Children><N/></Children></N>
        <N ctype='StrangeObjectData'/><N CustomClassName='Strange'/>)")));
    Node& plain = child(root, "plain");
    EXPECT_EQ(root->getChildrenCount(), 5);
    // Alpha is kept in one byte: 300 - 256 = 44.
    EXPECT_EQ(plain.getOpacity(), 44);
    // The Visible attribute, the anchor point and the position placed after Children are all
    // expected to leave this node at its defaults.
    EXPECT_TRUE(plain.isVisible());
    EXPECT_EQ(plain.getAnchorPoint(), Vec2());
    EXPECT_EQ(plain.getPosition(), Vec2());
    auto& sprite = child<Sprite>(root, "sprite");
    EXPECT_EQ(sprite.getTextureRect().size, Size(40, 20));
    EXPECT_EQ(sprite.getOpacity(), 128);
    EXPECT_TRUE(sprite.isFlippedY());
    EXPECT_EQ(child<TMXTiledMap>(root, "map").getMapSize(), Size(2, 3));
    // The sound becomes a component that bears the name of its node. No a.wav is written to the
    // bundle, so the path has to be stored without the file being there.
    auto* audio = dynamic_cast<ComAudio*>(child(root, "sound").getComponent("sound"));
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(std::string(audio->getFile()), "a.wav");
    EXPECT_TRUE(audio->isLoop());
}

// The flat form takes the particle count, 7, from the plist; in JSON a particleNum of 3 overrules
// the file.
TEST_F(LayoutTest, ParticlesAndTileMapsComeFromTheirFiles) {
    writeFile("ui/sparks.plist", R"(<plist><dict><key>maxParticles</key><integer>7</integer>
        <key>textureFileName</key><string>green.png</string></dict></plist>)");
    // The single quotes let this XML sit inside a JSON string below without escapes.
    const std::string map = "<map orientation='orthogonal' width='2' height='3' tilewidth='8' tileheight='8'/>";
    writeFile("map.tmx", map);

    Node* flat = loadFlat(flatBinary(editorXml(
        "<N ctype='ParticleObjectData' Name='sparks'><Position X='5'/><FileData Path='ui/sparks.plist'/></N>")));
    EXPECT_EQ(child<ParticleSystemQuad>(flat, "sparks").getTotalParticles(), 7);
    EXPECT_EQ(child(flat, "sparks").getPosition(), Vec2(5, 0));

    // Loads one node straight from text, with no layout file behind it. An x of 5 goes ahead of
    // the given options, to show whether a kind of node takes the common properties.
    const auto load = [](const std::string& className, const std::string& options) {
        return CSLoader::getInstance()->loadNodeWithContent(R"({"nodeTree": {"classname": ")" + className +
                                                            R"(", "options": {"x": 5, )" + options + "}}}");
    };
    auto* sparks =
        dynamic_cast<ParticleSystemQuad*>(load("Particle", R"("plistFile": "ui/sparks.plist", "particleNum": 3)"));
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->getTotalParticles(), 3);
    EXPECT_EQ(sparks->getPositionX(), 5);

    const std::string inlineMap = R"("tmxString": ")" + map + '"';
    // A map given as text needs a resourcePath too: the same text is accepted below once that is
    // added.
    EXPECT_EQ(load("TMXTiledMap", inlineMap), nullptr);
    for (const std::string& source :
         {std::string(R"("tmxFile": "map.tmx")"), inlineMap + R"(, "resourcePath": "ui")"}) {
        auto* tiles = dynamic_cast<TMXTiledMap*>(load("TMXTiledMap", source));
        ASSERT_NE(tiles, nullptr) << source;
        EXPECT_EQ(tiles->getMapSize(), Size(2, 3));
        EXPECT_EQ(tiles->getPositionX(), 0) << "a tile map takes no common properties";
    }
}

// The frame measures 6 by 4, unlike either image of the bundle, so that size can come from the
// sheet alone. An image read before its sheet would not find the frame.
TEST_F(LayoutTest, EveryFormLoadsItsSheetsBeforeItsImages) {
    writeFile("ui/red.plist", R"(<plist><dict><key>frames</key><dict><key>face</key><dict>
        <key>width</key><integer>6</integer><key>height</key><integer>4</integer></dict></dict></dict></plist>)");
    const auto expectFrame = [](const char* form, Node* root) {
        EXPECT_EQ(child<ui::Widget>(root, "view").getVirtualRendererSize(), Size(6, 4)) << form;
        // Empties the shared cache; otherwise the next form could pass with the sheet that this
        // one loaded.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
    };
    const std::string view = R"({"classname": "ImageView", "options": {"classname": "ImageView", "name": "view",
        "fileNameData": {"path": "face", "plistFile": "", "resourceType": 1}}})";
    // Inserts the list at index 1, just after the opening brace. The added text ends in a comma,
    // so the object must already have a member.
    const auto listing = [](const std::string& sheet, std::string json) {
        return json.insert(1, R"("textures": [")" + sheet + R"("], )");
    };

    expectFrame("JSON", loadJson(listing("red.plist", uiFile(view))));
    // The binary lists the sheet by its path from the root of the bundle, while the JSON forms
    // name it relative to their own folder, ui/.
    expectFrame("binary", loadBinary(test::writeBinaryDocument(listing("ui/red.plist", uiFile(view)))));
    // The old form names the image directly and marks it as a frame of a sheet with
    // useMergedTexture.
    expectFrame("old JSON", loadJson(listing("red.plist", uiFile(R"({"classname": "ImageView",
        "options": {"name": "view", "fileName": "face", "useMergedTexture": true}})",
                                                                 "0.2.4.9"))));
    // No list is written by hand here: the converter gathers the sheet from FileData.
    expectFrame("flat", loadFlat(flatBinary(editorXml(R"(<N ctype='ImageViewObjectData' Name='view'>
        <FileData Path='face' Type='PlistSubImage' Plist='ui/red.plist'/></N>)"))));
    writeFile("ui/tree.json",
              listing("red.plist", R"({"nodeTree": {"classname": "Node", "children": [)" + view + "]}}"));
    expectFrame("node tree", CSLoader::createNode("ui/tree.json"));
}

TEST_F(LayoutTest, ACustomClassOfABinaryDocumentGetsItsBaseAndOwnProperties) {
    ObjectFactory::getInstance()->replaceType({"Dial", [] { return ui::Widget::create(); }});
    // Runs after the base properties are set: the tag is 40 by then, and adding the 2 turns makes
    // 42. In the other order the base tag would overwrite the result. The customProperty is JSON
    // held as text and arrives here parsed.
    GUIReader::getInstance()->setCustomReader("Dial", [](const std::string&, ui::Widget* widget, JsonValue own) {
        widget->setTag(widget->getTag() + own["turns"].asInt());
    });
    Node* root = loadBinary(test::writeBinaryDocument(uiFile(
        R"({"classname": "Dial", "options": {"name": "dial", "tag": 40, "customProperty": "{\"turns\": 2}"}})")));
    // Both registries outlive the test, so the entries go before the check.
    GUIReader::forgetCustomReader("Dial");
    ObjectFactory::getInstance()->unregisterType("Dial");
    EXPECT_EQ(child(root, "dial").getTag(), 42);
}

// The animation stands ahead of the nodes, so its sheet c is listed first. The sprite's marked
// sub-image adds a in export mode but not in simulator mode, and the check box's b appears in
// neither list.
TEST_F(LayoutTest, TheConverterListsSheetsAndWritesKeyFrames) {
    const std::string xml = editorXml(
        R"(<N ctype='SpriteObjectData'><FileData Type='MarkedSubImage' Plist='a'/></N>
        <N ctype='CheckBoxObjectData'><NormalBackFileData Type='MarkedSubImage' Plist='b'/></N>)",
        R"(<Animation Duration='9'><T FrameType='ColorFrame' ActionTag='3'><F FrameIndex='4' Tween='False'><C G='257'/></F></T>
        <T FrameType='TextureFrame'><F><File Path='p' Type='PlistSubImage' Plist='c'/></F></T><T FrameType='Odd'><F/></T></Animation>)");
    const auto sheetsOf = [](const FlatFile& file) {
        std::string names;
        for (const auto* name : *file.document()->textures())
            names += name->str();
        return names;
    };
    // Kept in a variable because the timelines read below point into its bytes.
    const FlatFile exported = StudioXmlSerializer::serialize(xml, StudioXmlSerializer::Mode::Export);
    EXPECT_EQ(sheetsOf(exported), "ca");
    EXPECT_EQ(sheetsOf(StudioXmlSerializer::serialize(xml, StudioXmlSerializer::Mode::Simulator)), "c");

    const auto& timelines = *exported.document()->action()->timelines();
    const FlatColorFrame* color = timelines[0]->frames()->Get(0)->colorFrame();
    EXPECT_EQ(timelines[0]->actionTag(), 3);
    EXPECT_EQ(color->frameIndex(), 4);
    EXPECT_FALSE(color->tween());
    // A channel takes one byte: 257 - 256 = 1. The alpha that the XML leaves out is stored as 0.
    EXPECT_EQ(color->value()->g(), 1);
    EXPECT_EQ(color->value()->a(), 0);
    EXPECT_EQ(timelines[1]->frames()->Get(0)->textureFrame()->value()->resourceType(), 1);
    // A timeline with an unknown frame type keeps its place in the list but loses its frame.
    EXPECT_EQ(timelines[2]->frames()->size(), 0);
}

// The outer layout includes the inner one and, under another spelling of its own path, itself. The
// loader has to recognise ./outer.csd as the file it is loading, or it would recurse without end.
// That include yields no node, which leaves nested and last as the two children.
TEST_F(LayoutTest, NestedLayoutsPlayTheirTimelinesAndCannotIncludeThemselves) {
    const std::string inner = editorXml("<N Name='mover' ActionTag='5'/>", kSlide);
    const std::string outer = editorXml(
        "<N ctype='ProjectNodeObjectData' Name='nested' ActionTag='8'><FileData Path='inner.csd'/></N>"
        "<N ctype='ProjectNodeObjectData'><FileData Path='./outer.csd'/></N><N Name='last'/>");
    writeFile("inner.csd", inner);
    writeFile("outer.csd", outer);
    writeFile("inner.csb", flatBinary(inner));
    writeFile("outer.csb", flatBinary(outer));
    Node* roots[] = {CSLoader::createNode("outer.csb"),
                     CSLoader::getInstance()->createNodeWithFlatBuffersForSimulator("outer.csd")};
    // Time reaches the nodes through the running scene. Nothing in this test starts a timeline, so
    // the nested layout must play its own for mover to move.
    for (Node* root : roots)
        scene().addChild(root);
    advance(0.1f);
    for (Node* root : roots) {
        // Past 30 of 100 is enough to show that the slide runs, without tying the test to an exact
        // frame.
        EXPECT_GT(child(&child(root, "nested"), "mover").getPositionX(), 30);
        EXPECT_EQ(root->getChildrenCount(), 2);
    }
    EXPECT_EQ(CSLoader::createTimeline("inner.csb")->getDuration(), 10);
}

TEST_F(LayoutTest, AnEditorDocumentWithAnElementOfTooManyAttributesIsRefusedWithALine) {
    // This is one more than the bound, with Name on top. The repeated attributes share one name,
    // so it is their number that counts, not how many differ.
    writeFile("many.csd",
              editorXml("<N Name='n'" + test::repeated(" a='1'", ListBound::kMostXmlAttributes + 1) + "/>"));
    test::LogCapture log;
    EXPECT_EQ(CSLoader::getInstance()->createNodeWithFlatBuffersForSimulator("many.csd"), nullptr);
    // ElementsAre also demands that this be the sole line logged. The 1024 is spelled out and has
    // to follow if kMostXmlAttributes changes.
    EXPECT_THAT(log.take(), testing::ElementsAre("Studio document: refused \"many.csd\": an element has more than 1024 "
                                                 "attributes"));
}

// Records the names it is asked for, in order. It knows each name except the question mark, for
// which it returns an empty callback.
struct Handler : Node, WidgetCallBackHandlerProtocol {
    std::string asked;
    ui::Widget::ClickCallback findClickCallback(const std::string& name) override {
        asked += name;
        return name == "?" ? ui::Widget::ClickCallback() : [](Ref*) {};
    }
};

// The loader finds this by the custom class name with Reader added, so a node marked Handler is
// created here.
struct HandlerReader : WidgetReader {
    Node* createNodeFromFlat(UncheckedOptions) const override { return makeAutoreleased<Handler>(); }
};

TEST_F(LayoutTest, TheRootHandlesCallbacksUpToANestedLayoutAndTheNodeMadeAfterItTheRest) {
    ObjectFactory::getInstance()->replaceType({"HandlerReader", [] { return makeAutoreleased<HandlerReader>(); }});
    const auto button = [](const std::string& name) {
        return "<N ctype='ButtonObjectData' CallBackType='Click' CallBackName='" + name + "'/>";
    };
    // The outer layout refers to this file as inner, without the extension.
    writeFile("inner.csb", flatBinary(editorXml(button("b"))));
    // The order of these nodes is the point. The root is asked for a and, inside the nested
    // layout, for b. The node made after that layout, a Handler, then takes over and is asked for
    // c and d; the missing layout between those two changes nothing. Hence ab for the root and cd
    // for the other.
    std::string xml = editorXml(button("a") + "<N ctype='ProjectNodeObjectData'><FileData Path='inner'/></N>" +
                                "<N ctype='NodeObjectData' CustomClassName='Handler'/>" + button("c") +
                                "<N ctype='ProjectNodeObjectData'><FileData Path='missing'/></N>" + button("d"));
    // Gives the root its custom class by placing the attribute before its name, since editorXml
    // has no parameter for it.
    xml.insert(xml.find("Name='root'"), "CustomClassName='Handler' ");
    auto* handler = dynamic_cast<Handler*>(loadFlat(flatBinary(xml)));
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->getChildrenCount(), 5) << "all but the missing layout";
    // The children are a, the nested layout, the Handler, c and d, which puts the Handler at index
    // 2.
    auto* next = dynamic_cast<Handler*>(handler->getChildren()[2]);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(std::pair(handler->asked, next->asked), std::pair(std::string("ab"), std::string("cd")));
}

TEST_F(LayoutTest, ABoundClickNeedsTheHandlerToKnowItsNameATouchOrAnEventDoesNot) {
    const RefPtr<Handler> handler = makeRef<Handler>();
    CSLoader& loader = *CSLoader::getInstance();
    EXPECT_TRUE(loader.bindCallback("d", "Click", ui::Widget::create(), handler));
    // Binding fails when the handler returns an empty callback, when the kind of callback is
    // unknown, and when there is no handler.
    EXPECT_FALSE(loader.bindCallback("?", "Click", ui::Widget::create(), handler));
    EXPECT_FALSE(loader.bindCallback("d", "Tap", ui::Widget::create(), handler));
    EXPECT_FALSE(loader.bindCallback("d", "Touch", ui::Widget::create(), nullptr));

    // The handler has no touch or event callbacks: what it gives, nothing, replaces what was there.
    ui::Widget* widget = ui::Widget::create();
    int heard = 0;
    widget->addTouchEventListener([&](Ref*, ui::Widget::TouchEventType) { ++heard; });
    widget->addCCSEventListener([&](Ref*, int) { ++heard; });
    EXPECT_TRUE(loader.bindCallback("d", "Touch", widget, handler));
    EXPECT_TRUE(loader.bindCallback("d", "Event", widget, handler));
    widget->setContentSize({10, 10});
    widget->setTouchEnabled(true);
    scene().addChild(widget);
    tap({5, 5});
    EXPECT_EQ(heard, 0);
}

// The inner file lies in another folder, states no version and is loaded before the sprite and the
// image. Were its folder still in force afterwards, red.png and green.png would not be found, as
// they exist in ui/ alone.
TEST_F(LayoutTest, ASubGraphLeavesTheOuterFolderAndVersionInForce) {
    writeFile("other/inner.json", R"({"nodeTree": {"classname": "Node", "options": {"visible": true}}})");
    writeFile("ui/outer.json", R"({"engineVersion": "3.x", "nodeTree": {"classname": "Node", "options": {"visible": 1,
        "components": [{"componentType": "ComAudio", "componentName": "sound"}, {}]}, "children": [
        {"classname": "SubGraph", "options": {"fileName": "other/inner.json", "tag": 1, "visible": true}},
        {"classname": "SubGraph", "options": {"fileName": "ui/outer.json"}}, {"classname": "Particle"}, {},
        {"classname": "Sprite", "options": {"fileName": "red.png", "tag": 2, "skewX": 3}},
        {"classname": "ImageView", "options": {"classname": "ImageView", "tag": 3, "fileNameData": {"path": "green.png"}},
         "children": [{"classname": "Button", "options": {"classname": "Button", "name": "button", "x": 10}}]}]}})");
    Node* root = CSLoader::createNode("ui/outer.json");
    ASSERT_NE(root, nullptr);
    // Six children are listed. The layout that includes itself, the particle without a file and
    // the empty object give no node.
    ASSERT_EQ(root->getChildrenCount(), 3);
    // The number 1 does not count as true, so the root is hidden, whereas the literal true shows
    // the inner graph.
    EXPECT_FALSE(root->isVisible());
    EXPECT_NE(root->getComponent("sound"), nullptr);
    EXPECT_TRUE(root->getChildByTag(1)->isVisible());
    EXPECT_EQ(root->getChildByTag(2)->getContentSize(), Size(40, 20));
    EXPECT_EQ(root->getChildByTag(2)->getSkewX(), 3);
    EXPECT_EQ(root->getChildByTag(3)->getContentSize(), Size(16, 16));
    // The position stays as written because the outer 3.x still holds. In a widget file such a
    // child is shifted by its parent's anchor.
    EXPECT_EQ(child(root->getChildByTag(3), "button").getPosition(), Vec2(10, 0));
    EXPECT_EQ(CSLoader::getInstance()->getJsonPath(), "ui/");
}

TEST_F(LayoutTest, DamagedBinariesLoadOrGiveNull) {
    const std::string flat = flatBinary(editorXml(R"(<N ctype='SliderObjectData' PercentInfo='3'/>
        <N ctype='ListViewObjectData'><Size X='9' Y='9'/><Children><N ctype='ImageViewObjectData' Scale9Enable='True'/></Children></N>)",
                                                  kSlide));
    const std::string document =
        test::writeBinaryDocument(uiFile(R"({"classname": "PageView", "options": {"colorType": 2,
        "layoutParameter": {"type": 1}, "backGroundImageData": {"path": "red.png", "plist": "", "resourceType": 0}},
        "children": [{"classname": "Panel"}]})"));
    // Each reader is handed an intact file in the other's format and must turn it down.
    EXPECT_EQ(loadFlat(document), nullptr);
    EXPECT_EQ(loadBinary(flat), nullptr);
    for (const char* name : {"none.csb", "none.json", "ui/flat.CSB"})
        EXPECT_EQ(CSLoader::createNode(name), nullptr);

    // The intact bytes have to load first, or the loop would prove little. ASSERT_NE leaves this
    // lambda, not the whole test.
    const auto damage = [&](const std::string& bytes, const auto& load) {
        ASSERT_NE(load(bytes), nullptr);
        // Loads the bytes cut off at each position, then twice with the byte there changed. The
        // results are not compared, since a damaged layout may still load; the test is that
        // loading returns.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Releases the nodes made for one position, which would otherwise pile up at three
            // loads for each byte.
            const AutoreleasePool pool;
            load(bytes.substr(0, i));
            for (const int bits : {0x04, 0xFF}) {
                std::string changed = bytes;
                changed[i] = static_cast<char>(changed[i] ^ bits);
                load(changed);
            }
        }
    };
    damage(flat, [&](const std::string& bytes) { return loadFlat(bytes); });
    damage(document, [&](const std::string& bytes) { return loadBinary(bytes); });
}

}  // namespace
}  // namespace studio
