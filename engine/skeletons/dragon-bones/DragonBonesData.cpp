#include "engine/skeletons/dragon-bones/DragonBonesData.h"

#include <bit>
#include <filesystem>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/StringUtils.h"
#include "engine/skeletons/dragon-bones/Records.h"

namespace dragonBones {
namespace {

using namespace engine;
using namespace engine::skeletons;

/// Down to -1 eases in, up to 1 out, and up to 2 both ways. NaN holds the key.
Curve curveOf(float keyEasing, const records::Animation& animation) {
    // A number on the animation overrides its keys.
    const float easing = std::isnan(animation.easing) ? keyEasing : animation.easing;
    if (!animation.tweens || std::isnan(easing)) return {Curve::Kind::Stepped};
    if (easing == 0 || !std::isfinite(easing)) return {};
    const float clamped = std::clamp(easing, -1.0f, 2.0f);
    constexpr float kThird = 1.0f / 3;
    const float first = clamped > 1 ? 1 - clamped : clamped;
    const float second = clamped > 1 ? clamped - 1 : clamped;
    return {Curve::Kind::Bezier, {kThird, kThird * (1 + first), 2 * kThird, kThird * (2 + second)}};
}

/// Where bones are in armature space at the times of an animation's keys, by the timelines that have been built so
/// far. Each answer is remembered, and a bone is placed from its nearest ancestor whose place at that time was asked
/// before: parents are asked for at the times of their own keys first, so bones keyed at the same times take one step
/// each. What it remembers is bounded: the answers of two generations, the last and the one before, the older
/// forgotten when the last fills up.
class PosesAt {
public:
    /// Gives up once it has placed as many bones as `stepsLeft` says, which it counts down, so that the time the keys
    /// of a file take grows with their number.
    PosesAt(const ArmatureData& armature, const AnimationData& animation, std::size_t& stepsLeft)
        : _armature(armature), _animation(animation), _stepsLeft(stepsLeft) {
        _timelines.resize(armature.bones.size());
    }

    bool gaveUp() const { return _gaveUp; }

    /// The timeline of a bone, once it is built.
    void add(int bone, const Timeline* timeline) { _timelines[bone] = timeline; }

    /// None once it has given up.
    std::optional<Pose> world(int bone, float time) {
        const int asked = bone;
        std::vector<int>& chain = _chain;
        chain.clear();
        const Pose* known = nullptr;
        for (; bone >= 0 && !(known = find(bone, time)); bone = _armature.bones[bone].parent) {
            if (_stepsLeft == 0) {
                _gaveUp = true;
                return std::nullopt;
            }
            --_stepsLeft;
            chain.push_back(bone);
        }
        Pose world = known ? *known : Pose();
        for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
            const BoneData& data = _armature.bones[*link];
            BoneFrame frame{data.setup};
            if (const Timeline* timeline = _timelines[*link])
                timeline->sample(time, _animation.duration, true, true, frame);
            world = data.parent < 0 ? frame.pose : compose(world, frame.pose);
        }
        if (!chain.empty()) remember(keyOf(asked, time), world);
        return world;
    }

private:
    static std::uint64_t keyOf(int bone, float time) {
        return static_cast<std::uint64_t>(bone) << 32 | std::bit_cast<std::uint32_t>(time);
    }
    const Pose* find(int bone, float time) {
        const std::uint64_t key = keyOf(bone, time);
        if (const auto found = _recent.find(key); found != _recent.end()) return &found->second;
        const auto found = _older.find(key);
        if (found == _older.end()) return nullptr;
        const Pose pose = found->second;  // Remembering may forget the older generation.
        return &remember(key, pose);
    }

    const Pose& remember(std::uint64_t key, const Pose& pose) {
        // A generation holds about 8 MB.
        constexpr std::size_t kGeneration = 1 << 17;
        if (_recent.size() >= kGeneration) {
            _older = std::move(_recent);
            _recent.clear();
        }
        return _recent.emplace(key, pose).first->second;
    }

    const ArmatureData& _armature;
    const AnimationData& _animation;
    std::vector<const Timeline*> _timelines;  ///< By bone.
    std::unordered_map<std::uint64_t, Pose> _recent;
    std::unordered_map<std::uint64_t, Pose> _older;
    std::vector<int> _chain;
    std::size_t& _stepsLeft;
    bool _gaveUp = false;
};

/// Placing a key in armature space takes a step for each ancestor placed at its time. Bones keyed at the same times
/// take one or two, and a chain of 64 whose keys all fall at times of their own takes 64 at most. The steps that a
/// file may take besides, shared by all its animations, take about half a second: enough for chains of hundreds of
/// bones keyed apart, far beyond what a character holds.
constexpr std::size_t kStepsPerKey = 64;
constexpr std::size_t kFreeSteps = 1 << 22;

class Assembly {
public:
    Assembly(const records::File& file, std::string& why) : _file(file), _why(why), _stepsLeft(kFreeSteps) {
        for (const records::Armature& armature : file.armatures) {
            for (const records::Animation& animation : armature.animations) {
                for (const records::Timeline& timeline : animation.timelines)
                    _stepsLeft += kStepsPerKey * timeline.frames.size();
            }
        }
    }

    bool armature(const records::Armature& record, ArmatureData& armature) const {
        armature.name = record.name;
        if (!bones(record.bones, armature)) return false;
        armature.skins = record.skins;
        std::unordered_set<std::string_view> boneNames;
        for (const BoneData& bone : armature.bones)
            boneNames.insert(bone.name);
        for (const SkinData& skin : armature.skins) {
            for (const SlotData& slot : skin.slots) {
                if (!boneNames.contains(slot.bone)) return fail("slot " + printable(slot.name) + " is on no bone");
            }
        }
        for (const records::Animation& animation : record.animations) {
            if (!this->animation(armature, animation, armature.animations.emplace_back())) return false;
        }
        return true;
    }

private:
    bool fail(const std::string& why) const {
        _why = why;
        return false;
    }

    float seconds(double frames) const { return static_cast<float>(usableTime(frames / _file.frameRate)); }

    /// The file may name a child before its parent; each bone is placed after its ancestors.
    bool bones(const std::vector<records::Bone>& records, ArmatureData& armature) const {
        std::unordered_map<std::string_view, std::size_t> byName;
        for (std::size_t i = records.size(); i-- > 0;)
            byName[records[i].name] = i;
        enum class State { Waiting, Placing, Placed };
        std::vector<State> states(records.size(), State::Waiting);
        std::vector<int> placedAt(records.size(), -1);
        std::vector<Pose> worlds;  // Of the bones placed, in their order.
        worlds.reserve(records.size());
        for (std::size_t first = 0; first < records.size(); ++first) {
            std::vector<std::size_t> line;  // From a bone up to its first placed ancestor.
            for (std::size_t at = first; states[at] == State::Waiting;) {
                states[at] = State::Placing;
                line.push_back(at);
                const records::Bone& bone = records[at];
                if (bone.parent.empty()) break;
                const auto parent = byName.find(bone.parent);
                if (parent == byName.end())
                    return fail("bone " + printable(bone.name) + " has no parent " + printable(bone.parent));
                if (states[parent->second] == State::Placing)
                    return fail("bones form a ring at " + printable(bone.name));
                at = parent->second;
            }
            for (auto at = line.rbegin(); at != line.rend(); ++at) {
                const records::Bone& bone = records[*at];
                const int parent = bone.parent.empty() ? -1 : placedAt[byName.at(bone.parent)];
                const bool local = parent < 0 || !_file.global;
                placedAt[*at] = static_cast<int>(armature.bones.size());
                const Pose setup = local ? bone.pose : relative(worlds[parent], bone.pose);
                armature.bones.push_back({bone.name, parent, setup});
                worlds.push_back(parent < 0 ? setup : compose(worlds[parent], setup));
                states[*at] = State::Placed;
            }
        }
        return true;
    }

    /// Calls `visit` with each frame and its start, and collects what the frames make happen.
    template <class Visit>
    void frames(AnimationData& animation, const std::vector<records::Frame>& frames, const std::string& bone,
                Visit visit) const {
        double at = 0;
        for (const records::Frame& frame : frames) {
            const float time = std::min(seconds(at), animation.duration);
            const std::pair<const std::string*, FrameEvent::Kind> happenings[] = {
                {&frame.event, FrameEvent::Kind::Event},
                {&frame.sound, FrameEvent::Kind::Sound},
                {&frame.action, FrameEvent::Kind::Action}};
            for (const auto& [label, kind] : happenings) {
                if (!label->empty()) animation.events.push_back({time, {*label, bone, kind}, {}});
            }
            visit(frame, time);
            at += usableTime(frame.duration);
        }
    }

    /// False where placing the file's keys would take more steps than it may: a long chain of bones whose keys each
    /// fall at times of their own needs a walk to the root for every key.
    bool animation(const ArmatureData& armature, const records::Animation& record, AnimationData& animation) const {
        animation.name = record.name;
        animation.duration = seconds(record.duration);
        animation.fadeInTime = static_cast<float>(usableTime(record.fadeInTime));
        animation.scale = record.scale > 0 && std::isfinite(record.scale) ? record.scale : 1;
        animation.playTimes = record.playTimes;
        frames(animation, record.frames, "", [](const records::Frame&, float) {});
        std::unordered_map<std::string_view, const records::Timeline*> timelines;
        for (auto timeline = record.timelines.rbegin(); timeline != record.timelines.rend(); ++timeline)
            timelines[timeline->bone] = &*timeline;
        // Parents first, since the keys of global data are made relative to the parent's pose at their time.
        PosesAt poses(armature, animation, _stepsLeft);
        for (std::size_t index = 0; index < armature.bones.size(); ++index) {
            const BoneData& bone = armature.bones[index];
            const auto entry = timelines.find(bone.name);
            if (entry == timelines.end()) continue;
            const records::Timeline* found = entry->second;
            Timeline timeline;
            timeline.scale = found->scale > 0 && std::isfinite(found->scale) ? found->scale : 1;
            timeline.offset = std::isfinite(found->offset) ? found->offset : 0;
            frames(animation, found->frames, bone.name, [&](const records::Frame& frame, float time) {
                BoneFrame value{bone.setup, frame.color, frame.displayIndex, frame.zOrder, -frame.turns};
                if (frame.pose) {
                    const bool local = bone.parent < 0 || !_file.global;
                    if (local) {
                        value.pose = *frame.pose;
                    } else if (const auto parent = poses.world(bone.parent, time)) {
                        value.pose = relative(*parent, *frame.pose);
                    }
                }
                timeline.keys.push_back({time, value, curveOf(frame.easing, record)});
            });
            if (timeline.keys.empty()) continue;
            const Timeline& kept = animation.timelines[bone.name] = std::move(timeline);
            poses.add(static_cast<int>(index), &kept);
        }
        if (poses.gaveUp())
            return fail("the keys of animation " + printable(record.name) +
                        " fall at too many times along too long a chain of bones");
        std::ranges::stable_sort(animation.events, {}, &Key<FrameEvent>::time);
        return true;
    }

    const records::File& _file;
    std::string& _why;
    mutable std::size_t _stepsLeft;
};

std::nullptr_t refuse(const std::string& file, const std::string& why) {
    log("DragonBones: cannot read %s: %s", printable(file).c_str(), why.c_str());
    return nullptr;
}

/// Logs each thing said of the file once.
records::Report reportFor(const std::string& file) {
    return [file, reported = std::make_shared<std::set<std::string>>()](const std::string& what) {
        if (reported->insert(what).second) log("DragonBones: %s: %s", printable(file).c_str(), what.c_str());
    };
}

/// The editors write an atlas that names no image beside one of its own name.
std::string imageOf(const records::Atlas& atlas, const std::string& file) {
    if (!atlas.imagePath.empty()) return atlas.imagePath;
    const std::string name = std::filesystem::path(file).stem().string();
    return name.empty() ? name : name + ".png";
}

}  // namespace

ColorTransform ColorTransform::then(const ColorTransform& outer) const {
    const auto times = [](const Color4F& a, const Color4F& b) {
        return Color4F(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
    };
    const Color4F scaled = times(offset, outer.multiplier);
    return {
        times(multiplier, outer.multiplier),
        {scaled.r + outer.offset.r, scaled.g + outer.offset.g, scaled.b + outer.offset.b, scaled.a + outer.offset.a}};
}

ColorTransform mix(const ColorTransform& from, const ColorTransform& to, float share) {
    return {engine::skeletons::mix(from.multiplier, to.multiplier, share),
            engine::skeletons::mix(from.offset, to.offset, share)};
}

Pose compose(const Pose& parentWorld, const Pose& local) {
    return {PointApplyAffineTransform(local.position, parentWorld.matrix()), parentWorld.angleX + local.angleX,
            parentWorld.angleX + local.angleY, local.scale};
}

Pose relative(const Pose& parentWorld, const Pose& world) {
    const AffineTransform parent = parentWorld.matrix();
    const bool invertible = parent.a * parent.d != parent.b * parent.c;
    return {invertible ? PointApplyAffineTransform(world.position, AffineTransformInvert(parent)) : Vec2(),
            world.angleX - parentWorld.angleX, world.angleY - parentWorld.angleX, world.scale};
}

const BoneFrame* Timeline::sample(float time, float duration, bool tween, bool tweenLastKey, BoneFrame& frame) const {
    if ((scale != 1 || offset != 0) && duration > 0) {
        double share = time / duration / scale + offset;
        share -= std::floor(share);
        time = static_cast<float>(share * duration);
    }
    const Key<BoneFrame>* key = keyAt(keys, time);
    if (!key) return nullptr;
    frame = key->value;
    // The last key moves on to the first: the cycle closes.
    const bool wraps = key == &keys.back();
    const Key<BoneFrame>& next = wraps ? keys.front() : key[1];
    const float span = (wraps ? duration : next.time) - key->time;
    if (!tween || span <= 0 || next.value.displayIndex < 0 || (wraps && !tweenLastKey)) return &key->value;
    const float share = key->curve.at((time - key->time) / span);
    frame.pose = mix(frame.pose, next.value.pose, share);
    const float turns = 360.0f * static_cast<float>(key->value.extraTurns) * share;
    frame.pose.angleX += turns;
    frame.pose.angleY += turns;
    frame.color = mix(frame.color, next.value.color, share);
    return &key->value;
}

std::shared_ptr<DragonBonesData> DragonBonesData::read(const std::string& file) {
    const Data bytes = FileUtils::getInstance()->getDataFromFile(file);
    const std::string_view text = StringUtils::beforeFirstZero(asText(bytes));
    if (text.empty()) return refuse(file, "it is missing or empty");
    records::File records;
    std::string why;
    const records::Report report = reportFor(file);
    if (!records::readDocument(text, records, why, report)) return refuse(file, why);
    if (!(records.frameRate > 0) || !std::isfinite(records.frameRate))
        return refuse(file, "its frame rate is not positive");
    auto data = std::make_shared<DragonBonesData>();
    data->name = records.name;
    const Assembly assembly(records, why);
    for (const records::Armature& armature : records.armatures) {
        if (!assembly.armature(armature, data->armatures.emplace_back()))
            return refuse(file, "in armature " + printable(armature.name) + ", " + why);
    }
    for (const records::Atlas& atlas : records.atlases) {
        if (auto made = ITextureAtlas::make(atlas, file, report)) data->atlases.push_back(std::move(made));
    }
    return data;
}

std::shared_ptr<ITextureAtlas> ITextureAtlas::read(const std::string& file) {
    const std::string text = FileUtils::getInstance()->getStringFromFile(file);
    if (text.empty()) return refuse(file, "it is missing or empty");
    records::Atlas records;
    std::string why;
    const records::Report report = reportFor(file);
    if (!records::readAtlasDocument(text, records, why, report)) return refuse(file, why);
    return make(records, file, report);
}

std::shared_ptr<ITextureAtlas> ITextureAtlas::make(const records::Atlas& records, const std::string& file,
                                                   const records::Report& report) {
    const std::string image = imageOf(records, file);
    Texture2D* texture = image.empty() ? nullptr : loadAtlasImage(image, file);
    if (!texture) return refuse(file, "its image " + printable(atlasImagePath(image, file)) + " cannot be read");
    auto atlas = std::make_shared<ITextureAtlas>();
    atlas->name = records.name;
    atlas->imagePath = atlasImagePath(image, file);
    const Rect page(0, 0, static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
    std::size_t outside = 0;
    const std::string* firstOutside = nullptr;
    for (const records::SubTexture& part : records.parts) {
        const Rect& stored = part.stored;
        // Its texture coordinates would reach into other images, or past the page.
        if (stored.size.width < 0 || stored.size.height < 0 || stored.getMinX() < 0 || stored.getMinY() < 0 ||
            stored.getMaxX() > page.getMaxX() || stored.getMaxY() > page.getMaxY()) {
            if (!outside++) firstOutside = &part.name;
            continue;
        }
        const Vec2 size(stored.size.width, stored.size.height);
        const Vec2 offset(-part.frameOrigin.x, part.frameSize.y - size.y + part.frameOrigin.y);
        atlas->_byName.emplace(part.name, Entry{atlas->regions.size(), part.pivot});
        atlas->regions.push_back({part.name, texture, stored.origin, size, part.frameSize, offset});
    }
    if (outside) {
        report("sub-textures that reach outside its " + std::to_string(texture->getPixelsWide()) + " by " +
               std::to_string(texture->getPixelsHigh()) + " image are not drawn: \"" + printable(*firstOutside) + "\"" +
               (outside > 1 ? " and " + std::to_string(outside - 1) + " more" : ""));
    }
    return atlas;
}

const engine::skeletons::Region* ITextureAtlas::region(const std::string& name) const {
    const auto found = _byName.find(name);
    return found == _byName.end() ? nullptr : &regions[found->second.region];
}

std::optional<Vec2> ITextureAtlas::pivot(const std::string& name) const {
    const auto found = _byName.find(name);
    return found == _byName.end() ? std::nullopt : found->second.pivot;
}

}  // namespace dragonBones
