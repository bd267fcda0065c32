/*
 * Turns the scene's lights into the uniforms of a lit program. `setLightUniforms` treats
 * directional, point and spot lights alike: a `LightArrays` filters the span by type and mask and
 * packs one property per `send`. All arrays of a kind are filtered in the same order, so an index
 * names the same light in each. Ambient lights are summed into a single colour instead, which
 * `ambientLitColor` also uses for meshes without normals.
 */
#include "engine/renderer/commands/MeshLighting.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/foundation/Configuration.h"
#include "engine/renderer/programs/GLProgram.h"

namespace engine {
namespace {

// One shared bit is enough: a light with flag 4 reaches a mesh with mask 6, while a mask of 0
// keeps every light out.
bool reaches(const LightData& light, LightType type, unsigned lightMask) {
    return light.type == type && light.enabled && (light.flag & lightMask) != 0;
}

// Scales channels by 1/255 before the intensity, without clamping: a red of 255 at intensity 2
// gives 2.
Vec3 colorOf(const LightData& light) {
    return Vec3(light.color.r, light.color.g, light.color.b) / 255 * light.intensity;
}

Vec3 directionOf(const LightData& light) {
    return light.direction.getNormalized();
}

float inverseRangeOf(const LightData& light) {
    return 1 / light.range;
}

Vec3 ambientColor(std::span<const LightData> lights, unsigned lightMask) {
    Vec3 sum;
    for (const LightData& light : lights) {
        if (reaches(light, LightType::AMBIENT, lightMask)) sum += colorOf(light);
    }
    return sum;
}

/// The uniform arrays of one kind of light: an element for each light that reaches the mesh, then zeros.
struct LightArrays {
    GLProgram& program;
    std::span<const LightData> lights;
    unsigned lightMask;
    LightType type;
    int length;

    template <class Property>
    void send(const char* name, Property property) const {
        using Element = std::decay_t<std::invoke_result_t<Property, const LightData&>>;
        // 1 for a float property, 3 for a `Vec3`; it sets both the packing stride and the uniform
        // call below.
        constexpr std::size_t kComponents = sizeof(Element) / sizeof(float);
        const Uniform* uniform = program.getUniform(name);
        // A program without this uniform, or a configured length of 0, costs no packing.
        if (!uniform || length <= 0) return;

        static std::vector<float> values;  // Shared, so that drawing does not allocate.
        // Zeroing everything first clears what the previous call left. With a length of 4 and two
        // lights, a colour array has 12 floats, of which the last 6 stay 0.
        values.assign(length * kComponents, 0);
        std::size_t filled = 0;
        for (const LightData& light : lights) {
            // `filled` grows by whole elements, so it meets the size exactly when the array is
            // full; later lights are then passed over.
            if (filled == values.size() || !reaches(light, type, lightMask)) continue;
            const Element element = std::invoke(property, light);
            std::memcpy(&values[filled], &element, sizeof element);
            filled += kComponents;
        }
        if constexpr (kComponents == 1) {
            program.setUniformLocationWith1fv(uniform->location, values.data(), length);
        } else {
            program.setUniformLocationWith3fv(uniform->location, values.data(), length);
        }
    }
};

}  // namespace

void setLightUniforms(GLProgram& program, std::span<const LightData> lights, unsigned lightMask) {
    const Configuration& limits = *Configuration::getInstance();
    const auto arraysOf = [&](LightType type, int length) {
        return LightArrays{program, lights, lightMask, type, length};
    };

    const LightArrays directional = arraysOf(LightType::DIRECTIONAL, limits.getMaxDirectionalLightsInShader());
    directional.send("u_DirLightSourceColor", colorOf);
    directional.send("u_DirLightSourceDirection", directionOf);

    const LightArrays point = arraysOf(LightType::POINT, limits.getMaxPointLightsInShader());
    point.send("u_PointLightSourceColor", colorOf);
    point.send("u_PointLightSourcePosition", &LightData::position);
    point.send("u_PointLightSourceRangeInverse", inverseRangeOf);

    const LightArrays spot = arraysOf(LightType::SPOT, limits.getMaxSpotLightsInShader());
    spot.send("u_SpotLightSourceColor", colorOf);
    spot.send("u_SpotLightSourcePosition", &LightData::position);
    spot.send("u_SpotLightSourceDirection", directionOf);
    spot.send("u_SpotLightSourceInnerAngleCos", &LightData::cosInnerAngle);
    spot.send("u_SpotLightSourceOuterAngleCos", &LightData::cosOuterAngle);
    spot.send("u_SpotLightSourceRangeInverse", inverseRangeOf);

    if (const Uniform* uniform = program.getUniform("u_AmbientLightSourceColor")) {
        const Vec3 ambient = ambientColor(lights, lightMask);
        program.setUniformLocationWith3f(uniform->location, ambient.x, ambient.y, ambient.z);
    }
}

Vec4 ambientLitColor(const Vec4& color, std::span<const LightData> lights, unsigned lightMask) {
    const Vec3 ambient = ambientColor(lights, lightMask);
    // Only the colour is scaled; alpha stays the mesh's own.
    return {color.x * ambient.x, color.y * ambient.y, color.z * ambient.z, color.w};
}

}  // namespace engine
