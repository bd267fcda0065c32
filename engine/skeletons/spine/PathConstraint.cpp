/*
 * Lays a row of bones along a path attachment and turns them to follow it. The target slot's world
 * vertices are cut into cubic curves with a table of running end lengths, and the bones are then
 * taken in list order while a distance along that table grows by one gap per bone. Results go
 * straight into the bones' world transforms, so the caller has to bring local values and
 * descendants up to date afterwards. The curve points and ends are stored in the PathScratch, so a
 * WorldPath holds good only until those buffers are resized again.
 */
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/skeletons/spine/Constraints.h"
#include "engine/skeletons/spine/SpineMath.h"

namespace spine {
namespace {

using engine::Vec2;

/// A constant-speed path is measured as the editor measures it rather than by exact arc length: a curve is as long
/// as this many chords at equal parameter steps, and a distance finds its curve by those lengths...
constexpr int kMeasureChords = 4;
/// ...then its share of that length, carried onto this many chords, gives the parameter linearly within the chord that
/// it falls on.
constexpr int kPlaceChords = 10;

struct PathPoint {
    Vec2 position;
    float angle = 0;  ///< Of the tangent.
};

// Cubic Bernstein weights, which sum to 1: at u = 0.5 the four points count 1/8, 3/8, 3/8 and 1/8.
Vec2 bezierAt(const Vec2* p, float u) {
    const float r = 1 - u;
    return p[0] * (r * r * r) + p[1] * (3 * r * r * u) + p[2] * (3 * r * u * u) + p[3] * (u * u * u);
}

// The derivative of bezierAt. Its length is left unnormalized, since `at` takes only the angle.
Vec2 tangentAt(const Vec2* p, float u) {
    const float r = 1 - u;
    return (p[1] - p[0]) * (3 * r * r) + (p[2] - p[1]) * (6 * r * u) + (p[3] - p[2]) * (3 * u * u);
}

float angleOf(Vec2 v) {
    return atan2Deg(v.y, v.x);
}

/// The world path as curves of four control points, with the length each ends at.
class WorldPath {
public:
    WorldPath(std::span<const float> vertices, const Attachment& path, PathScratch& scratch) : _path(path) {
        const int count = static_cast<int>(vertices.size() / 2);
        // Vertices come in threes: incoming handle, knot, outgoing handle. Curve c therefore
        // starts at knot 3c + 1 and ends at knot 3c + 4. With 12 vertices an open path has 3
        // curves, the last from 7 to 10; a closed one has a fourth.
        const int knots = count / 3;
        _curveCount = path.closed ? knots : knots - 1;
        const auto curves = static_cast<std::size_t>(std::max(_curveCount, 0));
        scratch.points.resize(curves * 4);
        scratch.ends.resize(curves);
        _points = scratch.points.data();
        _ends = scratch.ends.data();
        const auto vertex = [&](int i) {
            // The wrap serves the closing curve: of 12 vertices it uses 10, 11, 12 and 13, which
            // become 10, 11, 0 and 1.
            i %= count;
            return Vec2(vertices[2 * i], vertices[2 * i + 1]);
        };
        float total = 0;
        for (int c = 0; c < _curveCount; ++c) {
            for (int k = 0; k < 4; ++k)
                _points[4 * c + k] = vertex(3 * c + 1 + k);
            // Measured lengths are added up, while the stored ones are running totals already and
            // replace the sum.
            total = path.constantSpeed ? total + measure(c) : setupEnd(c);
            _ends[c] = total;
        }
        // The end knots and the directions of their handles, from which `at` continues an open
        // path in straight lines.
        _first = vertex(1);
        _firstDirection = direction(vertex(1), vertex(2));
        _last = vertex(3 * (knots - 1) + 1);
        _lastDirection = direction(vertex(3 * (knots - 1)), _last);
    }

    // A path without length is refused because `at` takes the remainder by the total, which for 0
    // is not a number.
    bool usable() const { return _curveCount > 0 && total() > 0; }
    float total() const { return _curveCount > 0 ? _ends[_curveCount - 1] : 0; }

    PathPoint at(float distance) const {
        const float length = total();
        if (_path.closed) {
            // fmod keeps the sign of the distance: on a loop of 100, -30 stays -30 and becomes 70
            // by the addition.
            distance = std::fmod(distance, length);
            if (distance < 0) distance += length;
        } else if (distance < 0) {
            return {_first + _firstDirection * distance, angleOf(_firstDirection)};
        } else if (distance > length) {
            return {_last + _lastDirection * (distance - length), angleOf(_lastDirection)};
        }
        // The first curve that ends at or beyond the distance. With ends 40 and 100, a distance of
        // 70 falls on curve 1, which starts at 40, so its share is 30 / 60 = 0.5.
        const int curve = std::min(
            static_cast<int>(std::ranges::lower_bound(_ends, _ends + _curveCount, distance) - _ends), _curveCount - 1);
        const float start = curve > 0 ? _ends[curve - 1] : 0;
        const float share = _ends[curve] > start ? (distance - start) / (_ends[curve] - start) : 0;
        const Vec2* p = _points + 4 * curve;
        const float u = _path.constantSpeed ? parameterAt(p, share) : share;
        return {bezierAt(p, u), angleOf(tangentAt(p, u))};
    }

private:
    static Vec2 direction(Vec2 from, Vec2 to) {
        const Vec2 d = to - from;
        const float length = d.length();
        // A handle lying on its knot gives no direction, so the x axis stands in and nothing is
        // divided by zero.
        return length > 1e-5f ? d / length : Vec2(1, 0);
    }

    /// The length of the chords between `chords` + 1 points at equal parameter steps, written to `lengths` if given.
    static float chordLengths(const Vec2* p, int chords, float* lengths = nullptr) {
        float total = 0;
        Vec2 last = p[0];
        for (int i = 1; i <= chords; ++i) {
            const Vec2 next = bezierAt(p, static_cast<float>(i) / chords);
            const float length = (next - last).length();
            if (lengths) lengths[i - 1] = length;
            total += length;
            last = next;
        }
        return total;
    }

    float measure(int curve) const { return chordLengths(_points + 4 * curve, kMeasureChords); }

    /// The setup length, for paths that do not move at constant speed.
    float setupEnd(int curve) const {
        // A curve beyond the stored list ends at 0, so a path with no stored lengths has a total
        // of 0 and is not usable.
        return curve < static_cast<int>(_path.lengths.size()) ? _path.lengths[curve] : 0;
    }

    /// The parameter at `share` of the way along the curve's fine chords.
    static float parameterAt(const Vec2* p, float share) {
        float lengths[kPlaceChords];
        float left = share * chordLengths(p, kPlaceChords, lengths);
        for (int i = 0; i < kPlaceChords; ++i) {
            // With ten chords of length 10 and a share of 0.25, 25 is left at first and 5 at chord
            // 2, giving (2 + 0.5) / 10 = 0.25.
            if (left <= lengths[i])
                return (static_cast<float>(i) + (lengths[i] > 0 ? left / lengths[i] : 0)) / kPlaceChords;
            left -= lengths[i];
        }
        // Rounding in the subtractions can leave a remainder past the last chord; it counts as the
        // curve's end.
        return 1;
    }

    const Attachment& _path;
    int _curveCount = 0;
    Vec2* _points = nullptr;
    float* _ends = nullptr;
    Vec2 _first, _firstDirection, _last, _lastDirection;
};

}  // namespace

void applyPathConstraint(Skeleton& skeleton, const PathConstraintData& data, const SkeletonPose::Path& pose,
                         PathScratch& scratch) {
    const Attachment* path = skeleton.pose().slots[data.target].attachment;
    if (!path || path->type != AttachmentType::Path || data.bones.empty()) return;
    if (pose.mixRotate == 0 && pose.mixX == 0 && pose.mixY == 0) return;
    // An inactive bone has an all-zero world transform, which would collapse an unweighted path to
    // a point.
    if (!skeleton.bones()[skeleton.data().slots[data.target].bone].active) return;

    scratch.vertices.resize(static_cast<std::size_t>(path->vertices.count) * 2);
    skeleton.worldVertices(data.target, *path, scratch.vertices);
    const WorldPath worldPath(scratch.vertices, *path, scratch);
    if (!worldPath.usable()) return;

    const float total = worldPath.total();
    float distance = pose.position * (data.positionMode == PositionMode::Percent ? total : 1);
    const bool chain = data.rotateMode != RotateMode::Tangent;
    float lengthSum = 0;
    for (int index : data.bones)
        lengthSum += skeleton.data().bones[index].length;
    const auto gapAfter = [&](int index) {
        const WorldTransform& m = skeleton.bones()[index].world;
        const float length = skeleton.data().bones[index].length;
        switch (data.spacingMode) {
            // The gap is in world units, so the bone's length is scaled by the length of its world
            // x axis.
            case SpacingMode::Length: return (length + pose.spacing) * std::hypot(m.a, m.c);
            case SpacingMode::Fixed: return pose.spacing;
            case SpacingMode::Percent: return pose.spacing * total;
            case SpacingMode::Proportional:
                // Each bone gets its part of the path by its part of the summed lengths: length 30
                // of 100 on a path of 200 with spacing 50 gives 0.3 * 200 * 0.5 = 30.
                return lengthSum > 0 ? length / lengthSum * total * pose.spacing / 100 : 0.0f;
        }
        return 0.0f;
    };

    std::optional<Vec2> tip;  // Where the last bone of a chain ended, which the next starts from.
    for (std::size_t i = 0; i < data.bones.size(); ++i) {
        const int index = data.bones[i];
        WorldTransform& m = skeleton.bone(index).world;
        // Taken before the bone is changed, because ChainScale below alters the axis that the gap
        // is measured with.
        const float gap = gapAfter(index);
        const PathPoint point = worldPath.at(distance);
        const Vec2 place = tip.value_or(point.position);
        m.x += (place.x - m.x) * pose.mixX;
        m.y += (place.y - m.y) * pose.mixY;
        // Advanced before the rotation is skipped, so that bones stay spaced out when only their
        // positions are mixed.
        distance += gap;
        if (pose.mixRotate == 0) continue;
        float angle = point.angle;
        if (chain) {
            const PathPoint next = worldPath.at(distance);
            // Aimed from where the bone really stands after mixing, which may be off the path.
            const Vec2 toNext = next.position - Vec2(m.x, m.y);
            angle = angleOf(toNext);
            if (data.rotateMode == RotateMode::ChainScale) {
                const float length = skeleton.data().bones[index].length * std::hypot(m.a, m.c);
                if (length > 1e-5f) {
                    // Stretches the x axis alone, toward reaching the next point: a bone 50 long
                    // with the point 75 away and a mix of 0.5 grows by 1 + 0.5 * 0.5 = 1.25.
                    const float factor = 1 + (toNext.length() / length - 1) * pose.mixRotate;
                    m.a *= factor;
                    m.c *= factor;
                }
            }
        }
        m.rotate(wrapDegrees(angle - atan2Deg(m.c, m.a) + data.offsetRotation) * pose.mixRotate);
        if (chain && data.offsetRotation == 0) {
            const float length = skeleton.data().bones[index].length;
            // Read after turning and scaling, so the next bone joins on without a break. With an
            // offset rotation the bone points away from the next point, and the next bone starts
            // from the path instead.
            tip = m.apply(length, 0);
        }
    }
}

}  // namespace spine
