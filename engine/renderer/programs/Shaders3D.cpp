/*
 * Assembles the 3D shader texts from shared pieces while compiling. A vertex shader is a geometry
 * piece, rigid or skinned, followed by a main function that calls its `modelPosition` and, when
 * lit, its `modelNormal`; the lit shaders of both stages also share one piece of varyings. `join`
 * glues the pieces into arrays, and the public pointers at the end refer to those arrays. A lit
 * fragment shader needs a lit vertex shader with the same light counts, or their varyings
 * disagree.
 */
#include <algorithm>
#include <array>

#include "engine/renderer/programs/Shaders.h"

namespace engine::shaders {
namespace {

/// Joins pieces of shader text at compile time.
template <std::size_t... Sizes>
constexpr auto join(const char (&... pieces)[Sizes]) {
    // The total counts every piece's terminator, but the terminators are not copied, so zeros
    // remain at the end. Joining "ab" and "c" reserves 5 characters, fills 3 and leaves 2 zeros,
    // which makes the result a valid C string.
    std::array<char, (Sizes + ...)> text{};
    // The fold below runs from left to right, and each copy starts where the previous one ended.
    auto end = text.begin();
    ((end = std::copy_n(pieces, Sizes - 1, end)), ...);
    return text;
}

// Each of the two geometries supplies modelPosition(), and modelNormal() for the lit shaders.
constexpr char kRigidGeometry[] = R"(
attribute vec4 a_position;

vec4 modelPosition() { return a_position; }
vec3 modelNormal(vec3 normal) { return normal; }
)";

// A joint takes three consecutive vectors, the rows of a 3x4 matrix: joint 2 uses entries 6, 7 and
// 8. Positions enter with w = 1 and pick up the translation, normals with w = 0 and do not.
// Weights must be packed from the front, since (0.5, 0, 0.5, 0) would lose its third entry, and
// should add up to 1, because nothing here normalises them.
constexpr char kSkinnedGeometry[] = R"(
attribute vec3 a_position;
attribute vec4 a_blendWeight;
attribute vec4 a_blendIndex;

const int SKINNING_JOINT_COUNT = 60;
uniform vec4 u_matrixPalette[SKINNING_JOINT_COUNT * 3];

vec3 byJoint(vec4 v, float joint) {
    int row = int(joint) * 3;
    return vec3(dot(v, u_matrixPalette[row]), dot(v, u_matrixPalette[row + 1]), dot(v, u_matrixPalette[row + 2]));
}

// The first weight that is not positive ends the list of joints.
vec3 skinned(vec4 v) {
    vec3 sum = a_blendWeight[0] * byJoint(v, a_blendIndex[0]);
    if (a_blendWeight[1] <= 0.0) return sum;
    sum += a_blendWeight[1] * byJoint(v, a_blendIndex[1]);
    if (a_blendWeight[2] <= 0.0) return sum;
    sum += a_blendWeight[2] * byJoint(v, a_blendIndex[2]);
    if (a_blendWeight[3] <= 0.0) return sum;
    return sum + a_blendWeight[3] * byJoint(v, a_blendIndex[3]);
}

vec4 modelPosition() { return vec4(skinned(vec4(a_position, 1.0)), 1.0); }
vec3 modelNormal(vec3 normal) { return skinned(vec4(normal, 0.0)); }
)";

// Must follow a geometry piece, which defines `modelPosition`. The vertical texture coordinate is
// flipped, so 0.25 becomes 0.75.
constexpr char kUnlitVertexMain[] = R"(
attribute vec2 a_texCoord;
varying vec2 TextureCoordOut;

void main() {
    gl_Position = CC_MVPMatrix * modelPosition();
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
})";

// Stands in front of both lit stages so that their declarations stay identical. The conditions are
// needed because GLSL forbids arrays of size zero. The light vectors say highp outright, as a
// fragment shader's default precision is only mediump. `LIGHT_NUM` is also used by the pieces that
// follow.
constexpr char kLitVaryings[] = R"(
#define LIGHT_NUM (MAX_DIRECTIONAL_LIGHT_NUM + MAX_POINT_LIGHT_NUM + MAX_SPOT_LIGHT_NUM)

varying vec2 TextureCoordOut;
#if (LIGHT_NUM > 0)
varying vec3 v_normal;
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
varying highp vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
varying highp vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#endif
)";

// Works in eye space, so light positions must be given in eye space as well. The vectors to the
// lights are left unnormalised because the fragment stage needs their length for attenuation.
// Splitting the transform into model-view and projection provides the eye position along the way.
constexpr char kLitVertexMain[] = R"(
attribute vec2 a_texCoord;
attribute vec3 a_normal;
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourcePosition[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourcePosition[MAX_SPOT_LIGHT_NUM];
#endif

void main() {
    vec4 ePosition = CC_MVMatrix * modelPosition();
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i) {
        v_vertexToPointLightDirection[i] = u_PointLightSourcePosition[i] - ePosition.xyz;
    }
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i) {
        v_vertexToSpotLightDirection[i] = u_SpotLightSourcePosition[i] - ePosition.xyz;
    }
#endif
#if (LIGHT_NUM > 0)
    v_normal = CC_NormalMatrix * modelNormal(a_normal);
#endif
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = CC_PMatrix * ePosition;
})";

// The slot of an absent light is all zeros. It is skipped, because normalising its direction would give NaN.
// Distances are highp, as their squares exceed the range of mediump.
constexpr char kLighting[] = R"(
uniform vec4 u_color;
uniform vec3 u_AmbientLightSourceColor;
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
uniform vec3 u_DirLightSourceColor[MAX_DIRECTIONAL_LIGHT_NUM];
uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourceColor[MAX_POINT_LIGHT_NUM];
uniform float u_PointLightSourceRangeInverse[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourceColor[MAX_SPOT_LIGHT_NUM];
uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceInnerAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceOuterAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceRangeInverse[MAX_SPOT_LIGHT_NUM];
#endif

vec3 computeLighting(vec3 normalVector, vec3 lightDirection, vec3 lightColor, float attenuation) {
    if (lightColor == vec3(0.0)) return vec3(0.0);
    return lightColor * max(dot(normalVector, lightDirection), 0.0) * attenuation;
}

float rangeAttenuation(highp vec3 toLight, float rangeInverse) {
    highp vec3 ldir = toLight * rangeInverse;
    return clamp(1.0 - dot(ldir, ldir), 0.0, 1.0);
}

vec4 litColor() {
#if (LIGHT_NUM > 0)
    vec3 normal = normalize(v_normal);
    vec3 sum = u_AmbientLightSourceColor;
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i) {
        sum += computeLighting(normal, -normalize(u_DirLightSourceDirection[i]), u_DirLightSourceColor[i], 1.0);
    }
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i) {
        highp vec3 toLight = v_vertexToPointLightDirection[i];
        float attenuation = rangeAttenuation(toLight, u_PointLightSourceRangeInverse[i]);
        sum += computeLighting(normal, normalize(toLight), u_PointLightSourceColor[i], attenuation);
    }
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i) {
        highp vec3 toLight = v_vertexToSpotLightDirection[i];
        float angleCos = dot(normalize(u_SpotLightSourceDirection[i]), -normalize(toLight));
        float attenuation = rangeAttenuation(toLight, u_SpotLightSourceRangeInverse[i]) *
                            smoothstep(u_SpotLightSourceOuterAngleCos[i], u_SpotLightSourceInnerAngleCos[i], angleCos);
        sum += computeLighting(normal, normalize(toLight), u_SpotLightSourceColor[i], attenuation);
    }
#endif
    return u_color * vec4(sum, 1.0);
#else
    return u_color;
#endif
}
)";

constexpr auto kRigidVertex = join(kRigidGeometry, kUnlitVertexMain);
constexpr auto kSkinnedVertex = join(kSkinnedGeometry, kUnlitVertexMain);
constexpr auto kRigidLitVertex = join(kRigidGeometry, kLitVaryings, kLitVertexMain);
constexpr auto kSkinnedLitVertex = join(kSkinnedGeometry, kLitVaryings, kLitVertexMain);
// Brightness falls with the squared share of a light's range: at half the range 1 - 0.25 leaves
// 0.75, and beyond the range the clamp gives 0. A spot light also fades between its two cone
// angles, so its outer cosine must be the smaller one. With no light slots at all, `litColor`
// returns plain `u_color`, without even the ambient term.
constexpr auto kLitColor = join(kLitVaryings, kLighting, "void main() { gl_FragColor = litColor(); }");
constexpr auto kLitTexture = join(
    kLitVaryings, kLighting, "void main() { gl_FragColor = texture2D(CC_Texture0, TextureCoordOut) * litColor(); }");

}  // namespace

// These pointers refer to arrays of static duration and are constant-initialised, so they are
// usable even while other globals are still being constructed.
const char* const k3DVertex = kRigidVertex.data();
const char* const k3DSkinVertex = kSkinnedVertex.data();
const char* const k3DLitVertex = kRigidLitVertex.data();
const char* const k3DSkinLitVertex = kSkinnedLitVertex.data();
const char* const k3DLitColorFragment = kLitColor.data();
const char* const k3DLitTextureFragment = kLitTexture.data();

// Reads no varying, so it works behind the rigid and the skinned unlit vertex shader alike.
const char* const k3DColorFragment = R"(
uniform vec4 u_color;

void main() {
    gl_FragColor = u_color;
})";

// `TextureCoordOut` must keep the name used in `kUnlitVertexMain`, since varyings are matched by
// name at link time.
const char* const k3DTextureFragment = R"(
varying vec2 TextureCoordOut;
uniform vec4 u_color;

void main() {
    gl_FragColor = texture2D(CC_Texture0, TextureCoordOut) * u_color;
})";

}  // namespace engine::shaders
