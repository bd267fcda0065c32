/*
 * Queues commands by hand, runs the renderer, and judges the result by the pixels read back and by
 * the counts of draw calls and vertices. The tests queue through the fixture's helpers, or add
 * command objects of their own by address and keep those alive until the pass has run. A pass
 * empties the queues, so one test can run several in a row and see what each leaves to the next,
 * such as quads kept for another draw. Exact counts expose wrong merging, while overlapping quads
 * expose a wrong order of painting.
 */
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "engine/foundation/Configuration.h"
#include "engine/renderer/commands/GroupCommand.h"
#include "engine/renderer/commands/TrianglesCommand.h"
#include "tests/renderer/RenderingTest.h"

namespace engine::test {
namespace {

using RendererTest = RenderingTest;

// Each callback logs its name, in upper case if the depth test is on while it runs, so one string
// shows both the order and the depth state. Transparent commands go from the highest order to the
// lowest, which puts x at 2 before y at -1.
TEST_F(RendererTest, DrawsByGlobalOrderThenArrivalAndTransparentCommandsLast) {
    std::string log;
    const auto queue = [&](char name, float order, bool transparent = false) {
        // The name is captured by value because the callback runs later, inside render, when the
        // parameters of this lambda are gone.
        queueCall([&log, name] { log += glIsEnabled(GL_DEPTH_TEST) ? std::toupper(name) : name; }, order, transparent);
    };
    queue('y', -1, true);
    queue('x', 2, true);
    queue('f', 2);
    for (int i = 0; i < 20; ++i) {
        queue(static_cast<char>('0' + i % 10), 1);  // Enough equals for an unstable sort to show.
    }
    queue('c', 0);
    queue('b', -1);
    // NaN compares as neither less nor greater than a number, which would break a plain comparison
    // sort. It is expected to count as 0: c, d and e come out in the order they arrived.
    queue('d', NAN);
    queue('a', -2);
    queue('e', 0);
    render();
    EXPECT_EQ(log, "abcde01234567890123456789fXY");
    // The depth test that the transparent commands ran with must not leak into whatever draws
    // after the pass.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    log.clear();
    // With nothing queued since, a second pass must run no callback again.
    render();
    EXPECT_EQ(log, "");
}

// The added command gets an order before, equal to and after that of the running one, since a
// sorted insertion at any of these places could make the pass skip or repeat a command. Its name n
// is missing from the expected logs, so it must not run in the pass that is under way.
TEST_F(RendererTest, ACommandQueuedByARunningOneLeavesThePassAsItWas) {
    // Whatever order the new command has, every command already queued runs once, in its place. Transparent ones are
    // drawn from the farthest.
    for (const bool transparent : {false, true}) {
        // Without a and d, all commands of the first pass share the order 0; with them, the pass
        // holds three different orders.
        for (const bool ordered : {false, true}) {
            for (const float added : {-1.0f, 0.0f, 1.0f}) {
                std::string log;
                const auto queue = [&](char name, float order) {
                    queueCall([&log, name] { log += name; }, order, transparent);
                };
                if (ordered) queue('a', -1);
                queueCall(
                    [&, added] {
                        log += 'b';
                        // This grows the fixture's deque while a callback stored in it is running.
                        // Appending to a deque leaves its elements where they are, so the running
                        // callback stays valid.
                        queue('n', added);
                    },
                    0, transparent);
                queue('c', 0);
                if (ordered) queue('d', 1);
                render();
                // For transparent commands the orders 1, 0, 0, -1 give d, b, c, a: the order is
                // reversed, but b and c, which are equal, still run as they arrived.
                EXPECT_EQ(log, !ordered      ? "bc"
                               : transparent ? "dbca"
                                             : "abcd")
                    << "added at " << added << (transparent ? ", transparent" : "");
                // Anything still queued refers to the log of this round, so it is drained before
                // that string goes out of scope.
                render();
            }
        }
    }
}

TEST_F(RendererTest, QuadsAreMovedBlendedAndPaintedInOrder) {
    // Queued first but with order 1, so it is painted over the red quad that follows. At x = 15
    // both overlap: red becomes 255 * (1 - 128 / 255) = 127, and the premultiplied blue is added
    // as 128.
    queueQuads({quadOver({0, 0, 20, 20}, Color4B(0, 0, 128, 128))}, 1, nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
    queueQuads({quadOver({10, 0, 20, 20}, Color4B::RED)});
    const TexturedQuad unit = quadOver({0, 0, 1, 1}, Color4B::GREEN);
    Mat4 placement = translation(40, 30);
    // The scale is applied to the vertices before the translation. The unit square thus covers 4
    // by 8 = 32 pixels from (40, 30), and (43, 37) is its far corner pixel.
    placement.scale({4, 8, 1});
    QuadCommand moved;
    moved.init(0, white->getName(), builtin(GLProgram::kPositionTextureColorNoMVP), BlendFunc::DISABLE, &unit, 1,
               placement);
    renderer().addCommand(&moved);
    const TexturedQuad square = quadOver({0, 0, 2, 2}, Color4B::BLUE);
    QuadCommand placed;  // Only moved, which the renderer does by adding the offset.
    placed.init(0, white->getName(), builtin(GLProgram::kPositionTextureColorNoMVP), BlendFunc::DISABLE, &square, 1,
                translation(60, 10));
    renderer().addCommand(&placed);

    const Frame frame = render();
    EXPECT_TRUE(isNear(frame.at(15, 5), Color4B(127, 0, 128, 255)));
    EXPECT_EQ(frame.at(25, 5), Color4B::RED);
    EXPECT_EQ(frame.count(Color4B::GREEN), 32);
    EXPECT_EQ(frame.at(43, 37), Color4B::GREEN);
    EXPECT_EQ(frame.count(Color4B::BLUE), 4);
    EXPECT_EQ(frame.at(61, 11), Color4B::BLUE);
}

// A quad counts as 6 vertices, two triangles, however it is merged. Draw calls are what tell
// whether neighbours were joined.
TEST_F(RendererTest, MergesOnlyNeighboursOfEqualMaterial) {
    const TexturedQuad quad = quadOver({0, 0, 4, 4});
    queueQuads({quad});
    queueQuads({quad, quad});
    render();
    // Two commands with 1 + 2 quads become one draw of 3 * 6 = 18 vertices.
    EXPECT_EQ(counts(), Counts(1, 18));

    queueQuads({quad});
    queueCall([] {});
    queueQuads({quad});
    queueQuads({quad}, 0, nullptr, BlendFunc::ADDITIVE);
    render();
    // The callback parts the first two quads although their materials are equal, and the other
    // blend function parts the third. The callback itself is not counted as a draw.
    EXPECT_EQ(counts(), Counts(3, 18));

    // Even the same state used twice in a row gives two draws here, because the values of a
    // program's own uniforms are not part of what makes two materials equal.
    GLProgramState* withOwnUniform = builtin(GLProgram::kPositionTextureUColor);
    queueQuads({quad}, 0, withOwnUniform);
    queueQuads({quad}, 0, withOwnUniform);
    render();
    EXPECT_EQ(counts(), Counts(2, 12));
}

// The state object stays the same while its program changes, so an ID made from the state's
// identity alone would wrongly let the two merge.
TEST_F(RendererTest, MaterialFollowsAStateThatWasGivenAnotherProgram) {
    GLProgramState* state = GLProgramState::create(builtin(GLProgram::kPositionTextureColorNoMVP)->getGLProgram());
    QuadCommand command;
    const auto materialID = [&] {
        // The command is never drawn: only its ID matters, so it takes a made-up texture name and
        // no quads.
        command.init(0, 1, state, BlendFunc::DISABLE, nullptr, 0, Mat4());
        return command.getMaterialID();
    };
    const std::uint32_t first = materialID();
    state->setGLProgram(builtin(GLProgram::kPositionColorNoMVP)->getGLProgram());
    EXPECT_NE(materialID(), first);

    // In world space too, where a program with a uniform of its own that no colour sets must not merge.
    const auto worldSpaceID = [&] {
        // The program and its revision are read from the state on each call, so that the material
        // describes the program that the state has now.
        GLProgram* program = state->getGLProgram();
        command.initInWorldSpace(0, 1, {state, program, program->getRevision(), BlendFunc::DISABLE, {}}, {}, Mat4());
        return command.getMaterialID();
    };
    EXPECT_NE(worldSpaceID(), MaterialCommand::kUnbatched);
    state->setGLProgram(builtin(GLProgram::kPositionTextureUColor)->getGLProgram());
    EXPECT_EQ(worldSpaceID(), MaterialCommand::kUnbatched);
}

// Upright quads of one colour draw as the whole quads that they stand for, however the model-view moves them, and
// after whole quads of a draw that is kept, which are staged again in front of them.
TEST_F(RendererTest, UprightQuadsDrawAsTheWholeQuadsTheyStandFor) {
    // Four different texels, so that a flipped or swapped texture coordinate changes the picture.
    // The tint halves green, which shows whether the colour reaches the vertices.
    const std::array pixels{Color4B::RED, Color4B::GREEN, Color4B::BLUE, Color4B::WHITE};
    const auto texture = makeRef<Texture2D>();
    texture->initWithData(pixels.data(), sizeof pixels, PixelFormat::RGBA8888, 2, 2);
    GLProgramState* state = builtin(GLProgram::kPositionTextureColor);
    GLProgram* program = state->getGLProgram();
    const MaterialCommand::WorldSpaceMaterial material{state, program, program->getRevision(), BlendFunc::DISABLE, {}};
    const Color4B tint(255, 128, 255, 255);
    // The first takes the whole texture over 16 by 16 points, the second only the quarter from 0.5
    // to 1 over 6 by 8, so position and texture extents can't be confused.
    const std::vector<RectQuad> rects{{0, 16, 16, 0, 0, 0, 1, 1}, {18, 12, 24, 4, 0.5f, 0.5f, 1, 1}};
    std::vector<TexturedQuad> quads;
    for (const RectQuad& r : rects) {
        const auto corner = [&](float x, float y, float u, float v) { return TexturedVertex{{x, y, 0}, tint, {u, v}}; };
        // The corners go top left, bottom left, top right, bottom right, the order in which
        // TexturedQuad holds them.
        quads.push_back({corner(r.left, r.top, r.texLeft, r.texTop), corner(r.left, r.bottom, r.texLeft, r.texBottom),
                         corner(r.right, r.top, r.texRight, r.texTop),
                         corner(r.right, r.bottom, r.texRight, r.texBottom)});
    }
    // Rotation and uneven scale leave no edge parallel to an axis, so all four corners must be
    // transformed: two opposite ones would no longer describe the quad.
    Mat4 turned = translation(30, 6);
    turned.rotateZ(0.4f);
    turned.scale({1.5f, 0.75f, 1});
    const TexturedQuad green = quadOver({50, 50, 8, 8}, Color4B::GREEN);
    GLProgramState* flat = builtin(GLProgram::kPositionTextureColorNoMVP);
    // Initialised once and then only renewed with the same material, so from the second pass on
    // its quads are unchanged.
    QuadCommand kept;
    kept.init(0, white->getName(), flat, BlendFunc::DISABLE, &green, 1, Mat4());
    for (const Mat4& modelView : {translation(10, 20), turned}) {
        QuadCommand command;
        const auto draw = [&] {
            kept.renew(0, white->getName(), flat, BlendFunc::DISABLE);
            renderer().addCommand(&kept);
            renderer().addCommand(&command);
            return render();
        };
        // The command under test has no quads yet, so this frame holds just the kept green square,
        // 8 by 8 = 64 pixels.
        const Frame keptAlone = draw();
        EXPECT_EQ(keptAlone.count(Color4B::GREEN), 64);
        command.initInWorldSpace(0, texture->getName(), material, quads, modelView);
        const Frame whole = draw();
        // Guards the comparisons below, which would also hold if neither kind of quad drew
        // anything.
        EXPECT_NE(whole, keptAlone);
        command.initInWorldSpace(0, texture->getName(), material, rects, tint, modelView, false);
        EXPECT_EQ(draw(), whole);
        EXPECT_EQ(draw(), whole);  // The whole quads drawn again from where they are kept.
    }
}

// The filler quads have four equal corners and cover no pixel, so they use up room in the draw
// while only the last quads show.
TEST_F(RendererTest, QuadsBeyondTheStagingArrayAreDrawnInParts) {
    const std::vector<TexturedQuad> almostFull(kMaxQuadsPerDraw - 1);
    queueQuads(almostFull);
    queueQuads({quadOver({0, 0, 2, 2}, Color4B::RED)});
    // One short of the limit plus one is exactly full, which must still fit in a single draw.
    EXPECT_EQ(render().count(Color4B::RED), 4);
    EXPECT_EQ(counts().first, 1);

    // Commands that together pass the limit: the last starts the second part.
    queueQuads(almostFull);
    queueQuads({quadOver({0, 0, 2, 2}, Color4B::RED), quadOver({0, 0, 1, 1}, Color4B::BLUE)});
    const Frame crossing = render();
    EXPECT_EQ(crossing.count(Color4B::RED), 3);
    EXPECT_EQ(crossing.count(Color4B::BLUE), 1);
    // One short of the limit plus two is one too many, hence two draws, with no quad lost or
    // repeated. The blue pixel covers one of the four red ones, so the order holds across the
    // split.
    EXPECT_EQ(counts(), Counts(2, (kMaxQuadsPerDraw + 1) * 6));

    // A single command larger than a whole draw has to be split within itself. Its only visible
    // quad is the last, so it shows only if the remainder is drawn too.
    std::vector<TexturedQuad> oversized(kMaxQuadsPerDraw + 2);
    oversized.back() = quadOver({0, 0, 3, 3}, Color4B::GREEN);
    queueQuads(oversized);
    EXPECT_EQ(render().count(Color4B::GREEN), 9);
    EXPECT_EQ(counts(), Counts(2, oversized.size() * 6));
}

// The buffer of batched vertices is refilled by each flush while the draws of the last may still be reading it: in
// place where the driver maps buffers, given a new store where it does not.
TEST_F(RendererTest, EachFlushOfAFrameKeepsItsOwnVertices) {
    for (const char* extensions : {"", "GL_OES_vertex_array_object"}) {
        SCOPED_TRACE(extensions);
        if (*extensions) {
            // The extension list is replaced before the renderer is initialised again, so that its
            // setup sees the new list.
            Configuration::getInstance()->gatherGPUInfo({.extensions = extensions});
            renderer().initGLView();
        }
        const TexturedQuad triangle[] = {quadOver({20, 0, 4, 4}, Color4B::BLUE)};
        const std::uint16_t indices[] = {0, 1, 2, 3, 2, 1};
        TrianglesCommand triangles;
        // Several frames in a row, so that later ones refill buffers that earlier ones have used.
        for (int frame = 0; frame < 3; ++frame) {
            queueQuads({quadOver({0, 0, 4, 4}, Color4B::RED), quadOver({0, 8, 4, 4}, Color4B::RED)});
            // Ends the current batch, so the quads before and after it are flushed separately
            // within one frame.
            queueCall([] {});
            queueQuads({quadOver({8, 0, 2, 2}, Color4B::GREEN)});
            // The four corners of a quad lie one after the other from topLeft, so the quad can
            // serve as an array of four vertices. The indices 0, 1, 2 and 3, 2, 1 make its two
            // triangles.
            triangles.init(0, white->getName(), builtin(GLProgram::kPositionTextureColorNoMVP), BlendFunc::DISABLE,
                           std::span(&triangle[0].topLeft, 4), indices, Mat4());
            renderer().addCommand(&triangles);
            queueQuads({quadOver({30, 0, 1, 1}, Color4B::GREEN)});

            const Frame drawn = render();
            EXPECT_EQ(drawn.count(Color4B::RED), 32);
            EXPECT_EQ(drawn.count(Color4B::GREEN), 5);
            EXPECT_EQ(drawn.count(Color4B::BLUE), 16);
            // The draws are two red quads, one green, the triangles and the last green: 12 + 6 + 6
            // + 6 = 30 vertices. If a later flush overwrote an earlier one's vertices, the count
            // of some colour would be off.
            EXPECT_EQ(counts(), Counts(4, 30));
        }
    }
}

// The quads of a draw stay on the GPU, and a pass that brings the same commands, unchanged, draws them again from
// there. Whatever differs is staged anew: a command renewed with another material, one that moved, one left out, and
// a new one where another was.
TEST_F(RendererTest, APassDrawsWhatItsCommandsHoldNowWhereTheLastLeftThemAsTheyWere) {
    const RefPtr<Texture2D> red = solidTexture(Color4B::RED);
    GLProgramState* const state = builtin(GLProgram::kPositionTextureColorNoMVP);
    const TexturedQuad unit = quadOver({0, 0, 4, 4});
    // Optionals, because emplace destroys the old command and builds the new one at the same
    // address. A renderer that knew commands by address alone would take it for the old one.
    std::optional<QuadCommand> commands[3];
    const auto init = [&](int index, float x) {
        commands[index].emplace().init(0, white->getName(), state, BlendFunc::DISABLE, &unit, 1, translation(x, 0));
    };
    // Renewing sets the material and leaves the quads and their placement, whereas init replaces
    // both.
    const auto renew = [&](int index, const Texture2D& texture) {
        commands[index]->renew(0, texture.getName(), state, BlendFunc::DISABLE);
    };
    // Samples one pixel in each slot of ten: w for white, r for red, a dot for anything else.
    const auto look = [&](std::initializer_list<int> queued) {
        for (const int index : queued)
            renderer().addCommand(&*commands[index]);
        const Frame frame = render();
        std::string seen;
        for (const int x : {1, 11, 21, 31}) {
            const Color4B color = frame.at(x, 1);
            seen += color == Color4B::WHITE ? 'w' : color == Color4B::RED ? 'r' : '.';
        }
        return seen;
    };
    init(0, 0);
    init(1, 10);
    init(2, 20);
    EXPECT_EQ(look({0, 1, 2}), "www.");
    for (const int index : {0, 1, 2})
        renew(index, *white);
    EXPECT_EQ(look({0, 1, 2}), "www.");
    renew(1, *red);
    EXPECT_EQ(look({0, 1, 2}), "wrw.");
    // The red texture in the middle parts its two white neighbours, which would otherwise share a
    // draw.
    EXPECT_EQ(counts().first, 3);
    renew(0, *white);
    renew(2, *white);
    // With the middle command left out, the third moves up in the batch, so quads kept by position
    // would show the wrong one.
    EXPECT_EQ(look({0, 2}), "w.w.");
    renew(0, *white);
    EXPECT_EQ(look({0}), "w...");
    renew(0, *white);
    init(2, 20);
    EXPECT_EQ(look({0, 2}), "w.w.");
    renew(0, *white);
    init(2, 30);  // Destroyed, and made again in the same place.
    EXPECT_EQ(look({0, 2}), "w..w");
    init(0, 10);
    renew(2, *white);
    // Now the first command is new and the second unchanged, the reverse of the pass before.
    EXPECT_EQ(look({0, 2}), ".w.w");
    renew(0, *white);
    renew(2, *white);
    // The same two commands in the other order look alike, since they don't overlap.
    EXPECT_EQ(look({2, 0}), ".w.w");
}

// Commands that follow their model-views and only moved keep the colours and texture coordinates of their quads where
// the last pass left them, and the draw writes where all of its quads lie now: around those that moved, past where
// the last pass's reached, and all of it anew once a command differs from what the draw holds. The upright quads of
// the last command are enough for the driver to map its buffers where it can.
TEST_F(RendererTest, QuadsThatOnlyMovedAreDrawnWhereTheyNowLie) {
    for (const char* extensions : {"as found", "", "GL_OES_vertex_array_object"}) {
        SCOPED_TRACE(extensions);
        if (std::string_view(extensions) != "as found") {
            Configuration::getInstance()->gatherGPUInfo({.extensions = extensions});
            renderer().initGLView();
        }
        GLProgramState* const state = builtin(GLProgram::kPositionTextureColorNoMVP);
        const TexturedQuad red = quadOver({0, 0, 4, 4}, Color4B::RED);
        const RectQuad unit{0, 4, 4, 0, 0, 0, 1, 1};
        // All 1500 lie on top of each other and look like one blue square, yet make the draw
        // large.
        const std::vector<RectQuad> stacked(1500, unit);
        std::array<Mat4, 3> modelViews;
        std::array<std::uint32_t, 3> versions{};
        std::array<QuadCommand, 3> commands;
        // The version goes up with every new matrix, as the command is handed both by follow.
        const auto place = [&](int index, float x) {
            modelViews[index] = translation(x, 0);
            ++versions[index];
        };
        const auto look = [&](std::initializer_list<int> queued) {
            for (const int index : queued) {
                commands[index].renew(0, white->getName(), state, BlendFunc::DISABLE);
                commands[index].follow(modelViews[index], versions[index]);
                renderer().addCommand(&commands[index]);
            }
            const Frame frame = render();
            // All three commands share texture, state and blend function, so they stay one draw
            // whatever moved.
            EXPECT_EQ(counts().first, 1);
            std::string seen;
            for (const int x : {1, 11, 21, 31, 41}) {
                const Color4B color = frame.at(x, 1);
                seen += color == Color4B::RED     ? 'r'
                        : color == Color4B::GREEN ? 'g'
                        : color == Color4B::BLUE  ? 'b'
                                                  : '.';
            }
            return seen;
        };
        for (const int index : {0, 1, 2})
            place(index, 10.0f * index);
        commands[0].initSharingModelView(0, white->getName(), state, BlendFunc::DISABLE, &red, 1, modelViews[0],
                                         versions[0]);
        commands[1].initSharingModelView(0, white->getName(), state, BlendFunc::DISABLE, std::span(&unit, 1),
                                         Color4B::GREEN, modelViews[1], versions[1]);
        commands[2].initSharingModelView(0, white->getName(), state, BlendFunc::DISABLE, stacked, Color4B::BLUE,
                                         modelViews[2], versions[2]);
        EXPECT_EQ(look({0, 1, 2}), "rgb..");
        EXPECT_EQ(look({0, 1, 2}), "rgb..");
        place(1, 30);
        // Only the middle command moved, from 10 to 30, so its neighbours on both sides must stay
        // where they were.
        EXPECT_EQ(look({0, 1, 2}), "r.bg.");
        place(0, 40);
        EXPECT_EQ(look({0, 1, 2}), "..bgr");
        place(0, 0);
        // Leaving out the large command shrinks the draw, and the next pass grows it again past
        // what this one wrote.
        EXPECT_EQ(look({0, 1}), "r..g.");
        EXPECT_EQ(look({0, 1, 2}), "r.bg.");
        place(0, 10);
        EXPECT_EQ(look({0, 2}), ".rb..");
        // Same place and model-view but another colour: the colours kept from earlier passes no
        // longer hold. It is also queued last from here on.
        commands[1].initSharingModelView(0, white->getName(), state, BlendFunc::DISABLE, std::span(&unit, 1),
                                         Color4B::RED, modelViews[1], versions[1]);
        EXPECT_EQ(look({0, 2, 1}), ".rbr.");
        for (const int index : {0, 1, 2})
            place(index, 40.0f - 10.0f * index);
        EXPECT_EQ(look({0, 2, 1}), "..brr");
        // Reversing the order changes which quads lie where in the buffers but not the picture, as
        // the squares don't overlap.
        EXPECT_EQ(look({2, 1, 0}), "..brr");
        // A draw staged anew forgets the corners that it kept for its upright quads: the wide one, staged where the
        // last of the stack lay, moves as wide as it is.
        const RectQuad wide{0, 4, 14, 0, 0, 0, 1, 1};
        commands[1].initSharingModelView(0, white->getName(), state, BlendFunc::DISABLE, std::span(&wide, 1),
                                         Color4B::GREEN, modelViews[1], versions[1]);
        // The wide quad starts at 30 and reaches 44, so it covers the sample at 41 too. That one
        // is still red because the red command is queued last and painted over it.
        EXPECT_EQ(look({2, 1, 0}), "..bgr");
        commands[0].initSharingModelView(0, white->getName(), state, BlendFunc::DISABLE, &red, 1, modelViews[0],
                                         versions[0]);
        EXPECT_EQ(look({2, 1, 0}), "..bgr");
        place(1, 0);
        // The large command stays at 20, but its version rises, so it counts as placed anew
        // without having moved.
        place(2, 20);
        // Moved to 0, the wide quad covers 0 to 14 and with it the samples at 1 and 11. Corners
        // left over from a square of 4 would give only the first.
        EXPECT_EQ(look({2, 1, 0}), "ggb.r");
    }
}

TEST_F(RendererTest, TrianglesMergeAndKeepTheirPlaceAmongQuads) {
    const TexturedQuad quad = quadOver({0, 0, 10, 10}, Color4B::GREEN);
    const TexturedVertex vertices[] = {quad.topLeft, quad.bottomLeft, quad.topRight, quad.bottomRight};
    const std::uint16_t indices[] = {0, 1, 2, 3, 2, 1};
    // Index 4 lies past the four vertices, so this command must be dropped whole instead of
    // reading beyond them.
    const std::uint16_t wildIndices[] = {0, 1, 4};
    TrianglesCommand commands[3];
    queueQuads({quadOver(kView, Color4B::RED)});
    for (int i = 0; i < 3; ++i) {
        commands[i].init(0, white->getName(), builtin(GLProgram::kPositionTextureColorNoMVP), BlendFunc::DISABLE,
                         vertices, i < 2 ? std::span<const std::uint16_t>(indices) : wildIndices,
                         translation(20.0f * i, 0));
        renderer().addCommand(&commands[i]);
    }
    queueQuads({quadOver({0, 0, 5, 10}, Color4B::BLUE)});

    const Frame frame = render();
    // Two green squares of 100 pixels, less the 5 by 10 that the blue quad covers. The third
    // command adds nothing.
    EXPECT_EQ(frame.count(Color4B::GREEN), 150);
    EXPECT_EQ(frame.at(25, 5), Color4B::GREEN);
    // The red quad, the two valid triangle commands as one, and the blue quad: 6 + 12 + 6 = 24
    // vertices.
    EXPECT_EQ(counts(), Counts(3, 24));
}

TEST_F(RendererTest, AGroupIsSortedByItselfAndDrawnAtItsCommandsPlace) {
    GroupCommand group;
    GroupCommand neverQueued;
    group.init(0);
    neverQueued.init(0);
    renderer().addCommand(&group);
    renderer().pushGroup(group.getRenderQueueID());
    // The orders 9 and 8 count only within the group: red is drawn before green although queued
    // after it, and the blue quad with order 0 still comes after both, since it arrived after the
    // group's command.
    queueQuads({quadOver({0, 0, 20, 10}, Color4B::GREEN)}, 9);
    queueQuads({quadOver({0, 0, 30, 10}, Color4B::RED)}, 8);
    renderer().addCommand(&group);  // Must not recurse.
    // This group's command is added to no queue. Its white quad would cover the whole view, so a
    // single white pixel would give it away.
    renderer().pushGroup(neverQueued.getRenderQueueID());
    queueQuads({quadOver(kView)}, 10);
    renderer().popGroup();
    renderer().popGroup();
    queueQuads({quadOver({0, 0, 10, 10}, Color4B::BLUE)});

    const Frame frame = render();
    EXPECT_EQ(frame.at(5, 5), Color4B::BLUE);
    EXPECT_EQ(frame.at(15, 5), Color4B::GREEN);
    EXPECT_EQ(frame.at(25, 5), Color4B::RED);
    EXPECT_EQ(frame.count(Color4B::WHITE), 0);
}

TEST_F(RendererTest, AReleasedQueueIsReusedEmpty) {
    auto first = std::make_unique<GroupCommand>();
    first->init(0);
    const int id = first->getRenderQueueID();
    renderer().pushGroup(id);
    queueQuads({quadOver(kView)});
    renderer().popGroup();
    // Destroys the group while its queue still holds a quad that was never drawn. The next group
    // gets the same queue ID and must not inherit that quad.
    first.reset();

    GroupCommand second;
    second.init(0);
    renderer().addCommand(&second);
    render();
    EXPECT_EQ(second.getRenderQueueID(), id);
    EXPECT_EQ(counts(), Counts(0, 0));
}

TEST_F(RendererTest, SurvivesCommandsThatDieAndUnbalancedGroups) {
    auto doomed = std::make_unique<CustomCommand>();
    doomed->func = [] { ADD_FAILURE(); };
    // Runs first, as it arrived first. It destroys a command that waits in the same pass, then
    // starts a pass from inside the running one.
    queueCall([&] {
        doomed.reset();
        renderer().render();
    });
    renderer().addCommand(doomed.get());
    // Nothing was pushed, so this pop has no match, and the push below names a queue that no group
    // here has asked for and is never popped.
    renderer().popGroup();
    renderer().pushGroup(1000);
    render();

    // After such a pass, new commands must reach the main queue again and be drawn.
    queueQuads({quadOver({0, 0, 2, 2})});
    EXPECT_EQ(render().count(Color4B::WHITE), 4);
}

TEST_F(RendererTest, DrawsWithoutVertexArrayObjects) {
    // This information names no extension, so vertex array objects count as missing. The two blend
    // functions force two draws, each of which needs its vertex attributes set.
    Configuration::getInstance()->gatherGPUInfo({.maxTextureSize = 64});
    queueQuads({quadOver({0, 0, 3, 3}, Color4B::RED)});
    queueQuads({quadOver({9, 9, 2, 2}, Color4B::GREEN)}, 0, nullptr, BlendFunc::ADDITIVE);
    const Frame frame = render();
    EXPECT_EQ(frame.count(Color4B::RED), 9);
    EXPECT_EQ(frame.count(Color4B::GREEN), 4);
}

TEST_F(RendererTest, CullsBoxesThatCannotTouchTheWindow) {
    const Size box(100, 100);
    // Until a culling area is set, nothing is culled, however far away.
    EXPECT_TRUE(renderer().checkVisibility(translation(5000, 0), box));

    renderer().setCullingArea(Size(480, 320));
    // A box that only touches the edge is outside: starting at 480 it shares no area with the
    // window, at 479 it reaches in by one point.
    EXPECT_FALSE(renderer().checkVisibility(translation(480, 0), box));
    EXPECT_TRUE(renderer().checkVisibility(translation(479, 0), box));
    EXPECT_FALSE(renderer().checkVisibility(translation(0, -100), box));
    // Unturned, this box would start 60 points past the edge. Turned by 45 degrees, its corner at
    // (0, 100) swings left by 70.7 to x = 469.3, which is inside.
    Mat4 turned = translation(540, 0);
    turned.rotateZ(kPi / 4);
    EXPECT_TRUE(renderer().checkVisibility(turned, box));

    // A long, flat box reaches as far as its own width along x and its own height along y, and a quarter turn swaps
    // them: one that reaches 10 points into the window, then three that stop 10 points short of it.
    const Size bar(200, 20);
    EXPECT_TRUE(renderer().checkVisibility(translation(-190, 0), bar));
    EXPECT_FALSE(renderer().checkVisibility(translation(0, -30), bar));
    EXPECT_FALSE(renderer().checkVisibility(translation(490, 100), bar));
    // The quarter turn takes the width upwards and the height to the left, so the bar spans x from
    // -30 to -10 and y from 100 to 300.
    Mat4 upright = translation(-10, 100);
    upright.rotateZ(kPi / 2);
    EXPECT_FALSE(renderer().checkVisibility(upright, bar));
}

}  // namespace
}  // namespace engine::test
