#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/extension-controls/scrolling/ScrollView.h"
#include "engine/main-loop/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/clipping/ClippingRectangleNode.h"
#include "engine/scene/drawing/RenderTexture.h"
#include "engine/scene/grids/Grid3D.h"
#include "engine/scene/grids/NodeGrid.h"
#include "engine/scene/layers/LayerColor.h"
#include "engine/ui/layouts/Layout.h"
#include "engine/ui/scrolling/ScrollView.h"
#include "tests/support/EngineTest.h"

namespace engine::test {
namespace {

// Every kind of scissor clip, visited by a caller into a render texture of 200 x 160 points and maybe drawn on the
// screen too, then moved before the frame: each draw clips where its own visit put the clip, in the pixels of what it
// is drawn into. The design of the window is the window's, or a letterboxed one of another scale.

const Color4B kContent = Color4B::GREEN;
const Color4B kMark = Color4B::BLUE;
const Color4B kBlack(0, 0, 0, 255);

/// Fills far beyond any clip.
LayerColor* flood() {
    LayerColor* layer = LayerColor::create(kContent, 300, 300);
    layer->setPosition(-50, -50);
    return layer;
}

/// The clips, each of which shows (0, 0) to (60, 40) of its own space and nothing else of what it holds.
struct Kind {
    const char* name;
    Node* (*make)();
};

const Kind kKinds[] = {
    {"a clipping rectangle",
     []() -> Node* {
         ClippingRectangleNode* clip = ClippingRectangleNode::create({0, 0, 60, 40});
         clip->addChild(flood());
         return clip;
     }},
    {"a layout clipping to a scissor",
     []() -> Node* {
         ui::Layout* layout = ui::Layout::create();
         layout->setContentSize({60, 40});
         layout->setClippingType(ui::Layout::ClippingType::Scissor);
         layout->setClippingEnabled(true);
         layout->addChild(flood());
         return layout;
     }},
    {"a widget scroll view clipping to a scissor",
     []() -> Node* {
         ui::ScrollView* view = ui::ScrollView::create();
         view->setContentSize({60, 40});
         view->setClippingType(ui::Layout::ClippingType::Scissor);
         view->addChild(flood());
         return view;
     }},
    {"a scroll view",
     []() -> Node* {
         extension::ScrollView* view = extension::ScrollView::create({60, 40});
         view->addChild(flood());
         return view;
     }},
    {"clipping rectangles nested",
     []() -> Node* {
         ClippingRectangleNode* outer = ClippingRectangleNode::create({0, 0, 60, 300});
         ClippingRectangleNode* inner = ClippingRectangleNode::create({-50, 0, 300, 40});
         inner->addChild(flood());
         outer->addChild(inner);
         return outer;
     }},
};

class ScissorCaptureTest : public EngineTest {
protected:
    ScissorCaptureTest() : EngineTest(Size(480, 320)) {}

    /// Where a point of the design lands in the window's pixels.
    Color4B at(const Frame& frame, const Vec2& point) const {
        const Rect& viewport = view().getViewPortRect();
        return frame.at(static_cast<int>(viewport.origin.x + point.x * view().getScaleX()),
                        static_cast<int>(viewport.origin.y + point.y * view().getScaleY()));
    }

    /// The texture is shown with its lower-left corner here, beside where the holder stands.
    static constexpr Vec2 kShown{200, 90};
    static constexpr Vec2 kCaptured{20, 30};
    static constexpr Vec2 kMovedTo{100, 30};
    static constexpr Vec2 kClipInHolder{10, 10};
};

TEST_F(ScissorCaptureTest, EachDrawOfAClipCutsWhereItsVisitPutItInThePixelsOfItsTarget) {
    for (const bool letterboxed : {false, true}) {
        // 1.2 pixels a point, and a border of 10 pixels below and above.
        if (letterboxed) view().setDesignResolutionSize(400, 250, ResolutionPolicy::FIT);
        const RefPtr<RenderTexture> texture = RenderTexture::create(200, 160);
        texture->setPosition(kShown + Vec2(100, 80));
        scene().addChild(texture);
        for (const Kind& kind : kKinds) {
            for (const bool onScreen : {false, true}) {
                for (const bool moved : {false, true}) {
                    for (const bool byItself : {false, true}) {
                        SCOPED_TRACE(testing::Message()
                                     << kind.name << (onScreen ? ", also on the screen" : ", only in the texture")
                                     << (moved ? ", moved after the capture" : "")
                                     << (byItself ? ", visited without its holder" : "")
                                     << (letterboxed ? ", letterboxed" : ""));
                        const RefPtr<Node> holder = Node::create();
                        holder->setPosition(kCaptured);
                        Node* clip = kind.make();
                        clip->setPosition(kClipInHolder);
                        holder->addChild(clip);
                        // Drawn after the clip and outside it: the scissor must be off again by then.
                        LayerColor* mark = LayerColor::create(kMark, 20, 20);
                        mark->setPosition(100, 0);
                        holder->addChild(mark);
                        if (onScreen) scene().addChild(holder);
                        step();

                        for (int frame = 0; frame < 2; ++frame) {
                            holder->setPosition(kCaptured);
                            texture->beginWithClear(0, 0, 0, 1);
                            (byItself ? clip : holder.get())->visit();
                            texture->end();
                            if (moved) holder->setPosition(kMovedTo);
                            const Frame drawn = drawFrame();

                            // In the texture: the clip's visit placed it at its own position, or its holder's too.
                            const Vec2 inTexture = kShown + (byItself ? Vec2::ZERO : kCaptured) + kClipInHolder;
                            EXPECT_EQ(at(drawn, inTexture + Vec2(30, 20)), kContent);
                            EXPECT_EQ(at(drawn, inTexture + Vec2(5, 5)), kContent);
                            EXPECT_EQ(at(drawn, inTexture + Vec2(55, 35)), kContent);
                            EXPECT_EQ(at(drawn, inTexture + Vec2(70, 20)), kBlack);
                            EXPECT_EQ(at(drawn, inTexture + Vec2(30, 50)), kBlack);
                            EXPECT_EQ(at(drawn, inTexture + Vec2(-5, 20)), kBlack);
                            if (!byItself) {
                                EXPECT_EQ(at(drawn, kShown + kCaptured + Vec2(110, 10)), kMark);
                            }

                            // On the screen: where it stands at the frame.
                            const Vec2 onWindow = (moved ? kMovedTo : kCaptured) + kClipInHolder;
                            EXPECT_EQ(at(drawn, onWindow + Vec2(30, 20)), onScreen ? kContent : kBlack);
                            EXPECT_EQ(at(drawn, onWindow + Vec2(70, 20)), kBlack);
                            EXPECT_EQ(at(drawn, onWindow + Vec2(-5, 20)), kBlack);
                            EXPECT_EQ(at(drawn, onWindow + Vec2(100, 0)), onScreen ? kMark : kBlack);
                        }
                        holder->removeFromParent();
                    }
                }
            }
        }
        texture->removeFromParent();
    }
}

// What draws into a framebuffer of its own inside a clip, a texture that draws itself or a grid, is cut by the clip as
// the screen shows it, in the screen's pixels: the clip cuts neither its clear nor its content in its own.
TEST_F(ScissorCaptureTest, AClipAroundWhatDrawsIntoAFramebufferOfItsOwnCutsOnlyWhatTheScreenShows) {
    view().setDesignResolutionSize(400, 250, ResolutionPolicy::FIT);
    const struct {
        const char* name;
        Node* (*make)();
        std::vector<std::pair<Vec2, Color4B>> shown;
    } cases[] = {
        {"a texture that draws itself",
         []() -> Node* {
             RenderTexture* texture = RenderTexture::create(200, 160);
             texture->setPosition(kShown + Vec2(100, 80));
             texture->setAutoDraw(true);
             texture->setClearFlags(GL_COLOR_BUFFER_BIT);
             texture->setClearColor(Color4F(1, 0, 0, 1));
             // The texture draws its children under its own transform.
             LayerColor* content = LayerColor::create(kContent, 40, 40);
             content->setPosition(Vec2(20, 20) - texture->getPosition());
             texture->addChild(content);
             return texture;
         },
         {{kShown + Vec2(40, 40), kContent}, {kShown + Vec2(80, 10), Color4B::RED}, {kShown + Vec2(150, 100), kBlack}}},
        {"a grid",
         []() -> Node* {
             NodeGrid* grid = NodeGrid::create();
             grid->setGrid(Grid3D::create({1, 1}));
             grid->getGrid()->setActive(true);
             LayerColor* content = LayerColor::create(kContent, 60, 40);
             content->setPosition(90, 60);
             grid->addChild(content);
             return grid;
         },
         {{{115, 80}, kContent}, {{140, 80}, kContent}, {{95, 80}, kBlack}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClippingRectangleNode* clip = ClippingRectangleNode::create({100, 50, 200, 200});
        clip->addChild(c.make());
        scene().addChild(clip);
        // A texture's sprite shows what it held before the frame drew into it.
        step();
        const Frame drawn = drawFrame();
        for (const auto& [point, color] : c.shown) {
            EXPECT_EQ(at(drawn, point), color) << point.x << ", " << point.y;
        }
        clip->removeFromParent();
    }
}

}  // namespace
}  // namespace engine::test
