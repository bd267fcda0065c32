#include <optional>

#include <gmock/gmock.h>

#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/foundation/Configuration.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/programs/GLProgram.h"
#include "engine/renderer/programs/GLProgramCache.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/programs/Shaders.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/scene/drawing/RenderTexture.h"
#include "tests/support/HeapInUse.h"
#include "tests/support/LogCapture.h"
#include "tests/text/TextTest.h"

namespace engine::test {
namespace {

class LabelDrawingTest : public TextTest {
protected:
    /// A label whose atlas has several pages, with 'A' on the first and 'z' on the last.
    static TTFConfig severalPages(int outline = 0) {
        return {kSans, 150, GlyphCollection::CUSTOM, utf8(characters(u'A', u'z')), false, outline};
    }
    Label* overSeveralPages(const std::string& text, int outline = 0) {
        Label* label = Label::createWithTTF(severalPages(outline), text);
        EXPECT_GT(label->getFontAtlas()->getTextures().size(), 1u);
        return label;
    }

    Frame drawAlone(Label* label) {
        const RefPtr<Label> shown = show(label);
        const Frame frame = drawFrame();
        shown->removeFromParent();
        return frame;
    }

    /// A render texture shown at the scene's lower left corner.
    RenderTexture* picture(int width = 120, int height = 40) {
        RenderTexture* picture = RenderTexture::create(width, height);
        picture->getSprite()->setAnchorPoint(Vec2::ZERO);
        scene().addChild(picture);
        return picture;
    }

    /// Queues a visit of the node into the picture, cleared to black first unless it is drawn on.
    static void visitInto(RenderTexture* picture, Node* node, bool clear = true) {
        if (clear) {
            picture->beginWithClear(0, 0, 0, 1);
        } else {
            picture->begin();
        }
        node->visit();
        picture->end();
    }

    static Label* atOrigin(Label* label) {
        label->setAnchorPoint(Vec2::ZERO);
        return label;
    }
};

TEST_F(LabelDrawingTest, BitmapLettersLandOnTheirPixels) {
    Label* label = show(blocks("ab"));
    Frame frame = drawFrame();
    EXPECT_EQ(frame.drawnBounds(), Rect(20, 20, 18, 10));
    EXPECT_EQ(frame.count(Color4B::RED), 80);
    EXPECT_EQ(frame.at(33, 25), Color4B::GREEN);

    label->setOpacity(128);
    label->setBMFontFilePath("blocks.fnt", Vec2(16, 0));
    frame = drawFrame();
    EXPECT_TRUE(isNear(frame.at(23, 25), Color4B(0, 128, 0, frame.at(23, 25).a)));
}

TEST_F(LabelDrawingTest, AKernedPairComesCloserAndTheLetterBeforeItStays) {
    // W (blue, 14 wide) and a (red) are kerned by -2; b (green) before them keeps its room.
    Label* label = show(blocks("bWa"));
    const Frame frame = drawFrame();
    EXPECT_EQ(label->getContentSize(), Size(28, 12));
    EXPECT_EQ(frame.at(29, 25), Color4B::BLACK);
    EXPECT_EQ(frame.at(30, 25), Color4B::BLUE);
    EXPECT_EQ(frame.at(37, 25), Color4B::BLUE);
    EXPECT_EQ(frame.at(38, 25), Color4B::RED);
    EXPECT_EQ(frame.at(45, 25), Color4B::RED);
    EXPECT_EQ(frame.at(46, 25), Color4B::BLACK);
}

TEST_F(LabelDrawingTest, AShadowLiesBehindTheTextAtItsOffset) {
    for (const RefPtr<Label>& label :
         {RefPtr(Label::createWithTTF("H", kSans, 60)), RefPtr(Label::createWithSystemFont("H", "Helvetica", 60))}) {
        const Frame plain = drawAlone(label);
        label->enableShadow(Color4B::BLUE, Size(3, -4));
        const Frame shadowed = drawAlone(label);
        const Rect ink = plain.drawnBounds();
        EXPECT_EQ(shadowed.drawnBounds(),
                  Rect(ink.origin.x, ink.origin.y - 4, ink.size.width + 3, ink.size.height + 4));
        EXPECT_EQ(shadowed.count(Color4B::WHITE), plain.count(Color4B::WHITE));
        EXPECT_GT(shadowed.count(Color4B::BLUE), 100);

        label->disableEffect();
        EXPECT_TRUE(drawAlone(label) == plain);
    }
}

TEST_F(LabelDrawingTest, AnOutlineSurroundsTheText) {
    for (const RefPtr<Label>& label :
         {RefPtr(Label::createWithTTF("I", kSans, 80)), RefPtr(Label::createWithSystemFont("I", "DejaVu Sans", 80))}) {
        const Frame plain = drawAlone(label);
        label->enableOutline(Color4B::RED, 4);
        const Frame outlined = drawAlone(label);
        const Rect ink = outlined.drawnBounds();
        const int x = static_cast<int>(ink.getMidX());
        const int y = static_cast<int>(ink.getMidY());
        EXPECT_NEAR(ink.size.width, plain.drawnBounds().size.width + (label->getFontAtlas() ? 8 : 4), 1);
        EXPECT_EQ(outlined.at(x, y), Color4B::WHITE);
        EXPECT_EQ(outlined.at(static_cast<int>(ink.getMinX()) + 1, y), Color4B::RED);
        EXPECT_EQ(outlined.at(x, static_cast<int>(ink.getMaxY()) - 2), Color4B::RED);

        label->disableEffect();
        EXPECT_TRUE(drawAlone(label) == plain);
    }
}

TEST_F(LabelDrawingTest, AGlowFadesAwayFromTheText) {
    Label* label = show(Label::createWithTTF("I", kSans, 150));
    label->setTextColor(Color4B::GREEN);
    label->enableGlow(Color4B::RED);
    const Frame frame = drawFrame();
    const Rect ink = frame.drawnBounds();
    const int y = static_cast<int>(ink.getMidY());
    const int left = static_cast<int>(ink.getMinX());
    EXPECT_EQ(frame.at(static_cast<int>(ink.getMidX()), y), Color4B::GREEN);
    EXPECT_GT(frame.at(left + 5, y).r, frame.at(left + 1, y).r);
    EXPECT_EQ(frame.at(left + 5, y).g, 0);
}

TEST_F(LabelDrawingTest, LettersOnLaterPagesLookTheSame) {
    for (const int outline : {0, 2}) {
        Label* onePage = Label::createWithTTF({kSans, 150, {}, {}, false, outline}, "Az");
        onePage->enableOutline(Color4B::RED);
        const Frame expected = drawAlone(onePage);
        Label* severalPages = overSeveralPages("Az", outline);
        severalPages->enableOutline(Color4B::RED);
        EXPECT_TRUE(drawAlone(severalPages) == expected);
    }
}

TEST_F(LabelDrawingTest, LetterSpritesMoveAndTintTheirLetters) {
    Label* label = show(blocks("a\nba"));
    label->enableShadow(Color4B::BLACK);
    EXPECT_EQ(label->getLetter(1), nullptr);
    label->getLetter(2)->setPosition(104, 105);
    label->getLetter(0)->setColor(Color3B(128, 255, 255));
    step();
    Frame frame = drawFrame();
    EXPECT_EQ(frame.at(124, 125), Color4B::GREEN);
    EXPECT_EQ(frame.at(24, 37), Color4B(128, 0, 0, 255));

    label->getLetter(0)->removeFromParent();
    label->getLetter(3)->setVisible(false);
    frame = drawFrame();
    EXPECT_EQ(frame.drawnBounds(), Rect(120, 120, 8, 10));
}

TEST_F(LabelDrawingTest, LetterSpritesTakeTheTintAndFadeThatTheLabelTakesFromItsParent) {
    Node* parent = Node::create();
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    scene().addChild(parent);
    Label* label = atOrigin(blocks("bb"));
    label->setPosition(20, 20);
    parent->addChild(label);
    parent->setColor(Color3B(128, 128, 128));  // Before the letter is taken,
    label->getLetter(0)->setPosition(104, 105);
    parent->setOpacity(128);  // and after.
    const Frame frame = drawFrame();
    const Color4B stayed = frame.at(33, 25);
    EXPECT_NE(stayed, Color4B::GREEN);
    EXPECT_EQ(frame.at(124, 125), stayed);
}

TEST_F(LabelDrawingTest, ALetterSpriteOfALabelThatCascadesItsFadeIsFadedOnceAsTheOtherLetters) {
    Label* label = atOrigin(blocks("bb"));
    label->setPosition(20, 20);
    scene().addChild(label);
    label->setCascadeOpacityEnabled(true);
    label->setCascadeColorEnabled(true);
    label->setOpacity(128);
    label->setColor(Color3B(128, 128, 128));
    label->getLetter(0)->setPosition(104, 105);
    const Frame frame = drawFrame();
    const Color4B stayed = frame.at(33, 25);
    EXPECT_NE(stayed, Color4B::GREEN);
    EXPECT_EQ(frame.at(124, 125), stayed);
}

TEST_F(LabelDrawingTest, ALetterSpriteThatLeavesItsLabelTakesTheTintOfItsNewPlace) {
    for (const bool reparented : {false, true}) {
        SCOPED_TRACE(reparented ? "reparented" : "removed");
        Node* parent = Node::create();
        parent->setCascadeColorEnabled(true);
        parent->setCascadeOpacityEnabled(true);
        scene().addChild(parent);
        Label* label = blocks("ab");
        parent->addChild(label);
        const RefPtr<Sprite> letter = label->getLetter(0);
        letter->removeFromParent();
        if (reparented) scene().addChild(letter);
        parent->setColor(Color3B(128, 128, 128));
        parent->setOpacity(128);
        EXPECT_EQ(letter->getDisplayedColor(), Color3B::WHITE);
        EXPECT_EQ(letter->getDisplayedOpacity(), 255);
        parent->removeFromParent();
        letter->removeFromParent();
    }
}

TEST_F(LabelDrawingTest, LetterSpritesFollowTheTextFromPageToPage) {
    const RefPtr<Label> plain = overSeveralPages("zzA");
    const Frame expected = drawAlone(plain);

    Label* label = show(overSeveralPages("Azzz"));
    std::vector<RefPtr<Sprite>> letters;
    for (int i = 0; i < 4; ++i) {
        letters.emplace_back(label->getLetter(i));
    }
    label->setString("zzA");
    EXPECT_TRUE(drawFrame() == expected);
    EXPECT_EQ(letters[3]->getParent(), nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(label->getLetter(i), letters[i]);
        letters[i]->setVisible(false);
    }
    EXPECT_EQ(drawFrame().drawnBounds(), Rect());
}

TEST_F(LabelDrawingTest, AChangeOfFontReachesEveryPage) {
    const Frame outlined = drawAlone(overSeveralPages("Az", 2));
    const Frame bitmap = drawAlone(blocks("ab"));

    Label* label = show(overSeveralPages("Az"));
    label->getLetter(1);
    label->enableOutline(Color4B(0, 0, 0, 0), 2);
    EXPECT_TRUE(drawFrame() == outlined);
    label->setBMFontFilePath("blocks.fnt");
    label->setString("ab");
    EXPECT_TRUE(drawFrame() == bitmap);
}

TEST_F(LabelDrawingTest, APurgeStartsAgainWithOnePageAndTheSamePicture) {
    Label* label = show(overSeveralPages("Az"));
    TTFConfig config = label->getTTFConfig();
    config.glyphs = GlyphCollection::DYNAMIC;
    label->setTTFConfig(config);
    label->setLineHeight(200);
    label->getLetter(1);
    const Frame before = drawFrame();
    const RefPtr<Label> small = Label::createWithTTF("Az", kSans, 10);

    std::vector<size_t> pagesSeen;
    for (const char* event : {"__cc_PURGE_FONTATLAS", "__cc_RESET_FONTATLAS"}) {
        dispatcher().addCustomEventListener(event, [&](EventCustom* heard) {
            pagesSeen.push_back(static_cast<FontAtlas*>(heard->getUserData())->getTextures().size());
        });
    }
    const WeakRef<FontAtlas> old = label->getFontAtlas();
    const size_t pages = old->getTextures().size();
    director().purgeCachedData();
    EXPECT_EQ(pagesSeen, (std::vector{pages, pages}));
    EXPECT_FALSE(old);
    EXPECT_TRUE(drawFrame() == before);
    EXPECT_EQ(label->getFontAtlas()->getTextures().size(), 1u);
}

TEST_F(LabelDrawingTest, ALetterMayChangeItsLabelAsItLeaves) {
    Label* label = show(overSeveralPages("Azz"));
    label->getLetter(0);
    label->getLetter(2)->setOnExitCallback([label] {
        label->setSystemFontSize(30);
        label->getContentSize();
    });
    label->setString("z");
    step();
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    EXPECT_NE(drawFrame().drawnBounds(), Rect());
}

// A letter sprite or a page that leaves as the label is laid out may remove the label, which lasts until its layout is
// done.
TEST_F(LabelDrawingTest, ALetterOrPageMayRemoveItsLabelAsItLeaves) {
    for (const bool page : {false, true}) {
        SCOPED_TRACE(page ? "a page" : "a letter");
        Label* label = show(overSeveralPages("Azz"));
        label->getContentSize();
        Node* leaving = page ? label->getChildren().at(0) : label->getLetter(2);
        leaving->setOnExitCallback([label] { label->removeFromParent(); });
        step();  // Only the scene holds the label now.
        if (page) {
            label->setTTFConfig({kSans, 20});  // An atlas of one page.
        } else {
            label->setString("A");
        }
        label->updateContent();
        EXPECT_EQ(drawFrame().drawnBounds(), Rect());
    }
}

TEST_F(LabelDrawingTest, ASystemFontIsRedrawnOnlyWhenItsPictureChanges) {
    Label* label = show(Label::createWithSystemFont("H", "Helvetica", 60));
    step();
    label->setTextColor(Color4B::GREEN);
    EXPECT_GT(drawFrame().count(Color4B::GREEN), 100);

    label->setFontDefinition({.fontName = "Helvetica", .fontSize = 60, .fontFillColor = Color3B::RED});
    EXPECT_GT(drawFrame().count(Color4B::RED), 100);
    const RefPtr<Node> sprite = label->getChildren().at(0);
    step();
    EXPECT_EQ(label->getChildren().at(0), sprite);
}

TEST_F(LabelDrawingTest, ASystemFontLineBeyondTheLargestTextureDrawsItsStart) {
    // The cut line is as high as one letter of it, in whatever font the system gives for the name.
    const RefPtr<Label> letter = Label::createWithSystemFont("W", "Helvetica", 24);
    const Rect letterInk = drawAlone(letter).drawnBounds();
    LogCapture log;
    Label* label = show(Label::createWithSystemFont(std::string(1100, 'W'), "Helvetica", 24));
    const Size size = label->getContentSize();
    EXPECT_GT(size.width, 16000);
    EXPECT_LE(size.width, Configuration::getInstance()->getMaxTextureSize());
    EXPECT_EQ(size.height, letter->getContentSize().height);
    EXPECT_THAT(log.take(), testing::ElementsAre(testing::StartsWith("Text: \"WWWW")));

    const Rect drawn = drawFrame().drawnBounds();
    EXPECT_NEAR(drawn.getMinX(), 20, 2);
    EXPECT_EQ(drawn.getMaxX(), 480);
    EXPECT_EQ(drawn.size.height, letterInk.size.height);

    // Drawn again in other colours it says nothing more, and a count ticking at its end says the new size once.
    for (const Color4B& color : {Color4B::GREEN, Color4B::RED, Color4B::GREEN}) {
        label->setTextColor(color);
        EXPECT_GT(drawFrame().count(color), 100);
    }
    EXPECT_THAT(log.take(), testing::IsEmpty());
    for (const char* count : {"1", "2", "3"}) {
        label->setString(std::string(1100, 'W') + count);
        drawFrame();
    }
    EXPECT_EQ(log.take().size(), 1u);
}

// A line short of the cut one lies at the right of the texture, or in its middle, not of the width that was cut.
TEST_F(LabelDrawingTest, TheOtherLinesOfASystemFontTextCutToTheLargestTextureAlignInWhatIsDrawn) {
    const struct {
        TextHAlignment alignment;
        float anchor;
    } cases[] = {{TextHAlignment::RIGHT, 1}, {TextHAlignment::CENTER, 0.5f}};
    for (const auto& [alignment, anchor] : cases) {
        SCOPED_TRACE(static_cast<int>(alignment));
        const LogCapture log;
        Label* label = Label::createWithSystemFont(std::string(1100, 'W') + "\nI", "Helvetica", 24, Size(), alignment);
        label->setAnchorPoint({anchor, 0});
        label->setPosition(460 * anchor, 20);  // The right edge of the texture at x 460, or its middle at 230.
        scene().addChild(label);
        ASSERT_LE(label->getContentSize().width, Configuration::getInstance()->getMaxTextureSize());

        const Frame frame = drawFrame();
        label->removeFromParent();
        int left = frame.width(), right = -1;
        for (int y = 0; y < 20 + 24; ++y) {  // The lower line, the one of the I.
            for (int x = 0; x < frame.width(); ++x) {
                if (frame.at(x, y) == Color4B::BLACK) continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        ASSERT_GE(right, 0) << "the I is drawn";
        EXPECT_LT(right - left, 8);
        if (alignment == TextHAlignment::RIGHT) {
            EXPECT_NEAR(right, 460, 5);
        } else {
            EXPECT_NEAR((left + right) / 2, 230, 3);
        }
    }
}

// The sprites of a system font and of its shadow leave together when the label takes an atlas: what the text's sprite
// asks of the label as it leaves is laid out only once its shadow has gone too.
TEST_F(LabelDrawingTest, AShadowOfASystemFontLeavesWithItsTextBeforeTheAtlasLaysItOut) {
    Label* label = show(Label::createWithSystemFont("H", "Helvetica", 60));
    label->enableShadow(Color4B::BLUE, Size(3, -4));
    step();
    ASSERT_EQ(label->getChildrenCount(), 2u);
    const Size systemSize = label->getContentSize();
    const bool shadowFirst = label->getChildren().at(0)->getColor() == Color3B::BLUE;
    Node* text = label->getChildren().at(shadowFirst ? 1 : 0);
    Node* shadow = label->getChildren().at(shadowFirst ? 0 : 1);
    text->setOnExitCallback([label] {
        label->setString("ab");
        label->getContentSize();
    });
    std::optional<Size> seenByShadow;
    shadow->setOnExitCallback([&] { seenByShadow = label->getContentSize(); });

    ASSERT_TRUE(label->setBMFontFilePath("blocks.fnt"));
    const Size atlasSize = label->getContentSize();
    EXPECT_EQ(seenByShadow, systemSize);
    EXPECT_NE(atlasSize, systemSize);
    EXPECT_EQ(label->getChildrenCount(), 0u);
}

TEST_F(LabelDrawingTest, ALabelFollowsAParentThatMovedWhileItWasEmpty) {
    Node* parent = show(Node::create());
    Label* label = blocks("a");
    parent->addChild(label);
    const Rect before = drawFrame().drawnBounds();
    label->setString("");
    parent->setPositionX(120);
    step();
    label->setString("a");
    EXPECT_EQ(drawFrame().drawnBounds().origin, before.origin + Vec2(100, 0));
}

TEST_F(LabelDrawingTest, ALabelWhoseTextChangesEveryFrameGoesWhereItsParentTakesIt) {
    Node* parent = show(Node::create());
    Label* label = blocks("ab");
    parent->addChild(label);
    const Rect before = drawFrame().drawnBounds();
    label->setString("ba");
    EXPECT_EQ(drawFrame().drawnBounds(), before);
    parent->setPosition(120, 60);
    label->setString("ab");
    EXPECT_EQ(drawFrame().drawnBounds().origin, before.origin + Vec2(100, 40));
    label->setString("ba");
    EXPECT_EQ(drawFrame().drawnBounds().origin, before.origin + Vec2(100, 40));
}

// A visit draws a label with its own model-view, which the label's command refers to; a caller that draws it with a
// matrix of its own, and moves that matrix on before the frame is rendered, has the label drawn where it was.
TEST_F(LabelDrawingTest, ALabelDrawnWithACallersMatrixLandsWhereThatMatrixPutIt) {
    struct Drawer : Node {
        RefPtr<Label> label;
        Mat4 matrix;
        void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
            matrix = transform;
            matrix.translate(100, 0, 0);
            label->draw(renderer, matrix, flags);
            matrix.translate(50, 0, 0);
        }
    };
    Label* visited = show(blocks("ab"));
    visited->setPositionX(120);
    const Frame expected = drawFrame();
    visited->removeFromParent();

    const auto drawer = makeRef<Drawer>();
    drawer->label = blocks("ab");
    drawer->label->setAnchorPoint(Vec2(0, 0));
    drawer->label->getContentSize();  // Laid out, as a visit would.
    show(drawer.get());
    EXPECT_EQ(drawFrame(), expected);
}

// Labels of one page, program and colours draw with one call, and look as they would one at a time: a clear sprite
// put after each label makes every label a draw of its own.
TEST_F(LabelDrawingTest, LabelsThatShareTheirLookDrawInOneCallAndLookTheSame) {
    const auto scores = [](const char* text, float x, float y) {
        Label* label = Label::createWithTTF(text, kSans, 40);
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(x, y);
        label->enableShadow(Color4B(0, 0, 255, 160), Size(4, -4));
        return label;
    };
    const auto square = [](const Color3B& color, float x, float y) {
        Sprite* sprite = Sprite::create();
        sprite->setTextureRect(Rect(0, 0, 40, 40));
        sprite->setColor(color);
        sprite->setPosition(x, y);
        return sprite;
    };
    Label* outlined = Label::createWithTTF({kSans, 40, {}, {}, false, 2}, "Go");
    outlined->enableOutline(Color4B::RED, 2);
    outlined->setPosition(220, 90);
    Label* yellow = scores("9", 250, 80);
    yellow->setTextColor(Color4B::YELLOW);
    // Each after the one before: a score over the red square, the green one over it, two more overlapping scores.
    const std::vector<RefPtr<Node>> nodes{square(Color3B::RED, 60, 60),
                                          scores("120", 40, 40),
                                          square(Color3B::GREEN, 90, 60),
                                          scores("345", 30, 140),
                                          scores("678", 50, 150),
                                          yellow,
                                          outlined};

    const auto draw = [&](bool separated) {
        scene().removeAllChildren();
        for (const RefPtr<Node>& node : nodes) {
            scene().addChild(node);
            if (separated && dynamic_cast<Label*>(node.get())) {
                Sprite* clear = square(Color3B::WHITE, 1, 1);
                clear->setOpacity(0);
                scene().addChild(clear);
            }
        }
        const Frame frame = drawFrame();
        return std::pair(frame, director().getRenderer()->getDrawnBatches());
    };
    const auto [batched, batchedCalls] = draw(false);
    const auto [alone, separateCalls] = draw(true);
    EXPECT_TRUE(batched == alone);
    // Red square, a score, green square, two scores together, the yellow score, the outlined label.
    EXPECT_EQ(batchedCalls, 6);
    EXPECT_EQ(separateCalls, 11);  // Each label alone; a clear sprite merges with the green square after it.

    EXPECT_EQ(batched.at(75, 55), Color4B::GREEN);  // The green square hides the score below it.
    EXPECT_GT(batched.count(Color4B::WHITE), 500);
    EXPECT_GT(batched.count(Color4B::YELLOW), 50);
}

// A new text of the same length whose letters take the places of the old ones draws as a label made with it would:
// under a turned parent, with effects, with colours changed before the next drawing, and with a caller's program, which
// draws the quads from the atlas's own buffer.
TEST_F(LabelDrawingTest, ANewTextOfTheSameLengthDrawsAsALabelMadeWithIt) {
    static constexpr auto useCallersProgram = [](Label& label) {
        label.setGLProgram(
            GLProgram::createWithByteArrays(shaders::kPositionTextureColorVertex, shaders::kLabelFragment));
    };
    const struct {
        const char* name;
        void (*setUp)(Label&, Node& parent);
        void (*beforeDrawing)(Label&, Node& parent);
    } cases[] = {
        {"as it was", [](Label&, Node&) {}, nullptr},
        {"turned",
         [](Label&, Node& parent) {
             parent.setRotation(30);
             parent.setScale(1.5f, 0.7f);
         },
         nullptr},
        {"outlined, with a shadow",
         [](Label& label, Node&) {
             label.enableOutline(Color4B::RED, 2);
             label.enableShadow(Color4B(0, 0, 255, 160), Size(4, -4));
         },
         nullptr},
        {"glowing", [](Label& label, Node&) { label.enableGlow(Color4B::GREEN); }, nullptr},
        {"tinted meanwhile",
         [](Label&, Node& parent) {
             parent.setCascadeColorEnabled(true);
             parent.setCascadeOpacityEnabled(true);
         },
         [](Label& label, Node& parent) {
             parent.setColor(Color3B::GREEN);
             parent.setOpacity(100);
             label.setTextColor(Color4B::YELLOW);
         }},
        {"a caller's program", [](Label& label, Node&) { useCallersProgram(label); }, nullptr},
        {"a caller's program, with a shadow",
         [](Label& label, Node&) {
             label.enableShadow(Color4B(0, 0, 255, 160), Size(4, -4));
             useCallersProgram(label);
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = [&](const char* text, const char* newText) {
            scene().removeAllChildren();
            Node* parent = Node::create();
            parent->setPosition(240, 160);
            scene().addChild(parent);
            Label* label = Label::createWithTTF(text, kSans, 30);
            c.setUp(*label, *parent);
            parent->addChild(label);
            drawFrame();
            if (newText) label->setString(newText);
            if (c.beforeDrawing) c.beforeDrawing(*label, *parent);
            return std::pair(drawFrame(), RefPtr<Label>(label));
        };
        const auto [made, holdingItsLetters] = picture("4567", nullptr);
        EXPECT_NE(made.drawnBounds(), Rect());
        EXPECT_TRUE(picture("0123", "4567").first == made);
    }
}

// A change to the look of a label between two drawings shows in the second as in a label drawn with it from the start,
// also where the label's letters and their command stay as they were.
TEST_F(LabelDrawingTest, ALookChangedBetweenDrawingsShowsInTheNext) {
    const struct {
        const char* name;
        void (*change)(Label&);
    } cases[] = {
        {"text colour", [](Label& label) { label.setTextColor(Color4B::YELLOW); }},
        {"blending",
         [](Label& label) {
             label.setBlendFunc({GL_ZERO, GL_ONE});
         }},
        {"outline", [](Label& label) { label.enableOutline(Color4B::RED, 2); }},
        {"glow", [](Label& label) { label.enableGlow(Color4B::GREEN); }},
        {"a caller's program",
         [](Label& label) {
             label.setGLProgram(GLProgram::createWithByteArrays(shaders::kPositionTextureColorVertex,
                                                                "void main() { gl_FragColor = vec4(1, 0, 0, 1); }"));
         }},
        {"another texture",
         [](Label& label) { label.setTexture(Director::getInstance()->getTextureCache()->addImage("blocks.png")); }},
    };
    const auto picture = [&](void (*change)(Label&), bool drawnBefore) {
        scene().removeAllChildren();
        Label* label = Label::createWithTTF("4567", kSans, 30);
        label->setPosition(240, 160);
        scene().addChild(label);
        if (drawnBefore) drawFrame();
        if (change) change(*label);
        return drawFrame();
    };
    const Frame unchanged = picture(nullptr, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame fresh = picture(c.change, false);
        EXPECT_FALSE(fresh == unchanged);
        EXPECT_TRUE(picture(c.change, true) == fresh);
    }
}

// A program that a caller gives a label sees it as any node's program would: its letters in the label's own space and
// the label's transform as the model-view, for the text and, moved by its offset, for the shadow.
class LabelProgramTest : public TextTest {
protected:
    LabelProgramTest() : TextTest(Size(960, 640)) {}

    static GLProgram* programWriting(const char* color) {
        const std::string fragment =
            std::string("varying highp vec2 v_position; void main() { gl_FragColor = ") + color + "; }";
        return GLProgram::createWithByteArrays(
            "attribute vec4 a_position; varying highp vec2 v_position;"
            "void main() { v_position = a_position.xy; gl_Position = CC_MVPMatrix * a_position; }",
            fragment.c_str());
    }

    /// The label at (480, 320), "ab" in solid red and green cells of 8 x 10, ten apart.
    Label* probe(GLProgram* program) {
        Label* label = blocks("ab");
        label->setPosition(480, 320);
        label->setGLProgram(program);
        scene().addChild(label);
        return label;
    }

    static uint8_t byte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }
};

TEST_F(LabelProgramTest, SeesTheLabelsOwnTransform) {
    Label* label = probe(programWriting("vec4(CC_MVMatrix[3][0] / 960.0, CC_MVMatrix[3][1] / 640.0, 0.0, 1.0)"));
    label->enableShadow(Color4B::BLUE, Size(-100, -50));
    const Frame frame = drawFrame();
    const Mat4 transform = label->getNodeToWorldTransform();
    const Vec3 origin(transform.m[12], transform.m[13], transform.m[14]);
    EXPECT_EQ(origin, Vec3(470, 314, 0));  // "ab" takes 20 x 12 around its centre.
    for (const auto& [x, y, moved] :
         {std::tuple(471, 318, Vec2()), std::tuple(487, 318, Vec2()), std::tuple(371, 268, Vec2(-100, -50))}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(isNear(frame.at(x, y),
                           Color4B(byte((origin.x + moved.x) / 960), byte((origin.y + moved.y) / 640), 0, 255), 1));
    }
}

TEST_F(LabelProgramTest, SeesItsLettersInTheLabelsSpace) {
    const RefPtr<Label> plain = show(blocks("ab"));
    const Rect drawn = drawFrame().drawnBounds();
    plain->removeFromParent();

    Label* label = probe(programWriting("vec4(v_position.x / 32.0, v_position.y / 32.0, 0.0, 1.0)"));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(20, 20);
    const Frame frame = drawFrame();
    EXPECT_EQ(frame.drawnBounds(), drawn);
    // The cells' pixel centres from the label's corner: x from 0.5 to 17.5, y from 0.5 to 9.5.
    EXPECT_TRUE(isNear(frame.at(20, 20), Color4B(byte(0.5f / 32), byte(0.5f / 32), 0, 255), 1));
    EXPECT_TRUE(isNear(frame.at(37, 29), Color4B(byte(17.5f / 32), byte(9.5f / 32), 0, 255), 1));
}

// A label that draws with a program of its caller's keeps its place in the drawing order between batched ones.
TEST_F(LabelProgramTest, KeepsItsPlaceBetweenLabelsThatMerge) {
    const auto add = [this](float x) {
        Label* label = blocks("a");
        label->setPosition(x, 100);
        scene().addChild(label);
        return label;
    };
    add(100);
    add(130);
    probe(programWriting("vec4(0.0, 0.0, 1.0, 1.0)"))->setPosition(160, 100);
    add(190);
    const Frame frame = drawFrame();
    EXPECT_EQ(director().getRenderer()->getDrawnBatches(), 3);
    EXPECT_EQ(frame.at(100, 100), Color4B::RED);
    EXPECT_EQ(frame.at(156, 100), Color4B::BLUE);
    EXPECT_EQ(frame.at(190, 100), Color4B::RED);
}

// A caller's program that computes what the label's own does draws the same picture by the label's own command,
// effects, shadows, tinted letters and pages included; given its own program back, the label merges with the others
// again.
TEST_F(LabelDrawingTest, AProgramLikeItsOwnDrawsTheSameAndTheOwnOneBatchesAgain) {
    const auto place = [](Label* label, float x, float y) {
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(x, y);
        return label;
    };
    Label* outlined = place(Label::createWithTTF({kSans, 40, {}, {}, false, 2}, "Go"), 220, 90);
    outlined->enableOutline(Color4B::RED, 2);
    outlined->enableShadow(Color4B(0, 0, 255, 160), Size(4, -4));
    Label* scores = place(Label::createWithTTF("120", kSans, 40), 40, 40);
    scores->enableShadow(Color4B(0, 0, 255, 160), Size(4, -4));
    scores->setTextColor(Color4B::YELLOW);
    scores->getLetter(1)->setColor(Color3B::GREEN);
    Label* faded = place(blocks("abW"), 40, 160);
    faded->setOpacityModifyRGB(true);
    faded->setOpacity(128);
    faded->enableShadow(Color4B::WHITE, Size(2, -2));
    Label* pages = place(overSeveralPages("Az"), 250, 160);
    pages->setScale(0.3f);
    Label* glowing = place(Label::createWithTTF("Hi", kSans, 30), 330, 30);
    glowing->enableGlow(Color4B::GREEN);
    const std::vector<RefPtr<Label>> labels{outlined, scores, faded, pages, glowing};
    for (const RefPtr<Label>& label : labels) {
        scene().addChild(label);
    }

    const Frame own = drawFrame();
    const int64_t ownBatches = director().getRenderer()->getDrawnBatches();
    GLProgramCache* cache = GLProgramCache::getInstance();
    const std::map<GLProgram*, std::pair<const char*, const char*>> sources{
        {cache->getGLProgram(GLProgram::kLabelNormal), {shaders::kPositionTextureColorVertex, shaders::kLabelFragment}},
        {cache->getGLProgram(GLProgram::kLabelOutline),
         {shaders::kPositionTextureColorVertex, shaders::kLabelOutlineFragment}},
        {cache->getGLProgram(GLProgram::kLabelDistanceFieldGlow),
         {shaders::kPositionTextureColorVertex, shaders::kLabelGlowFragment}},
        {cache->getGLProgram(GLProgram::kPositionTextureColor),
         {shaders::kPositionTextureColorVertex, shaders::kTextureColorFragment}},
    };
    std::vector<GLProgram*> ownPrograms;
    for (const RefPtr<Label>& label : labels) {
        ownPrograms.push_back(label->getGLProgram());
        const auto& [vertex, fragment] = sources.at(label->getGLProgram());
        label->setGLProgram(GLProgram::createWithByteArrays(vertex, fragment));
    }
    const Frame custom = drawFrame();
    EXPECT_GT(director().getRenderer()->getDrawnBatches(), ownBatches);
    EXPECT_TRUE(custom == own);

    for (size_t i = 0; i < labels.size(); ++i) {
        labels[i]->setGLProgramState(GLProgramState::getOrCreateWithGLProgram(ownPrograms[i]));
    }
    EXPECT_TRUE(drawFrame() == own);
    EXPECT_EQ(director().getRenderer()->getDrawnBatches(), ownBatches);
}

// The pass of a render texture is rendered with the frame, after a script that visited a label into it may have given
// the label a longer text and had it laid out: what the label queued stays readable until then.
TEST_F(LabelDrawingTest, ALabelLaidOutAnewAfterItWasQueuedIntoAPictureStillDrawsThere) {
    RenderTexture* shown = picture();
    const RefPtr<Label> label = atOrigin(blocks("ab"));
    for (const char* text : {"abWabWabWab", "abWabWabWabWabWabWabWabWab"}) {
        SCOPED_TRACE(text);
        visitInto(shown, label);
        label->setString(text);
        EXPECT_GT(label->getContentSize().width, 100);  // Laid out now, after the label was queued.
        const Frame frame = drawFrame();
        EXPECT_EQ(frame.at(5, 5), Color4B::RED);
    }
}

TEST_F(LabelDrawingTest, ALabelWhoseAtlasGrowsAfterItWasQueuedIntoAPictureStillDrawsThere) {
    // With a letter taken as a sprite, the label draws from its atlas, which a longer text makes grow.
    RenderTexture* shown = picture();
    const RefPtr<Label> label = atOrigin(blocks("ab"));
    ASSERT_NE(label->getLetter(0), nullptr);
    visitInto(shown, label);
    label->setString("abWabWabWabWabWabWabWabWabWabWabWabWabWabW");
    EXPECT_GT(label->getContentSize().width, 100);  // Laid out now, after the label was queued.
    const Frame frame = drawFrame();
    EXPECT_EQ(frame.at(5, 5), Color4B::RED);
}

// A page or a command that the label drops, and rectangles that it outgrows, stay until the frame is drawn, however
// often the label is visited and laid out in between.
TEST_F(LabelDrawingTest, AShadowTurnedOffBetweenVisitsIntoAPictureStillDrawsThere) {
    RenderTexture* shown = picture();
    const RefPtr<Label> label = atOrigin(blocks("ab"));
    label->enableShadow(Color4B::WHITE, Size(40, 20));
    visitInto(shown, label);
    label->disableEffect();
    for (const char* text : {"abWabWabWab", "abWabWabWabWabWabWabWabWab"}) {
        label->setString(text);
        label->getContentSize();
        visitInto(shown, label, /*clear*/ false);
    }
    const Frame frame = drawFrame();
    EXPECT_EQ(frame.at(45, 25), Color4B::RED);  // The shadow of the first letter.
}

TEST_F(LabelDrawingTest, PagesThatLeaveAfterTheirLabelWasQueuedIntoAPictureStillDrawThere) {
    RenderTexture* shown = picture(480, 320);
    const RefPtr<Label> unchanged = atOrigin(overSeveralPages("Az"));
    const RefPtr<Label> label = atOrigin(overSeveralPages("Az"));
    label->getContentSize();
    visitInto(shown, unchanged);
    const Frame expected = drawFrame();  // The label's pages are its own from now on.

    visitInto(shown, label);
    const WeakRef<Node> page = label->getChildren().at(0);
    label->setBMFontFilePath("blocks.fnt");  // A font of one page.
    label->getContentSize();
    EXPECT_FALSE(page);
    EXPECT_TRUE(drawFrame() == expected);
}

TEST_F(LabelDrawingTest, ALabelThatGainsPagesAfterItWasQueuedIntoAPictureStillDrawsThere) {
    RenderTexture* shown = picture();
    const RefPtr<Label> label = atOrigin(blocks("ab"));
    visitInto(shown, label);
    label->setTTFConfig(severalPages());
    label->setString("Az");
    visitInto(RenderTexture::create(8, 8), label);  // Queued again, a command for each page.
    EXPECT_EQ(drawFrame().at(5, 5), Color4B::RED);
}

// The pass draws the letters as they were visited, the letters of the new font from then on.
TEST_F(LabelDrawingTest, ALabelGivenAnotherFontAfterItWasQueuedIntoAPictureDrawsThereAsItWasVisited) {
    for (const bool letterTaken : {false, true}) {
        SCOPED_TRACE(letterTaken ? "drawn from its atlas" : "drawn from its rectangles");
        RenderTexture* shown = picture();
        const auto visited = [&] {
            Label* label = atOrigin(blocks("abW"));
            if (letterTaken) label->getLetter(1);
            return RefPtr<Label>(label);
        };
        visitInto(shown, visited());
        const Frame expected = drawFrame();
        const RefPtr<Label> label = visited();
        visitInto(shown, label);
        ASSERT_TRUE(label->setTTFConfig({kSans, 24}));
        EXPECT_GT(label->getContentSize().width, 40);  // Laid out now, after the label was queued.
        EXPECT_TRUE(drawFrame() == expected);
        visitInto(shown, label);
        EXPECT_EQ(drawFrame().count(Color4B::BLUE), 0);
        shown->removeFromParent();
    }
}

TEST_F(LabelDrawingTest, AnAtlasThatACallerReplacesAfterTheLabelWasQueuedIntoAPictureStillDrawsThere) {
    RenderTexture* shown = picture();
    const RefPtr<Label> label = atOrigin(blocks("ab"));
    ASSERT_NE(label->getLetter(0), nullptr);  // The label draws from its atlas.
    step();                                   // It holds the only reference to the atlas from now on.
    visitInto(shown, label);
    label->setTextureAtlas(TextureAtlas::createWithTexture(label->getTexture(), 1));
    EXPECT_EQ(drawFrame().at(5, 5), Color4B::RED);
}

// What a label outgrows waits for the frame to be drawn, and a script that lengthens a text letter by letter within
// one frame, to fit it to a width say, makes it grow as often as the text does, for a label drawn from its rectangles
// and for the shadow of one drawn from its atlas: it grows by as much again each time, so that what waits stays small.
TEST_F(LabelDrawingTest, ALabelLengthenedLetterByLetterWithinAFrameKeepsLittleOfWhatItOutgrew) {
    for (const bool fromAtlas : {false, true}) {
        SCOPED_TRACE(fromAtlas ? "from its atlas, with a shadow" : "from its rectangles");
        Label* label = show(blocks("ab"));
        if (fromAtlas) {
            ASSERT_NE(label->getLetter(0), nullptr);
            label->enableShadow();
        }
        RenderTexture* shown = picture(8, 8);
        drawFrame();
        std::string text = "ab";
        const std::size_t before = heapInUse();
        for (int letter = 0; letter < 800; ++letter) {
            text += 'a';
            label->setString(text);
            visitInto(shown, label);  // Queued as it grows.
        }
        EXPECT_LT(heapInUse() - before, std::size_t{4} << 20);
        scene().removeAllChildren();
        drawFrame();
    }
}

TEST_F(LabelDrawingTest, ALabelVisitedIntoAPictureAndOnTheScreenInOneFrameLandsWhereEachVisitPutsIt) {
    for (const bool letterTaken : {false, true}) {
        SCOPED_TRACE(letterTaken ? "drawn from its atlas" : "drawn from its rectangles");
        RenderTexture* shown = picture();
        Node* parent = Node::create();
        parent->setPosition(200, 200);
        scene().addChild(parent);
        Label* label = atOrigin(blocks("ab"));
        parent->addChild(label);
        if (letterTaken) label->getLetter(1);
        step();
        visitInto(shown, label);  // Without the parent's transform.
        const Frame frame = drawFrame();
        EXPECT_EQ(frame.at(5, 5), Color4B::RED);
        EXPECT_EQ(frame.at(205, 205), Color4B::RED);
        shown->removeFromParent();
        parent->removeFromParent();
    }
}

// The pass draws the picture's letters as the screen's, however the new text's length compares with the last.
TEST_F(LabelDrawingTest, ALabelGivenAnotherTextAfterItWasVisitedIntoAPictureShowsItThereAsOnTheScreen) {
    const auto row = [](const Frame& frame, int x, int y) {
        std::vector<Color4B> pixels;
        for (int i = 0; i < 120; ++i) {
            pixels.push_back(frame.at(x + i, y));
        }
        return pixels;
    };
    for (const bool letterTaken : {false, true}) {
        for (const char* text : {"ba", "abW", "abWabWabWabWabWabWabWabWabWabWab"}) {
            SCOPED_TRACE(std::string(letterTaken ? "drawn from its atlas, " : "drawn from its rectangles, ") + text);
            RenderTexture* shown = picture();
            Node* parent = Node::create();
            parent->setPosition(200, 200);
            scene().addChild(parent);
            Label* label = atOrigin(blocks("ab"));
            parent->addChild(label);
            if (letterTaken) label->getLetter(1);
            step();
            visitInto(shown, label);
            label->setString(text);
            const Frame frame = drawFrame();
            EXPECT_TRUE(row(frame, 0, 5) == row(frame, 200, 205));
            shown->removeFromParent();
            parent->removeFromParent();
        }
    }
}

// The shadow of each page draws there what the screen shows, a page that held no letter before included.
TEST_F(LabelDrawingTest, TheShadowOfALabelOverSeveralPagesGivenAnotherTextAfterItWasVisitedIntoAPictureShowsItThere) {
    const auto width = static_cast<int>(Director::getInstance()->getWinSize().width);
    // The label on the screen above the picture, and visited into the picture as it is at first.
    const auto drawn = [&](const char* visited, const char* then) {
        RenderTexture* shown = picture(width, 150);
        const RefPtr<Label> label = atOrigin(overSeveralPages(visited));
        label->enableShadow(Color4B::WHITE, Size(5, -5));
        label->setPosition(0, 160);
        scene().addChild(label);
        step();
        label->setPosition(0, 0);
        visitInto(shown, label);
        label->setString(then);
        label->setPosition(0, 160);
        const Frame frame = drawFrame();
        shown->removeFromParent();
        label->removeFromParent();
        return frame;
    };
    for (const auto& [visited, then] : {std::pair{"A", "Az"}, {"zA", "Az"}, {"Az", "AzAz"}}) {
        SCOPED_TRACE(std::string(visited) + " to " + then);
        EXPECT_TRUE(drawn(visited, then) == drawn(then, then));
    }
}

TEST_F(LabelDrawingTest, TakesNoChildren) {
    Label* label = blocks("a");
    label->addChild(Node::create());
    label->addChild(Node::create(), 1);
    label->addChild(Sprite::create("blocks.png"), 1, 2);
    label->addChild(Sprite::create("blocks.png"), 1, "name");
    EXPECT_EQ(label->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace engine::test
