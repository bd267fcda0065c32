/*
 * Checks that sprites show the right pixels whether they draw themselves or sit in a batch, and
 * that nothing remembered from an earlier frame hides a change. The fixture holds one texture of
 * four coloured blocks, read "rgby" in rows from the top, and the tests cut sprites from it. Since
 * look() draws a frame and turns it into the same letters, expected pictures can be written as
 * short strings, with a dot for anything else. Many tests draw before they make a change, because
 * a sprite's first frame cannot show whether old data is reused.
 */
#include <functional>
#include <limits>

#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/scene/Camera.h"
#include "engine/scene/drawing/RenderTexture.h"
#include "engine/scene/sprites/Animation.h"
#include "engine/scene/sprites/AnimationCache.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/scene/sprites/SpriteBatchNode.h"
#include "tests/scene/SceneTest.h"

namespace engine::test {
namespace {

class SpriteTest : public SceneTest {
protected:
    /// The initials of the colours in a rectangle of blocks, in rows from the top.
    std::string look(int x, int y, int columns = 2, int rows = 2) {
        const Frame frame = drawFrame();
        std::string letters;
        for (int i = 0; i < columns * rows; ++i) {
            // Takes the middle pixel of each block. Frames count y from the bottom and the letters
            // start at the top, so the row is turned round: for look(100, 100) the first letter
            // comes from 105, 115 and the last from 115, 105.
            const Color4B color = frame.at(x + i % columns * 10 + 5, y + (rows - 1 - i / columns) * 10 + 5);
            letters += color == Color4B::RED      ? 'r'
                       : color == Color4B::GREEN  ? 'g'
                       : color == Color4B::BLUE   ? 'b'
                       : color == Color4B::YELLOW ? 'y'
                                                  : '.';
        }
        return letters;
    }

    /// A sprite of one block of the texture, placed by its corner.
    Sprite* block(char initial, const Vec2& position = {}) {
        // Must be one of these four letters. Their order follows the texture's blocks: 'b' has
        // index 2, so its rectangle begins at 0, 10.
        const size_t index = std::string_view("rgby").find(initial);
        Sprite* sprite = Sprite::createWithTexture(texture, Rect(index % 2 * 10, index / 2 * 10, 10, 10));
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(position);
        sprite->setName({initial});
        return sprite;
    }

    SpriteBatchNode* addBatch() {
        // Asking for a capacity of 0 still gives a batch with room for 29 quads, from which the
        // test of its growth starts.
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture, 0);
        scene().addChild(batch);
        return batch;
    }

    std::string atlasOrder(SpriteBatchNode& batch) {
        step();
        std::string names;
        for (const Sprite* sprite : batch.getDescendants()) {
            // The length of the string serves as the index expected next, which works because
            // block() gives names of one letter. Order, quads and total are checked together, so a
            // sprite whose index is right but whose quad was left behind is noticed as well.
            EXPECT_EQ(sprite->getAtlasIndex(), std::ssize(names));
            EXPECT_EQ(batch.getTextureAtlas()->getQuads()[names.size()].topLeft.texCoord,
                      sprite->getQuad().topLeft.texCoord);
            names += sprite->getName();
        }
        EXPECT_EQ(batch.getTextureAtlas()->getTotalQuads(), std::ssize(names));
        return names;
    }

    int64_t drawCalls() { return director().getRenderer()->getDrawnBatches(); }

    const RefPtr<Texture2D> texture = blocks({{Color4B::RED, Color4B::GREEN}, {Color4B::BLUE, Color4B::YELLOW}});
};

TEST_F(SpriteTest, FlipsAndRotatedFramesLookTheSameAloneAndBatched) {
    // A rotated frame is turned back anticlockwise, so the right column "gy" becomes the top row
    // and "rgby" reads "gyrb". Flips then apply to the turned picture: left to right makes "ygbr"
    // of it, and top to bottom "rbgy".
    const struct {
        bool rotated, flipX, flipY;
        const char* expected;
    } cases[] = {
        {false, false, false, "rgby"}, {false, true, false, "gryb"}, {false, false, true, "byrg"},
        {true, false, false, "gyrb"},  {true, true, false, "ygbr"},  {true, false, true, "rbgy"},
    };
    // The same cases run with the scene as the parent, where sprites draw themselves, and then
    // with a batch.
    for (Node* parent : std::initializer_list<Node*>{&scene(), addBatch()}) {
        for (const auto& c : cases) {
            Sprite* sprite = Sprite::createWithTexture(texture, {0, 0, 20, 20}, c.rotated);
            sprite->setPosition(110, 110);
            parent->addChild(sprite);
            // Draws the sprite unflipped first, so that the flips have to change a quad already in
            // use.
            step();
            sprite->setFlippedX(c.flipX);
            sprite->setFlippedY(c.flipY);
            EXPECT_EQ(look(100, 100), c.expected);
            sprite->removeFromParent();
        }
    }
}

/// A sprite that can give its corners colours of their own, and that draws itself as the whole quad it stands for
/// where asked to: through a copy of its matrix, which the command takes with the whole quad.
class TwinSprite : public Sprite {
public:
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
        const Mat4 copy = transform;
        // Both choices are const objects of one type, so the expression yields a reference and
        // `transform` goes on under its own address. If it made a temporary instead, both twins
        // would draw through a copy and the comparison would mean nothing.
        Sprite::draw(renderer, asWholeQuad ? copy : transform, flags);
    }
    void colorCorners(const Color4B& one, const Color4B& other) {
        _quad.topLeft.color = _quad.bottomRight.color = one;
        _quad.bottomLeft.color = _quad.topRight.color = other;
        // The corners were written straight into the quad, past the sprite's setters, so the
        // sprite has to be told.
        quadChanged();
    }

    bool asWholeQuad = false;
};

// Where its quad is upright, a sprite hands the renderer a third of it, which the renderer makes whole as it stages
// it; through each change in turn, moved, turned or not, the sprite must draw as its whole quad does.
TEST_F(SpriteTest, ASpriteDrawsAsItsWholeQuadThroughEachChange) {
    const auto twin = [this] {
        auto* sprite = makeInitialized<TwinSprite>([this](Sprite& s) { return s.initWithTexture(texture); });
        scene().addChild(sprite);
        return sprite;
    };
    TwinSprite* upright = twin();
    TwinSprite* whole = twin();
    whole->asWholeQuad = true;
    // The changes build on one another and are not undone: "moved while turned" needs the rotation
    // of the entry before it, and "upright again" ends it. Reordering them changes what is tested.
    const struct {
        const char* change;
        std::function<void(TwinSprite&)> make;
    } changes[] = {
        {"placed", [](TwinSprite& s) { s.setPosition(60, 50); }},
        {"moved", [](TwinSprite& s) { s.setPosition(75.5f, 52.25f); }},
        {"turned", [](TwinSprite& s) { s.setRotation(30); }},
        {"moved while turned", [](TwinSprite& s) { s.setPosition(90, 60); }},
        {"upright again", [](TwinSprite& s) { s.setRotation(0); }},
        {"skewed", [](TwinSprite& s) { s.setSkewX(25); }},
        {"moved upright", [](TwinSprite& s) { s.setSkewX(0), s.setPosition(70, 40); }},
        {"flipped", [](TwinSprite& s) { s.setFlippedX(true), s.setFlippedY(true); }},
        {"mirrored by its scale", [](TwinSprite& s) { s.setScale(-1.5f, 0.5f); }},
        {"lifted", [](TwinSprite& s) { s.setScale(1), s.setPositionZ(40); }},
        {"tinted",
         [](TwinSprite& s) {
             s.setColor({200, 100, 50}), s.setOpacity(180);
         }},
        {"coloured in each corner",
         [](TwinSprite& s) {
             s.colorCorners(Color4B::WHITE, {0, 255, 255, 128});
         }},
        {"moved in its colours", [](TwinSprite& s) { s.setPosition(50, 45); }},
        {"on its side",
         [](TwinSprite& s) {
             s.setTextureRect({0, 0, 20, 20}, true, {20, 20});
         }},
        {"upright in the texture",
         [](TwinSprite& s) {
             s.setTextureRect({0, 0, 20, 20}, false, {20, 20});
         }},
        {"batched and back",
         [this](TwinSprite& s) {
             // Holds the sprite while it has no parent, and again when the batch goes, since
             // removal gives up the parent's share in it.
             const RefPtr<Sprite> kept = &s;
             s.removeFromParent();
             SpriteBatchNode* batch = addBatch();
             batch->addChild(&s);
             step();
             batch->removeFromParent();
             scene().addChild(&s);
         }},
        {"moved after the batch", [](TwinSprite& s) { s.setPosition(65, 55); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        c.make(*upright);
        c.make(*whole);
        whole->setVisible(false);
        const Frame drawn = drawFrame();
        // Without this, two empty frames would count as equal and the comparison would pass with
        // nothing drawn.
        EXPECT_NE(drawn.drawnBounds(), Rect::ZERO);
        EXPECT_EQ(drawFrame(), drawn);  // Drawn again from where the renderer keeps it.
        whole->setVisible(true);
        upright->setVisible(false);
        // Only the twin that draws the whole quad is visible now, at the same place and after the
        // same changes, so the frames must match pixel for pixel.
        EXPECT_EQ(drawFrame(), drawn);
        upright->setVisible(true);
    }
}

TEST_F(SpriteTest, ATrimmedFrameKeepsItsPlaceWithinTheOriginalSize) {
    // The left column of the texture, stored on its side, in the lower right of 40 by 30.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, {0, 0, 20, 10}, true, {10, -10}, {40, 30});
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    sprite->setPosition(120, 115);
    scene().addChild(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    EXPECT_TRUE(sprite->isFrameDisplayed(sprite->getSpriteFrame()));
    // Twelve blocks of the original 40 by 30, with the picture in the last two. Red, the upper
    // block in the texture, comes out on the left.
    EXPECT_EQ(look(100, 100, 4, 3), "..........rb");
    sprite->setFlippedX(true);
    sprite->setFlippedY(true);
    // Flipping mirrors the empty margin along with the picture, which moves to the upper left
    // corner.
    EXPECT_EQ(look(100, 100, 4, 3), "br..........");
}

TEST_F(SpriteTest, UnknownNamesChangeNothing) {
    SpriteFrame* green = block('g')->getSpriteFrame();
    SpriteFrameCache::getInstance()->addSpriteFrame(block('b')->getSpriteFrame(), "blue");
    AnimationCache::getInstance()->addAnimation(Animation::createWithSpriteFrames({green}), "walk");
    Sprite* sprite = block('r');
    scene().addChild(sprite);

    sprite->setSpriteFrame("missing");
    sprite->setDisplayFrameWithAnimationName("missing", 0);
    // The animation exists but has one frame, so index 1 is out of range and must be ignored like
    // an unknown name.
    sprite->setDisplayFrameWithAnimationName("walk", 1);
    EXPECT_EQ(look(0, 0, 1, 1), "r");
    sprite->setSpriteFrame("blue");
    EXPECT_EQ(look(0, 0, 1, 1), "b");
    sprite->setDisplayFrameWithAnimationName("walk", 0);
    EXPECT_EQ(look(0, 0, 1, 1), "g");
    // Unlike an unknown frame, a texture that cannot be loaded does take effect: the sprite draws
    // nothing from here on.
    sprite->setTexture("missing.png");
    EXPECT_EQ(drawFrame().drawnBounds(), Rect::ZERO);

    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(SpriteBatchNode::create("missing.png"), nullptr);
}

TEST_F(SpriteTest, OpacityLooksTheSameWithAndWithoutPremultipliedAlpha) {
    // With a rectangle, a null texture still makes a sprite, which draws in its plain colour.
    // Without one, createWithTexture(nullptr) gives nullptr.
    for (Texture2D* white : {blocks({{Color4B::WHITE}}, 10, true), static_cast<Texture2D*>(nullptr)}) {
        Sprite* sprite = Sprite::createWithTexture(white, {0, 0, 2, 2});
        EXPECT_EQ(sprite->isOpacityModifyRGB(), white != nullptr);
        sprite->setColor({255, 128, 0});
        sprite->setOpacity(128);
        scene().addChild(sprite);
        // An opacity of 128 out of 255 over black halves the colour: 255 becomes 128 and 128
        // becomes 64. Applying the opacity twice would give about 64 and 32.
        EXPECT_EQ(Color3B(drawFrame().at(0, 0)), Color3B(128, 64, 0));
        sprite->removeFromParent();
    }
}

TEST_F(SpriteTest, CullingKeepsUpWhenAnotherCameraVisitsFirst) {
    Camera* second = Camera::create();
    second->setCameraFlag(2);
    scene().addChild(second);
    Sprite* sprite = block('r', {-50, 0});
    scene().addChild(sprite);
    step();
    // The sprite spans -50 to -40, wholly to the left of the window, so no draw is issued for it.
    EXPECT_EQ(drawCalls(), 0);
    sprite->setPosition(0, 0);
    EXPECT_EQ(look(0, 0, 1, 1), "r");
    // The window is 480 wide, so a sprite starting there is just outside, and the earlier result
    // of being visible must not be kept.
    sprite->setPosition(480, 0);
    step();
    EXPECT_EQ(drawCalls(), 0);
}

TEST_F(SpriteTest, NothingIsCulledThatAMovedDefaultCameraBringsIntoView) {
    Sprite* sprite = block('r', {600, 0});
    scene().addChild(sprite);
    step();
    EXPECT_EQ(drawCalls(), 0);
    scene().getDefaultCamera()->setPosition(300, 0);
    // The sprite itself has not moved: 600 less the camera's 300 puts it at 300. Culling therefore
    // has to be decided again when the camera alone moves.
    EXPECT_EQ(look(300, 0, 1, 1), "r");
    scene().getDefaultCamera()->setPosition(0, 0);
    step();
    EXPECT_EQ(drawCalls(), 0);
}

TEST_F(SpriteTest, NothingIsCulledThatAMovedSceneBringsIntoView) {
    Sprite* sprite = block('r', {300, 0});
    scene().addChild(sprite);
    scene().setPosition(100, 0);
    // The sprite's 300 and the scene's 100 make 400. Counting the scene's offset twice would give
    // 500, beyond the window's 480, and the sprite would be culled by mistake.
    EXPECT_EQ(look(400, 0, 1, 1), "r");
}

TEST_F(SpriteTest, AStillSpriteIsDrawnWithTheMatrixItHasNow) {
    Sprite* sprite = block('r');
    scene().addChild(sprite);
    Mat4 elsewhere;
    Mat4::createTranslation(40, 0, 0, &elsewhere);
    bool drawnElsewhere = false;
    probe("other", &scene())->onDraw = [&] {
        // The flags are 0, which reports no movement, so the sprite has to notice by itself that
        // it was handed another matrix.
        if (drawnElsewhere) sprite->draw(director().getRenderer(), elsewhere, 0);
    };
    EXPECT_EQ(look(0, 0, 1, 1), "r");

    // Moved while no camera showed it.
    sprite->setCameraMask(2);
    sprite->setPosition(20, 0);
    step();
    sprite->setCameraMask(1);
    EXPECT_EQ(look(20, 0, 1, 1), "r");

    // Drawn meanwhile by another node, through another matrix.
    sprite->setCameraMask(2);
    drawnElsewhere = true;
    // Mask 2 matches no camera here, so what appears at 40 comes from the probe's call alone.
    EXPECT_EQ(look(40, 0, 1, 1), "r");
    sprite->setCameraMask(1);
    drawnElsewhere = false;
    // Looks at 20, 30 and 40 at once: the sprite is back in its own place, and nothing remains
    // where the other matrix had put it.
    EXPECT_EQ(look(20, 0, 3, 1), "r..");
}

TEST_F(SpriteTest, AStillSpriteAmongOthersShowsEachChangeInTheNextFrame) {
    // Each case changes the middle one of three sprites, so the neighbours show whether the change
    // spilled over. Black and fully transparent sprites both read as a dot.
    const struct {
        const char* change;
        std::function<void(Sprite&)> make;
        const char* expected;
    } cases[] = {
        {"texture rect",
         [](Sprite& s) {
             s.setTextureRect({10, 10, 10, 10});
         },
         "ryb."},
        {"colour", [](Sprite& s) { s.setColor(Color3B::BLACK); }, "r.b."},
        {"opacity", [](Sprite& s) { s.setOpacity(0); }, "r.b."},
        {"frame", [this](Sprite& s) { s.setSpriteFrame(block('b')->getSpriteFrame()); }, "rbb."},
        {"position", [](Sprite& s) { s.setPosition(30, 0); }, "r.bg"},
        {"hidden", [](Sprite& s) { s.setVisible(false); }, "r.b."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        Sprite* middle = block('g', {10, 0});
        scene().addChild(block('r', {0, 0}));
        scene().addChild(middle);
        scene().addChild(block('b', {20, 0}));
        EXPECT_EQ(look(0, 0, 4, 1), "rgb.");
        // A second frame without changes, so that the sprites count as still when the change
        // comes.
        EXPECT_EQ(look(0, 0, 4, 1), "rgb.");
        c.make(*middle);
        EXPECT_EQ(look(0, 0, 4, 1), c.expected);
        scene().removeAllChildren();
    }
}

// A still sprite's quad is kept where the renderer staged it in world space, so each change above it, or to how
// its pass is drawn, must still show in the next frame: in one draw, and in a draw of its own for each of more
// sprites than the renderer keeps draws for.
TEST_F(SpriteTest, StillSpritesShowEachChangeAboveThemInTheNextFrame) {
    // Has other colours in the same places: where the fixture's texture is yellow, this one is
    // red, so the last sprite turns from 'y' to 'r' when it is swapped in.
    const RefPtr<Texture2D> other = blocks({{Color4B::YELLOW, Color4B::BLUE}, {Color4B::GREEN, Color4B::RED}});
    const struct {
        const char* change;
        std::function<void(Node& row, Sprite& last)> make;
        const char* expected;
    } cases[] = {
        {"nothing", [](Node&, Sprite&) {}, "rgbyrgbyrgby."},
        {"row moved", [](Node& row, Sprite&) { row.setPosition(10, 0); }, ".rgbyrgbyrgby"},
        {"row mirrored",
         [](Node& row, Sprite&) {
             row.setScaleX(-1);
             // Mirrored about the row's origin, the sprites run leftwards from there. The first,
             // at 0 to 10, lands on 110 to 120, so the row reads backwards and still begins at 0.
             row.setPosition(120, 0);
         },
         "ybgrybgrybgr."},
        {"row's additional transform",
         [](Node& row, Sprite&) {
             Mat4 shift;
             Mat4::createTranslation(10, 0, 0, &shift);
             row.setAdditionalTransform(&shift);
         },
         ".rgbyrgbyrgby"},
        {"camera moved",
         [this](Node&, Sprite&) {
             Camera* camera = scene().getDefaultCamera();
             // Moving the camera 10 to the left shifts the picture 10 to the right, the same
             // result as moving the row.
             camera->setPosition3D(camera->getPosition3D() + Vec3(-10, 0, 0));
         },
         ".rgbyrgbyrgby"},
        {"row faded, cascading", [](Node& row, Sprite&) { row.setOpacity(0); }, "............."},
        {"row darkened, cascading", [](Node& row, Sprite&) { row.setColor(Color3B::BLACK); }, "............."},
        {"last moved", [](Node&, Sprite& last) { last.setPosition(120, 0); }, "rgbyrgbyrgb.y"},
        {"last moved, drawn and moved on",
         [this](Node&, Sprite& last) {
             last.setPosition(130, 0);
             step();
             last.setPosition(120, 0);
         },
         "rgbyrgbyrgb.y"},
        {"last moved in a mirrored row",
         [this](Node& row, Sprite& last) {
             row.setScaleX(-1);
             row.setPosition(120, 0);
             step();
             // In the mirrored row, 120 to 130 lands on -10 to 0, outside the window. The first
             // place is left empty and the other eleven sprites stay where they were.
             last.setPosition(120, 0);
         },
         ".bgrybgrybgr."},
        {"last's texture swapped", [&other](Node&, Sprite& last) { last.setTexture(other); }, "rgbyrgbyrgbr."},
        {"last hidden", [](Node&, Sprite& last) { last.setVisible(false); }, "rgbyrgbyrgb.."},
    };
    // The camera is not put back when the scene is emptied, so its place is kept here and restored
    // after each case.
    const Vec3 cameraAt = scene().getDefaultCamera()->getPosition3D();
    for (const bool drawEach : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.change) + (drawEach ? ", a draw each" : ", one draw"));
            Node* row = Node::create();
            // Without cascading, fading or darkening the row would not reach the sprites, and
            // those two cases would see no change.
            row->setCascadeOpacityEnabled(true);
            row->setCascadeColorEnabled(true);
            scene().addChild(row);
            Sprite* last = nullptr;
            for (int i = 0; i < 12; ++i) {
                last = block("rgby" [i % 4], { i * 10.0f, 0 });
                row->addChild(last);
                // A node drawn by a command of its own ends a draw of quads.
                if (drawEach) row->addChild(box(Color4B(0, 0, 0, 255), {i * 10.0f, 100, 1, 1}));
            }
            EXPECT_EQ(look(0, 0, 13, 1), "rgbyrgbyrgby.");
            EXPECT_EQ(look(0, 0, 13, 1), "rgbyrgbyrgby.");
            c.make(*row, *last);
            EXPECT_EQ(look(0, 0, 13, 1), c.expected);
            // Looks once more, because the changed quads are now the ones kept for a still sprite.
            EXPECT_EQ(look(0, 0, 13, 1), c.expected);
            scene().removeAllChildren();
            scene().getDefaultCamera()->setPosition3D(cameraAt);
        }
    }
}

// The same commands drawn more than once in one frame: by a second camera's pass over the first, and into a render
// texture by a script between frames. Each drawing shows what the sprites are now.
TEST_F(SpriteTest, StillSpritesDrawnTwiceAFrameShowTheirChangesInBoth) {
    Camera* second = Camera::createOrthographic(480, 320, -1, 1);
    second->setCameraFlag(2);
    scene().addChild(second);
    Node* row = Node::create();
    scene().addChild(row);
    for (int i = 0; i < 4; ++i)
        row->addChild(block("rgby" [i], { i * 10.0f, 0 }));
    // Mask 3 joins the bits of both cameras, 1 and 2, and is passed on to the sprites, so both
    // passes draw the row.
    row->setCameraMask(3, true);
    RenderTexture* picture = RenderTexture::create(60, 10);
    picture->getSprite()->setAnchorPoint(Vec2::ZERO);
    picture->setPosition(0, 100);
    scene().addChild(picture);
    // Draws the row into the picture, then draws a frame, and reads six blocks from each: at
    // height 5 the row on the screen, at 105 its copy in the picture. It returns both strings and
    // the number of red pixels.
    const auto both = [&] {
        // Clearing to black removes the previous drawing. Otherwise the yellow block would still
        // show at its old place in the picture after it moved from 30 to 40.
        picture->beginWithClear(0, 0, 0, 1);
        row->visit();
        picture->end();
        const Frame frame = drawFrame();
        std::string seen;
        for (const int y : {5, 105}) {
            for (int x = 5; x < 60; x += 10) {
                const Color4B color = frame.at(x, y);
                seen += color == Color4B::RED      ? 'r'
                        : color == Color4B::GREEN  ? 'g'
                        : color == Color4B::BLUE   ? 'b'
                        : color == Color4B::YELLOW ? 'y'
                                                   : '.';
            }
            seen += y == 5 ? " " : "";
        }
        return std::make_pair(seen, frame.count(Color4B::RED));
    };
    const auto [first, reds] = both();
    EXPECT_EQ(first, "rgby.. rgby..");
    EXPECT_EQ(both().first, "rgby.. rgby..");
    row->getChildren().at(3)->setPosition(40, 0);
    EXPECT_EQ(both().first, "rgb.y. rgb.y.");
    row->setPosition(10, 0);
    EXPECT_EQ(both().first, ".rgb.y .rgb.y");
    EXPECT_EQ(both().first, ".rgb.y .rgb.y");
    static_cast<Sprite*>(row->getChildren().at(0))->setColor(Color3B::BLACK);
    const auto [dark, darkReds] = both();
    EXPECT_EQ(dark, "..gb.y ..gb.y");
    EXPECT_EQ(darkReds, 0);
    EXPECT_EQ(reds, 200);  // The screen's and the picture's; the second camera's pass lies over the first.
}

TEST_F(SpriteTest, ABatchDrawsItsWholeTreeInOneCall) {
    SpriteBatchNode* batch = addBatch();
    batch->setPosition(100, 100);
    Sprite* parent = block('r');
    parent->addChild(block('g', {10, 0}));
    batch->addChild(parent);
    // Green joined its parent before the parent entered the batch, and blue is added after that,
    // so both ways of bringing in a grandchild are covered.
    parent->getChildByName("g")->addChild(block('b', {10, 0}));
    EXPECT_EQ(look(100, 100, 4, 1), "rgb.");
    EXPECT_EQ(drawCalls(), 1);

    parent->setPositionX(10);
    EXPECT_EQ(look(100, 100, 4, 1), ".rgb");
    parent->getChildByName("g")->setVisible(false);
    // Hiding green hides blue as well, since blue is its child.
    EXPECT_EQ(look(100, 100, 4, 1), ".r..");
    parent->getChildByName("g")->setVisible(true);
    parent->setColor(Color3B::BLACK);
    // A colour does not pass to children unless cascading is turned on, so green and blue keep
    // theirs.
    EXPECT_EQ(look(100, 100, 4, 1), "..gb");
}

TEST_F(SpriteTest, ABatchKeepsItsQuadsInDrawingOrder) {
    SpriteBatchNode* batch = addBatch();
    Sprite *r = block('r'), *g = block('g'), *b = block('b'), *y = block('y');
    batch->addChild(r);
    batch->addChild(g);
    batch->addChild(b);
    r->addChild(y, -1);
    // A child with a negative order is drawn before its parent, so yellow takes index 0 and red,
    // the first child of the batch, index 1.
    EXPECT_EQ(atlasOrder(*batch), "yrgb");
    EXPECT_EQ(batch->lowestAtlasIndexInChild(r), 0);
    // Numbering from 0 gives back the next free index, which for four sprites is 4.
    EXPECT_EQ(batch->rebuildIndexInOrder(batch, 0), 4);

    r->setLocalZOrder(1);
    // Red moves behind its siblings and takes yellow along, still just ahead of it. All four
    // blocks lie on the same spot, so look() sees the one drawn last.
    EXPECT_EQ(atlasOrder(*batch), "gbyr");
    EXPECT_EQ(look(0, 0, 1, 1), "r");
    y->setLocalZOrder(0);
    EXPECT_EQ(atlasOrder(*batch), "gbry");
    EXPECT_EQ(look(0, 0, 1, 1), "y");
    // The quads of green and blue, at 0 and 1, come before red.
    EXPECT_EQ(batch->atlasIndexForChild(r, 1), 2);

    batch->removeChildAtIndex(0, true);
    EXPECT_EQ(atlasOrder(*batch), "bry");
    r->removeFromParent();
    // Removing red takes its child yellow out of the atlas too, and blue moves up to index 0.
    EXPECT_EQ(atlasOrder(*batch), "b");
}

TEST_F(SpriteTest, ABatchGrowsByAThird) {
    SpriteBatchNode* batch = addBatch();
    // A full atlas grows to four thirds of one more than it held, rounded down: 30 * 4 / 3 = 40,
    // and 41 * 4 / 3 = 54. The first pair is written out because the list takes its element type
    // from it.
    for (const auto& [sprites, capacity] : {std::pair(29u, 29), {30, 40}, {41, 54}}) {
        while (batch->getChildrenCount() < sprites) {
            batch->addChild(block('r', Vec2(batch->getChildrenCount() * 10, 0)));
        }
        EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), capacity);
    }
    // Growing must keep the quads already there: 41 sprites, each 10 wide, reach from 0 to 410.
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(0, 0, 410, 10));
}

TEST_F(SpriteTest, ABatchRefusesStrangersAndWildIndices) {
    SpriteBatchNode* batch = addBatch();
    Sprite* member = block('r');
    batch->addChild(member);
    for (Node* parent : std::initializer_list<Node*>{batch, member}) {
        // A plain node, a sprite without the batch's texture and the removal of a sprite that was
        // never added must all leave the batch as it is, directly and through a member.
        parent->addChild(Node::create());
        parent->addChild(Sprite::create());
        parent->removeChild(block('g'));
    }
    batch->setTextureAtlas(nullptr);
    // The largest index matters besides -1, because adding one to it would overflow.
    for (std::ptrdiff_t index : {std::ptrdiff_t{-1}, std::numeric_limits<std::ptrdiff_t>::max()}) {
        batch->removeChildAtIndex(index, true);
        batch->insertQuadFromSprite(block('g'), index);
    }
    EXPECT_EQ(atlasOrder(*batch), "r");

    // Built without an init call, these have nothing to draw with. Adding them, giving them a
    // child and drawing the scene must still work, and the red block must stay visible.
    for (Node* bare : std::initializer_list<Node*>{makeAutoreleased<Sprite>(), makeAutoreleased<SpriteBatchNode>()}) {
        scene().addChild(bare);
        bare->addChild(makeAutoreleased<Sprite>());
    }
    EXPECT_EQ(look(0, 0, 1, 1), "r");
}

TEST_F(SpriteTest, ASpriteThatOutlivesItsBatchDrawsItself) {
    SpriteBatchNode* batch = addBatch();
    const RefPtr<Sprite> sprite = block('g', {10, 0});
    batch->addChild(sprite);
    step();
    // The scene held the batch, while the test holds the sprite. The sprite must not keep a
    // pointer to the batch it has lost, and must draw again from its own position.
    batch->removeFromParent();
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
    scene().addChild(sprite);
    EXPECT_EQ(look(0, 0, 3, 1), ".g.");
}

TEST_F(SpriteTest, ASpriteThatDrewAloneFollowsItsMovesInABatch) {
    const RefPtr<Sprite> sprite = block('g', {10, 0});
    scene().addChild(sprite);
    EXPECT_EQ(look(0, 0, 3, 1), ".g.");
    // What the sprite worked out while drawing alone must not be taken as current in the batch,
    // where its quad is kept in the atlas.
    sprite->removeFromParent();
    addBatch()->addChild(sprite);
    EXPECT_EQ(look(0, 0, 3, 1), ".g.");
    sprite->setPosition(20, 0);
    EXPECT_EQ(look(0, 0, 3, 1), "..g");
    sprite->setPosition(0, 0);
    EXPECT_EQ(look(0, 0, 3, 1), "g..");
}

TEST_F(SpriteTest, OneSpriteStampsManyQuadsAndAnotherStandsForOne) {
    SpriteBatchNode* batch = addBatch();
    Sprite* stamp = block('r');
    for (int i = 0; i < 3; ++i) {
        stamp->setPositionX(i * 10);
        // Copies the stamp's present quad into the atlas. The stamp is not added as a child, so it
        // can be moved on and used again, leaving red blocks at 0, 10 and 20.
        batch->insertQuadFromSprite(stamp, i);
    }
    Sprite* middle = block('b', {10, 0});
    middle->setBatchNode(batch);
    // Ties the sprite to the quad already at index 1 instead of adding a fourth, so the red block
    // in the middle turns blue.
    batch->addSpriteWithoutQuad(middle, 1, 0);
    middle->setLocalZOrder(9);
    // The new order of 9 must not move that quad or disturb the stamped ones, which have no sprite
    // behind them.
    EXPECT_EQ(look(0, 0, 3, 1), "rbr");
    middle->removeFromParent();
    // The quad goes together with the sprite that stood for it, and the two stamped neighbours
    // remain.
    EXPECT_EQ(look(0, 0, 3, 1), "r.r");
}

}  // namespace
}  // namespace engine::test
