/*
 * Keeps a table from key to shader program and fills it with the built-in ones. Loading only
 * creates empty program objects and points each entry at its sources; the first request for a key
 * compiles them. Compiling and rebuilding work on the program object that the entry already holds,
 * so a caller's pointer outlasts both.
 */
#include "engine/renderer/programs/GLProgramCache.h"

#include "engine/foundation/Configuration.h"
#include "engine/foundation/StringUtils.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/programs/Shaders.h"

namespace engine {

// The sources of one built-in program. Cache entries point at these records, so they must live as
// long as the cache. `lit` asks for the light counts in front of both sources.
struct BuiltinProgram {
    const char* key;
    const char* vertexSource;
    const char* fragmentSource;
    bool lit = false;
};

namespace {

using namespace shaders;

const BuiltinProgram kBuiltinPrograms[] = {
    {GLProgram::kPositionTextureColor, kPositionTextureColorVertex, kTextureColorFragment},
    {GLProgram::kPositionTextureColorNoMVP, kPositionTextureColorNoMVPVertex, kTextureColorFragment},
    {GLProgram::kPositionTextureColorOffsetNoMVP, kPositionTextureColorNoMVPVertex, kTextureColorOffsetFragment},
    {GLProgram::kPositionTextureTwoColorNoMVP, kPositionTextureColorNoMVPVertex, kTextureTwoColorFragment},
    {GLProgram::kPositionTextureAlphaTest, kPositionTextureColorVertex, kAlphaTestFragment},
    {GLProgram::kPositionTextureAlphaTestNoMV, kPositionTextureColorNoMVPVertex, kAlphaTestFragment},
    {GLProgram::kPositionColor, kPositionColorVertex, kColorFragment},
    {GLProgram::kPositionColorNoMVP, kPositionTextureColorNoMVPVertex, kColorFragment},
    {GLProgram::kPositionTexture, kPositionTextureVertex, kTextureFragment},
    {GLProgram::kPositionTextureUColor, kPositionTextureVertex, kTextureUColorFragment},
    {GLProgram::kPositionTextureA8Color, kPositionTextureColorVertex, kTextureA8ColorFragment},
    {GLProgram::kPositionUColor, kPositionUColorVertex, kColorFragment},
    {GLProgram::kPositionLengthTextureColor, kPositionLengthTextureColorVertex, kLengthColorFragment},
    {GLProgram::kLabelDistanceFieldNormal, kPositionTextureColorVertex, kLabelDistanceFieldFragment},
    {GLProgram::kLabelDistanceFieldGlow, kPositionTextureColorVertex, kLabelGlowFragment},
    {GLProgram::kLabelNormal, kPositionTextureColorVertex, kLabelFragment},
    {GLProgram::kLabelOutline, kPositionTextureColorVertex, kLabelOutlineFragment},
    {GLProgram::k3DPosition, k3DVertex, k3DColorFragment},
    {GLProgram::k3DPositionTexture, k3DVertex, k3DTextureFragment},
    {GLProgram::k3DSkinPositionTexture, k3DSkinVertex, k3DTextureFragment},
    {GLProgram::k3DPositionNormal, k3DLitVertex, k3DLitColorFragment, true},
    {GLProgram::k3DPositionNormalTexture, k3DLitVertex, k3DLitTextureFragment, true},
    {GLProgram::k3DSkinPositionNormalTexture, k3DSkinLitVertex, k3DLitTextureFragment, true},
};

// Not destroyed at exit, when the GL context is gone.
GLProgramCache* sharedCache = nullptr;

// Reads the limits at each build of a lit program. A limit of 4 point lights becomes `#define
// MAX_POINT_LIGHT_NUM 4`; the newlines keep each define on a line of its own before the source.
std::string lightCountHeader() {
    const Configuration& limits = *Configuration::getInstance();
    return StringUtils::format(
        "\n#define MAX_DIRECTIONAL_LIGHT_NUM %d \n\n#define MAX_POINT_LIGHT_NUM %d \n\n#define MAX_SPOT_LIGHT_NUM %d "
        "\n",
        limits.getMaxDirectionalLightsInShader(), limits.getMaxPointLightsInShader(),
        limits.getMaxSpotLightsInShader());
}

void build(GLProgram& program, const BuiltinProgram& builtin) {
    const std::string header = builtin.lit ? lightCountHeader() : "";
    program.initWithByteArrays((header + builtin.vertexSource).c_str(), (header + builtin.fragmentSource).c_str());
    // The draw node's shader spells its texture coordinate in lower case.
    program.bindAttribLocation("a_texcoord", GLProgram::VERTEX_ATTRIB_TEX_COORD);
    if (program.link()) program.updateUniforms();
}

}  // namespace

GLProgramCache* GLProgramCache::getInstance() {
    if (!sharedCache) {
        sharedCache = new GLProgramCache();
        sharedCache->loadDefaultGLPrograms();
    }
    return sharedCache;
}

void GLProgramCache::destroyInstance() {
    if (GLProgramCache* cache = std::exchange(sharedCache, nullptr)) cache->release();
}

void GLProgramCache::loadDefaultGLPrograms() {
    for (const BuiltinProgram& builtin : kBuiltinPrograms) {
        // A key that is already taken keeps what it holds, even null.
        _programs.try_emplace(builtin.key, Entry{makeRef<GLProgram>(), &builtin});
    }
}

void GLProgramCache::reloadDefaultGLPrograms() {
    GLStateCache::forgetState();  // A new context hands out the old names again.
    for (const BuiltinProgram& builtin : kBuiltinPrograms) {
        const auto found = _programs.find(builtin.key);
        // A pending program has no GL objects yet and will compile on its first request, in the
        // new context.
        if (found == _programs.end() || !found->second.program || found->second.pending) continue;
        GLProgram& program = *found->second.program;
        // Building over the old handles would delete their names, which the new context may have
        // given to other objects.
        program.reset();
        build(program, builtin);
    }
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) {
    const auto found = _programs.find(key);
    if (found == _programs.end()) return nullptr;
    Entry& entry = found->second;
    // The mark is cleared before the build, so a first request compiles the program once, even
    // when that fails. An entry with the mark set always has a program.
    if (entry.pending) build(*entry.program, *std::exchange(entry.pending, nullptr));
    return entry.program;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    // Null for an unknown key adds nothing. Assigning the whole entry also clears the pending
    // mark, or the built-in sources would be compiled into the replacement.
    if (program || _programs.contains(key)) _programs[key] = {program};
}

}  // namespace engine
