#include "engine/skeletons/spine/SkeletonData.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Json.h"
#include "engine/foundation/Log.h"
#include "engine/skeletons/spine/Atlas.h"

namespace spine {
namespace {

using namespace engine;
using namespace engine::skeletons;

struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class Record>
int require(const std::vector<Record>& records, std::string_view name) {
    const int index = indexOf(records, name);
    if (index < 0) throw Damaged("nothing is named '" + std::string(name) + "'");
    return index;
}

Color4F readColor(JsonValue owner) {
    const unsigned long bits = std::strtoul(owner["color"].asString("ffffffff").c_str(), nullptr, 16);
    const auto channel = [&](int shift) { return static_cast<float>(bits >> shift & 255) / 255; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

Curve readCurve(JsonValue json) {
    if (json.asString() == "stepped") return {Curve::Kind::Stepped};
    if (json.size() != 4) return {};
    Curve curve{Curve::Kind::Bezier};
    for (std::size_t i = 0; i < curve.handles.size(); ++i)
        curve.handles[i] = json[i].asFloat();
    return curve;
}

/// Also stretches the animation to its last key.
template <class Value, class ReadValue>
void readKeys(Keys<Value>& keys, JsonValue json, Animation& animation, ReadValue readValue) {
    for (JsonValue key : json.elements()) {
        const auto time = static_cast<float>(usableTime(key["time"].asFloat()));
        keys.push_back({time, readValue(key), readCurve(key["curve"])});
        animation.duration = std::max(animation.duration, time);
    }
    std::ranges::stable_sort(keys, {}, &Key<Value>::time);
}

class Reader {
public:
    Reader(JsonValue root, std::vector<Region> regions, float scale)
        : _root(root), _regions(std::move(regions)), _scale(scale), _skipped(root.has("ik")) {}

    SkeletonData read() {
        for (JsonValue bone : _root["bones"].elements())
            readBone(bone);
        if (_data.bones.empty()) throw Damaged("it has no bones");
        if (_regions.empty()) throw Damaged("its atlas has no regions");
        for (JsonValue slot : _root["slots"].elements()) {
            _data.slots.push_back({slot["name"].asString(), require(_data.bones, slot["bone"].asString()),
                                   slot["attachment"].asString(), readColor(slot), slot["additive"].asBool()});
        }
        for (const auto& [name, skin] : _root["skins"].members())
            readSkin(name, skin);
        for (const auto& [name, animation] : _root["animations"].members())
            readAnimation(name, animation);
        if (_skipped) log("Skeleton: meshes and IK constraints are not supported and were skipped");
        return std::move(_data);
    }

private:
    Pose readPose(JsonValue json) const {
        const float angle = json["rotation"].asFloat();
        return {Vec2(json["x"].asFloat(), json["y"].asFloat()) * _scale,
                angle,
                angle,
                {json["scaleX"].asFloat(1), json["scaleY"].asFloat(1)}};
    }

    void readBone(JsonValue json) {
        const int parent = json["parent"].exists() ? require(_data.bones, json["parent"].asString()) : -1;
        _data.bones.push_back({json["name"].asString(), parent, json["length"].asFloat() * _scale, readPose(json),
                               json["inheritScale"].asBool(true), json["inheritRotation"].asBool(true)});
    }

    void readSkin(std::string_view skinName, JsonValue json) {
        Skin& skin = _data.skins.emplace_back();
        skin.name = skinName;
        for (const auto& [slotName, attachments] : json.members()) {
            auto& ofSlot = skin.attachments[require(_data.slots, slotName)];
            for (const auto& [name, attachment] : attachments.members()) {
                const std::string type = attachment["type"].asString("region");
                if (type == "region") ofSlot[std::string(name)] = readAttachment(name, attachment);
                _skipped |= type.ends_with("mesh");
            }
        }
    }

    Attachment readAttachment(std::string_view name, JsonValue json) const {
        const Region& region = _regions[require(_regions, json["path"].asString(json["name"].asString(name)))];
        const Vec2& full = region.untrimmedSize;
        if (full.x <= 0 || full.y <= 0) throw Damaged("the region '" + region.name + "' has no size");
        const float width = json["width"].asFloat(full.x) * _scale;
        const float height = json["height"].asFloat(full.y) * _scale;
        const AffineTransform centred{width / full.x, 0, 0, height / full.y, -width / 2, -height / 2};
        return {region, AffineTransformConcat(centred, readPose(json).matrix())};
    }

    void readAnimation(std::string_view animationName, JsonValue json) {
        Animation& animation = _data.animations.emplace_back();
        animation.name = animationName;
        for (const auto& [name, keys] : json["bones"].members())
            readBoneTimeline(animation, name, keys);
        for (const auto& [name, keys] : json["slots"].members()) {
            SlotTimeline& timeline = animation.slots.emplace_back();
            timeline.slot = require(_data.slots, name);
            readKeys(timeline.attachment, keys["attachment"], animation,
                     [](JsonValue key) { return key["name"].asString(); });
            readKeys(timeline.color, keys["color"], animation, readColor);
        }
        readKeys(animation.drawOrder, json[json.has("drawOrder") ? "drawOrder" : "draworder"], animation,
                 [&](JsonValue key) { return readDrawOrder(key); });
        readKeys(animation.events, json["events"], animation, [&](JsonValue key) { return readEvent(key); });
    }

    void readBoneTimeline(Animation& animation, std::string_view bone, JsonValue json) const {
        BoneTimeline& timeline = animation.bones.emplace_back();
        timeline.bone = require(_data.bones, bone);
        readKeys(timeline.translate, json["translate"], animation, [&](JsonValue key) { return readPose(key); });
        readKeys(timeline.rotate, json["rotate"], animation, [](JsonValue key) {
            return Pose{{}, key["angle"].asFloat()};
        });
        readKeys(timeline.scale, json["scale"], animation, [](JsonValue key) {
            return Pose{{}, 0, 0, {key["x"].asFloat(1), key["y"].asFloat(1)}};
        });
    }

    /// The named slots move by their offsets; the others fill the gaps in their usual order.
    std::vector<int> readDrawOrder(JsonValue key) const {
        std::vector<int> order(_data.slots.size(), -1);
        std::vector<bool> moved(order.size());
        for (JsonValue move : key["offsets"].elements()) {
            const int slot = require(_data.slots, move["slot"].asString());
            const std::int64_t place = std::int64_t{slot} + move["offset"].asInt();
            if (place < 0 || place >= std::ssize(order) || order[place] >= 0 || moved[slot]) {
                throw Damaged("a drawing order is impossible");
            }
            order[place] = slot;
            moved[slot] = true;
        }
        int next = 0;
        for (int& slot : order) {
            if (slot >= 0) continue;
            while (moved[next])
                ++next;
            slot = next++;
        }
        return order;
    }

    Event readEvent(JsonValue key) const {
        const std::string name = key["name"].asString();
        const JsonValue usual = _root["events"][name];
        return {name, key["int"].asInt(usual["int"].asInt()), key["float"].asFloat(usual["float"].asFloat()),
                key["string"].asString(usual["string"].asString())};
    }

    JsonValue _root;
    std::vector<Region> _regions;
    float _scale;
    bool _skipped;
    SkeletonData _data;
};

}  // namespace

std::optional<SkeletonData> SkeletonData::read(const std::string& skeletonFile, const std::string& atlasFile,
                                               float scale) {
    const JsonDocument document(FileUtils::getInstance()->getStringFromFile(skeletonFile));
    try {
        if (!document.ok()) throw Damaged(document.error());
        return Reader(document.root(), readAtlas(atlasFile), scale).read();
    } catch (const Damaged& damage) {
        log("Skeleton: cannot read %s: %s", skeletonFile.c_str(), damage.what());
        return std::nullopt;
    }
}

}  // namespace spine
