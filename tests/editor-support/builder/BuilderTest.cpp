/*
 * Builds documents in memory, loads them with CCBReader and checks the nodes, their animations and
 * what the owner is told. DocumentWriter's helpers give strings of bytes that are nested into one
 * another: properties, keyframes and tracks go into nodes, and nodes with sequences into a
 * document. load reads such bytes with a Witness as owner, which notes outlets, custom properties
 * and calls; show also puts the result into the scene, so that step and advance can play it. Log
 * lines are gathered in one string, which explains a failed load and lets tests look for warnings.
 */
#include <gmock/gmock.h>

#include "engine/editor-support/builder/CCBReader.h"
#include "engine/editor-support/builder/Units.h"
#include "engine/editor-support/builder/loaders/ControlLoaders.h"
#include "engine/editor-support/builder/loaders/NodeLoaderLibrary.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/ObjectCensus.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/renderer/images/codecs/ImageCodecs.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/AnimationCache.h"
#include "tests/editor-support/builder/DocumentWriter.h"
#include "tests/support/EngineTest.h"

namespace builder::test {
namespace {

using namespace engine;
using extension::Control;
using testing::ElementsAre;
using Type = PropertyType;

/// Notes all that a document hands to it.
struct Witness : Node, CCBMemberVariableAssigner, CCBSelectorResolver, NodeLoaderListener {
    static Witness* create() { return makeAutoreleased<Witness>(); }

    // Returning true claims the outlet. A target that returns false passes it on to the reader's
    // delegate, as the test with the Decliner shows.
    bool onAssignCCBMemberVariable(Ref*, const char* name, Node* node) override {
        // A plain pointer that does not keep the node alive. A second node of the same name
        // replaces the first.
        outlets[name] = node;
        return true;
    }
    bool onAssignCCBCustomProperty(Ref*, const char* name, const Value& value) override {
        custom[name] = value;
        return true;
    }
    // Notes the tag instead of the node, which shows both the order and that the properties had
    // been set by then.
    void onNodeLoaded(Node* node, NodeLoader*) override { loaded.push_back(node->getTag()); }
    MenuHandler onResolveCCBCCMenuItemSelector(Ref*, const char*) override {
        // The cast turns a member of Witness into the general handler type, so the target it is
        // later called on has to be a Witness.
        return static_cast<MenuHandler>(&Witness::onMenu);
    }
    CallFuncHandler onResolveCCBCCCallFuncSelector(Ref*, const char*) override {
        return static_cast<CallFuncHandler>(&Witness::onKeyframe);
    }
    ControlHandler onResolveCCBCCControlSelector(Ref*, const char*) override {
        return static_cast<ControlHandler>(&Witness::onControl);
    }
    void onMenu(Ref*) { calls += "menu "; }
    void onKeyframe(Node*) { calls += "keyframe "; }
    void onControl(Ref*, Control::EventType) { calls += "control "; }

    template <class T = Node>
    T& outlet(const char* name) {
        // A missing name or a wrong class throws and fails the test, where a null pointer would
        // crash it.
        return dynamic_cast<T&>(*outlets.at(name));
    }

    std::map<std::string, Node*> outlets;
    ValueMap custom;
    std::vector<int> loaded;
    std::string calls;
};

struct WitnessLoader : LoaderOf<WitnessLoader, Witness> {};

struct BuilderTest : engine::test::EngineTest, DocumentWriter {
    BuilderTest() {
        // White, opaque 8 x 8 pixels, from which the sprites, buttons and the font of these tests
        // take their picture.
        const std::vector<uint8_t> white(8 * 8 * 4, 255);
        const std::vector<uint8_t> png = encodePng(white.data(), 8, 8, true);
        writeFile("a.png", std::string(png.begin(), png.end()));
        library->registerDefaultNodeLoaders();
        // Makes "Witness" usable as a class name inside a document.
        library->registerNodeLoader("Witness", WitnessLoader::loader());
        formerSink = setLogSink([this](std::string_view line) { logged += line; });
    }
    // The sink holds this fixture, so it must not outlive it.
    ~BuilderTest() override { setLogSink(formerSink); }

    Node* load(const std::string& bytes) {
        // The two nulls are the reader's own delegates, which just one test needs. The last
        // argument is told about loaded nodes.
        auto* reader = makeAutoreleased<CCBReader>(library, nullptr, nullptr, owner);
        // The size is the container that relative values of the root refer to: 10 percent in both
        // directions is the point (20, 10).
        return reader->readNodeGraphFromData(std::make_shared<Data>(asBytes(bytes)), owner, Size(200, 100));
    }

    CCBAnimationManager& show(const std::string& bytes) {
        root = load(bytes);
        // Throws with the gathered log, so the failure names its reason and the lines below need
        // no check for null.
        if (!root) throw std::runtime_error("The document does not load: " + logged);
        scene().addChild(root);
        // The reader leaves the animation manager as the root's user object.
        return dynamic_cast<CCBAnimationManager&>(*root->getUserObject());
    }

    /// A node that is the owner's outlet under its class name.
    std::string outlet(const char* className, const Records& properties, const Records& extras = {}) {
        // The class name doubles as the outlet's name, so a class can appear this way once in a
        // document.
        return node(className, {TargetType::Owner, className, {}, properties, extras});
    }

    std::string placeholder(const char* file) {
        return node("CCBFile", {.properties = {property(Type::SubDocument, "ccbFile", file)}});
    }

    /// Turns from 350 to 10 degrees during the first second of sequence 0.
    std::string turningNode() {
        // The turn runs down through 180, not the short way across 0. The base value of 45 lies
        // apart from the keyframes, so the two cannot be mixed up.
        const Records keyframes{fields(0.0, EasingType::Linear, 350.0), fields(1.0, EasingType::Linear, 10.0)};
        return node("CCNode", {.sequences = {fields(0, Records{track("rotation", Type::Degrees, keyframes)})},
                               .properties = {property(Type::Degrees, "rotation", 45.0)}});
    }

    std::string showcase() {
        // The part publishes rotationY as an extra property, which a document that includes it may
        // set. It publishes no other.
        writeFile("part.ccbi", document(node("CCNode", {.extras = {property(Type::Degrees, "rotationY", 1.0)}})));
        // An empty sheet name means that the frame is the whole picture file.
        const auto frame = [&](const char* name) { return property(Type::SpriteFrame, name, "", "a.png"); };
        const auto red = [&](const char* name) { return property(Type::Color3, name, Byte{255}, Byte{0}, Byte{0}); };
        const std::string item =
            outlet("CCMenuItemImage",
                   {frame("normalSpriteFrame"), property(Type::Callback, "block", "tap", TargetType::Owner)});
        // Tracks of sequence 0 for the sprite. The position is animated in percent, like the base
        // value below, and the last displayFrame keyframe names no picture at all.
        const Records tracks{
            track("position", Type::Position, {fields(0.0, EasingType::Linear, 0.0, 0.0), fields(1.0, 1, 50.0, 100.0)}),
            track("opacity", Type::Byte, {fields(0.0, EasingType::Instant, Byte{0}), fields(1.0, 1, Byte{200})}),
            track("color", Type::Color3, {fields(0.0, EasingType::RateIn, 2.0, Byte{1}, Byte{2}, Byte{3})}),
            track("visible", Type::Boolean, {fields(0.0, 0, true), fields(1.0, 0, false)}),
            track("displayFrame", Type::SpriteFrame, {fields(0.0, 0, "", "a.png"), fields(1.0, 0, "", "")})};
        const Records children{
            node("CCSprite",
                 {TargetType::Owner,
                  "CCSprite",
                  {fields(0, tracks)},
                  {frame("displayFrame"), property(Type::Position, "position", 10.0, 10.0, PositionType::Percent),
                   property(Type::Flip, "flip", true, false), property(Type::BlendFunction, "blendFunc", 770, 1)}}),
            outlet("CCNode", {property(Type::Scale, "scale", 2.0, 3.0, 0), property(Type::FloatXY, "skew", 4.0, 5.0),
                              fields(Type::Boolean, "visible", Byte{2}, false),
                              fields(Type::Position, "position", Byte{2}, 1.0, 2.0, 0),
                              property(Type::LockedPoint, "pin", 0.0, 0.0), property(Type::Animation, "walk", "", "")}),
            outlet("CCLayer", {property(Type::Boolean, "isTouchEnabled", true)}),
            outlet("CCLayerColor", {red("color"), property(Type::Byte, "opacity", Byte{9})}),
            outlet("CCLayerGradient", {red("endColor"), property(Type::Point, "vector", 1.0, 0.0)}),
            outlet("CCLabelBMFont", {property(Type::FntFile, "fntFile", "none.fnt")}),
            outlet("CCLabelTTF", {property(Type::FontName, "fontName", "Sans"), property(Type::Text, "string", "Hi"),
                                  property(Type::ScaledFloat, "fontSize", 14.0, 0),
                                  property(Type::IntegerChoice, "verticalAlignment", Signed{2}),
                                  property(Type::Size, "dimensions", -5.0, 20.0, 0)}),
            outlet("CCScale9Sprite",
                   {frame("spriteFrame"), property(Type::Size, "preferedSize", 30.0, 20.0, 0),
                    property(Type::Size, "contentSize", 1.0, 1.0, 0), property(Type::Float, "insetTop", 2.0)}),
            outlet("CCScrollView", {property(Type::Size, "contentSize", 50.0, 50.0, SizeType::Percent),
                                    property(Type::SubDocument, "container", "part.ccb")}),
            outlet("CCBFile",
                   {property(Type::Integer, "tag", Signed{7}), property(Type::Boolean, "visible", false),
                    property(Type::SubDocument, "ccbFile", "part.ccb")},
                   {property(Type::FloatXY, "skew", 9.0, 9.0), property(Type::Degrees, "rotationY", 9.0)}),
            node("CCMenu", {.children = {item}}),
            outlet("CCControlButton", {property(Type::String, "title|3", "Off"), frame("backgroundSpriteFrame|1"),
                                       property(Type::ControlCallback, "ccControl", "press", TargetType::Owner, 32)}),
            outlet("CCParticleSystemQuad",
                   {property(Type::FloatVariance, "life", 2.0, 0.25), property(Type::Texture, "texture", "a.png"),
                    property(Type::Color4FVariance, "endColor", 1.0, 0.0, 0.0, 1.0, 0.0, 0.5, 0.0, 0.0)})};
        // Relative to the container with nothing taken off, so the root is 200 x 100 and the
        // children's percentages refer to that.
        const std::string top =
            node("CCNode", {.properties = {property(Type::Size, "contentSize", 0.0, 0.0, SizeType::RelativeContainer)},
                            .children = children});
        // The document starts sequence 0 by itself, as the last argument says. "intro" calls its
        // owner at 0.25 s; "rest" has no tracks but plays a sound. Neither is followed by another.
        return document(top,
                        {sequence("intro", 0, 1.0, kNoSequence, {fields(0.25, "hit", TargetType::Owner)}),
                         sequence("rest", 1, 1.0, kNoSequence, {}, {fields(0.5, "a.wav", 1.0, 0.0, 1.0)})},
                        0);
    }

    RefPtr<NodeLoaderLibrary> library = makeRef<NodeLoaderLibrary>();
    RefPtr<Witness> owner = makeRef<Witness>();
    // Not owned: it is valid while the scene or another holder keeps the node.
    Node* root = nullptr;
    std::string logged;
    LogSink formerSink;
};

TEST(BuilderPrimitives, DecodeAndStopAtDamage) {
    using namespace std::string_view_literals;
    PrimitiveReader reader;
    // The sv suffix keeps the zero bytes, the first of which would otherwise end the literal. The
    // text stops at the zero after its x, yet the 2 read next shows that the y was consumed as
    // well.
    reader.setData(std::make_shared<Data>(asBytes("\x00\xBE\x04\x80\x00\x04\x04\x1C\x02\x00\x03x\0y\x14"sv)));
    EXPECT_EQ(reader.readInt(false), 1000);
    EXPECT_EQ(reader.readInt(false), 127);
    EXPECT_EQ(reader.readInt(true), -2);
    EXPECT_EQ(reader.readFloat(), 3);
    EXPECT_EQ(reader.readFloat(), -1);
    EXPECT_EQ(reader.readUTF8(), "x");
    EXPECT_EQ(reader.readInt(true), 2);
    EXPECT_TRUE(reader.ok());

    reader.setData(std::make_shared<Data>(asBytes("\0\0\0\0\x02\0\0\0\0\0"sv)));
    reader.readInt(false);
    // Damage shows through ok and not through the number returned, which is therefore ignored.
    EXPECT_FALSE(reader.ok());
}

TEST(BuilderUnits, FollowTheContainerAndTheResolution) {
    // The scale is shared by all readers, so the end of the test sets it back to 1.
    CCBReader::setResolutionScale(2);
    // Type 1 measures from the top, 201 - 20 = 181, type 2 from the top right, 101 - 10 = 91, and
    // type 3 from the right. Type 4 is in percent: 10 percent of 101 and 20 percent of 201 come to
    // 10 and 40 without the fraction. Type 5 doubles by the scale. Type 6 does not exist and gives
    // the zero point.
    const Vec2 positions[] = {{10, 20}, {10, 181}, {91, 181}, {91, 20}, {10, 40}, {20, 40}, {0, 0}};
    // A size is taken off the container by type 2, 101 - 10 and 201 - 20. An unknown type leaves
    // it as it is.
    const Size sizes[] = {{10, 20}, {10, 40}, {91, 181}, {10, 20}, {10, 40}, {20, 40}, {10, 20}};
    for (int type = 0; type < 7; ++type) {
        EXPECT_EQ(getAbsolutePosition(Vec2(10, 20), PositionType(type), Size(101, 201)), positions[type]) << type;
        EXPECT_TRUE(getAbsoluteSize(Size(10, 20), SizeType(type), Size(101, 201)).equals(sizes[type])) << type;
    }
    CCBReader::setResolutionScale(1);
}

TEST_F(BuilderTest, EveryLoaderAndPropertyTypeReachesItsNode) {
    show(showcase());
    EXPECT_TRUE(owner->outlet<Sprite>("CCSprite").isFlippedX());
    // The document gives the blend function as the two numbers 770 and 1.
    EXPECT_EQ(owner->outlet<Sprite>("CCSprite").getBlendFunc(), BlendFunc::ADDITIVE);
    const Node& plain = owner->outlet("CCNode");
    // Compares the second scale and the first skew in one go, since a swap of the two halves would
    // show in either.
    EXPECT_EQ(Vec2(plain.getScaleY(), plain.getSkewX()), Vec2(3, 4));
    // The document says false, but with the platform byte 2 the value is passed over. The position
    // carries the same byte and is applied all the same.
    EXPECT_TRUE(plain.isVisible());
    EXPECT_EQ(plain.getPosition(), Vec2(1, 2));
    // An unknown property is logged and its value skipped, so that the ones after it are still
    // read correctly.
    EXPECT_THAT(logged, testing::HasSubstr("Unexpected property: 'pin'!"));
    EXPECT_TRUE(owner->outlet<Layer>("CCLayer").isTouchEnabled());
    EXPECT_EQ(owner->outlet<LayerColor>("CCLayerColor").getOpacity(), 9);
    EXPECT_EQ(owner->outlet<LayerGradient>("CCLayerGradient").getEndColor(), Color3B::RED);
    EXPECT_EQ(owner->outlet<Label>("CCLabelTTF").getString(), "Hi");
    EXPECT_EQ(owner->outlet<Label>("CCLabelTTF").getVerticalAlignment(), TextVAlignment::BOTTOM);
    // The preferred size of 30 holds, although a content size of 1 follows it in the document.
    EXPECT_EQ(owner->outlet("CCScale9Sprite").getContentSize().width, 30);
    auto& view = owner->outlet<extension::ScrollView>("CCScrollView");
    // Half of the root's width of 200.
    EXPECT_EQ(view.getViewSize().width, 100);
    // The container is the root of the included part and has an animation manager of its own.
    EXPECT_TRUE(dynamic_cast<CCBAnimationManager*>(view.getContainer()->getUserObject()));
    auto& particles = owner->outlet<ParticleSystemQuad>("CCParticleSystemQuad");
    EXPECT_EQ(Vec2(particles.getLifeVar(), particles.getEndColorVar().g), Vec2(0.25f, 0.5f));
    // The document sets no blend function here, so this is what the loader falls back to.
    EXPECT_EQ(particles.getBlendFunc(), BlendFunc::ADDITIVE);

    const Node& part = owner->outlet("CCBFile");
    // The outlet is the part itself and no longer its placeholder. It takes over the tag, but not
    // the placeholder's visible, which is false.
    EXPECT_TRUE(part.isVisible() && part.getParent() == root && part.getTag() == 7);
    EXPECT_EQ(part.getSkewX(), 0) << "The part has not published this extra property";

    auto& button = owner->outlet<extension::ControlButton>("CCControlButton");
    // The number after the bar in "title|3" picks the state.
    EXPECT_EQ(button.getTitleForState(Control::State::DISABLED), "Off");
    // Two events are sent, but the button is bound to the mask 32 alone, so one call is noted.
    button.sendActionsForControlEvents(Control::EventType::TOUCH_DOWN | Control::EventType::TOUCH_UP_INSIDE);
    owner->outlet<MenuItem>("CCMenuItemImage").activate();
    EXPECT_EQ(owner->calls, "control menu ");
}

TEST_F(BuilderTest, SequencesPlayAndOthersRestoreTheBaseValues) {
    CCBAnimationManager& manager = show(showcase());
    const Node& sprite = owner->outlet("CCSprite");
    // Starts the actions without using up any of their time; the half second after it brings the
    // track exactly to its middle.
    step();
    step(0.5f);
    // Halfway to (50, 100) percent is (25, 50) percent, which in 200 x 100 is the point (50, 50).
    EXPECT_EQ(sprite.getPosition(), Vec2(50, 50));
    // Instant easing takes the value of the next keyframe as soon as the interval begins.
    EXPECT_EQ(sprite.getOpacity(), 200);
    EXPECT_TRUE(sprite.isVisible());
    EXPECT_EQ(owner->calls, "keyframe ");

    // An unknown name must leave the running sequence alone.
    manager.runAnimationsForSequenceNamed("unknown");
    EXPECT_STREQ(manager.getRunningSequenceName(), "intro");
    // At 1.1 s the sequence is over. It has no successor, so nothing runs any more.
    step(0.6f);
    EXPECT_FALSE(sprite.isVisible());
    EXPECT_EQ(manager.getRunningSequenceName(), nullptr);
    EXPECT_EQ(manager.getLastCompletedSequenceName(), "intro");

    manager.runAnimationsForSequenceNamedTweenDuration("rest", 0.4f);
    EXPECT_EQ(root->getNumberOfRunningActions(), 2u) << "The completion and the sound channel";
    step();
    step(0.2f);
    // The sprite has no track in "rest" and goes back to its base value in 0.4 s. Halfway between
    // (100, 100), where "intro" ended, and 10 percent, which is (20, 10), lies (60, 55).
    EXPECT_EQ(sprite.getPosition(), Vec2(60, 55));
}

TEST_F(BuilderTest, ChainsLoopAndOutliveTheirNodes) {
    // The last argument names the sequence to follow, here the same one, which makes a loop.
    const Records sequences{sequence("loop", 0, 1.0, 0)};
    // Held by a reference, since the manager has to outlast the root that is removed at the end.
    const RefPtr<CCBAnimationManager> manager =
        &show(document(node("CCNode", {.children = {turningNode()}}), sequences, 0));
    // A round takes a little over a second, so the second one shows that the sequence has started
    // again. Halfway between 350 and 10 degrees is 180.
    for (int round = 0; round < 2; ++round) {
        step(0.001f);
        step(0.5f);
        EXPECT_NEAR(root->getChildren()[0]->getRotation(), 180, 0.5);
        step(0.6f);
    }
    // The sequence goes on without the node it turns. With its own entry gone too, it finds no
    // successor and the loop comes to rest.
    root->removeAllChildren();
    manager->setSequences({});
    advance(1.5f, 0.25f);
    EXPECT_EQ(manager->getRunningSequenceName(), nullptr);
    root->removeFromParent();
    // The manager must not keep a pointer to a root that has died.
    EXPECT_EQ(manager->getRootNode(), nullptr);
}

TEST_F(BuilderTest, ALongTrackPlaysToItsEnd) {
    Records keyframes;
    // Time runs from 0 to 1 and the angle from 0 to 40, so 20000 keyframes fall into one step of
    // 0.5 s. Rounding over so many short intervals must not lose the end.
    for (int i = 0; i <= 40000; ++i) {
        keyframes.push_back(fields(i / 40000.0, EasingType::Linear, i / 1000.0));
    }
    const std::string top =
        node("CCNode", {.sequences = {fields(0, Records{track("rotation", Type::Degrees, keyframes)})}});
    show(document(top, {sequence("long", 0, 1.0)}, 0));
    advance(2, 0.5f);
    EXPECT_FLOAT_EQ(root->getRotation(), 40);
}

TEST_F(BuilderTest, ASubDocumentAtTheRootPlaysTheOuterSequence) {
    // Written as part.ccbi and included as "part"; the showcase includes it as "part.ccb". Both
    // lead to the same file.
    writeFile("part.ccbi", document(node("CCLayer", {})));
    const std::string top = placeholder("part");
    CCBAnimationManager& manager = show(document(top, {sequence("outer", 0, 1.0)}, 0));
    // The placeholder has given way to the part, and the outer manager has to follow, or its
    // sequence would run on a node outside the scene.
    EXPECT_EQ(manager.getRootNode(), root);
    advance(2, 0.25f);
    EXPECT_EQ(manager.getLastCompletedSequenceName(), "outer");
}

TEST_F(BuilderTest, ARootGetsItsOutletsAndOwnCustomPropertiesAndIsToldLast) {
    const auto tag = [&](int value) { return property(Type::Integer, "tag", Signed{value}); };
    // This custom property belongs to the part's own root and must not turn up at the outer one.
    writeFile("part.ccbi", document(node("Witness", {.properties = {property(Type::Float, "inner", 1.0)}})));
    const std::string child = node("CCNode", {TargetType::DocumentRoot, "child", {}, {tag(2)}});
    show(document(node("Witness", {.properties = {tag(1), property(Type::String, "mood", "calm"),
                                                  property(Type::SubDocument, "other", "part")},
                                   .children = {child}})));
    auto& witness = dynamic_cast<Witness&>(*root);
    // The tag is a property the node knows and the sub-document is no plain value, so neither is
    // noted as custom.
    EXPECT_EQ(witness.custom, (ValueMap{{"mood", Value("calm")}}));
    EXPECT_EQ(witness.outlet("child").getTag(), 2);
    // The root hears of its own loading, by then with its tag set, and the owner hears of the
    // child.
    EXPECT_THAT(witness.loaded, ElementsAre(1));
    EXPECT_THAT(owner->loaded, ElementsAre(2));
}

TEST_F(BuilderTest, APlayingSubDocumentThatNoPropertyKeepsDies) {
    writeFile("part.ccbi", document(turningNode(), {sequence("turn", 0, 1.0)}, 0));
    const std::string part = property(Type::SubDocument, "ccbFile", "part");
    // A plain node has no use for a sub-document, so the loaded part is left without a parent.
    const std::string declined = node("CCNode", {.properties = {property(Type::SubDocument, "other", "part")}});
    // The second part takes the place of the first, which then belongs to nobody.
    const std::string replaced = node("CCBFile", {.properties = {part, part}});
    for (const std::string& top : {declined, replaced}) {
        // Counted before the load. If the part's running actions or its manager held on to each
        // other, the number would not come back after the removal.
        const std::size_t before = livingObjectCount();
        Node* loaded = load(document(top));
        ASSERT_TRUE(loaded) << logged;
        scene().addChild(loaded);
        step();
        loaded->removeFromParent();
        step();
        EXPECT_EQ(livingObjectCount(), before);
    }
    EXPECT_THAT(logged, testing::HasSubstr("Unexpected property: 'other'!"));
}

TEST_F(BuilderTest, SheetFramesComeFromUnderTheRootPathAndReturnToTheirBase) {
    const auto frame = [](const std::string& name, const std::string& rect) {
        return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string></dict>";
    };
    // The document says "sheet.plist". The root path "hd-" is simply put in front, without a slash
    // between them. The three frames differ in their left edge: 0, 2 and 4.
    writeFile("hd-sheet.plist", "<plist><dict><key>frames</key><dict>" + frame("base", "{{0,0},{2,8}}") +
                                    frame("first", "{{2,0},{2,8}}") + frame("last", "{{4,0},{2,8}}") +
                                    "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                                    "<key>textureFileName</key><string>a.png</string></dict></dict></plist>");
    const Records keyframes{fields(0.0, 0, "sheet.plist", "first"), fields(1.0, 0, "sheet.plist", "last"),
                            fields(1.25, 0, "sheet.plist", "absent")};
    const std::string top =
        node("CCSprite", {.sequences = {fields(0, Records{track("displayFrame", Type::SpriteFrame, keyframes)})},
                          .properties = {property(Type::SpriteFrame, "displayFrame", "sheet.plist", "base")}});
    // "flip" is followed by "rest", which has no track for the sprite, so the frame has to return
    // to the base.
    writeFile("flip.ccbi", document(top, {sequence("flip", 0, 2.0, 1), sequence("rest", 1, 1.0)}, 0));
    auto* reader = makeAutoreleased<CCBReader>(library);
    reader->setCCBRootPath("hd-");
    auto* sprite = dynamic_cast<Sprite*>(reader->readNodeGraphFromFile("flip"));
    ASSERT_TRUE(sprite) << logged;
    scene().addChild(sprite);

    step(0.001f);
    // The checks fall at about 0.75, 1.5 and 2.25 s. The first sees "first" and the second "last",
    // since the absent frame at 1.25 s changes nothing. By the third, "flip" has ended after its 2
    // s and the base is back.
    for (const float left : {2, 4, 0}) {
        step(0.75f);
        EXPECT_EQ(sprite->getTextureRect().origin.x, left);
    }
}

TEST_F(BuilderTest, FontAndAnimationFilesAreLoaded) {
    writeFile("a.fnt",
              "info face=\"a\" size=8 padding=0,0,0,0\ncommon lineHeight=8 base=8 scaleW=8 scaleH=8 pages=1\n"
              "page id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=4\n");
    writeFile("moves.plist",
              "<plist><dict><key>animations</key><dict><key>walk</key><dict><key>delay</key><real>1</real>"
              "<key>frames</key><array><string>step</string></array></dict></dict></dict></plist>");
    // Has to be in the cache before the load, because the animation file refers to the frame by
    // name.
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create("a.png", Rect(0, 0, 2, 2)), "step");
    // The file and the animation are given with "art/" in front, but are found by the last part of
    // their names.
    show(document(
        outlet("CCLabelBMFont", {property(Type::FntFile, "fntFile", "a.fnt"), property(Type::Text, "string", "AAA"),
                                 property(Type::Animation, "gait", "art/moves.plist", "art/walk")})));
    // Three letters that advance 4 each.
    EXPECT_EQ(root->getContentSize().width, 12);
    EXPECT_TRUE(AnimationCache::getInstance()->getAnimation("walk")) << logged;
}

TEST_F(BuilderTest, TheReadersDelegatesGetWhatTheTargetsDecline) {
    struct Decliner : Witness {
        static Decliner* create() { return makeAutoreleased<Decliner>(); }
        // Declines whatever the base class would accept; only the methods that note the calls stay
        // in use.
        bool onAssignCCBMemberVariable(Ref*, const char*, Node*) override { return false; }
        bool onAssignCCBCustomProperty(Ref*, const char*, const Value&) override { return false; }
        MenuHandler onResolveCCBCCMenuItemSelector(Ref*, const char*) override { return nullptr; }
        ControlHandler onResolveCCBCCControlSelector(Ref*, const char*) override { return nullptr; }
    };
    struct DeclinerLoader : LoaderOf<DeclinerLoader, Decliner> {};
    library->registerNodeLoader("Decliner", DeclinerLoader::loader());
    const TargetType toRoot = TargetType::DocumentRoot;
    const Records children{
        node("CCMenuItemImage", {toRoot, "item", {}, {property(Type::Callback, "block", "tap", toRoot)}}),
        node("CCControlButton",
             {toRoot, "button", {}, {property(Type::ControlCallback, "ccControl", "go", toRoot, 1)}}),
        node("Witness", {TargetType::Owner, "taken", {}, {property(Type::Float, "kept", 1.0)}})};
    const std::string top =
        node("Decliner", {.properties = {property(Type::String, "mood", "calm")}, .children = children});
    writeFile("form.ccbi", document(top));

    const auto fallback = makeRef<Witness>();
    // The same Witness serves as both delegates, for assigning and for resolving.
    root = makeAutoreleased<CCBReader>(library, fallback, fallback)->readNodeGraphFromFile("form", owner);
    ASSERT_TRUE(root) << logged;
    EXPECT_EQ(fallback->custom, (ValueMap{{"mood", Value("calm")}}));
    // What the owner accepts is not offered to the delegate.
    EXPECT_TRUE(owner->outlets.contains("taken") && !fallback->outlets.contains("taken"));
    fallback->outlet<MenuItem>("item").activate();
    fallback->outlet<Control>("button").sendActionsForControlEvents(Control::EventType::TOUCH_DOWN);
    // The delegate merely chose the methods. They are called on the target the document names,
    // which is the root, so the delegate's own list stays empty.
    EXPECT_EQ(dynamic_cast<Witness&>(*root).calls, "menu control ");
    EXPECT_EQ(fallback->calls, "");
}

TEST_F(BuilderTest, BadDocumentsGiveNoNode) {
    // Includes itself twice, so reading on would double the work with each level. The load has to
    // be refused as a whole.
    const std::string selfIncluding =
        document(node("CCNode", {.children = {placeholder("self"), placeholder("self")}}));
    writeFile("self.ccbi", selfIncluding);
    EXPECT_EQ(load(selfIncluding), nullptr);
    // One unknown class anywhere in the tree gives up the whole document.
    EXPECT_EQ(load(document(node("CCNode", {.children = {node("Unknown", {})}}))), nullptr);
    EXPECT_EQ(load(document(fields(99, 0, 0, 0, 0, 0))), nullptr);
    EXPECT_EQ(load("ibcc" + fields(4)), nullptr);
    EXPECT_THAT(logged, testing::HasSubstr("no corresponding node loader for Unknown"));
    EXPECT_THAT(logged, testing::HasSubstr("(file: 4 reader: 5)"));
    // A missing part is no damage: the document loads and its placeholder stays in place.
    EXPECT_TRUE(dynamic_cast<CCBFile*>(load(document(placeholder("missing")))));
}

TEST_F(BuilderTest, NoCutOrChangedByteDoesHarm) {
    const std::string whole = showcase();
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A document cut off at any byte must not load, not even when the last byte alone is
        // missing.
        EXPECT_EQ(load(whole.substr(0, i)), nullptr) << i;
        // One mask changes a single bit and the other all eight, which gives both a slightly wrong
        // value and a wild one.
        for (const int flipped : {0x04, 0xFF}) {
            std::string changed = whole;
            changed[i] ^= flipped;
            // A changed document may still load. It then goes into the scene and plays for a
            // moment, so that odd values reach the actions and not just the reader.
            if (Node* loaded = load(changed)) scene().addChild(loaded);
        }
        step(0.1f);
        // Keeps the nodes of one round from running on through the next.
        scene().removeAllChildren();
    }
}

}  // namespace
}  // namespace builder::test
