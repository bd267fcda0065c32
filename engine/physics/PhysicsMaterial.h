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

/// What bodies and shapes are made of when their maker names nothing.
inline constexpr PhysicsMaterial kDefaultMaterial = {0.1f, 0.5f, 0.5f};

/// What a shape that a script makes on its own is made of when the script names nothing: it weighs nothing until it
/// is given a density. The bodies that scripts make, and the shapes they make with them, keep `kDefaultMaterial`.
inline constexpr PhysicsMaterial kDefaultShapeMaterial = {0, 0.5f, 0.5f};

}  // namespace engine
