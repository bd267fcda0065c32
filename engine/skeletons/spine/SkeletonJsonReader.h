#pragma once

// The reader of skeleton files, shared by the files that read each part of them: SkeletonJson.cpp (the file as a
// whole), SkeletonJsonBones.cpp (bones, slots and constraints), SkeletonJsonAttachments.cpp (skins and what they
// hold) and SkeletonJsonTimelines.cpp (animations). Each keeps the differences between editor versions of its own
// part.

#include <array>
#include <initializer_list>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/foundation/Json.h"
#include "engine/foundation/Log.h"
#include "engine/skeletons/spine/SkeletonData.h"

namespace spine::json {

struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A number of keys or vertices beyond which a file is taken as damaged rather than large.
inline constexpr std::size_t kMaxVertices = 65535;
/// Frames of an image sequence.
inline constexpr int kMaxFrames = 999;

/// The places of the records of one kind by their names, where a file names the same twice the first.
class Names {
public:
    void add(const std::string& name, int place) { _places.emplace(name, place); }
    /// -1 when nothing has the name.
    int find(std::string_view name) const {
        const auto found = _places.find(name);
        return found == _places.end() ? -1 : found->second;
    }
    int require(std::string_view name) const {
        const int place = find(name);
        if (place < 0) throw Damaged("nothing is named '" + engine::printable(name) + "'");
        return place;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> _places;
};

engine::Color4F readColor(engine::JsonValue owner, std::string_view key,
                          const engine::Color4F& fallback = engine::Color4F::WHITE);
Inherit inheritNamed(const std::string& name);

/// Where a version of the format changed the meaning of a spelling.
struct Version {
    int major = 0;
    int minor = 0;

    bool atLeast(int otherMajor, int otherMinor) const {
        return major > otherMajor || (major == otherMajor && minor >= otherMinor);
    }
};

/// What a key of each kind holds: the names of its values, their defaults and the scale they take.
struct ValueField {
    std::string_view name;
    float fallback = 0;
    bool scaled = false;
};

class Reader {
public:
    Reader(engine::JsonValue root, std::vector<engine::skeletons::Region> regions, float scale, std::string file);

    std::unique_ptr<SkeletonData> read();

private:
    struct Link {
        int skin;
        int slot;
        std::string key;
        std::string parentSkin;
        std::string parent;
        std::string path;
        bool followsDeform;
    };

    void refuse(const std::string& what);

    // Setup pose: bones, slots and constraints.
    void readBone(engine::JsonValue json);
    void readSlot(engine::JsonValue json);
    std::vector<int> readBoneList(engine::JsonValue json) const;
    void readIk(engine::JsonValue json);
    TransformMixes readTransformMixes(engine::JsonValue json) const;
    void readTransform(engine::JsonValue json);
    void readPath(engine::JsonValue json);
    float positionScale(const PathConstraintData& path) const;
    float spacingScale(const PathConstraintData& path) const;
    std::array<float, 3> readPathMixes(engine::JsonValue json) const;
    void orderByKind();

    // Skins and attachments.
    void readSkins(engine::JsonValue json);
    void readSkin(const std::string& name, engine::JsonValue attachments, engine::JsonValue lists);
    void readAttachment(int skinIndex, int slot, const std::string& key, engine::JsonValue json);
    const engine::skeletons::Region& region(const std::string& path) const;
    void readSequence(Attachment& attachment, engine::JsonValue json) const;
    std::vector<const engine::skeletons::Region*> regionsFor(const Attachment& attachment,
                                                             const std::string& path) const;
    void readRegion(Attachment& attachment, const std::string& path, engine::JsonValue json) const;
    void readVertices(Vertices& vertices, engine::JsonValue json, int count) const;
    void readMesh(Attachment& attachment, const std::string& path, engine::JsonValue json) const;
    void setMeshImages(Attachment& attachment, const std::string& path) const;
    void linkMeshes();

    // Animations.
    void readAnimation(std::string_view name, engine::JsonValue json);
    Timeline& addTimeline(TimelineKind kind, int target, int stride, int curved);
    float keyTime(engine::JsonValue key);
    template <class ReadValues>
    void readKeys(Timeline& timeline, engine::JsonValue json, ReadValues readValues,
                  std::span<const float> curveScales = {});
    void readCurves(Timeline& timeline, const std::vector<engine::JsonValue>& keys, int curved,
                    std::span<const float> curveScales);
    void readFields(Timeline& timeline, engine::JsonValue keys, std::initializer_list<ValueField> fields);
    void readBoneTimelines(int bone, engine::JsonValue json);
    void unwindRotation(Timeline& timeline, const std::vector<engine::JsonValue>& keys);
    void readSlotTimelines(int slot, engine::JsonValue json);
    void readIkTimeline(int constraint, engine::JsonValue keys);
    void readPathTimelines(int constraint, engine::JsonValue json);
    static void scaleValues(Timeline& timeline, float scale);
    void readDeforms(engine::JsonValue json, bool byAttachment);
    void readDeform(int slot, const Attachment& attachment, engine::JsonValue keys);
    void readSequenceTimeline(int slot, const Attachment& attachment, engine::JsonValue keys);
    void readDrawOrder(engine::JsonValue json);
    void readEvents(engine::JsonValue json);

    engine::JsonValue _root;
    float _scale;
    std::string _file;
    Version _version;
    std::unique_ptr<SkeletonData> _data = std::make_unique<SkeletonData>();
    std::vector<Link> _links;
    Animation* _animation = nullptr;
    std::set<std::string> _refused;
    Names _bones, _slots, _ik, _transforms, _paths, _skins, _events, _regions;
};

}  // namespace spine::json
