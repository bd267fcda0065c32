/*
 * Checks where bones and their displays end up, mostly by drawing a frame and reading pixels or
 * the bounds of what was drawn. The usual rig has a red bone "upper" and a green bone "lower" end
 * to end, each 20 by 10, starting at (100, 100), and many expected numbers follow from that. The
 * tests cover drawing into a texture and on the screen within one frame, replaced displays,
 * blending, nested armatures, particles, changes to the hierarchy and batch nodes. Several change
 * the scene in the middle of a movement, so a step or a drawn frame has to come between the change
 * and the check.
 */
#include "engine/editor-support/studio/armature/BatchNode.h"
#include "engine/editor-support/studio/armature/displays/Skin.h"
#include "engine/scene/drawing/RenderTexture.h"
#include "engine/scene/layers/LayerColor.h"
#include "tests/editor-support/studio/armature/ArmatureTest.h"
#include "tests/skeletons/AlphaRamp.h"

namespace studio {
namespace {

TEST_F(ArmatureTest, BonesAndSkinsKnowTheirPlaceInTheWorld) {
    Armature* arm = showArm();
    arm->setScale(2);
    Bone* lower = arm->getBone("lower");
    // "lower" rests 20 to the right of the armature, so scale 2 puts it at 100 + 2 * 20 = 140.
    EXPECT_EQ(lower->convertToWorldSpace({0, 0}), Vec2(140, 100));
    auto* skin = static_cast<Skin*>(lower->getDisplayRenderNode());
    // The skin's own origin is its lower left corner, half its scaled height of 20 below the bone.
    // The AR transform starts from the anchor and so gives the bone's place.
    EXPECT_EQ(skin->convertToWorldSpace({0, 0}), Vec2(140, 90));
    EXPECT_EQ(PointApplyTransform({}, skin->getNodeToWorldTransformAR()), Vec2(140, 100));
    EXPECT_EQ(arm->getBoundingBox(), Rect(100, 90, 80, 20));

    arm->setAnchorPoint({1, 0});
    // Anchoring at the lower right corner moves the drawing left by its width of 80 and up by 10,
    // from y = 90 to y = 100.
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(20, 100, 80, 20));

    EXPECT_FALSE(arm->getBoneAtPoint(25, 0));
    // A skin alone is not hit by a point. The child of 20 by 10 makes 20 to 40 along the armature
    // hit "lower", while 15 falls on "upper", whose skin has no child. The two zeros are z-order
    // and tag.
    skin->addChild(LayerColor::create(Color4B::WHITE, 20, 10), 0, 0);
    EXPECT_EQ(arm->getBoneAtPoint(25, 0), lower);
    EXPECT_FALSE(arm->getBoneAtPoint(15, 0));
}

TEST_F(ArmatureTest, SkinsFollowTheirArmatureFromOneFrameToTheNext) {
    Armature* arm = showArm();
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(100, 95, 40, 10));
    arm->setPosition(130, 120);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(130, 115, 40, 10));
    arm->setRotation(90);
    // The rotation is clockwise, so the rig that ran 40 to the right now runs 40 down from y =
    // 120.
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(125, 80, 10, 40));
}

// A script may visit the armature into a render texture, and the scene draw it again in the same frame.
TEST_F(ArmatureTest, SkinsVisitedIntoATextureAndOnTheScreenInOneFrameLandWhereEachVisitPutsThem) {
    Armature* arm = showArm();
    Node* parent = Node::create();
    parent->setPosition(90, 84);
    // Removal from the scene gives up the scene's reference, so the armature is retained until the
    // new parent holds it.
    arm->retain();
    arm->removeFromParent();
    // The parent at (90, 84) and this offset add up to (100, 100), the place where the armature
    // stood before.
    arm->setPosition(10, 16);
    parent->addChild(arm);
    arm->release();
    scene().addChild(parent);
    const Color4B shown = drawFrame().at(120, 100);
    EXPECT_NE(shown, Color4B::BLACK);
    RenderTexture* texture = RenderTexture::create(64, 32, PixelFormat::RGBA8888);
    // The texture is centred here, so its left edge is at 332 - 32 = 300 and its bottom at 0.
    // Drawn without the parent, the pixel of (120, 100) falls on (30, 16) in the texture and
    // appears at (330, 16) on the screen.
    texture->setPosition(332, 16);
    scene().addChild(texture);
    // The second round catches state that the first frame's two visits leave behind.
    for (int frame = 0; frame < 2; ++frame) {
        texture->beginWithClear(0, 0, 0, 1);
        arm->visit();  // Without the parent's transform.
        texture->end();
        const test::Frame drawn = drawFrame();
        EXPECT_EQ(drawn.at(120, 100), shown);
        EXPECT_EQ(drawn.at(330, 16), shown);
    }
}

// The batch node's group of the script's visit holds that visit's skins alone, and the screen's the screen's.
TEST_F(ArmatureTest, ABatchNodeVisitedIntoATextureAndOnTheScreenInOneFrameShowsEachVisitWhereItPutsIt) {
    load("arm.json", kArmJson);
    Node* parent = Node::create();
    parent->setPosition(90, 84);
    scene().addChild(parent);
    BatchNode* batch = BatchNode::create();
    parent->addChild(batch);
    // Held by the test as well as by the batch node, since create() alone does not make the raw
    // pointer a lasting reference.
    const RefPtr<Armature> arm = Armature::create("arm");
    arm->setPosition(10, 16);
    batch->addChild(arm);
    const Color4B shown = drawFrame().at(120, 100);
    EXPECT_NE(shown, Color4B::BLACK);
    RenderTexture* texture = RenderTexture::create(64, 32, PixelFormat::RGBA8888);
    texture->setPosition(332, 16);
    scene().addChild(texture);
    for (int frame = 0; frame < 2; ++frame) {
        texture->beginWithClear(0, 0, 0, 1);
        batch->visit();  // Without the parent's transform.
        texture->end();
        const test::Frame drawn = drawFrame();
        EXPECT_EQ(drawn.at(120, 100), shown);
        EXPECT_EQ(drawn.at(330, 16), shown);
        // This is where the script's visit puts the pixel without the parent. Black here shows
        // that the visit drew into the texture alone and did not reach the screen.
        EXPECT_EQ(drawn.at(30, 16), Color4B::BLACK);
    }
}

// The skins' commands of the script's visit may not refer to the armature's matrix, which the scene's visit rewrites.
TEST_F(ArmatureTest, ScaledSkinsVisitedIntoATextureAndOnTheScreenInOneFrameLandWhereEachVisitPutsThem) {
    Armature* arm = showArm();
    Node* parent = Node::create();
    parent->setPosition(90, 84);
    arm->retain();
    arm->removeFromParent();
    arm->setPosition(8, 8);
    arm->setScale(2);
    parent->addChild(arm);
    arm->release();
    scene().addChild(parent);
    const Rect shown = drawFrame().drawnBounds();
    ASSERT_FALSE(shown.equals(Rect::ZERO));
    RenderTexture* texture = RenderTexture::create(64, 64, PixelFormat::RGBA8888);
    // The texture covers 368 to 431 across and 0 to 63 up, which is the area counted below, and
    // lies clear of the armature on the screen.
    texture->setPosition(400, 32);
    scene().addChild(texture);
    for (int frame = 0; frame < 2; ++frame) {
        texture->beginWithClear(0, 0, 0, 1);
        arm->visit();
        texture->end();
        const test::Frame drawn = drawFrame();
        // At scale 2 the rig is 80 wide and starts at x = 8, so the 64 wide texture cuts it off.
        // The test therefore counts lit pixels and does not compare bounds.
        int inTexture = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 368; x < 432; ++x)
                inTexture += drawn.at(x, y) != Color4B::BLACK;
        }
        EXPECT_GT(inTexture, 0);
        EXPECT_NE(drawn.at(static_cast<int>(shown.getMidX()), static_cast<int>(shown.getMidY())), Color4B::BLACK);
    }
}

TEST_F(ArmatureTest, ABoneAtRestShowsNewDisplaysInPlace) {
    Armature* arm = showArm();
    Bone* upper = arm->getBone("upper");
    arm->getAnimation()->play("swing");
    advance(0.3f);

    // No time passes from here on, so the bone does not move. A display that is newly chosen or
    // shown again must take the bone's place without help from the animation.
    upper->changeDisplayWithIndex(1, false);
    upper->getDisplayManager()->setVisible(false);
    EXPECT_EQ(drawFrame().at(205, 100), Color4B::BLACK);
    upper->getDisplayManager()->setVisible(true);
    EXPECT_EQ(drawFrame().at(205, 100), Color4B::GREEN);

    upper->addDisplay(Skin::createWithSpriteFrameName("red.png"), 1);
    upper->changeDisplayWithIndex(2, false);
    upper->removeDisplay(2);
    EXPECT_EQ(drawFrame().at(205, 100), Color4B::RED);

    // Index 7 is past the end, so the layer goes to the end of the list, where index 2 finds it.
    // It is 5 by 30 and starts at the bone, so (202, 125) lies inside it but above the skins.
    upper->addDisplay(LayerColor::create(Color4B::WHITE, 5, 30), 7);
    upper->changeDisplayWithIndex(2, false);
    EXPECT_EQ(drawFrame().at(202, 125), Color4B::WHITE);

    // Fresh bone data without displays takes the collider away but must leave the display on show.
    upper->setBoneData(BoneData::create());
    EXPECT_FALSE(upper->getColliderDetector());
    EXPECT_EQ(drawFrame().at(202, 125), Color4B::WHITE);
}

TEST_F(ArmatureTest, EachBoneBlendsInItsOwnWay) {
    Armature* arm = showArm();
    // The position is an offset from the bone's rest. "lower" then covers 110 to 130 and overlaps
    // "upper" up to 120, so 115 shows how the two blend: green on top, or red plus green as
    // yellow.
    arm->getBone("lower")->setPosition(-10, 0);
    // The change was made by hand and not by a key, so the bone is marked for its transform to be
    // worked out again.
    arm->getBone("lower")->setTransformDirty(true);
    EXPECT_EQ(drawFrame().at(115, 100), Color4B::GREEN);
    arm->getBone("lower")->setBlendFunc(BlendFunc::ADDITIVE);
    EXPECT_EQ(drawFrame().at(115, 100), Color4B::YELLOW);
}

TEST_F(ArmatureTest, ASkinBlendsByWhetherItsTextureHoldsPremultipliedAlpha) {
    namespace ramp = test::alpha_ramp;
    for (const ramp::Page& page : ramp::pages()) {
        SCOPED_TRACE(page.file);
        const std::string stem = page.stem();
        writeFile("rigs/" + std::string(page.file), asText(page.bytes));
        // Fills in the page's stem wherever the text has '@'. The search starts from the beginning
        // after each replacement, so it ends only if the stem itself contains no '@'.
        const auto named = [&](std::string text) {
            for (std::size_t at; (at = text.find('@')) != std::string::npos;)
                text.replace(at, 1, stem);
            return text;
        };
        writeFile("rigs/" + stem + ".plist", named(R"(<?xml version="1.0"?><plist><dict><key>frames</key><dict>
            <key>@.png</key><dict><key>frame</key><string>{{0,0},{6,1}}</string>
            <key>sourceSize</key><string>{6,1}</string></dict></dict>
            <key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>)"));
        writeFile("rigs/" + stem + ".json", named(R"({"armature_data": [{"name": "@", "version": 1.2, "bone_data": [
                {"name": "b", "display_data": [
                    {"name": "@.png", "displayType": 0, "skin_data": [{"kX": 0, "kY": 0}]}]}]}],
            "animation_data": [{"name": "@", "mov_data": []}],
            "texture_data": [{"name": "@", "pX": 0.5, "pY": 0.5}]})"));
        manager().addArmatureFileInfo("rigs/" + std::string(page.file), "rigs/" + stem + ".plist",
                                      "rigs/" + stem + ".json");
        scene().removeAllChildren();
        // Added before the armature, so it lies beneath: the way a skin blends shows in what it
        // mixes with.
        scene().addChild(LayerColor::create(ramp::kBackdrop));
        Armature* armature = show(stem);
        // No movement gives the bone a first pose, so it shows nothing until told.
        armature->getBone("b")->changeDisplayWithIndex(0, false);
        armature->setScale(ramp::kScale);
        const test::Frame frame = drawFrame();
        for (std::size_t i = 0; i < ramp::kAlphas.size(); ++i) {
            const Color4B seen = ramp::texelAt(frame, i);
            const Color4B expected = ramp::expected(page, ramp::Blend::Normal, i, 1, seen.a);
            EXPECT_TRUE(test::isNear(seen, expected, 3))
                << "alpha " << int(ramp::kAlphas[i]) << ": " << ramp::text(seen) << " for " << ramp::text(expected);
        }
    }
}

TEST_F(ArmatureTest, ANestedArmatureFollowsItsBoneAndItsKeys) {
    manager().addSpriteFrameFromFile("rigs/sheet.plist", "rigs/sheet.png");
    load("arm.json", kArmJson);
    load("body.xml", xmlFile(R"(<armatures><armature name="body"><b name="b"><d name="arm" isArmature="1"/></b>
        </armature></armatures><animations><animation name="body"><mov name="m" dr="600" lp="0">
        <b name="b"><f dr="600" e_y="-50" mov="swing"/></b></mov></animation></animations>)"));
    Armature* body = show("body");
    // The key's e_y of -50 moves the nested armature up by 50, as y in the file points down.
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(100, 145, 40, 10));

    body->getAnimation()->setSpeedScale(2);
    body->getAnimation()->play("m");
    advance(0.1f);
    // The outer bone's key does not move sideways, so the way from x = 100 to 200 comes from
    // "swing", which the key's mov starts in the nested armature.
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(200, 130, 25, 25));
}

TEST_F(ArmatureTest, ASkinLeansOutOfThePlaneWithItsBone) {
    manager().addSpriteFrameFromFile("rigs/sheet.plist", "rigs/sheet.png");
    load("arm.json", kArmJson);
    load("body.xml", xmlFile(R"(<armatures><armature name="body"><b name="b"><d name="arm" isArmature="1"/></b>
        </armature></armatures><animations><animation name="body"><mov name="m" dr="2"><b name="b"><f dr="2"/></b>
        </mov></animation></animations>)"));
    Armature* arm = show("body")->getBone("b")->getChildArmature();
    ASSERT_TRUE(arm);
    arm->setRotation3D({0, 90, 0});
    // The rotation belongs to the armature, so the bone is marked to make the skin take it up in
    // the next frame.
    arm->getBone("lower")->setTransformDirty(true);
    drawFrame();

    const Mat4& skin = arm->getBone("lower")->getDisplayRenderNode()->getNodeToParentTransform();
    const auto depth = [&](float x) { return (skin * Vec4(x, 0, 0, 1)).z; };
    // A quarter turn about y points the skin's width of 20 straight into the depth. The absolute
    // value leaves open which way it points.
    EXPECT_NEAR(std::abs(depth(20) - depth(0)), 20, 1e-3);
}

TEST_F(ArmatureTest, ParticlesAreEmittedAtTheirBone) {
    std::string members;
    // The list gives no speed, so particles stay where they are born and the middle of the drawn
    // area marks the emitter: 100 for the rig plus 50 for the bone.
    for (const auto& [key, number] : std::map<std::string, int>{{"maxParticles", 20},
                                                                {"duration", -1},
                                                                {"particleLifespan", 1},
                                                                {"startParticleSize", 8},
                                                                {"finishParticleSize", 8},
                                                                {"startColorRed", 1},
                                                                {"startColorAlpha", 1},
                                                                {"finishColorRed", 1},
                                                                {"finishColorAlpha", 1},
                                                                {"blendFuncSource", 1},
                                                                {"blendFuncDestination", 1}}) {
        members += "<key>" + key + "</key><integer>" + std::to_string(number) + "</integer>";
    }
    writeFile("rigs/fire.plist", "<?xml version=\"1.0\"?><plist><dict>" + members +
                                     "<key>textureFileName</key><string>sheet.png</string></dict></plist>");
    Armature* rig = showRig(R"({"name": "b", "x": 50, "display_data": [
        {"displayType": 2, "plist": "fire.plist"}, {"displayType": 2, "plist": "missing.plist"}]})");
    rig->getBone("b")->changeDisplayWithIndex(0, false);
    advance(0.3f);
    const Rect drawn = drawFrame().drawnBounds();
    EXPECT_NEAR(drawn.getMidX(), 150, 1);
    EXPECT_NEAR(drawn.getMidY(), 100, 3);

    rig->getBone("b")->changeDisplayWithIndex(1, false);
    // The second display's file does not exist. Choosing it must show nothing, and the first
    // emitter's particles must go as well.
    EXPECT_EQ(drawFrame().drawnBounds(), Rect::ZERO);
    rig->getBone("b")->changeDisplayWithIndex(0, false);  // The armature dies while it shows the emitter.
}

TEST_F(ArmatureTest, CirclesInAFileAreCut) {
    // "a" and "b" name each other as parent, "c" names itself, "d" an unknown bone, and the
    // display of "d" is the very armature it belongs to. The four bones are kept, with the
    // offending links cut.
    Armature* rig = showRig(R"({"name": "a", "parent": "b", "x": 1}, {"name": "b", "parent": "a", "x": 2},
        {"name": "c", "parent": "c"}, {"name": "d", "parent": "nobody", "display_data": [{"displayType": 1, "name": "rig"}]})");
    EXPECT_EQ(rig->getBones().size(), 4u);
    // The link from "a" to "b" survives, giving 1 + 2 = 3, so it is the link back from "b" to "a"
    // that is dropped.
    EXPECT_EQ(rig->getBone("a")->getWorldInfo()->x, 3);
    rig->getBone("d")->changeDisplayWithIndex(0, false);
    // Showing the armature inside itself would nest without end, so the bone shows nothing.
    EXPECT_FALSE(rig->getBone("d")->getDisplayRenderNode());

    std::string chain = R"({"name": "0"})";
    // Each bone hangs on the one before it, 2000 deep, and the step afterwards updates the whole
    // chain.
    for (int i = 1; i < 2000; ++i) {
        chain += R"(,{"name": ")" + std::to_string(i) + R"(", "parent": ")" + std::to_string(i - 1) + R"("})";
    }
    EXPECT_EQ(showRig(chain)->getBones().size(), 2000u);
    step();
}

TEST_F(ArmatureTest, TheHierarchyCanChangeButNotCloseACircle) {
    Armature* arm = showArm();
    // Held by reference because the test still reads the bone after it has been removed from the
    // armature.
    const RefPtr<Bone> upper = arm->getBone("upper");
    Bone* lower = arm->getBone("lower");
    // "lower" is a child of "upper", so this and the next call would close a circle of bones. The
    // two after them would put the armature inside itself. The four must be refused without
    // effect.
    arm->changeBoneParent(upper, "lower");
    lower->addChildBone(upper);
    lower->addDisplay(arm, 0);
    lower->setChildArmature(arm);
    EXPECT_FALSE(upper->getParentBone() || lower->getChildArmature());

    arm->getAnimation()->play("swing");
    // An empty name makes the bone a root, so its x is its own 20. Back under "upper", which the
    // movement has brought to 50 by frame 5, it reads 70.
    arm->changeBoneParent(lower, "");
    playFrames(arm, 5);
    EXPECT_EQ(lower->getWorldInfo()->x, 20);
    EXPECT_GT(lower->getWorldInfo()->skewX, 0.7f);
    arm->changeBoneParent(lower, "upper");
    playFrames(arm, 0);
    EXPECT_NEAR(lower->getWorldInfo()->x, 70, 1e-3);

    arm->removeBone(upper, true);
    advance(0.3f);
    EXPECT_FALSE(arm->getBone("upper") || upper->getParent() || lower->getParentBone());
    // The animation runs on, but the removed bone stays at the 50 it had on leaving, so its track
    // no longer drives it.
    EXPECT_NEAR(upper->getTweenData()->x, 50, 1e-3);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect::ZERO);
}

TEST_F(ArmatureTest, AChildBoneEntersAndExitsOnce) {
    // Keeps the armature alive between leaving the scene and being added again.
    const RefPtr<Armature> arm = showArm();
    arm->getBone("lower")->setOnEnterCallback([this] { events.add("enter"); });
    arm->getBone("lower")->setOnExitCallback([this] { events.add("exit"); });
    arm->removeFromParent();
    scene().addChild(arm);
    EXPECT_EQ(events.take(), "exit enter");
    // Makes the last exit callback run here, while the event log that it writes to still exists.
    arm->removeFromParent();
}

TEST_F(ArmatureTest, ABatchNodeDrawsEveryRunInOrder) {
    load("arm.json", kArmJson);
    BatchNode* batch = BatchNode::create();
    scene().addChild(batch);
    const RefPtr<Armature> behind = Armature::create("arm"), inFront = Armature::create("arm");
    behind->setPosition(0, 20);
    inFront->setPosition(0, 40);
    batch->addChild(behind);
    // The layer sits between the two armatures, so they cannot be drawn as one group. It hides the
    // first up to x = 10, the first shows again at 15, and the second lies over the layer.
    batch->addChild(LayerColor::create(Color4B::BLUE, 10, 100));
    batch->addChild(inFront, 0, 7);

    const test::Frame frame = drawFrame();
    EXPECT_EQ(frame.at(5, 20), Color4B::BLUE);
    EXPECT_EQ(frame.at(15, 20), Color4B::RED);
    EXPECT_EQ(frame.at(5, 40), Color4B::RED);

    EXPECT_EQ(behind->getBatchNode(), batch);
    // Tag 7 is the second armature, and the next call removes the rest. By either way the armature
    // must forget its batch node, which can be asked because the test holds both.
    batch->removeChildByTag(7);
    batch->removeAllChildren();
    EXPECT_FALSE(behind->getBatchNode() || inFront->getBatchNode());
}

}  // namespace
}  // namespace studio
