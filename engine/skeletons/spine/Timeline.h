#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace spine {

struct Attachment;

/// How a value moves on to the next key's. Bézier handles are absolute: seconds across, the value's units up.
struct Curve {
    enum class Kind : std::uint8_t { Linear, Stepped, Bezier };

    Kind kind = Kind::Linear;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    float at(float time, float time0, float time1, float value0, float value1) const;
};

/// What a timeline animates. The comments give the values of each key, in order.
enum class TimelineKind : std::uint8_t {
    Rotate,      ///< degrees added to the setup rotation
    Translate,   ///< x, y added to the setup position
    TranslateX,  ///< x
    TranslateY,  ///< y
    Scale,       ///< x, y that multiply the setup scale
    ScaleX,
    ScaleY,
    Shear,  ///< x, y degrees added to the setup shear
    ShearX,
    ShearY,
    Inherit,  ///< the inherit mode, stepped
    FlipX,    ///< 1 when flipped, stepped
    FlipY,
    Attachment,  ///< names, stepped
    Color,       ///< r, g, b, a
    Rgb,         ///< r, g, b
    Alpha,       ///< a
    TwoColor,    ///< r, g, b, a of the light colour, r, g, b of the dark one
    Rgb2,        ///< r, g, b of the light colour, r, g, b of the dark one
    Deform,      ///< a whole set of offsets for each key
    Sequence,    ///< mode, index, delay, stepped
    Ik,          ///< mix, softness; then bend direction, compress and stretch, stepped
    Transform,   ///< the six mixes
    PathPosition,
    PathSpacing,
    PathMix,  ///< rotate, x, y
};

/// The keys of one animated property of one bone, slot or constraint.
struct Timeline {
    TimelineKind kind = TimelineKind::Rotate;
    int target = 0;  ///< Bone, slot or constraint.
    int stride = 1;  ///< Values in each key.
    int curved = 1;  ///< Of those, how many move along curves; the rest step.
    std::vector<float> times;
    std::vector<float> values;                ///< `stride` for each key.
    std::vector<Curve> curves;                ///< `curved` for each key but the last.
    std::vector<std::string> names;           ///< Attachment: for each key; empty for none.
    std::vector<std::vector<float>> deforms;  ///< Deform: for each key. Its curves run from 0 to 1.
    const Attachment* attachment = nullptr;   ///< Deform and sequence: whose.

    /// The key in force, or -1 before the first.
    int keyAt(float time) const;
    /// Writes `stride` values; false before the first key, which leaves `out` as it was.
    bool sample(float time, std::span<float> out) const;
    /// Deform: how far between key `key` and the next, from 0 to 1.
    float share(int key, float time) const;
};

}  // namespace spine
