/*
 * Provides the array arithmetic for 4x4 matrices and for vectors of three or four floats. The
 * matrix product is built from transformVec4, one column at a time, and local buffers hold results
 * until the inputs have been read. Callers must supply arrays of the full size, as no length is
 * checked.
 */
#pragma once

#include <algorithm>

/// Kernels over column-major float arrays. Each reads all its input before it writes, so an output may be an input.
namespace engine::MathUtil {

constexpr void multiplyMatrix(const float* m, float scalar, float* dst) {
    for (int i = 0; i < 16; ++i)
        dst[i] = m[i] * scalar;
}

/// Writes four floats.
constexpr void transformVec4(const float* m, const float* v, float* dst) {
    float result[4];
    for (int row = 0; row < 4; ++row) {
        result[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    }
    for (int row = 0; row < 4; ++row)
        dst[row] = result[row];
}

/// Writes three floats.
constexpr void transformVec4(const float* m, float x, float y, float z, float w, float* dst) {
    float v[4] = {x, y, z, w};
    // The fourth result is dropped below without dividing by it.
    transformVec4(m, v, v);
    for (int row = 0; row < 3; ++row)
        dst[row] = v[row];
}

constexpr void multiplyMatrix(const float* m1, const float* m2, float* dst) {
    float product[16];
    for (int column = 0; column < 16; column += 4)
        transformVec4(m1, m2 + column, product + column);
    // Copied only now, because every column of the product reads the whole of `m1`.
    std::copy_n(product, 16, dst);
}

constexpr void transposeMatrix(const float* m, float* dst) {
    float transposed[16];
    // Index 1, column 0 row 1, takes element 4, column 1 row 0.
    for (int i = 0; i < 16; ++i)
        transposed[i] = m[i % 4 * 4 + i / 4];
    std::copy_n(transposed, 16, dst);
}

constexpr void crossVec3(const float* a, const float* b, float* dst) {
    const float cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::copy_n(cross, 3, dst);
}

}  // namespace engine::MathUtil
