/*
 * Checks the path from geometry to drawn points: quads edited in an atlas, vertex and index
 * buffers, primitives, immediate shapes and the curves some of those are made of. Edits are
 * compared as strings of letters without drawing. The drawing tests queue a command or a call,
 * render, and then compare colours, bounds and the numbers of draw calls and vertices.
 */
#include "engine/actions/PointArray.h"
#include "engine/renderer/Curves.h"
#include "engine/renderer/DrawPrimitives.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/commands/BatchCommand.h"
#include "engine/renderer/commands/PrimitiveCommand.h"
#include "tests/renderer/RenderingTest.h"

namespace engine::test {
namespace {

class GeometryTest : public RenderingTest {
protected:
    Frame renderAtlas(TextureAtlas* atlas) {
        _batch.init(0, builtin(GLProgram::kPositionTextureColor)->getGLProgram(), BlendFunc::DISABLE, atlas, Mat4());
        renderer().addCommand(&_batch);
        return render();
    }

private:
    // The renderer is handed its address, so it has to live until the render has run.
    BatchCommand _batch;
};

// Keeps the letter in the red channel, where lettersOf finds it again; a red of 0 reads as an
// empty quad.
TexturedQuad lettered(char letter) {
    return quadOver({}, Color4B(letter, 0, 0, 0));
}

std::string lettersOf(const TextureAtlas& atlas) {
    std::string letters;
    for (const TexturedQuad& quad : std::span(atlas.getQuads(), atlas.getTotalQuads())) {
        letters += quad.topLeft.color.r ? static_cast<char>(quad.topLeft.color.r) : '.';
    }
    return letters;
}

TEST_F(GeometryTest, AtlasEditsMoveTheRightQuadsAndMarkItDirty) {
    using Edit = void (*)(TextureAtlas&);
    // The edits start from ABCDE in an atlas with room for 7. Updating index 6 raises the total to
    // 7 and leaves index 5 empty. Inserting the atlas's own quad 1 at 0 has to give B, although
    // the insertion shifts that very quad. Moving the tail from 1 to 3 keeps the total at 5, so
    // just B and C of it fit.
    const std::pair<const char*, Edit> cases[] = {
        {"ABCDE.X", [](auto& a) { a.updateQuad(lettered('X'), 6); }},
        {"AXBCDE", [](auto& a) { a.insertQuad(lettered('X'), 1); }},
        {"BABCDE", [](auto& a) { a.insertQuad(a.getQuads()[1], 0); }},
        {"ABCD", [](auto& a) { a.removeQuadAtIndex(4); }},
        {"ADE", [](auto& a) { a.removeQuadsAtIndex(1, 2); }},
        {"", [](auto& a) { a.removeAllQuads(); }},
        {"ABCDE..", [](auto& a) { a.increaseTotalQuadsWith(2); }},
        {"ADBCE", [](auto& a) { a.moveQuadsFromIndex(3, 1, 1); }},
        {"CDABE", [](auto& a) { a.moveQuadsFromIndex(0, 2, 2); }},
        {"ABCBC", [](auto& a) { a.moveQuadsFromIndex(1, 3); }},
        {"A..DE", [](auto& a) { a.fillWithEmptyQuadsFromIndex(1, 2); }},
        {"AB", [](auto& a) { a.resizeCapacity(2); }},
        {"ABCDE", [](auto& a) { a.updateQuad({}, 7), a.updateQuad({}, -1), a.insertQuad({}, 7); }},
        {"ABCDE", [](auto& a) { a.removeQuadsAtIndex(4, 2), a.removeQuadsAtIndex(1, PTRDIFF_MAX); }},
        {"ABCDE",
         [](auto& a) { a.moveQuadsFromIndex(0, 3, 5), a.moveQuadsFromIndex(0, 3), a.increaseTotalQuadsWith(3); }},
        {"ABCDE",
         [](auto& a) { a.resizeCapacity(-1), a.resizeCapacity(PTRDIFF_MAX), a.fillWithEmptyQuadsFromIndex(4, 9); }},
    };
    for (const auto& [expected, edit] : cases) {
        TextureAtlas& atlas = *TextureAtlas::createWithTexture(nullptr, 7);
        for (int i = 0; i < 5; ++i) {
            atlas.updateQuad(lettered(static_cast<char>('A' + i)), i);
        }
        // Filling the atlas marked it dirty; with the flag cleared, what is read later comes from
        // the edit alone.
        atlas.setDirty(false);
        edit(atlas);
        EXPECT_EQ(lettersOf(atlas), expected);
        // A refused edit must leave the flag alone too, such as moving five quads to index 3,
        // which would need eight places.
        EXPECT_EQ(atlas.isDirty(), lettersOf(atlas) != "ABCDE") << expected;
    }
}

TEST_F(GeometryTest, AnAtlasDrawsAnyRunOfItsQuads) {
    constexpr TextureAtlas::Index kBeyondOneCall = kMaxQuadsPerDraw + 5;
    TextureAtlas* atlas = TextureAtlas::createWithTexture(white, 2);
    atlas->updateQuad(quadOver({0, 0, 2, 2}, Color4B::RED), 0);
    atlas->updateQuad(quadOver({5, 5, 3, 3}, Color4B::GREEN), 1);
    EXPECT_EQ(renderAtlas(atlas).count(Color4B::RED), 4);

    // Neither an index buffer made in between nor a partial draw may disturb it.
    IndexBuffer::create(IndexBuffer::IndexType::UInt16, 3);
    // One quad is left from index 1 on, so the 100 is cut to 1 and six indices are drawn.
    queueCall([&] { atlas->drawNumberOfQuads(100, 1); });
    EXPECT_EQ(render().drawnBounds(), Rect(5, 5, 3, 3));
    EXPECT_EQ(counts(), Counts(1, 6));

    atlas->resizeCapacity(kBeyondOneCall);
    // Writing the last place raises the total to kBeyondOneCall, which takes two draw calls. The
    // places in between hold empty quads and add no points.
    atlas->updateQuad(quadOver({20, 20, 4, 4}, Color4B::BLUE), kBeyondOneCall - 1);
    const Frame frame = renderAtlas(atlas);
    EXPECT_EQ(frame.count(Color4B::GREEN), 9);
    EXPECT_EQ(frame.count(Color4B::BLUE), 16);
    EXPECT_EQ(counts(), Counts(2, kBeyondOneCall * 6));
}

TEST_F(GeometryTest, BuffersRefuseEmptySizesAndCutUpdatesToFit) {
    EXPECT_EQ(VertexBuffer::create(0, 10), nullptr);
    EXPECT_EQ(VertexBuffer::create(4, -1), nullptr);
    EXPECT_EQ(IndexBuffer::create(IndexBuffer::IndexType::UInt16, 0), nullptr);
    EXPECT_EQ(Primitive::create(nullptr, nullptr, GL_TRIANGLES), nullptr);

    VertexBuffer* buffer = VertexBuffer::create(sizeof(float), 100);
    const float values[10] = {};
    // Five of the ten values fit from 95 on in a buffer of 100, and a shortened update still
    // counts as a success.
    EXPECT_TRUE(buffer->updateVertices(values, 10, 95));
    EXPECT_TRUE(buffer->updateVertices(values, 10, -3));
    EXPECT_FALSE(buffer->updateVertices(values, 10, 100));
    EXPECT_FALSE(buffer->updateVertices(nullptr, 1, 0));
}

TEST_F(GeometryTest, APrimitiveDrawsItsRange) {
    const TexturedQuad quads[] = {quadOver({0, 0, 2, 2}), quadOver({10, 10, 4, 4})};
    VertexBuffer* vertices = VertexBuffer::create(sizeof(TexturedVertex), 8);
    vertices->updateVertices(quads, 8, 0);
    VertexData* data = VertexData::create();
    data->setStream(vertices, {.semantic = GLProgram::VERTEX_ATTRIB_POSITION, .size = 3});
    data->setStream(vertices,
                    {true, offsetof(TexturedVertex, color), GLProgram::VERTEX_ATTRIB_COLOR, GL_UNSIGNED_BYTE, 4});
    // Indices that count straight up select the same vertices as drawing without an index buffer,
    // so both rounds expect the same picture.
    const std::uint32_t order[] = {0, 1, 2, 3, 4, 5, 6, 7};
    IndexBuffer* indices = IndexBuffer::create(IndexBuffer::IndexType::UInt32, 8);
    indices->updateIndices(order, 8, 0);

    for (IndexBuffer* indexBuffer : {indices, static_cast<IndexBuffer*>(nullptr)}) {
        Primitive* primitive = Primitive::create(data, indexBuffer, GL_TRIANGLE_STRIP);
        // Skips the four vertices of the first quad; the second, at (10, 10), is then moved by 1
        // to (11, 10).
        primitive->setStart(4);
        primitive->setCount(4);
        PrimitiveCommand command;
        command.init(0, 0, builtin(GLProgram::kPositionColor), BlendFunc::DISABLE, primitive, translation(1, 0));
        renderer().addCommand(&command);
        EXPECT_EQ(render().drawnBounds(), Rect(11, 10, 4, 4));
        EXPECT_EQ(counts(), Counts(1, 4));
    }
}

TEST_F(GeometryTest, ImmediateShapesUseTheDrawColourUnlessGivenOne) {
    queueCall([] {
        DrawPrimitives::setDrawColor4B(255, 0, 0, 255);
        DrawPrimitives::drawSolidRect({0, 0}, {4, 4}, Color4F::GREEN);
        DrawPrimitives::setPointSize(4);
        DrawPrimitives::drawPoint({10, 10});
        DrawPrimitives::drawSolidCircle({40, 40}, 10, 0, 32);
        DrawPrimitives::drawCircle({40, 40}, 15, 0, 10, true);
        DrawPrimitives::drawRect({20.5, 2.5}, {30.5, 8.5});
        // This call and the two after it must draw nothing: they have no segments, far too many
        // segments, and no points.
        DrawPrimitives::drawCircle({40, 40}, 15, 0, 0, true);
        DrawPrimitives::drawQuadBezier({}, {}, {}, ~0u);
        DrawPrimitives::drawCatmullRom(PointArray::create(), 4);
    });
    const Frame frame = render();
    EXPECT_EQ(frame.count(Color4B::GREEN), 16);
    for (const auto& [x, y] : {std::pair{8, 11}, {40, 48}, {25, 8}}) {
        EXPECT_EQ(frame.at(x, y), Color4B::RED);
    }
    EXPECT_EQ(frame.at(25, 5), Color4B::BLACK);
    // The outlined rectangle goes out as four lines of two vertices, which with the four other
    // shapes makes eight calls.
    EXPECT_EQ(counts(), Counts(8, 4 + 1 + 33 + 12 + 8));
}

TEST(CurvesTest, CurvesPassThroughTheirKnownPoints) {
    using Points = std::vector<Vec2>;
    // Halfway along, the three weights are 1/4, 1/2 and 1/4, so y is 8 / 2 = 4.
    EXPECT_EQ(curves::quadBezier({0, 0}, {4, 8}, {8, 0}, 2), (Points{{0, 0}, {4, 4}, {8, 0}}));
    EXPECT_EQ(curves::cubicBezier({0, 0}, {0, 8}, {8, 8}, {8, 0}, 2), (Points{{0, 0}, {4, 6}, {8, 0}}));
    const auto controlPoints = makeRef<PointArray>(Points{{0, 0}, {16, 0}});
    // Two of the four segments reach (16, 0). The other two run on with that point repeated as its
    // own neighbour, overshoot to 16.5 and return.
    EXPECT_EQ(curves::cardinalSpline(controlPoints, 0.5f, 4), (Points{{0, 0}, {8, 0}, {16, 0}, {16.5, 0}, {16, 0}}));
}

}  // namespace
}  // namespace engine::test
