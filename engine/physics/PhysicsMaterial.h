#pragma once

#include <limits>

namespace engine {

/// The mass, moment or density of something that nothing can move.
inline constexpr float PHYSICS_INFINITY = std::numeric_limits<float>::infinity();

struct PhysicsMaterial {
    float density = 0;
    float restitution = 0;
    float friction = 0;
};

inline constexpr PhysicsMaterial kDefaultBodyMaterial = {0.1f, 0.5f, 0.5f};
/// Weightless, so that adding a shape to a body leaves the body's mass alone.
inline constexpr PhysicsMaterial kDefaultShapeMaterial = {0, 0.5f, 0.5f};

}  // namespace engine
