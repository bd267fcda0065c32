#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace engine {

enum class LightType { DIRECTIONAL, POINT, SPOT, AMBIENT };

/// What mesh commands need to know of one light of the scene, in world space.
struct LightData {
    LightType type = LightType::AMBIENT;
    bool enabled = true;
    unsigned flag = 1;  ///< The light reaches the meshes whose light mask shares a bit with it.
    Color3B color{255, 255, 255};
    float intensity = 1;
    Vec3 position;            ///< Point and spot lights.
    Vec3 direction;           ///< Directional and spot lights; of any length.
    float range = 1;          ///< Point and spot lights.
    float cosInnerAngle = 1;  ///< Spot lights.
    float cosOuterAngle = 0;  ///< Spot lights.
};

}  // namespace engine
