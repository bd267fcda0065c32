/*
 * Writes a red picture of 16 by 8 pixels, then runs one Lua script against the particle bindings,
 * which are registered after the renderer and scene ones.
 */
#include "engine/scripting/modules/particles/ParticlesModule.h"

#include "engine/scripting/modules/renderer/RendererModule.h"
#include "engine/scripting/modules/scene/SceneModule.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/LuaTest.h"

namespace engine::test {
namespace {

struct ParticlesModuleTest : LuaTest {
    ParticlesModuleTest() : LuaTest({lua::registerRenderer, lua::registerScene, lua::registerParticles}) {}
};

TEST_F(ParticlesModuleTest, Scripts) {
    writeFile("red.png", asText(solidPng(16, 8, Color4B::RED)));
    runFile("scripting/modules/particles/particles.lua");
}

}  // namespace
}  // namespace engine::test
