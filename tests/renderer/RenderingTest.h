/*
 * Gives renderer tests a fixture that queues commands, runs one pass and returns the pixels. The
 * queue helpers keep the quads and commands they make until the test ends, because the renderer
 * gets only their addresses. A pass clears the view and the statistics first, so the frame and the
 * counts describe that pass alone.
 */
#pragma once

#include <deque>

#include "engine/main-loop/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/commands/CustomCommand.h"
#include "engine/renderer/commands/QuadCommand.h"
#include "engine/renderer/programs/GLProgramCache.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/Texture2D.h"
#include "tests/support/EngineTest.h"

namespace engine::test {

// The texture coordinates grow with the position, from (0, 0) at the rectangle's origin to (1, 1)
// at the opposite corner. A rectangle {10, 0, 20, 20} has its top left at (10, 20) with
// coordinates (0, 1).
inline TexturedQuad quadOver(const Rect& rect, const Color4B& color = Color4B::WHITE) {
    const auto corner = [&](float u, float v) {
        return TexturedVertex{
            {rect.origin.x + u * rect.size.width, rect.origin.y + v * rect.size.height, 0}, color, {u, v}};
    };
    return {corner(0, 1), corner(0, 0), corner(1, 1), corner(1, 0)};
}

// A single texel gives the same colour at whatever coordinates a quad samples it.
inline RefPtr<Texture2D> solidTexture(const Color4B& color) {
    auto texture = makeRef<Texture2D>();
    texture->initWithData(&color, sizeof color, PixelFormat::RGBA8888, 1, 1);
    return texture;
}

inline Mat4 translation(float x, float y, float z = 0) {
    Mat4 matrix;
    matrix.translate(x, y, z);
    return matrix;
}

/// Drives the renderer by hand, without a scene, on a 64 by 64 view.
class RenderingTest : public EngineTest {
protected:
    static constexpr Rect kView{0, 0, 64, 64};

    RenderingTest() : EngineTest(kView.size) {}
    // Checked after each test, so that a GL error is reported by the test that caused it.
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR}); }

    Renderer& renderer() const { return *director().getRenderer(); }
    static GLProgramState* builtin(const char* key) { return GLProgramState::getOrCreateWithGLProgramName(key); }

    /// Queues opaque quads of the white texture; the command may be initialised anew before `render`.
    QuadCommand& queueQuads(std::vector<TexturedQuad> quads, float order = 0, GLProgramState* state = nullptr,
                            const BlendFunc& blendFunc = BlendFunc::DISABLE) {
        // The quads are moved into the fixture first, since the command is given a pointer to
        // them, not to the parameter.
        const auto& kept = _quads.emplace_back(std::move(quads));
        QuadCommand& command = _quadCommands.emplace_back();
        // Without a state, the quads use the plain textured program. The identity matrix leaves
        // their corners in view coordinates.
        command.init(order, white->getName(), state ? state : builtin(GLProgram::kPositionTextureColorNoMVP), blendFunc,
                     kept.data(), std::ssize(kept), Mat4());
        renderer().addCommand(&command);
        return command;
    }

    void queueCall(std::function<void()> function, float order = 0, bool transparent = false) {
        CustomCommand& command = _customCommands.emplace_back();
        command.init(order);
        command.setTransparent(transparent);
        command.func = std::move(function);
        renderer().addCommand(&command);
    }

    /// Draws what is queued on a cleared view, counting from zero.
    Frame render() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Must come before the pass, or the counts would add up over several.
        renderer().clearDrawStats();
        renderer().render();
        return readPixels();
    }

    /// The draw calls and vertices of the last `render`.
    using Counts = std::pair<std::int64_t, std::int64_t>;
    Counts counts() const { return {renderer().getDrawnBatches(), renderer().getDrawnVertices()}; }

    RefPtr<Texture2D> white = solidTexture(Color4B::WHITE);

private:
    // Deques, because growing at the end leaves earlier elements in place. A vector could move
    // them and break the addresses that the commands and the renderer hold. Declared before the
    // commands, the quads are also destroyed after them.
    std::deque<std::vector<TexturedQuad>> _quads;
    std::deque<QuadCommand> _quadCommands;
    std::deque<CustomCommand> _customCommands;
};

}  // namespace engine::test
