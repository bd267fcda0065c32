// How the timelines of an animation pose a skeleton.

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/skeletons/spine/Skeleton.h"

namespace spine {

using namespace engine;

namespace {

/// The frame that a sequence shows `elapsed` seconds after its key.
int sequenceFrame(int mode, int index, float delay, float elapsed, int count) {
    enum Mode { Hold, Once, Loop, Pingpong, OnceReverse, LoopReverse, PingpongReverse };
    if (count <= 0) return -1;
    // A delay of 0 has to leave here, before it becomes a divisor. The clamp covers a key whose
    // index lies outside the images at hand.
    if (mode == Hold || delay <= 0) return std::clamp(index, 0, count - 1);
    // Far enough on, every mode has long settled into its pattern; the bound keeps the count an integer.
    const double steps = std::clamp(static_cast<double>(elapsed) / delay + 1e-4, 0.0, 1e6);
    // Whole steps count: from index 1 with a delay of 0.1, an elapsed time of 0.25 gives 2.5 steps
    // and so frame 3.
    int frame = index + static_cast<int>(steps);
    const int last = count - 1;
    switch (mode) {
        case Once: frame = std::min(frame, last); break;
        case Loop: frame %= count; break;
        case Pingpong: {
            // The two end frames show once per period: four images have a period of 6 and run 0 1
            // 2 3 2 1, frame 4 turning into 6 - 4 = 2. A single image would give a period of 0,
            // hence the lower bound for the modulo.
            const int period = std::max(2 * last, 1);
            frame %= period;
            if (frame > last) frame = period - frame;
            break;
        }
        // Four images run 3 2 1 0 and then stay at 0.
        case OnceReverse: frame = std::max(last - frame, 0); break;
        case LoopReverse: frame = last - frame % count; break;
        case PingpongReverse: {
            const int period = std::max(2 * last, 1);
            // Starting `last` frames into the period puts the highest image first: four images run
            // 3 2 1 0 1 2.
            frame = (frame + last) % period;
            if (frame > last) frame = period - frame;
            break;
        }
        default: break;
    }
    // Also catches an unknown mode, which thereby acts like Once, and a negative index in the key.
    return std::clamp(frame, 0, last);
}

}  // namespace

// Puts back just what this animation has timelines for, so values that other animations key
// elsewhere survive. The setup draw order is the slots in their own order, 0, 1, 2 and so on.
void Skeleton::rewind(const Animation& animation) {
    for (const Timeline& timeline : animation.timelines)
        rewindTimeline(timeline);
    if (!animation.drawOrder.empty()) std::iota(_pose.drawOrder.begin(), _pose.drawOrder.end(), 0);
}

void Skeleton::rewindTimeline(const Timeline& timeline) {
    const int target = timeline.target;
    const auto bone = [&]() -> std::pair<BoneLocal&, const BoneLocal&> {
        return {_pose.bones[target], _data->bones[target].setup};
    };
    switch (timeline.kind) {
        case TimelineKind::Rotate: bone().first.rotation = bone().second.rotation; break;
        case TimelineKind::Translate:
        case TimelineKind::TranslateX:
        case TimelineKind::TranslateY:
            // A timeline for one axis resets both. SkeletonAnimation::pose applies the playing
            // animations after all its rewinds, so one that keys the other axis writes it again.
            bone().first.x = bone().second.x;
            bone().first.y = bone().second.y;
            break;
        case TimelineKind::Scale:
        case TimelineKind::ScaleX:
        case TimelineKind::ScaleY:
            bone().first.scaleX = bone().second.scaleX;
            bone().first.scaleY = bone().second.scaleY;
            break;
        case TimelineKind::Shear:
        case TimelineKind::ShearX:
        case TimelineKind::ShearY:
            bone().first.shearX = bone().second.shearX;
            bone().first.shearY = bone().second.shearY;
            break;
        case TimelineKind::Inherit: bone().first.inherit = bone().second.inherit; break;
        case TimelineKind::FlipX: bone().first.flipX = bone().second.flipX; break;
        case TimelineKind::FlipY: bone().first.flipY = bone().second.flipY; break;
        case TimelineKind::Attachment: setAttachment(target, _data->slots[target].attachment); break;
        case TimelineKind::Color:
        case TimelineKind::Rgb:
        case TimelineKind::Alpha:
        case TimelineKind::TwoColor:
        case TimelineKind::Rgb2:
            _pose.slots[target].color = _data->slots[target].color;
            // Any colour timeline resets both colours, and a slot without a dark colour in its
            // data falls back to black.
            _pose.slots[target].dark = _data->slots[target].dark.value_or(Color4F::BLACK);
            break;
        case TimelineKind::Deform: _pose.slots[target].deform.clear(); break;
        // The same -1 that sequenceFrame returns when there are no images.
        case TimelineKind::Sequence: _pose.slots[target].sequenceFrame = -1; break;
        case TimelineKind::Ik: {
            const IkConstraintData& ik = _data->ik[target];
            _pose.ik[target] = {ik.mix, ik.softness, ik.bendPositive, ik.compress, ik.stretch};
            break;
        }
        case TimelineKind::Transform: _pose.transforms[target] = _data->transforms[target].mixes; break;
        case TimelineKind::PathPosition: _pose.paths[target].position = _data->paths[target].position; break;
        case TimelineKind::PathSpacing: _pose.paths[target].spacing = _data->paths[target].spacing; break;
        case TimelineKind::PathMix: {
            const PathConstraintData& path = _data->paths[target];
            // Field by field, because position and spacing have timelines of their own and must
            // keep their values here.
            _pose.paths[target].mixRotate = path.mixRotate;
            _pose.paths[target].mixX = path.mixX;
            _pose.paths[target].mixY = path.mixY;
            break;
        }
    }
}

// Writes over the pose as it stands. What has no key yet at this time keeps the value from the
// rewind or from a lower track, so the order of the calls decides who wins.
void Skeleton::apply(const Animation& animation, float time) {
    for (const Timeline& timeline : animation.timelines)
        applyTimeline(timeline, time);
    if (animation.drawOrder.empty()) return;
    // Finds the first key later than `time`, so the one before it is in force, even when its time
    // is exactly `time`. With keys at 0.5 and 1, a time of 0.7 uses the first, and 0.2 leaves the
    // order alone. The keys must be sorted by time.
    const auto next = std::ranges::upper_bound(animation.drawOrder, time, {}, &DrawOrderKey::time);
    if (next == animation.drawOrder.begin()) return;
    const std::vector<int>& order = (next - 1)->order;
    if (order.empty()) {
        std::iota(_pose.drawOrder.begin(), _pose.drawOrder.end(), 0);
    } else {
        // The copy doesn't check lengths: a key's order must not be longer than the pose's.
        std::ranges::copy(order, _pose.drawOrder.begin());
    }
}

void Skeleton::applyTimeline(const Timeline& timeline, float time) {
    std::array<float, 8> value{};
    const int target = timeline.target;
    // The kinds handled here pick a key themselves and return. The others go on to be sampled into
    // `value` and are written by the second switch.
    switch (timeline.kind) {
        case TimelineKind::Attachment: {
            const int key = timeline.keyAt(time);
            if (key >= 0 && timeline.names[key] != _pose.slots[target].attachmentName)
                setAttachment(target, timeline.names[key]);
            return;
        }
        case TimelineKind::Deform: {
            SkeletonPose::Slot& slot = _pose.slots[target];
            const int key = timeline.keyAt(time);
            // The offsets belong to one attachment and are skipped while the slot shows another.
            // This looks at the slot as it is now, so an Attachment timeline for the same slot has
            // to come earlier in the list to count.
            if (key < 0 || !slot.attachment || slot.attachment->deformedAs() != timeline.attachment) return;
            const std::vector<float>& from = timeline.deforms[key];
            slot.deform.resize(from.size());
            // The last key has no successor to blend with, so its offsets hold from there on.
            if (key + 1 == static_cast<int>(timeline.times.size())) {
                std::ranges::copy(from, slot.deform.begin());
                return;
            }
            const std::vector<float>& to = timeline.deforms[key + 1];
            // A share of 0.25 between offsets 2 and 6 gives 3. The loop runs over the length of
            // `from`, so `to` must be at least as long.
            const float share = timeline.share(key, time);
            for (std::size_t i = 0; i < from.size(); ++i)
                slot.deform[i] = std::lerp(from[i], to[i], share);
            return;
        }
        case TimelineKind::Sequence: {
            SkeletonPose::Slot& slot = _pose.slots[target];
            const int key = timeline.keyAt(time);
            if (key < 0 || !slot.attachment || slot.attachment->deformedAs() != timeline.attachment) return;
            // A key takes three values, mode, index and delay, so key 2 begins at value 6.
            const float* values = &timeline.values[static_cast<std::size_t>(key) * 3];
            slot.sequenceFrame =
                sequenceFrame(static_cast<int>(values[0]), static_cast<int>(values[1]), values[2],
                              time - timeline.times[key], static_cast<int>(slot.attachment->images.size()));
            return;
        }
        default: break;
    }
    // When there is nothing to sample, the pose keeps what it had.
    if (!timeline.sample(time, value)) return;
    const auto bone = [&]() -> std::pair<BoneLocal&, const BoneLocal&> {
        return {_pose.bones[target], _data->bones[target].setup};
    };
    switch (timeline.kind) {
        // Bone values are worked out from the setup pose, not from the current one: a setup of 30
        // and a key of 15 give 45 however often this runs. Scales multiply instead, so a setup of
        // 2 and a key of 1.5 give 3.
        case TimelineKind::Rotate: bone().first.rotation = bone().second.rotation + value[0]; break;
        case TimelineKind::Translate:
            bone().first.x = bone().second.x + value[0];
            bone().first.y = bone().second.y + value[1];
            break;
        // The other axis is left alone, so separate timelines for x and y can work on the same
        // bone.
        case TimelineKind::TranslateX: bone().first.x = bone().second.x + value[0]; break;
        case TimelineKind::TranslateY: bone().first.y = bone().second.y + value[0]; break;
        case TimelineKind::Scale:
            bone().first.scaleX = bone().second.scaleX * value[0];
            bone().first.scaleY = bone().second.scaleY * value[1];
            break;
        case TimelineKind::ScaleX: bone().first.scaleX = bone().second.scaleX * value[0]; break;
        case TimelineKind::ScaleY: bone().first.scaleY = bone().second.scaleY * value[0]; break;
        case TimelineKind::Shear:
            bone().first.shearX = bone().second.shearX + value[0];
            bone().first.shearY = bone().second.shearY + value[1];
            break;
        case TimelineKind::ShearX: bone().first.shearX = bone().second.shearX + value[0]; break;
        case TimelineKind::ShearY: bone().first.shearY = bone().second.shearY + value[0]; break;
        case TimelineKind::Inherit: bone().first.inherit = static_cast<Inherit>(value[0]); break;
        case TimelineKind::FlipX: bone().first.flipX = value[0] > 0; break;
        case TimelineKind::FlipY: bone().first.flipY = value[0] > 0; break;
        case TimelineKind::Color: _pose.slots[target].color = {value[0], value[1], value[2], value[3]}; break;
        case TimelineKind::Rgb: {
            Color4F& color = _pose.slots[target].color;
            // Alpha is carried over, which lets an Alpha timeline drive it independently.
            color = {value[0], value[1], value[2], color.a};
            break;
        }
        case TimelineKind::Alpha: _pose.slots[target].color.a = value[0]; break;
        case TimelineKind::TwoColor:
            _pose.slots[target].color = {value[0], value[1], value[2], value[3]};
            _pose.slots[target].dark = {value[4], value[5], value[6], 1};
            break;
        case TimelineKind::Rgb2: {
            Color4F& color = _pose.slots[target].color;
            color = {value[0], value[1], value[2], color.a};
            // There is no alpha among these values, so the dark colour starts at 3, whereas
            // TwoColor has alpha there and starts at 4.
            _pose.slots[target].dark = {value[3], value[4], value[5], 1};
            break;
        }
        // The values follow the order of the fields that rewindTimeline fills from the setup: mix,
        // softness, bend direction, compress, stretch. Flags count as set above zero.
        case TimelineKind::Ik: _pose.ik[target] = {value[0], value[1], value[2] > 0, value[3] > 0, value[4] > 0}; break;
        case TimelineKind::Transform: std::copy_n(value.begin(), 6, _pose.transforms[target].begin()); break;
        case TimelineKind::PathPosition: _pose.paths[target].position = value[0]; break;
        case TimelineKind::PathSpacing: _pose.paths[target].spacing = value[0]; break;
        case TimelineKind::PathMix:
            _pose.paths[target].mixRotate = value[0];
            _pose.paths[target].mixX = value[1];
            _pose.paths[target].mixY = value[2];
            break;
        default: break;
    }
}

}  // namespace spine
