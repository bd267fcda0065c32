/*
 * Checks shader programs from source to picture: compiling and linking, the built-in uniforms, the
 * states that hold values for a shared program, the program cache and the cache of GL state.
 * Values set on a state reach GL when something is drawn with it, so most tests set them, draw one
 * quad and compare its colour. Others read uniforms or switches back from GL itself.
 */
#include <cmath>

#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/programs/Shaders.h"
#include "tests/renderer/RenderingTest.h"

namespace engine::test {
namespace {

class ProgramTest : public RenderingTest {
protected:
    static GLProgram* programOf(const std::string& fragment) {
        return GLProgram::createWithByteArrays(shaders::kPositionTextureColorNoMVPVertex, fragment.c_str());
    }

    // Covers the view with one quad and reads a point inside it, which gives the shader's output,
    // or the black background if nothing was drawn.
    Color4B colorDrawnBy(GLProgramState* state) {
        queueQuads({quadOver(kView)}, 0, state);
        return render().at(32, 32);
    }

    template <std::size_t Count>
    static std::array<float, Count> readUniform(const GLProgram& program, const char* name) {
        std::array<float, Count> values{};
        // Asks GL, so the result is what the program really holds and not what a cache remembers.
        glGetUniformfv(program.getProgram(), program.getUniformLocation(name), values.data());
        return values;
    }
};

TEST_F(ProgramTest, EveryBuiltinProgramLinks) {
    for (const std::string name : {"PositionTextureColor",
                                   "PositionTextureColor_noMVP",
                                   "PositionTextureColorAlphaTest",
                                   "PositionTextureColorAlphaTest_NoMV",
                                   "PositionColor",
                                   "PositionColor_noMVP",
                                   "PositionTexture",
                                   "PositionTexture_uColor",
                                   "PositionTextureA8Color",
                                   "Position_uColor",
                                   "PositionLengthTextureColor",
                                   "LabelDFNormal",
                                   "LabelDFGlow",
                                   "LabelNormal",
                                   "LabelOutline",
                                   "3DPosition",
                                   "3DPositionTexture",
                                   "3DSkinPositionTexture",
                                   "3DPositionNormal",
                                   "3DPositionNormalTexture",
                                   "3DSkinPositionNormalTexture"}) {
        const GLProgram* program = GLProgramCache::getInstance()->getGLProgram("Shader" + name);
        EXPECT_TRUE(program && program->isLinked()) << name;
    }
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("NoSuchShader"), nullptr);
}

TEST_F(ProgramTest, LitShadersBuildForAnyNumberOfLights) {
    // GLSL has no arrays of size 0, so with a count of 0 the sources have to build without their
    // light arrays.
    for (const std::string count : {"0", "3"}) {
        const std::string header = "#define MAX_DIRECTIONAL_LIGHT_NUM " + count + "\n#define MAX_POINT_LIGHT_NUM " +
                                   count + "\n#define MAX_SPOT_LIGHT_NUM " + count + "\n";
        EXPECT_TRUE(GLProgram::createWithByteArrays((header + shaders::k3DSkinLitVertex).c_str(),
                                                    (header + shaders::k3DLitTextureFragment).c_str()));
    }
}

TEST_F(ProgramTest, AFailedCompileOrLinkIsReported) {
    EXPECT_EQ(programOf("this is no shader"), nullptr);
    // This source compiles, but linking fails because the vertex shader does not write the
    // varying.
    EXPECT_EQ(programOf("varying vec4 v_unwritten; void main() { gl_FragColor = v_unwritten; }"), nullptr);
    EXPECT_EQ(GLProgram::createWithFilenames("missing.vsh", "missing.fsh"), nullptr);

    const auto program = makeRef<GLProgram>();
    EXPECT_FALSE(program->link());
    EXPECT_FALSE(program->initWithByteArrays(shaders::kPositionColorVertex, "void main() { oops; }"));
    EXPECT_NE(program->getFragmentShaderLog().find("oops"), std::string::npos);
    EXPECT_FALSE(program->link());
    // These calls have to do no harm on a program that failed to link, and drawing with it leaves
    // the background black.
    program->updateUniforms();
    program->setUniformsForBuiltins();
    EXPECT_EQ(colorDrawnBy(GLProgramState::create(program)), Color4B::BLACK);
}

TEST_F(ProgramTest, BuiltinsReachBothStagesOfShaderFilesWithExtensions) {
    writeFile("a.vsh",
              "attribute vec4 a_position; void main() { gl_Position = CC_PMatrix * a_position + CC_Time * 1e-9; }");
    // GLSL wants an extension directive before other code, so the built-in declarations must not
    // be put in front of it, even when spaces surround the # sign.
    writeFile("a.fsh", R"(  # extension GL_OES_standard_derivatives : enable
        void main() { gl_FragColor = CC_Time + CC_SinTime + vec4(CC_NormalMatrix[0], 0.0); })");
    const RefPtr<GLProgram> program = GLProgram::createWithFilenames("a.vsh", "a.fsh");
    ASSERT_TRUE(program);
    // Built-in uniforms are filled in by the program itself and are kept out of the list of the
    // shader's own.
    EXPECT_TRUE(program->getUniforms().empty());

    advance(0.5f);
    Mat4 modelView = translation(7, 8, 9);
    // Normals take the inverse of the scale, (0.5, 0.25, 1), and the translation has no part in
    // it.
    modelView.scale({2, 4, 1});
    program->setUniformsForBuiltins(modelView);
    // Time follows from the number of frames and not from a clock, which makes an exact comparison
    // possible.
    const auto t = static_cast<float>(director().getTotalFrames() * director().getAnimationInterval());
    EXPECT_EQ(readUniform<4>(*program, "CC_Time"), (std::array{t / 10, t, t * 2, t * 4}));
    EXPECT_EQ(readUniform<4>(*program, "CC_SinTime"), (std::array{t / 8, t / 4, t / 2, std::sin(t)}));
    EXPECT_EQ(readUniform<9>(*program, "CC_NormalMatrix"), (std::array<float, 9>{0.5, 0, 0, 0, 0.25, 0, 0, 0, 1}));
}

TEST_F(ProgramTest, AValueIsSentOnlyWhenItsBytesOrLengthChange) {
    GLProgram* program = programOf("uniform vec4 u[2]; void main() { gl_FragColor = u[0] + u[1]; }");
    const Uniform* uniform = program->getUniform("u");
    ASSERT_TRUE(uniform && uniform->size == 2);
    const float values[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // This also leaves the program in use, which the raw glUniform4f below needs, because that
    // call writes to the current program.
    program->setUniformLocationWith4fv(uniform->location, values, 1);
    glUniform4f(uniform->location, 9, 9, 9, 9);  // Behind the cache's back, to see whether it sends again.
    program->setUniformLocationWith4fv(uniform->location, values, 1);
    EXPECT_EQ(readUniform<4>(*program, "u[0]")[0], 9);

    // With another program in use, the setter has to switch back before it sends. Two vectors
    // instead of one make it send, although the bytes of the first are unchanged.
    builtin(GLProgram::kPositionColor)->getGLProgram()->use();
    program->setUniformLocationWith4fv(uniform->location, values, 2);
    EXPECT_EQ(readUniform<4>(*program, "u[1]")[3], 8);
}

TEST_F(ProgramTest, StatesOfOneProgramDrawWithTheirOwnValues) {
    GLProgram* program = programOf(R"(uniform float f; uniform int i; uniform vec2 v2; uniform vec3 v3; uniform mat4 m;
        void main() { gl_FragColor = vec4(f + v2.y, float(i) * v3.z, m[3].x, 1.0); })");
    // Both states share one GL program, whose uniforms keep what was last sent, so a value set on
    // one state must not show through in the other.
    GLProgramState* first = GLProgramState::create(program);
    GLProgramState* second = GLProgramState::create(program);
    first->setUniformFloat("f", 0.5f);
    first->setUniformVec2(program->getUniformLocation("v2"), Vec2(0, 0.5f));
    first->setUniformFloat("absent", 1);
    first->setUniformFloat(1234, 1);
    second->setUniformInt("i", 2);
    second->setUniformVec3("v3", Vec3(0, 0, 0.5f));
    // Green becomes 2 * 0.5 = 1 and blue is the matrix's x translation of 1; red stays 0, since
    // this state sets neither f nor v2.
    second->setUniformMat4("m", translation(1, 0));
    EXPECT_EQ(colorDrawnBy(first), Color4B::RED);
    EXPECT_EQ(colorDrawnBy(second), Color4B(0, 255, 255, 255));

    second->setUniformCallback("f",
                               [](GLProgram* p, const Uniform* u) { p->setUniformLocationWith1f(u->location, 1); });
    EXPECT_EQ(colorDrawnBy(second), Color4B::WHITE);
    // A plain value takes the place of the callback, so red returns to 0.
    second->setUniformFloat("f", 0);
    EXPECT_EQ(colorDrawnBy(second), Color4B(0, 255, 255, 255));
}

TEST_F(ProgramTest, SamplersKeepUnitsOfTheirOwnAndLeaveTheMainTexture) {
    // A sampler without a value reads unit 0, so unset sees the main texture, which is white at
    // first and leaves the sum of a and b as it is.
    GLProgramState* state = GLProgramState::create(programOf(R"(uniform sampler2D a, b, unset; void main() {
        vec2 p = vec2(0.5);
        gl_FragColor = (texture2D(a, p) + texture2D(b, p)) * texture2D(CC_Texture0, p) * texture2D(unset, p); })"));
    const auto red = solidTexture(Color4B::RED);
    const auto green = solidTexture(Color4B::GREEN);
    const auto blue = solidTexture(Color4B::BLUE);
    state->setUniformTexture("a", blue.get());
    state->setUniformTexture("b", green->getName());
    // The sampler a keeps unit 1 when its texture is replaced; red plus green then gives yellow.
    state->setUniformTexture("a", red.get());
    EXPECT_EQ(colorDrawnBy(state), Color4B::YELLOW);
    EXPECT_EQ(readUniform<1>(*state->getGLProgram(), "a")[0], 1);

    // Unit 2 was used last and unit 0 already holds this texture; the update must still reach it.
    white->updateWithData(&Color4B::RED, 0, 0, 1, 1);
    EXPECT_EQ(colorDrawnBy(state), Color4B::RED);
}

TEST_F(ProgramTest, ValuesSurviveARelinkThatMovesThem) {
    GLProgram* program = programOf("uniform vec4 tint; void main() { gl_FragColor = tint; }");
    GLProgramState* state = GLProgramState::create(program);
    state->setUniformVec4("tint", Vec4(0, 1, 0, 1));
    EXPECT_EQ(colorDrawnBy(state), Color4B::GREEN);

    // The added uniform can move tint to another location, and linking resets uniforms to zero, so
    // the state has to find its value's new place by name and send it again.
    program->initWithByteArrays(
        shaders::kPositionTextureColorNoMVPVertex,
        "uniform vec4 added; uniform vec4 tint; void main() { gl_FragColor = added * 0.5 + tint; }");
    program->link();
    // The list of uniforms is read from the linked program, so this has to come after link.
    program->updateUniforms();
    EXPECT_EQ(colorDrawnBy(state), Color4B::GREEN);
    EXPECT_EQ(state->getUniformCount(), 2u);
}

TEST_F(ProgramTest, TheCacheReloadsInPlaceAndTakesReplacements) {
    GLProgramCache& cache = *GLProgramCache::getInstance();
    GLProgramState* state = builtin(GLProgram::kPositionTextureUColor);
    state->setUniformVec4("u_color", Vec4(0, 0, 1, 1));
    EXPECT_EQ(colorDrawnBy(state), Color4B::BLUE);
    // A reload builds the programs anew but must keep the state at its address and with its
    // colour, as callers may still hold the pointer.
    cache.reloadDefaultGLPrograms();
    EXPECT_EQ(builtin(GLProgram::kPositionTextureUColor), state);
    EXPECT_EQ(colorDrawnBy(state), Color4B::BLUE);

    GLProgram* replacement = programOf("void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }");
    cache.addGLProgram(replacement, GLProgram::kLabelNormal);
    // Null counts as a replacement too: loading the defaults afterwards must fill neither this key
    // nor the one above.
    cache.addGLProgram(nullptr, GLProgram::kLabelOutline);
    cache.loadDefaultGLPrograms();
    EXPECT_EQ(colorDrawnBy(builtin(GLProgram::kLabelNormal)), Color4B::RED);
    EXPECT_EQ(cache.getGLProgram(GLProgram::kLabelOutline), nullptr);
}

TEST_F(ProgramTest, TheStateCacheRecoversFromCallsMadeAroundIt) {
    GLStateCache::blendFunc(GL_ONE, GL_ZERO);
    GLStateCache::enableVertexAttribs(GLStateCache::kPosition);
    // This and the next call change GL without the cache's knowledge. The repeated blendFunc is
    // then skipped as already done, so blending stays on.
    glEnable(GL_BLEND);
    glEnableVertexAttribArray(5);
    GLStateCache::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    // From here the cache assumes nothing, so the same calls reach GL again: ONE with ZERO
    // switches blending off, and asking for the position alone closes array 5.
    GLStateCache::forgetState();
    GLStateCache::blendFunc(GL_ONE, GL_ZERO);
    GLStateCache::enableVertexAttribs(GLStateCache::kPosition);
    GLStateCache::bindTexture2DN(99, 0);
    // Starts as true, so that a query that writes nothing fails the test.
    GLint enabled = GL_TRUE;
    glGetVertexAttribiv(5, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

}  // namespace
}  // namespace engine::test
