// Animations: their timelines, keys and curves. Curves are relative before 4.0 and absolute after; rotations turn
// the shorter way before 4.0; 4.0 splits and renames timelines; 4.1 gathers deformations and sequences by
// attachment.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/foundation/Log.h"
#include "engine/skeletons/spine/SkeletonJsonReader.h"
#include "engine/skeletons/spine/SpineMath.h"

namespace spine::json {

using namespace engine;

namespace {

// The place in the table is the number stored in a sequence key, so "loop" gives 2 and reordering
// the table changes what keys mean. An unknown name gives 0, the same as "hold".
int sequenceModeNamed(const std::string& name) {
    static constexpr std::string_view kModes[] = {"hold",        "once",        "loop",           "pingpong",
                                                  "onceReverse", "loopReverse", "pingpongReverse"};
    const auto found = std::ranges::find(kModes, name);
    return found == std::end(kModes) ? 0 : static_cast<int>(found - std::begin(kModes));
}

}  // namespace

// Bones, slots, constraints, skins and events must all be in place first, because each group finds
// its targets by name. Most unknown targets throw Damaged; unknown kinds of timeline go to refuse.
void Reader::readAnimation(std::string_view name, JsonValue json) {
    Animation& animation = _data->animations.emplace_back();
    animation.name = name;
    // addTimeline, keyTime, readDrawOrder and readEvents write through this pointer, so it must be
    // set before any group is read.
    _animation = &animation;
    for (const auto& [bone, timelines] : json["bones"].members())
        readBoneTimelines(_bones.require(bone), timelines);
    for (const auto& [slot, timelines] : json["slots"].members())
        readSlotTimelines(_slots.require(slot), timelines);
    for (const auto& [constraint, keys] : json["ik"].members())
        readIkTimeline(_ik.require(constraint), keys);
    for (const auto& [constraint, keys] : json["transform"].members()) {
        // All six mixes are curved. The lambda relies on readTransformMixes returning them in the
        // order in which the timeline stores them.
        Timeline& timeline = addTimeline(TimelineKind::Transform, _transforms.require(constraint), 6, 6);
        readKeys(timeline, keys, [&](JsonValue key, float* values) {
            const TransformMixes mixes = readTransformMixes(key);
            std::ranges::copy(mixes, values);
        });
    }
    // Where a group has two spellings, the one tested for wins, and the other is read only in its
    // absence.
    for (const auto& [constraint, timelines] : json[json.has("path") ? "path" : "paths"].members())
        readPathTimelines(_paths.require(constraint), timelines);
    readDeforms(json[json.has("deform") ? "deform" : "ffd"], false);
    readDeforms(json["attachments"], true);
    readDrawOrder(json[json.has("drawOrder") ? "drawOrder" : "draworder"]);
    readEvents(json["events"]);
    // "physics" is also in the list below, so the loop does not report it a second time, and an
    // empty group passes without a word.
    if (json["physics"].size() > 0) refuse("physics timelines");
    static constexpr std::string_view kGroups[] = {"bones",     "slots",  "ik",     "transform",   "path",
                                                   "paths",     "deform", "ffd",    "attachments", "drawOrder",
                                                   "draworder", "events", "physics"};
    // A group that gains a reader above must be listed in kGroups too, or it will still be handed
    // to refuse.
    for (const auto& [group, timelines] : json.members()) {
        if (std::ranges::find(kGroups, group) == std::end(kGroups)) refuse("timelines '" + printable(group) + "'");
    }
    // Timelines are added before it is known whether they have keys. Dropping the empty ones last
    // leaves each remaining timeline with at least one time.
    std::erase_if(animation.timelines, [](const Timeline& timeline) { return timeline.times.empty(); });
}

// The stride is the number of floats each key takes in values; the first `curved` of them get
// curves. IK keys use 5 and 2: mix and softness are curved, the three flags are not. Attachment
// and deform timelines have stride 0, as they keep their keys in names and deforms.
Timeline& Reader::addTimeline(TimelineKind kind, int target, int stride, int curved) {
    Timeline& timeline = _animation->timelines.emplace_back();
    timeline.kind = kind;
    timeline.target = target;
    timeline.stride = stride;
    timeline.curved = curved;
    return timeline;
}

// Besides returning the time it lengthens the animation, so draw order and event keys count
// towards the duration as well. A negative, infinite or NaN time becomes 0, which after a later
// key then fails the order check.
float Reader::keyTime(JsonValue key) {
    const float time = key["time"].asFloat();
    const float usable = time > 0 && std::isfinite(time) ? time : 0;
    _animation->duration = std::max(_animation->duration, usable);
    return usable;
}

// Appends a time and one stride of values for each key, lets readValues fill them, then builds the
// curves. The timeline must be new, since curves are counted from its first key, and its stride
// must be at least 1, since the address of its first new value is taken.
template <class ReadValues>
void Reader::readKeys(Timeline& timeline, JsonValue json, ReadValues readValues, std::span<const float> curveScales) {
    const std::vector<JsonValue> keys = json.elements();
    if (keys.size() > kMaxVertices) throw Damaged("a timeline has too many keys");
    for (JsonValue key : keys) {
        timeline.times.push_back(keyTime(key));
        // The new values start at zero. The pointer is taken after the resize, which may move the
        // storage, and holds only for this one call.
        timeline.values.resize(timeline.values.size() + timeline.stride);
        readValues(key, &timeline.values[timeline.values.size() - timeline.stride]);
    }
    // Keys at equal times pass; only a step backwards in time is refused.
    if (!std::ranges::is_sorted(timeline.times)) throw Damaged("the keys of a timeline are out of order");
    readCurves(timeline, keys, timeline.curved, curveScales);
}

void Reader::readCurves(Timeline& timeline, const std::vector<JsonValue>& keys, int curved,
                        std::span<const float> curveScales) {
    const std::size_t count = keys.size();
    // There is one set of curves for each gap between keys: three keys with two curved values make
    // four curves, and value i of gap k lies at k * 2 + i. The test for zero keeps count - 1 from
    // wrapping round. Assigning afresh lets unwindRotation call this a second time.
    timeline.curves.assign(count > 0 ? (count - 1) * curved : 0, {});
    if (curved == 0) return;
    for (std::size_t k = 0; k + 1 < count; ++k) {
        // The earlier key of a gap holds its curve, so a curve on the last key is not used.
        const JsonValue curve = keys[k]["curve"];
        Curve* out = &timeline.curves[k * curved];
        const float t0 = timeline.times[k];
        const float t1 = timeline.times[k + 1];
        // Any string makes the gap stepped; its text is not looked at.
        if (curve.isString()) {
            for (int i = 0; i < curved; ++i)
                out[i].kind = Curve::Kind::Stepped;
            continue;
        }
        // A deformation key has a whole list of offsets and no single value to curve. Its curve
        // runs from 0 at key k to 1 at key k + 1 instead.
        const auto value = [&](std::size_t key, int i) {
            return timeline.deforms.empty() ? timeline.values[key * timeline.stride + i] : static_cast<float>(key - k);
        };
        if (_version.atLeast(4, 0) && curve.isArray()) {
            // Absolute handles for each value in turn.
            if (curve.size() < static_cast<std::size_t>(curved) * 4) continue;
            // Each value has four numbers, time and value for each of two handles, so those of the
            // second value begin at element 4. The file gives the handles unscaled, so their
            // values need the scale the key values already took; times stay as they are. Values
            // without an entry in curveScales use 1.
            for (int i = 0; i < curved; ++i) {
                const float scale = i < std::ssize(curveScales) ? curveScales[i] : 1;
                out[i] = {Curve::Kind::Bezier, curve[4 * i].asFloat(), curve[4 * i + 1].asFloat() * scale,
                          curve[4 * i + 2].asFloat(), curve[4 * i + 3].asFloat() * scale};
            }
            continue;
        }
        std::array<float, 4> handles{};
        // The number is the first handle's time, and the other three stand beside it in the key.
        // The last two default to 1, the far end of the gap.
        if (curve.isNumber()) {
            handles = {curve.asFloat(), keys[k]["c2"].asFloat(), keys[k]["c3"].asFloat(1), keys[k]["c4"].asFloat(1)};
        } else if (curve.isArray() && curve.size() == 4) {
            for (std::size_t i = 0; i < 4; ++i)
                handles[i] = curve[i].asFloat();
        } else {
            // With no usable curve the gap keeps the default Curve it was assigned above.
            continue;
        }
        // Handles are shares of the gap. Between value 10 at time 1 and value 20 at time 3,
        // handles 0.25, 0, 0.75, 1 give the points (1.5, 10) and (2.5, 20). The key values are
        // already scaled, so no scale is applied here.
        for (int i = 0; i < curved; ++i) {
            const float v0 = value(k, i);
            const float v1 = value(k + 1, i);
            out[i] = {Curve::Kind::Bezier, t0 + handles[0] * (t1 - t0), v0 + handles[1] * (v1 - v0),
                      t0 + handles[2] * (t1 - t0), v0 + handles[3] * (v1 - v0)};
        }
    }
}

/// Reads one key field of each value, or "value" for the single ones of later versions.
void Reader::readFields(Timeline& timeline, JsonValue keys, std::initializer_list<ValueField> fields) {
    // Room for eight fields; a longer list would write past the end.
    std::array<float, 8> scales{};
    std::size_t i = 0;
    for (const ValueField& field : fields)
        scales[i++] = field.scaled ? _scale : 1;
    // The scales go along so that absolute curve handles end in the same unit as the values.
    readKeys(
        timeline, keys,
        [&](JsonValue key, float* values) {
            for (const ValueField& field : fields) {
                // The field's own name is tried first, then "value". With neither, value does not
                // exist and the fallback is used, so a scale key without x keeps a factor of 1.
                const JsonValue value = key[field.name].exists() ? key[field.name] : key["value"];
                *values++ = value.asFloat(field.fallback) * (field.scaled ? _scale : 1);
            }
        },
        std::span(scales.data(), fields.size()));
}

void Reader::readBoneTimelines(int bone, JsonValue json) {
    for (const auto& [name, keys] : json.members()) {
        if (name == "rotate") {
            Timeline& timeline = addTimeline(TimelineKind::Rotate, bone, 1, 1);
            // Both spellings of the angle are read, "angle" first. Degrees take no scale.
            readKeys(timeline, keys, [](JsonValue key, float* values) {
                *values = (key.has("angle") ? key["angle"] : key["value"]).asFloat();
            });
            // Before 4.0, rotation between keys goes the shorter way; unwinding the angles says so once.
            if (!_version.atLeast(4, 0)) unwindRotation(timeline, keys.elements());
        } else if (name == "translate") {
            // Of the bone timelines only the translations take the scale; scale factors and shears
            // are read as they stand.
            readFields(addTimeline(TimelineKind::Translate, bone, 2, 2), keys, {{"x", 0, true}, {"y", 0, true}});
        } else if (name == "translatex") {
            readFields(addTimeline(TimelineKind::TranslateX, bone, 1, 1), keys, {{"value", 0, true}});
        } else if (name == "translatey") {
            readFields(addTimeline(TimelineKind::TranslateY, bone, 1, 1), keys, {{"value", 0, true}});
        } else if (name == "scale") {
            readFields(addTimeline(TimelineKind::Scale, bone, 2, 2), keys, {{"x", 1}, {"y", 1}});
        } else if (name == "scalex") {
            readFields(addTimeline(TimelineKind::ScaleX, bone, 1, 1), keys, {{"value", 1}});
        } else if (name == "scaley") {
            readFields(addTimeline(TimelineKind::ScaleY, bone, 1, 1), keys, {{"value", 1}});
        } else if (name == "shear") {
            readFields(addTimeline(TimelineKind::Shear, bone, 2, 2), keys, {{"x", 0}, {"y", 0}});
        } else if (name == "shearx") {
            readFields(addTimeline(TimelineKind::ShearX, bone, 1, 1), keys, {{"value", 0}});
        } else if (name == "sheary") {
            readFields(addTimeline(TimelineKind::ShearY, bone, 1, 1), keys, {{"value", 0}});
        } else if (name == "flipX" || name == "flipY") {
            const bool x = name == "flipX";
            // A flip is 0 or 1 with nothing between, so no value is curved and readCurves returns
            // early.
            Timeline& timeline = addTimeline(x ? TimelineKind::FlipX : TimelineKind::FlipY, bone, 1, 0);
            readKeys(timeline, keys,
                     [x](JsonValue key, float* values) { *values = key[x ? "x" : "y"].asBool() ? 1 : 0; });
        } else if (name == "inherit") {
            Timeline& timeline = addTimeline(TimelineKind::Inherit, bone, 1, 0);
            // The inheritance is stored as the number of its enum value. It cannot be blended,
            // hence no curves here either.
            readKeys(timeline, keys, [](JsonValue key, float* values) {
                *values = static_cast<float>(inheritNamed(key["inherit"].asString("normal")));
            });
        } else {
            refuse("bone timelines '" + printable(name) + "'");
        }
    }
}

// Works from the first key on, each against its already unwound predecessor: 350, 10, 20 become
// 350, 370, 380. The stride is 1, so each value is one key.
void Reader::unwindRotation(Timeline& timeline, const std::vector<JsonValue>& keys) {
    for (std::size_t k = 1; k < timeline.values.size(); ++k)
        timeline.values[k] = timeline.values[k - 1] + wrapDegrees(timeline.values[k] - timeline.values[k - 1]);
    // readKeys made the curves from the angles as written. Relative handles depend on the values
    // at both ends, so they must be worked out again.
    readCurves(timeline, keys, 1, {});
}

void Reader::readSlotTimelines(int slot, JsonValue json) {
    // Copies the first `channels` of red, green, blue and alpha, so 3 leaves the alpha out.
    // readColor is given its default fallback, white.
    const auto colour = [](JsonValue key, std::string_view name, float* values, int channels) {
        const Color4F color = readColor(key, name);
        const float all[] = {color.r, color.g, color.b, color.a};
        std::copy_n(all, channels, values);
    };
    for (const auto& [name, keys] : json.members()) {
        if (name == "attachment") {
            // Names are not floats, so this does by hand what readKeys does for values. Entry k of
            // names belongs to entry k of times, and both must grow together.
            Timeline& timeline = addTimeline(TimelineKind::Attachment, slot, 0, 0);
            for (JsonValue key : keys.elements()) {
                timeline.times.push_back(keyTime(key));
                timeline.names.push_back(key["name"].asString());
            }
            if (!std::ranges::is_sorted(timeline.times)) throw Damaged("attachment keys are out of order");
        } else if (name == "color" || name == "rgba") {
            readKeys(addTimeline(TimelineKind::Color, slot, 4, 4), keys,
                     [&](JsonValue key, float* values) { colour(key, "color", values, 4); });
        } else if (name == "rgb") {
            readKeys(addTimeline(TimelineKind::Rgb, slot, 3, 3), keys,
                     [&](JsonValue key, float* values) { colour(key, "color", values, 3); });
        } else if (name == "alpha") {
            readFields(addTimeline(TimelineKind::Alpha, slot, 1, 1), keys, {{"value", 1}});
        } else if (name == "twoColor" || name == "rgba2") {
            // Seven values: the light colour with its alpha, then from place 4 the dark colour
            // without one.
            readKeys(addTimeline(TimelineKind::TwoColor, slot, 7, 7), keys, [&](JsonValue key, float* values) {
                colour(key, "light", values, 4);
                colour(key, "dark", values + 4, 3);
            });
        } else if (name == "rgb2") {
            // Neither colour has its alpha here, so the dark one starts at place 3.
            readKeys(addTimeline(TimelineKind::Rgb2, slot, 6, 6), keys, [&](JsonValue key, float* values) {
                colour(key, "light", values, 3);
                colour(key, "dark", values + 3, 3);
            });
        } else {
            refuse("slot timelines '" + printable(name) + "'");
        }
    }
}

// A version below 1.0, such as the 0.0 that Version starts with, is treated like the later ones. A
// key without a bend is thus negative in a 2.1 file and positive in a 3.0 one.
void Reader::readIkTimeline(int constraint, JsonValue keys) {
    // Until 3.0 a key wrote its bend only when positive; later ones only when negative.
    const bool bendDefault = _version.atLeast(3, 0) || !_version.atLeast(1, 0);
    Timeline& timeline = addTimeline(TimelineKind::Ik, constraint, 5, 2);
    // The last argument gives the mix a scale of 1 and the softness _scale. It is a temporary,
    // which lives until readKeys returns, so the span to it must not be kept.
    readKeys(
        timeline, keys,
        [&](JsonValue key, float* values) {
            values[0] = key["mix"].asFloat(1);
            values[1] = key["softness"].asFloat() * _scale;
            values[2] = key["bendPositive"].asBool(bendDefault) ? 1 : 0;
            values[3] = key["compress"].asBool() ? 1 : 0;
            values[4] = key["stretch"].asBool() ? 1 : 0;
        },
        std::array<float, 2>{1, _scale});
}

void Reader::readPathTimelines(int constraint, JsonValue json) {
    const PathConstraintData& path = _data->paths[constraint];
    for (const auto& [name, keys] : json.members()) {
        if (name == "position") {
            // Read unscaled, because the scale depends on the constraint's mode; scaleValues then
            // applies it to values and handles together. The timeline just added is still the last
            // one, which is why back() finds it.
            readFields(addTimeline(TimelineKind::PathPosition, constraint, 1, 1), keys, {{"position", 0}});
            scaleValues(_animation->timelines.back(), positionScale(path));
        } else if (name == "spacing") {
            readFields(addTimeline(TimelineKind::PathSpacing, constraint, 1, 1), keys, {{"spacing", 0}});
            scaleValues(_animation->timelines.back(), spacingScale(path));
        } else if (name == "mix") {
            readKeys(addTimeline(TimelineKind::PathMix, constraint, 3, 3), keys, [&](JsonValue key, float* values) {
                const auto mixes = readPathMixes(key);
                std::ranges::copy(mixes, values);
            });
        } else {
            refuse("path constraint timelines '" + printable(name) + "'");
        }
    }
}

// Handles must be scaled with the values or the curve would change shape: at 0.5 a value of 100
// becomes 50 and a handle value of 80 becomes 40. Handle times are left alone.
void Reader::scaleValues(Timeline& timeline, float scale) {
    for (float& value : timeline.values)
        value *= scale;
    for (Curve& curve : timeline.curves) {
        curve.y1 *= scale;
        curve.y2 *= scale;
    }
}

/// Skin, slot, attachment; from 4.1 on a level more, which also holds sequences.
void Reader::readDeforms(JsonValue json, bool byAttachment) {
    for (const auto& [skinName, slots] : json.members()) {
        // Skins have to be read before animations; an unknown skin, slot or attachment ends the
        // reading with Damaged.
        const int skinPlace = _skins.find(skinName);
        const Skin* skin = skinPlace < 0 ? nullptr : &_data->skins[skinPlace];
        if (!skin) throw Damaged("no skin is named '" + printable(skinName) + "'");
        for (const auto& [slotName, attachments] : slots.members()) {
            const int slot = _slots.require(slotName);
            for (const auto& [attachmentName, timelines] : attachments.members()) {
                const Attachment* attachment = skin->find(slot, attachmentName);
                if (!attachment) throw Damaged("a deformation names a missing attachment");
                // Without the extra level, what lies under the attachment's name is the list of
                // deformation keys itself.
                if (!byAttachment) {
                    readDeform(slot, *attachment, timelines);
                    continue;
                }
                for (const auto& [kind, keys] : timelines.members()) {
                    if (kind == "deform") {
                        readDeform(slot, *attachment, keys);
                    } else if (kind == "sequence") {
                        readSequenceTimeline(slot, *attachment, keys);
                    } else {
                        refuse("attachment timelines '" + printable(kind) + "'");
                    }
                }
            }
        }
    }
}

void Reader::readDeform(int slot, const Attachment& attachment, JsonValue keys) {
    // Regions and points are passed over before a timeline is added for them.
    if (attachment.type == AttachmentType::Region || attachment.type == AttachmentType::Point) return;
    // One curve serves the whole list of offsets. The stride is 0 because the offsets lie in
    // deforms, which readCurves recognises by its not being empty.
    Timeline& timeline = addTimeline(TimelineKind::Deform, slot, 0, 1);
    // The timeline keeps the attachment's address, so the attachment must not move while the
    // timeline is in use. Its vertices must also be final, as their deform size is taken next.
    timeline.attachment = &attachment;
    const std::size_t size = attachment.vertices.deformSize();
    const std::vector<JsonValue> elements = keys.elements();
    for (JsonValue key : elements) {
        timeline.times.push_back(keyTime(key));
        // A key may list just a run of offsets; the rest stay zero. With a size of 8, an offset of
        // 4 and two values, places 4 and 5 are filled. A negative offset counts as 0.
        std::vector<float>& offsets = timeline.deforms.emplace_back(size, 0.0f);
        const std::size_t start = static_cast<std::size_t>(std::max(key["offset"].asInt(), 0));
        const std::vector<JsonValue> values = key["vertices"].elements();
        // Checked before anything is written, since the loop below does not test its index.
        if (start + values.size() > size) throw Damaged("a deformation has too many vertices");
        for (std::size_t i = 0; i < values.size(); ++i)
            offsets[start + i] = values[i].asFloat() * _scale;
    }
    if (!std::ranges::is_sorted(timeline.times)) throw Damaged("deformation keys are out of order");
    readCurves(timeline, elements, 1, {});
}

void Reader::readSequenceTimeline(int slot, const Attachment& attachment, JsonValue keys) {
    // Mode, index and delay are stored without curves. The index is held between 0 and kMaxFrames.
    Timeline& timeline = addTimeline(TimelineKind::Sequence, slot, 3, 0);
    timeline.attachment = &attachment;
    readKeys(timeline, keys, [](JsonValue key, float* values) {
        values[0] = static_cast<float>(sequenceModeNamed(key["mode"].asString("hold")));
        values[1] = static_cast<float>(std::clamp(key["index"].asInt(), 0, kMaxFrames));
        values[2] = key["delay"].asFloat();
    });
}

/// The named slots move by their offsets; the others fill the gaps in their usual order.
void Reader::readDrawOrder(JsonValue json) {
    for (JsonValue key : json.elements()) {
        DrawOrderKey& drawOrder = _animation->drawOrder.emplace_back();
        drawOrder.time = keyTime(key);
        // A key without offsets leaves its order empty but still has its time; a key with offsets
        // gets a place for each slot.
        if (!key.has("offsets")) continue;
        std::vector<int>& order = drawOrder.order;
        order.assign(_data->slots.size(), -1);
        std::vector<bool> moved(order.size());
        for (JsonValue move : key["offsets"].elements()) {
            const int slot = _slots.require(move["slot"].asString());
            // Added in 64 bits, so that a huge offset cannot overflow before the range is checked.
            const std::int64_t place = std::int64_t{slot} + move["offset"].asInt();
            // Refuses a place outside the list, a place already taken and a slot moved twice. Each
            // accepted move therefore fills exactly one place and marks exactly one slot.
            if (place < 0 || place >= std::ssize(order) || order[place] >= 0 || moved[slot])
                throw Damaged("a drawing order is impossible");
            order[place] = slot;
            moved[slot] = true;
        }
        int next = 0;
        // There are as many gaps as unmoved slots, so next stays in range. With four slots and
        // slot 0 moved by 2, the order is first -1, -1, 0, -1 and then 1, 2, 0, 3.
        for (int& slot : order) {
            if (slot >= 0) continue;
            while (moved[next])
                ++next;
            slot = next++;
        }
    }
    if (!std::ranges::is_sorted(_animation->drawOrder, {}, &DrawOrderKey::time))
        throw Damaged("drawing order keys are out of order");
}

void Reader::readEvents(JsonValue json) {
    for (JsonValue key : json.elements()) {
        const std::string name = key["name"].asString();
        const int place = _events.find(name);
        const EventData* usual = place < 0 ? nullptr : &_data->events[place];
        if (!usual) throw Damaged("no event is named '" + printable(name) + "'");
        // Whatever a key leaves out is taken from the event's own record, so events must be read
        // before animations.
        _animation->events.push_back({keyTime(key),
                                      {name, key["int"].asInt(usual->intValue), key["float"].asFloat(usual->floatValue),
                                       key["string"].asString(usual->stringValue)}});
    }
    // Events out of order are sorted, not refused as other keys are. The stable sort keeps those
    // at the same time in the file's order.
    std::ranges::stable_sort(_animation->events, {}, &EventKey::time);
}
}  // namespace spine::json
