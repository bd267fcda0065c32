/*
 * Cuts textured triangles down to the part that lies within a polygon. A call to begin splits the
 * polygon into counterclockwise triangles, the pieces, which clip then uses for any number of
 * meshes until end drops them. Each mesh triangle is cut by the three edges of each piece in turn,
 * and what is left becomes new vertices with matching texture coordinates. The working buffers are
 * members that later calls overwrite.
 */
#include "engine/skeletons/spine/SkeletonClipping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace spine {

using engine::Vec2;

namespace {

// Twice the signed area of the triangle, positive when `c` lies left of the line from `a` to `b`:
// (0,0), (1,0), (0,1) gives 1.
float cross(Vec2 a, Vec2 b, Vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Holds for counterclockwise corners. A point on the border counts as inside.
bool inside(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

/// Keeps what lies left of the edge from `a` to `b`.
void clipByEdge(const std::vector<Vec2>& in, Vec2 a, Vec2 b, std::vector<Vec2>& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Vec2 p = in[i];
        const Vec2 q = in[(i + 1) % in.size()];
        const float dp = cross(a, b, p);
        const float dq = cross(a, b, q);
        if (dp >= 0) out.push_back(p);
        // The edge crosses the line between `p` and `q`: distances of 3 and -1 put the new corner
        // 3/4 of the way to `q`. As the signs differ, the divisor can't be zero.
        if ((dp >= 0) != (dq >= 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
    }
}

}  // namespace

void SkeletonClipping::begin(std::span<const float> polygon, int endSlot) {
    _endSlot = endSlot;
    _polygon.clear();
    for (std::size_t i = 0; i + 1 < polygon.size(); i += 2)
        _polygon.emplace_back(polygon[i], polygon[i + 1]);
    triangulate();
}

void SkeletonClipping::end() {
    _endSlot = -1;
    _pieces.clear();
}

/// Cuts off ears until three corners are left.
void SkeletonClipping::triangulate() {
    _pieces.clear();
    const int count = static_cast<int>(_polygon.size());
    if (count < 3) {
        // Nothing can be seen through a polygon without area.
        _pieces.assign(3, Vec2());
        return;
    }
    float area = 0;
    for (int i = 0; i < count; ++i) {
        const Vec2 p = _polygon[i];
        const Vec2 q = _polygon[(i + 1) % count];
        area += p.x * q.y - q.x * p.y;
    }
    // A negative sum means clockwise corners. Ear cutting and clipByEdge both take the inside to
    // be on the left, so the order is turned round.
    if (area < 0) std::ranges::reverse(_polygon);
    _remaining.resize(count);
    for (int i = 0; i < count; ++i)
        _remaining[i] = i;
    while (_remaining.size() > 3) {
        const int n = static_cast<int>(_remaining.size());
        bool cut = false;
        for (int i = 0; i < n && !cut; ++i) {
            const Vec2 a = _polygon[_remaining[(i + n - 1) % n]];
            const Vec2 b = _polygon[_remaining[i]];
            const Vec2 c = _polygon[_remaining[(i + 1) % n]];
            if (cross(a, b, c) <= 0) continue;
            bool ear = true;
            for (int j = 0; j < n && ear; ++j) {
                const int other = _remaining[j];
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                // A corner inside the candidate means that the cut would run outside the polygon.
                ear = !inside(_polygon[other], a, b, c);
            }
            if (!ear) continue;
            _pieces.insert(_pieces.end(), {a, b, c});
            // Drops the tip of the ear, so each cut leaves one corner fewer: a square gives one
            // ear and a last triangle.
            _remaining.erase(_remaining.begin() + i);
            cut = true;
        }
        // A polygon that crosses itself has no ear left: what remains is dropped.
        if (!cut) break;
    }
    if (_remaining.size() == 3) {
        const Vec2 a = _polygon[_remaining[0]];
        const Vec2 b = _polygon[_remaining[1]];
        const Vec2 c = _polygon[_remaining[2]];
        if (cross(a, b, c) > 0) _pieces.insert(_pieces.end(), {a, b, c});
    }
    if (_pieces.empty()) _pieces.assign(3, Vec2());
}

void SkeletonClipping::clip(std::span<const float> positions, std::span<const float> uvs,
                            std::span<const std::uint16_t> triangles, Output& out) {
    out.positions.clear();
    out.uvs.clear();
    out.indices.clear();
    const auto vertex = [&](std::uint16_t i) { return Vec2(positions[2 * i], positions[2 * i + 1]); };
    const auto uv = [&](std::uint16_t i) { return Vec2(uvs[2 * i], uvs[2 * i + 1]); };
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vec2 p0 = vertex(triangles[t]);
        const Vec2 p1 = vertex(triangles[t + 1]);
        const Vec2 p2 = vertex(triangles[t + 2]);
        const float area = cross(p0, p1, p2);
        // The area is a divisor below, so triangles with next to none are left out.
        if (std::abs(area) < std::numeric_limits<float>::epsilon()) continue;
        for (std::size_t piece = 0; piece + 2 < _pieces.size(); piece += 3) {
            _clipped.assign({p0, p1, p2});
            for (int edge = 0; edge < 3 && _clipped.size() >= 3; ++edge) {
                clipByEdge(_clipped, _pieces[piece + edge], _pieces[piece + (edge + 1) % 3], _scratch);
                _clipped.swap(_scratch);
            }
            if (_clipped.size() < 3) continue;
            const std::size_t first = out.positions.size() / 2;
            // Indices have 16 bits. When the next part would not fit, clipping stops and the
            // output keeps the complete parts so far.
            if (first + _clipped.size() > std::numeric_limits<std::uint16_t>::max()) return;
            for (const Vec2& p : _clipped) {
                // Barycentric weights in the original triangle carry its texture across.
                const float w0 = cross(p1, p2, p) / area;
                // At `p1` this is 1 and the other weights are 0. The sign of the area cancels out,
                // so clockwise triangles work too.
                const float w1 = cross(p2, p0, p) / area;
                const float w2 = 1 - w0 - w1;
                const Vec2 texel = uv(triangles[t]) * w0 + uv(triangles[t + 1]) * w1 + uv(triangles[t + 2]) * w2;
                out.positions.insert(out.positions.end(), {p.x, p.y});
                out.uvs.insert(out.uvs.end(), {texel.x, texel.y});
            }
            // The clipped part keeps the triangle's own turning direction.
            for (std::size_t i = 1; i + 1 < _clipped.size(); ++i) {
                // A fan from the first corner fills the part, which is convex: five corners from
                // vertex 10 on give 10 11 12, 10 12 13 and 10 13 14.
                out.indices.insert(out.indices.end(),
                                   {static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(first + i),
                                    static_cast<std::uint16_t>(first + i + 1)});
            }
        }
    }
}

}  // namespace spine
