/*
 * Checks that mesh commands draw with their own colour, depth test, culling, lights and joints,
 * and that none of this leaks into a neighbour in the queue. One small square is shared by the
 * tests, and its vertices carry the attributes of plain, lit and skinned programs alike. A test
 * queues the square with a program, adjusts the returned command and compares the rendered points.
 */
#include "engine/renderer/commands/MeshCommand.h"

#include "engine/foundation/Configuration.h"
#include "engine/renderer/buffers/Buffers.h"
#include "tests/renderer/RenderingTest.h"

namespace engine::test {
namespace {

// Half of the weight goes to joint 0 and half to joint 1. The last weight of 1 would pull the
// vertex further if reading did not end at the zero before it.
struct MeshVertex {
    Vec3 position;
    Vec3 normal{0, 0, 1};
    Vec4 weights{0.5f, 0.5f, 0, 1};  ///< The zero ends the list.
    Vec4 joints{0, 1, 0, 1};
};

/// Draws a square of 20 points that faces the viewer.
class MeshCommandTest : public RenderingTest {
protected:
    MeshCommandTest() {
        const MeshVertex square[] = {{{0, 0, 0}}, {{20, 0, 0}}, {{0, 20, 0}}, {{20, 20, 0}}};
        const std::uint16_t order[] = {0, 1, 2, 3};
        _vertices->updateVertices(square, 4, 0);
        _indices->updateIndices(order, 4, 0);
    }

    static GLProgramState* stateOf(const char* key) {
        GLProgramState* state = builtin(key);
        const auto point = [&](const char* name, int size, std::size_t offset) {
            state->setVertexAttribPointer(name, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), bufferOffset(offset));
        };
        point("a_position", 3, offsetof(MeshVertex, position));
        point("a_normal", 3, offsetof(MeshVertex, normal));
        point("a_blendWeight", 4, offsetof(MeshVertex, weights));
        point("a_blendIndex", 4, offsetof(MeshVertex, joints));
        return state;
    }

    MeshCommand& queueMesh(const char* key, const Mat4& modelView = Mat4()) {
        MeshCommand& mesh = _meshes.emplace_back();
        GLProgramState* state = stateOf(key);
        mesh.init(0, white->getName(), state, BlendFunc::DISABLE, _vertices->getVBO(), _indices->getVBO(),
                  GL_TRIANGLE_STRIP, GL_UNSIGNED_SHORT, 4, modelView);
        mesh.generateMaterialID(white->getName(), state, _vertices->getVBO(), _indices->getVBO(), BlendFunc::DISABLE);
        renderer().addCommand(&mesh);
        return mesh;
    }

private:
    RefPtr<VertexBuffer> _vertices = VertexBuffer::create(sizeof(MeshVertex), 4);
    RefPtr<IndexBuffer> _indices = IndexBuffer::create(IndexBuffer::IndexType::UInt16, 4);
    // The renderer is handed pointers to these, and a deque leaves its elements in place when it
    // grows at the end.
    std::deque<MeshCommand> _meshes;
};

TEST_F(MeshCommandTest, MeshesOfABatchKeepTheirOwnColourDepthAndCulling) {
    for (const bool vertexArrays : {true, false}) {
        // The second round takes away what was learned of the GPU, so that the meshes draw without
        // vertex array objects.
        if (!vertexArrays) Configuration::getInstance()->gatherGPUInfo({});
        MeshCommand& near = queueMesh(GLProgram::k3DPosition, translation(0, 0, 100));
        near.setDisplayColor(Vec4(1, 0, 0, 1));
        near.setDepthTestEnabled(true);
        queueMesh(GLProgram::k3DPosition, translation(10, 0, -100)).setDisplayColor(Vec4(0, 1, 0, 1));
        // The square faces the viewer, so culling front faces removes it, and the white it would
        // have without a display colour must not show.
        MeshCommand& culled = queueMesh(GLProgram::k3DPosition, translation(40, 40));
        culled.setCullFaceEnabled(true);
        culled.setCullFace(GL_FRONT);
        queueQuads({quadOver({0, 0, 5, 20}, Color4B::BLUE)});

        const Frame frame = render();
        EXPECT_EQ(frame.count(Color4B::BLUE), 100);
        // Red covers 400 points less the 100 under the blue quad; green loses the 200 that the
        // nearer red hides.
        EXPECT_EQ(frame.count(Color4B::RED), 300);
        EXPECT_EQ(frame.count(Color4B::GREEN), 200);
        EXPECT_EQ(frame.count(Color4B::WHITE), 0);
        EXPECT_EQ(counts(), Counts(4, 18));
    }
}

TEST_F(MeshCommandTest, LightsColourAMesh) {
    using enum LightType;
    const LightData ambient{.type = AMBIENT, .color = Color3B(255, 128, 0)};
    // The direction follows a 3-4-5 triangle, so the square catches 4/5 of the light: 255 * 0.8 =
    // 204.
    const LightData sun{.type = DIRECTIONAL, .color = Color3B::BLUE, .direction = {0, 3, -4}};
    const LightData secondSun{.type = DIRECTIONAL, .color = Color3B::RED, .direction = {0, 0, -1}};
    // At 300 of a range of 600 the light falls to 1 - 0.5² = 0.75, and the intensity halves that
    // to 0.375, about 96 of 255. The 10.5 is the centre of the point that is read at 10.
    const LightData lamp{.type = POINT, .intensity = 0.5f, .position = {10.5, 10.5, 300}, .range = 600};
    const auto spot = [](const Vec3& direction) {
        // Tilted to (1, 0, -1), the axis has a cosine of about 0.71 to the lit point, below the
        // 0.8 at which the cone ends.
        return LightData{SPOT, true, 1, Color3B::GREEN, 1, {10.5, 10.5, 50}, direction, 1e5, 0.9f, 0.8f};
    };
    // The program without normals heeds ambient light alone, and shows white if there are no
    // lights. The lit one takes a single directional light: the second sun adds no red, but a
    // disabled light or one whose flag misses the mask does not use up the place.
    const struct {
        const char* program;
        std::vector<LightData> lights;
        Color3B expected;
    } cases[] = {
        {GLProgram::k3DPosition, {}, Color3B::WHITE},
        {GLProgram::k3DPosition, {ambient, sun}, {255, 128, 0}},
        {GLProgram::k3DPosition, {sun}, Color3B::BLACK},
        {GLProgram::k3DPositionNormal, {ambient}, {255, 128, 0}},
        {GLProgram::k3DPositionNormal, {sun, secondSun}, {0, 0, 204}},
        {GLProgram::k3DPositionNormal, {{.enabled = false}, {.flag = 2}, sun}, {0, 0, 204}},
        {GLProgram::k3DPositionNormalTexture, {lamp}, {96, 96, 96}},
        {GLProgram::k3DPositionNormal, {spot({0, 0, -1})}, Color3B::GREEN},
        {GLProgram::k3DPositionNormal, {spot({1, 0, -1})}, Color3B::BLACK},
    };
    for (const auto& test : cases) {
        renderer().setLights(test.lights);
        queueMesh(test.program).setLightMask(1);
        EXPECT_TRUE(isNear(render().at(10, 10), Color4B(test.expected))) << "case " << &test - cases;
    }
}

TEST_F(MeshCommandTest, ASkinnedMeshFollowsItsWeightedJoints) {
    // Three rows make one joint: the first joint leaves a vertex in place, the second moves it by
    // (20, 40), and half of each gives (10, 20).
    const Vec4 palette[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 20}, {0, 1, 0, 40}, {0, 0, 1, 0}};
    const LightData sun{.type = LightType::DIRECTIONAL, .direction = {0, 0, -1}};
    const LightData ambient;
    renderer().setLights(std::array{sun, ambient});
    for (const char* program : {GLProgram::k3DSkinPositionTexture, GLProgram::k3DSkinPositionNormalTexture}) {
        MeshCommand& mesh = queueMesh(program);
        mesh.setMatrixPalette(palette);
        mesh.setMatrixPaletteSize(6);
        EXPECT_EQ(render().drawnBounds(), Rect(10, 20, 20, 20)) << program;

        mesh.setTransparent(true);
        renderer().addCommand(&mesh);
        EXPECT_EQ(render().drawnBounds(), Rect(10, 20, 20, 20)) << program;
    }
}

}  // namespace
}  // namespace engine::test
