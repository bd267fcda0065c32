/*
 * Builds view, projection and rotation matrices, takes a matrix apart into scale, rotation and
 * translation, and inverts it. The create functions write to `dst`, while the rotate methods
 * multiply a rotation onto the right of the matrix in place. The determinant and the inverse share
 * one set of 2x2 minors, and decompose() reads the determinant's sign to detect mirroring before
 * it turns the unit axes into a quaternion.
 */
#include "engine/math/Mat4.h"

namespace engine {
namespace {

constexpr float kEpsilon = 1e-6f;

/// The 2x2 minors of the first two columns (a) and of the last two (b).
struct Minors {
    explicit Minors(const float* m) {
        constexpr int kRowPairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
        for (int i = 0; i < 6; ++i) {
            const auto [top, bottom] = kRowPairs[i];
            a[i] = m[top] * m[4 + bottom] - m[bottom] * m[4 + top];
            b[i] = m[8 + top] * m[12 + bottom] - m[8 + bottom] * m[12 + top];
        }
    }

    float determinant() const {
        // Each minor is paired with the one over the other two rows. The order of kRowPairs makes
        // those indices add up to 5, and the signs depend on that order too.
        return a[0] * b[5] - a[1] * b[4] + a[2] * b[3] + a[3] * b[2] - a[4] * b[1] + a[5] * b[0];
    }

    float a[6];
    float b[6];
};

/// The rotation that turns axis `from` toward axis `to`.
Mat4 planeRotation(int from, int to, double radians) {
    Mat4 result;
    // An index is column * 4 + row, so an axis times 5 is its diagonal element. Going from 0 to 1
    // by a quarter turn takes (1, 0, 0) to (0, 1, 0).
    result.m[from * 5] = result.m[to * 5] = static_cast<float>(std::cos(radians));
    result.m[from * 4 + to] = static_cast<float>(std::sin(radians));
    result.m[to * 4 + from] = -result.m[from * 4 + to];
    return result;
}

/// Works from the largest component of the result, so as never to divide by a small number.
Quaternion rotationOfAxes(const Vec3& x, const Vec3& y, const Vec3& z) {
    const auto halfInverseRoot = [](double value) { return static_cast<float>(0.5 / std::sqrt(value)); };
    // For unit axes this is four times w squared. The identity gives 4, so s is 0.25 and w is 1.
    // Near a half turn w vanishes, and the branches below start from x, y or z instead.
    if (const float trace = x.x + y.y + z.z + 1; trace > kEpsilon) {
        const float s = halfInverseRoot(trace);
        return {(y.z - z.y) * s, (z.x - x.z) * s, (x.y - y.x) * s, 0.25f / s};
    }
    if (x.x > y.y && x.x > z.z) {
        const float s = halfInverseRoot(1 + x.x - y.y - z.z);
        return {0.25f / s, (y.x + x.y) * s, (z.x + x.z) * s, (y.z - z.y) * s};
    }
    if (y.y > z.z) {
        const float s = halfInverseRoot(1 + y.y - x.x - z.z);
        return {(y.x + x.y) * s, 0.25f / s, (z.y + y.z) * s, (z.x - x.z) * s};
    }
    const float s = halfInverseRoot(1 + z.z - x.x - y.y);
    return {(z.x + x.z) * s, (z.y + y.z) * s, 0.25f / s, (x.y - y.x) * s};
}

}  // namespace

void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst) {
    // The z axis points from the target back to the eye, so the view looks along negative z. `up`
    // must not be parallel to it, or their cross product gives no x axis.
    const Vec3 z = (eye - target).getNormalized();
    const Vec3 x = up.getNormalized().getCross(z).getNormalized();
    const Vec3 y = z.getCross(x).getNormalized();
    *dst = Mat4(x.x, x.y, x.z, -x.dot(eye),  //
                y.x, y.y, y.z, -y.dot(eye),  //
                z.x, z.y, z.z, -z.dot(eye),  //
                0, 0, 0, 1);
}

void Mat4::createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ, float upX,
                        float upY, float upZ, Mat4* dst) {
    createLookAt({eyeX, eyeY, eyeZ}, {targetX, targetY, targetZ}, {upX, upY, upZ}, dst);
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane, Mat4* dst) {
    const double halfAngle = degreesToRadians(fieldOfView) * 0.5f;
    // At these angles the tangent below is zero or unbounded.
    if (std::abs(std::fmod(halfAngle, double{kHalfPi})) < kEpsilon) return;
    const float factor = 1 / static_cast<float>(std::tan(halfAngle));
    // The planes must differ. The near plane lands at depth -1 and the far plane at 1 after the
    // division by w, which the last row sets to -z.
    const float perDepth = 1 / (zFarPlane - zNearPlane);
    *dst = Mat4(factor * (1 / aspectRatio), 0, 0, 0,                                                 //
                0, factor, 0, 0,                                                                     //
                0, 0, -(zFarPlane + zNearPlane) * perDepth, zFarPlane * -2 * zNearPlane * perDepth,  //
                0, 0, -1, 0);
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                       float zFarPlane, Mat4* dst) {
    // Near minus far is negative when far is greater, which turns the view's negative z into
    // rising depth from -1 to 1. Each pair of bounds must differ.
    const float depth = zNearPlane - zFarPlane;
    *dst = Mat4(2 / (right - left), 0, 0, (left + right) / (left - right),  //
                0, 2 / (top - bottom), 0, (top + bottom) / (bottom - top),  //
                0, 0, 2 / depth, (zNearPlane + zFarPlane) / depth,          //
                0, 0, 0, 1);
}

void Mat4::createRotation(const Quaternion& rotation, Mat4* dst) {
    // The quaternion must have unit length, as nothing here normalizes it; another length would
    // distort the matrix.
    const auto [x, y, z, w] = rotation;
    const float x2 = 2 * x;
    const float y2 = 2 * y;
    const float z2 = 2 * z;
    *dst = Mat4(1 - y * y2 - z * z2, x * y2 - w * z2, x * z2 + w * y2, 0,  //
                x * y2 + w * z2, 1 - x * x2 - z * z2, y * z2 - w * x2, 0,  //
                x * z2 - w * y2, y * z2 + w * x2, 1 - x * x2 - y * y2, 0,  //
                0, 0, 0, 1);
}

void Mat4::createRotationX(float radians, Mat4* dst) {
    *dst = planeRotation(1, 2, radians);
}
// Turns z toward x, not x toward z, to keep the same sense of rotation as the other two axes.
void Mat4::createRotationY(float radians, Mat4* dst) {
    *dst = planeRotation(2, 0, radians);
}
void Mat4::createRotationZ(float radians, Mat4* dst) {
    *dst = planeRotation(0, 1, radians);
}

void Mat4::rotate(const Quaternion& rotation) {
    Mat4 turn;
    createRotation(rotation, &turn);
    multiply(turn);
}

void Mat4::rotateZ(float radians) {
    multiply(planeRotation(0, 1, radians));
}

bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const {
    // Written before the checks below, so it is set even when the call fails; the same holds for
    // the scale.
    if (translation) translation->set(m[12], m[13], m[14]);
    if (!scale && !rotation) return true;

    const Vec3 x(m[0], m[1], m[2]);
    const Vec3 y(m[4], m[5], m[6]);
    const Vec3 z(m[8], m[9], m[10]);
    // A mirrored matrix has no pure rotation, so the flip goes into the z scale whichever axis
    // caused it. A scale of (-1, 1, 1) comes back as (1, 1, -1) with a half turn about y.
    const Vec3 lengths(x.length(), y.length(), determinant() < 0 ? -z.length() : z.length());
    if (scale) *scale = lengths;
    if (!rotation) return true;

    // The axes are divided by these lengths next.
    if (lengths.x < kZeroTolerance || lengths.y < kZeroTolerance || std::abs(lengths.z) < kZeroTolerance) return false;
    *rotation = rotationOfAxes(x / lengths.x, y / lengths.y, z / lengths.z);
    return true;
}

float Mat4::determinant() const {
    return Minors(m).determinant();
}

bool Mat4::inverse() {
    const Minors minors(m);
    const float det = minors.determinant();
    // The limit is absolute, so a very small scale counts as singular too: 1e-13 on three axes
    // gives a determinant near 1e-39.
    if (std::abs(det) <= kZeroTolerance) return false;

    const auto& [a, b] = minors;
    // Listed column by column like `m`, and completed before `m` is overwritten, because its terms
    // read the original elements.
    const float adjugate[16] = {
        m[5] * b[5] - m[6] * b[4] + m[7] * b[3],     -m[1] * b[5] + m[2] * b[4] - m[3] * b[3],
        m[13] * a[5] - m[14] * a[4] + m[15] * a[3],  -m[9] * a[5] + m[10] * a[4] - m[11] * a[3],
        -m[4] * b[5] + m[6] * b[2] - m[7] * b[1],    m[0] * b[5] - m[2] * b[2] + m[3] * b[1],
        -m[12] * a[5] + m[14] * a[2] - m[15] * a[1], m[8] * a[5] - m[10] * a[2] + m[11] * a[1],
        m[4] * b[4] - m[5] * b[2] + m[7] * b[0],     -m[0] * b[4] + m[1] * b[2] - m[3] * b[0],
        m[12] * a[4] - m[13] * a[2] + m[15] * a[0],  -m[8] * a[4] + m[9] * a[2] - m[11] * a[0],
        -m[4] * b[3] + m[5] * b[1] - m[6] * b[0],    m[0] * b[3] - m[1] * b[1] + m[2] * b[0],
        -m[12] * a[3] + m[13] * a[1] - m[14] * a[0], m[8] * a[3] - m[9] * a[1] + m[10] * a[0],
    };
    MathUtil::multiplyMatrix(adjugate, 1 / det, m);
    return true;
}

Mat4 Mat4::getInversed() const {
    // For a singular matrix the answer is an unchanged copy; call inverse() itself to learn
    // whether it worked.
    Mat4 copy = *this;
    copy.inverse();
    return copy;
}

}  // namespace engine
