#pragma once

#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

namespace engine {

/// A 4x4 matrix, stored column by column as OpenGL takes it; the identity by default.
///
/// `multiply`, `rotate`, `scale` and `translate` put the new matrix on the right, so the last call of a chain is the
/// first to act on a point.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr Mat4() = default;
    /// Takes the elements row by row, as they are written on paper.
    constexpr Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
                   float m32, float m33, float m34, float m41, float m42, float m43, float m44)
        : m{m11, m21, m31, m41, m12, m22, m32, m42, m13, m23, m33, m43, m14, m24, m34, m44} {}
    constexpr explicit Mat4(const float* columnMajor) { std::copy_n(columnMajor, 16, m); }

    constexpr void set(const Mat4& other) { *this = other; }
    constexpr void setIdentity() { *this = Mat4(); }

    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    static void createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ, float upX,
                             float upY, float upZ, Mat4* dst);
    /// The field of view is in degrees; a multiple of 180 leaves `dst` as it was.
    static void createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane, Mat4* dst);
    static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                            float zFarPlane, Mat4* dst);
    static void createRotation(const Quaternion& rotation, Mat4* dst);
    static void createRotationX(float radians, Mat4* dst);
    static void createRotationY(float radians, Mat4* dst);
    static void createRotationZ(float radians, Mat4* dst);
    static constexpr void createTranslation(const Vec3& offset, Mat4* dst) {
        createTranslation(offset.x, offset.y, offset.z, dst);
    }
    static constexpr void createTranslation(float x, float y, float z, Mat4* dst) {
        *dst = Mat4(1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1);
    }

    /// Any output may be null. Fails, leaving the rotation alone, when a rotation is wanted and an axis has no length.
    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
    bool getRotation(Quaternion* rotation) const { return decompose(nullptr, rotation, nullptr); }

    float determinant() const;
    /// Inverts in place; a singular matrix stays as it is and answers false.
    bool inverse();
    Mat4 getInversed() const;
    constexpr void transpose() { MathUtil::transposeMatrix(m, m); }

    constexpr void multiply(const Mat4& other) { multiply(*this, other, this); }
    static constexpr void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst) {
        MathUtil::multiplyMatrix(m1.m, m2.m, dst->m);
    }
    void rotate(const Quaternion& rotation);
    void rotateZ(float radians);
    constexpr void scale(const Vec3& factors) {
        for (int row = 0; row < 4; ++row) {
            m[row] *= factors.x;
            m[4 + row] *= factors.y;
            m[8 + row] *= factors.z;
        }
    }
    constexpr void translate(const Vec3& offset) { translate(offset.x, offset.y, offset.z); }
    constexpr void translate(float x, float y, float z) {
        const float point[4] = {x, y, z, 1};
        MathUtil::transformVec4(m, point, m + 12);
    }

    constexpr void transformVector(float x, float y, float z, float w, Vec3* dst) const {
        const Vec4 v = *this * Vec4(x, y, z, w);
        dst->set(v.x, v.y, v.z);
    }
    /// A `Vec3` is taken as a direction: the translation does not move it.
    constexpr void transformVector(const Vec3& v, Vec3* dst) const { transformVector(v.x, v.y, v.z, 0, dst); }
    constexpr void transformVector(Vec3* v) const { transformVector(*v, v); }
    constexpr void transformVector(const Vec4& v, Vec4* dst) const { *dst = *this * v; }
    constexpr void transformVector(Vec4* v) const { *v = *this * *v; }
    constexpr void transformPoint(const Vec3& p, Vec3* dst) const { transformVector(p.x, p.y, p.z, 1, dst); }
    constexpr void transformPoint(Vec3* p) const { transformPoint(*p, p); }

    constexpr Vec4 operator*(const Vec4& v) const {
        float column[4] = {v.x, v.y, v.z, v.w};
        MathUtil::transformVec4(m, column, column);
        return {column[0], column[1], column[2], column[3]};
    }
    constexpr Mat4 operator*(const Mat4& other) const {
        Mat4 product;
        multiply(*this, other, &product);
        return product;
    }
    constexpr Mat4& operator*=(const Mat4& other) { return *this = *this * other; }
    constexpr bool operator==(const Mat4&) const = default;

    static const Mat4 IDENTITY;
};

inline constexpr Mat4 Mat4::IDENTITY{};

}  // namespace engine
