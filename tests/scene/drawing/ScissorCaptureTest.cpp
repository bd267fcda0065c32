#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/extension-controls/scrolling/ScrollView.h"
#include "engine/main-loop/GLView.h"
#include "engine/platform/GL.h"
#include "engine/scene/Scene.h"
#include "engine/scene/clipping/ClippingNode.h"
#include "engine/scene/clipping/ClippingRectangleNode.h"
#include "engine/scene/drawing/DrawNode.h"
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

// However a clip is nested, turned or captured, what it holds shows in a texture exactly where a plain layer of what
// it should show would be drawn under the same transforms: no pixel more, none less.
TEST_F(ScissorCaptureTest, ACapturedClipShowsAsAPlainLayerOfItsVisibleRegion) {
    const auto clipping = [](const Rect& region, Node* content) -> Node* {
        ClippingRectangleNode* clip = ClippingRectangleNode::create(region);
        clip->addChild(content);
        return clip;
    };
    const auto stencilled = [](Node* content) -> Node* {
        DrawNode* shape = DrawNode::create();
        shape->drawSolidRect(Vec2::ZERO, {40, 60}, Color4F::WHITE);
        ClippingNode* clip = ClippingNode::create(shape);
        clip->addChild(content);
        return clip;
    };
    const auto aClip = [&] { return clipping({0, 0, 60, 40}, flood()); };
    const auto plain = [](const Rect& region) -> Node* {
        LayerColor* layer = LayerColor::create(kContent, region.size.width, region.size.height);
        layer->setPosition(region.origin);
        return layer;
    };
    const auto visitInto = [](RenderTexture& texture, Node& holder) {
        texture.beginWithClear(0, 0, 0, 1, 0, 0);
        holder.visit();
        texture.end();
    };
    using Capture = std::function<void(RenderTexture&, Node&)>;
    const struct {
        const char* name;
        std::function<Node*()> clipped;
        Rect shown;  ///< What of the clip's own space it shows.
        Capture capture;
    } cases[] = {
        {"a scroll view in a clipping rectangle",
         [&] {
             extension::ScrollView* view = extension::ScrollView::create({100, 20});
             view->setPosition(-20, 10);
             view->addChild(flood());
             return clipping({0, 0, 60, 40}, view);
         },
         {0, 10, 60, 20},
         visitInto},
        {"a widget scroll view in a layout",
         [] {
             ui::ScrollView* view = ui::ScrollView::create();
             view->setContentSize({100, 20});
             view->setPosition({-20, 10});
             view->setClippingType(ui::Layout::ClippingType::Scissor);
             view->addChild(flood());
             ui::Layout* layout = ui::Layout::create();
             layout->setContentSize({60, 40});
             layout->setClippingType(ui::Layout::ClippingType::Scissor);
             layout->setClippingEnabled(true);
             layout->addChild(view);
             return layout;
         },
         {0, 10, 60, 20},
         visitInto},
        {"a clipping rectangle in a stencil",
         [&] {
             return stencilled(clipping({0, 0, 60, 40}, flood()));
         },
         {0, 0, 40, 40},
         visitInto},
        {"a stencil in a clipping rectangle",
         [&] {
             return clipping({0, 0, 60, 40}, stencilled(flood()));
         },
         {0, 0, 40, 40},
         visitInto},
        {"a texture that keeps the Director's projection",
         aClip,
         {0, 0, 60, 40},
         [&](RenderTexture& texture, Node& holder) {
             texture.setKeepMatrix(true);
             visitInto(texture, holder);
         }},
        {"a texture with a virtual viewport",
         aClip,
         {0, 0, 60, 40},
         [&](RenderTexture& texture, Node& holder) {
             texture.setVirtualViewport({30, 20}, {0, 0, 240, 200}, {0, 0, 200, 160});
             visitInto(texture, holder);
         }},
        {"a texture whose pass is inside another's",
         aClip,
         {0, 0, 60, 40},
         [&](RenderTexture& texture, Node& holder) {
             const RefPtr<RenderTexture> outer = RenderTexture::create(100, 100);
             outer->beginWithClear(0, 0, 0, 1);
             visitInto(texture, holder);
             outer->end();
         }},
        {"a texture whose pass is inside a clip in another's",
         aClip,
         {0, 0, 60, 40},
         [&](RenderTexture& texture, Node& holder) {
             // Draws the texture's pass from within a narrow clip of the outer texture's.
             struct Inner : Node {
                 std::function<void()> pass;
                 void draw(Renderer*, const Mat4&, uint32_t) override { pass(); }
             };
             const RefPtr<RenderTexture> outer = RenderTexture::create(100, 100);
             const auto inner = makeRef<Inner>();
             inner->pass = [&] { visitInto(texture, holder); };
             const RefPtr<Node> around = clipping({0, 0, 5, 5}, inner.get());
             outer->beginWithClear(0, 0, 0, 1);
             around->visit();
             outer->end();
         }},
        {"a clip of no size",
         [&] {
             return clipping({10, 10, 0, 0}, flood());
         },
         {},
         visitInto},
        {"a hidden clip",
         [&] {
             Node* clip = aClip();
             clip->setVisible(false);
             return clip;
         },
         {},
         visitInto},
    };
    const struct {
        const char* name;
        float scale;
        float rotation;
        bool letterboxed;
    } places[] = {
        {"", 1, 0, false}, {", scaled", 1.5f, 0, false}, {", turned", 1, 90, false}, {", letterboxed", 1, 0, true}};
    for (const auto& place : places) {
        view().setDesignResolutionSize(place.letterboxed ? 400 : 480, place.letterboxed ? 250 : 320,
                                       ResolutionPolicy::FIT);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + place.name);
            Frame frames[2];
            for (const bool clipped : {true, false}) {
                const RefPtr<RenderTexture> texture =
                    RenderTexture::create(200, 160, PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES);
                texture->setPosition(kShown + Vec2(100, 80));
                scene().addChild(texture);
                const RefPtr<Node> holder = Node::create();
                holder->setPosition(80, 80);
                holder->setScale(place.scale);
                holder->setRotation(place.rotation);
                Node* content = clipped ? c.clipped() : plain(c.shown);
                content->setPosition(content->getPosition() + kClipInHolder);
                holder->addChild(content);
                // Drawn after the clip and beside it.
                LayerColor* mark = LayerColor::create(kMark, 20, 20);
                mark->setPosition(-10, 0);
                holder->addChild(mark);
                step();
                c.capture(*texture, *holder);
                holder->setPosition(kMovedTo);
                frames[clipped ? 0 : 1] = drawFrame();
                texture->removeFromParent();
            }
            EXPECT_GT(frames[1].count(kMark), 0);
            EXPECT_EQ(frames[0].count(kContent), frames[1].count(kContent));
            EXPECT_EQ(frames[0].drawnBounds(kMark), frames[1].drawnBounds(kMark));
            EXPECT_TRUE(frames[0] == frames[1]);
        }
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
