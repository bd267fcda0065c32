#pragma once

#include <array>
#include <span>

#include "engine/math/Vec3.h"

namespace engine {

/// The eigenvectors of the covariance of one or more points: orthonormal, and not sorted by spread.
std::array<Vec3, 3> principalAxes(std::span<const Vec3> points);

}  // namespace engine
