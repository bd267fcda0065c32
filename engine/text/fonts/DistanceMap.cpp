/*
 * Makes a signed distance field from a glyph's coverage. `makeDistanceMap` copies the glyph into a
 * wider and taller grid, runs `DistanceTransform` once on the shape and once on its surroundings,
 * and turns the difference into bytes. The transform seeds its cells from the coverage, then
 * sweeps down and up until no cell improves. Both steps rely on `distanceToEdge`, which places the
 * edge within a partly covered pixel from its coverage and the direction the edge faces.
 */
#include "engine/text/fonts/DistanceMap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

/// From a pixel's centre to a straight edge that covers `coverage` of the pixel and faces along (dx, dy).
double distanceToEdge(double dx, double dy, double coverage) {
    if (dx == 0 || dy == 0) return 0.5 - coverage;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Sorting the absolute parts folds all directions into one eighth of the circle. For (3, 4)
    // they are 0.8 and 0.6 and the corner is 0.375; a coverage of 0.5 then puts the edge through
    // the centre, at distance 0.
    const double major = std::max(std::abs(dx), std::abs(dy)) / length;
    const double minor = std::min(std::abs(dx), std::abs(dy)) / length;
    const double corner = 0.5 * minor / major;  // Up to this coverage the edge cuts off only a corner.
    if (coverage < corner) return 0.5 * (major + minor) - std::sqrt(2 * major * minor * coverage);
    if (coverage < 1 - corner) return (0.5 - coverage) * major;
    return std::sqrt(2 * major * minor * (1 - coverage)) - 0.5 * (major + minor);
}

/// Gustavson and Strand's anti-aliased Euclidean distance transform: how far each pixel lies outside a shape. Every
/// pixel learns from its neighbours which covered pixel is nearest, and that pixel's coverage places the edge in it.
class DistanceTransform {
public:
    DistanceTransform(std::span<const double> coverage, int width, int height)
        : _coverage(coverage), _width(width), _height(height), _cells(coverage.size()) {
        seed();
        do {
            _changed = false;
            sweep(1);
            sweep(-1);
        } while (_changed);
    }

    // A pixel that is more than half covered can hold a negative distance, which counts here as
    // not outside; the transform of the surroundings supplies its depth.
    double operator[](size_t index) const { return std::max(_cells[index].distance, 0.0); }

private:
    static constexpr double kFar = 1000000;
    // Smaller gains are ignored, so that rounding cannot keep the sweeps going.
    static constexpr double kLeastGain = 0.001;

    struct Cell {
        double distance = kFar;
        int nearestX = 0;
        int nearestY = 0;
    };

    size_t indexOf(int x, int y) const { return static_cast<size_t>(y * _width + x); }
    double coverageAt(int x, int y) const { return _coverage[indexOf(x, y)]; }

    void seed() {
        for (int y = 0; y < _height; ++y) {
            for (int x = 0; x < _width; ++x) {
                const double coverage = coverageAt(x, y);
                const double distance = coverage <= 0 ? kFar : coverage >= 1 ? 0 : distanceWithin(x, y);
                _cells[indexOf(x, y)] = {distance, x, y};
            }
        }
    }

    /// For a partly covered pixel, whose edge faces along the gradient of the coverage.
    double distanceWithin(int x, int y) const {
        double dx = 0;
        double dy = 0;
        // A pixel on the border lacks neighbours, so its gradient stays 0 and `distanceToEdge`
        // falls back to 0.5 minus the coverage.
        if (x > 0 && y > 0 && x < _width - 1 && y < _height - 1) {
            for (int side = -1; side <= 1; ++side) {
                const double weight = side == 0 ? std::numbers::sqrt2 : 1;
                dx += weight * (coverageAt(x + 1, y + side) - coverageAt(x - 1, y + side));
                dy += weight * (coverageAt(x + side, y + 1) - coverageAt(x + side, y - 1));
            }
        }
        return distanceToEdge(dx, dy, coverageAt(x, y));
    }

    /// Downwards for a step of 1, upwards for -1; each row is walked there and back.
    void sweep(int step) {
        const int firstX = step > 0 ? 0 : _width - 1;
        const int lastX = _width - 1 - firstX;
        for (int y = step > 0 ? 0 : _height - 1; y >= 0 && y < _height; y += step) {
            // Walking there, a cell learns from the cell just passed and from three in the row
            // before; walking back, only from the other side. What one row finds can thus reach
            // the far rows within a single sweep.
            for (int x = firstX; x != lastX + step; x += step) {
                learn(x, y, x - step, y);
                for (int side = -1; side <= 1; ++side) {
                    learn(x, y, x + side, y - step);
                }
            }
            for (int x = lastX; x != firstX - step; x -= step) {
                learn(x, y, x + step, y);
            }
        }
    }

    void learn(int x, int y, int neighbourX, int neighbourY) {
        if (neighbourX < 0 || neighbourY < 0 || neighbourX >= _width || neighbourY >= _height) return;
        Cell& cell = _cells[indexOf(x, y)];
        const Cell& neighbour = _cells[indexOf(neighbourX, neighbourY)];
        if (cell.distance <= 0 || neighbour.distance >= kFar) return;
        if (neighbour.nearestX == cell.nearestX && neighbour.nearestY == cell.nearestY) return;

        const double dx = x - neighbour.nearestX;
        const double dy = y - neighbour.nearestY;
        // The distance from centre to centre is corrected by where the edge lies in the covered
        // pixel: three columns away it is 2.5 for a full pixel and 3.25 for one a quarter covered.
        const double distance =
            std::sqrt(dx * dx + dy * dy) + distanceToEdge(dx, dy, coverageAt(neighbour.nearestX, neighbour.nearestY));
        if (distance < cell.distance - kLeastGain) {
            cell = {distance, neighbour.nearestX, neighbour.nearestY};
            _changed = true;
        }
    }

    // This is a view, so the caller's coverage must outlive the transform.
    std::span<const double> _coverage;
    int _width;
    int _height;
    std::vector<Cell> _cells;
    bool _changed = false;
};

}  // namespace

std::vector<uint8_t> makeDistanceMap(std::span<const uint8_t> coverage, int width, int height, int spread) {
    const int mapWidth = width + 2 * spread;
    const int mapHeight = height + 2 * spread;
    std::vector<double> shape(static_cast<size_t>(mapWidth * mapHeight));
    for (int y = 0; y < height; ++y) {
        std::ranges::transform(coverage.subspan(static_cast<size_t>(y * width), static_cast<size_t>(width)),
                               shape.begin() + y * mapWidth + spread, [](uint8_t value) { return value / 255.0; });
    }
    std::vector<double> surroundings(shape.size());
    std::ranges::transform(shape, surroundings.begin(), [](double value) { return 1 - value; });

    const DistanceTransform outside(shape, mapWidth, mapHeight);
    const DistanceTransform inside(surroundings, mapWidth, mapHeight);
    std::vector<uint8_t> map(shape.size());
    for (size_t i = 0; i < map.size(); ++i) {
        // On a straight upright edge, a pixel with coverage 0.75 is 0 outside and 0.25 inside,
        // which gives 128 + 4 = 132. Eight pixels outside reaches 0, and whatever lies beyond
        // either end is cut off there.
        map[i] = static_cast<uint8_t>(std::clamp(128 - (outside[i] - inside[i]) * 16, 0.0, 255.0));
    }
    return map;
}

}  // namespace engine
