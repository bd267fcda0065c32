/*
 * Draws a small square into a 400 by 200 frame and reads back the pixels, scissor box and touch
 * positions that result. The design resolution, the zoom factor and the finger slots are each
 * varied in turn, and the same view has to stay consistent from one setting to the next. Loops
 * reuse one scene, so a setting left over from an earlier pass is part of what is checked.
 */
#include "engine/main-loop/GLView.h"

#include "engine/main-loop/GLViewImpl.h"
#include "engine/platform/Window.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/platform/GL.h"
#include "engine/scene/Scene.h"
#include "engine/scene/layers/LayerColor.h"
#include "tests/support/EngineTest.h"

namespace engine::test {
namespace {

class GLViewTest : public EngineTest {
protected:
    GLViewTest() : EngineTest(Size(400, 200)) {}
};

TEST_F(GLViewTest, TheSurfaceHasTheBitsAskedFor) {
    for (auto [name, expected] :
         {std::pair{GL_RED_BITS, 8}, {GL_ALPHA_BITS, 8}, {GL_DEPTH_BITS, 24}, {GL_STENCIL_BITS, 8}}) {
        GLint bits = 0;
        glGetIntegerv(name, &bits);
        EXPECT_EQ(bits, expected);
    }
}

TEST_F(GLViewTest, EachPolicyPlacesTheDesignInTheFrame) {
    struct Case {
        ResolutionPolicy policy;
        Rect visible;
        Rect squareInPixels;
    };
    // With COVER the 100 by 100 design is scaled by the larger of 400/100 and 200/100, which is 4.
    // The frame then shows 200/4 = 50 points of height, starting at 25, so the square at (40, 40)
    // lands at x = 160, y = (40 - 25) * 4 = 60. FIT scales by 2 and centres the design 100 pixels
    // in, giving x = 100 + 80 = 180.
    const Case cases[] = {
        {ResolutionPolicy::STRETCH, {0, 0, 100, 100}, {160, 80, 40, 20}},
        {ResolutionPolicy::COVER, {0, 25, 100, 50}, {160, 60, 40, 40}},
        {ResolutionPolicy::FIT, {0, 0, 100, 100}, {180, 80, 20, 20}},
        {ResolutionPolicy::MATCH_HEIGHT, {0, 0, 200, 100}, {80, 80, 20, 20}},
        {ResolutionPolicy::MATCH_WIDTH, {0, 0, 100, 50}, {160, 160, 40, 40}},
    };
    Node* square = LayerColor::create(Color4B::RED, 10, 10);
    square->setPosition(40, 40);
    scene().addChild(square);
    for (const Case& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.policy));
        view().setDesignResolutionSize(100, 100, each.policy);
        // A design without height or policy must change nothing: the rectangles expected below
        // still belong to the 100 by 100 design.
        view().setDesignResolutionSize(50, 0, ResolutionPolicy::UNSET);
        EXPECT_EQ(view().getVisibleRect(), each.visible);
        EXPECT_EQ(drawFrame().drawnBounds(), each.squareInPixels);
        view().setScissorInPoints(40, 40, 10, 10);
        // Set and read back in design points, so the box must survive the scale and offset of the
        // policy in force.
        EXPECT_EQ(view().getScissorRect(), Rect(40, 40, 10, 10));
    }
}

TEST_F(GLViewTest, TheZoomFactorScalesTheWindowAndWhatItShowsButNotTheFrame) {
    Node* square = LayerColor::create(Color4B::RED, 10, 10);
    square->setPosition(40, 40);
    scene().addChild(square);
    Vec2 touched;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        touched = touch->getLocation();
        return false;
    };
    dispatcher().addEventListenerWithFixedPriority(listener, 1);

    // Only smaller: an off-screen surface keeps the size it was made with.
    for (const float zoom : {0.5f, 0.0f, -1.0f, 1.0f}) {
        SCOPED_TRACE(zoom);
        view().setFrameZoomFactor(zoom);
        // Zero and negative factors are ignored, which leaves the 0.5 of the first pass. The final
        // 1.0 brings back the full size that the checks after the loop rely on.
        const float kept = zoom > 0 ? zoom : 0.5f;
        EXPECT_EQ(view().getFrameZoomFactor(), kept);
        EXPECT_EQ(view().getFrameSize(), Size(400, 200));
        const Frame frame = drawFrame();
        EXPECT_EQ(std::pair(frame.width(), frame.height()), std::pair(int(400 * kept), int(200 * kept)));
        EXPECT_EQ(frame.drawnBounds(), Rect(40 * kept, 40 * kept, 10 * kept, 10 * kept));
        view().setScissorInPoints(40, 40, 10, 10);
        EXPECT_EQ(view().getScissorRect(), Rect(40, 40, 10, 10));
        tap({44, 46});
        EXPECT_LT(touched.distance(Vec2(44, 46)), 1e-3f);
    }

    // A second view shares the window, but leaves it to the director's.
    GLViewImpl* other = GLViewImpl::createWithRect("other", Rect(0, 0, 300, 100), 0.5f);
    ASSERT_TRUE(other);
    EXPECT_EQ(std::pair(other->getFrameZoomFactor(), other->getFrameSize()), std::pair(0.5f, Size(300, 100)));
    // Zoomed by half, 300 by 100 would make a window of 150 by 50; the shared window keeps its 400
    // by 200.
    EXPECT_EQ(other->getWindow()->getSizeInPixels(), Size(400, 200));
    EXPECT_EQ(view().getFrameSize(), Size(400, 200));
    const Frame frame = drawFrame();
    EXPECT_EQ(std::pair(frame.width(), frame.height()), std::pair(400, 200));
    EXPECT_EQ(GLViewImpl::createWithRect("plain", Rect(0, 0, 400, 200))->getFrameZoomFactor(), 1);
}

TEST_F(GLViewTest, FingersTakeTheLowestOfFifteenSlots) {
    std::vector<RefPtr<Touch>> began;
    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [&](const auto& touches, Event*) { began.assign(touches.begin(), touches.end()); };
    dispatcher().addEventListenerWithFixedPriority(listener, 1);

    std::vector<Finger> fingers;
    // Sixteen fingers, one more than there are slots, so the last goes unreported.
    for (int id = 100; id < 116; ++id) {
        fingers.push_back({id, 10, 20});
    }
    view().handleTouchesBegin(fingers);
    ASSERT_EQ(began.size(), 15u);
    // The reference keeps the touch readable after the view has let it go and `began` has been
    // overwritten.
    const RefPtr<Touch> fourth = began[3];
    EXPECT_EQ(fourth->getDelta(), Vec2());

    fingers[3].y = 50;
    view().handleTouchesEnd({&fingers[3], 1});
    EXPECT_EQ(fourth->getStartLocationInView(), Vec2(10, 20));
    // The finger went from y = 20 to 50 in the view, where y grows downwards; the delta counts
    // upwards, hence -30.
    EXPECT_NEAR(fourth->getDelta().y, -30, 0.01);
    EXPECT_EQ(view().getAllTouches().size(), 14u);

    // Fourteen of these fingers are still down and do not begin again. Finger 103 comes first
    // among the rest and takes the freed slot 3, leaving none for finger 115.
    view().handleTouchesBegin(fingers);
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0]->getID(), 3);
}

}  // namespace
}  // namespace engine::test
