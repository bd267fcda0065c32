/*
 * Finds the principal axes of a point cloud by cyclic Jacobi iteration on its covariance matrix.
 * Each sweep rotates away off-diagonal elements in turn, and the same rotations applied to the
 * identity build up the eigenvectors as rows. Sweeps end when the off-diagonal sum is below the
 * float epsilon, or at the limit; a matrix that is diagonal from the start gives the coordinate
 * axes.
 */
#include "engine/3d/volumes/PrincipalAxes.h"

#include <cfloat>
#include <cmath>

namespace engine {
namespace {

using Matrix = std::array<std::array<float, 3>, 3>;

constexpr int kMaxSweeps = 50;

Matrix covarianceOf(std::span<const Vec3> points) {
    double sums[3] = {};
    double products[3][3] = {};
    for (const Vec3& point : points) {
        const float p[3] = {point.x, point.y, point.z};
        for (int i = 0; i < 3; ++i) {
            sums[i] += p[i];
            for (int j = 0; j < 3; ++j) {
                products[i][j] += p[i] * p[j];
            }
        }
    }
    const auto count = static_cast<float>(points.size());
    Matrix covariance;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The mean of the products less the product of the means: x values 1 and 3 give (10 -
            // 4 * 4 / 2) / 2 = 1. An empty span would divide by zero.
            covariance[i][j] = static_cast<float>(products[i][j] - sums[i] * sums[j] / count) / count;
        }
    }
    return covariance;
}

/// Whether the element is too small, a hundred times over, to change `value`.
bool vanishesBeside(float element, float value) {
    return std::abs(value) + 100 * std::abs(element) == std::abs(value);
}

/// The tangent of the rotation that clears an element whose two diagonal elements differ by `gap`.
float tangentFor(float element, float gap) {
    if (vanishesBeside(element, gap)) return element / gap;
    // Takes the smaller of the two possible turns, at most 45 degrees: a gap of 0 gives theta 0
    // and tangent 1. The element is not 0 here, as rotate is called only for one above the
    // threshold.
    const float theta = 0.5f * gap / element;
    const float tangent = 1 / (std::abs(theta) + std::sqrt(1 + theta * theta));
    return theta < 0 ? -tangent : tangent;
}

/// One Jacobi rotation: clears element (p, q) of the symmetric `a` and turns the eigenvectors, a row each, with it.
void rotate(Matrix& a, Matrix& vectors, int p, int q) {
    const float tangent = tangentFor(a[p][q], a[q][q] - a[p][p]);
    const float cosine = 1 / std::sqrt(1 + tangent * tangent);
    const float sine = tangent * cosine;
    const float tau = sine / (1 + cosine);
    const auto turn = [&](float& first, float& second) {
        const float oldFirst = first;
        // Equals cosine * first - sine * second, written as a correction to the old value to lose
        // less precision.
        first -= sine * (second + first * tau);
        second += sine * (oldFirst - second * tau);
    };

    a[p][p] -= tangent * a[p][q];
    a[q][q] += tangent * a[p][q];
    a[p][q] = a[q][p] = 0;
    const int other = 3 - p - q;
    turn(a[other][p], a[other][q]);
    a[p][other] = a[other][p];
    a[q][other] = a[other][q];
    for (int i = 0; i < 3; ++i) {
        turn(vectors[p][i], vectors[q][i]);
    }
}

}  // namespace

std::array<Vec3, 3> principalAxes(std::span<const Vec3> points) {
    Matrix a = covarianceOf(points);
    Matrix vectors = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        const float offDiagonal = std::abs(a[0][1]) + std::abs(a[0][2]) + std::abs(a[1][2]);
        if (offDiagonal < FLT_EPSILON) break;
        // The first three sweeps skip small elements: a sum of 9 gives a threshold of 0.2. Later
        // ones rotate whatever is neither zero nor negligible.
        const float threshold = sweep < 3 ? 0.2f * offDiagonal / 9 : 0;
        for (const auto& [p, q] : {std::pair(0, 1), std::pair(0, 2), std::pair(1, 2)}) {
            if (sweep > 3 && vanishesBeside(a[p][q], a[p][p]) && vanishesBeside(a[p][q], a[q][q])) {
                a[p][q] = a[q][p] = 0;
            } else if (std::abs(a[p][q]) > threshold) {
                rotate(a, vectors, p, q);
            }
        }
    }
    const auto axis = [&](int i) { return Vec3(vectors[i][0], vectors[i][1], vectors[i][2]); };
    return {axis(0), axis(1), axis(2)};
}

}  // namespace engine
