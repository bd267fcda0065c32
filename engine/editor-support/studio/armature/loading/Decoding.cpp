/*
 * Caps how long the lists of a parsed file may grow and turns freshly read values into the data
 * that the decoders hand on. A decoder creates its displays here while it reads, and passes a
 * track to finishTrack() once all its keys are in. There the order matters: angles are unwrapped
 * first, then the keys are numbered, and last the closing key copies the final one and takes the
 * total that numbering left in the track's duration.
 */
#include "engine/editor-support/studio/armature/loading/Decoding.h"

#include <numbers>

#include "engine/foundation/NumberCast.h"

namespace studio {

using namespace engine;

namespace {

constexpr std::size_t kMaxArmatures = 4096;
constexpr std::size_t kMaxBones = 65535;
constexpr std::size_t kMaxDisplays = 4096;
constexpr std::size_t kMaxAnimations = 4096;
constexpr std::size_t kMaxMovements = 4096;
constexpr std::size_t kMaxFrames = 65535;
constexpr std::size_t kMaxTextures = 65535;
constexpr std::size_t kMaxContours = 4096;
constexpr std::size_t kMaxVertices = 65535;
constexpr std::size_t kMaxSpriteSheets = 1024;
constexpr std::size_t kMaxEasingParameters = 1024;
/// A few hundred megabytes once read.
constexpr std::size_t kMaxEntries = 1 << 20;

}  // namespace

// In XML "b" are the bones of an armature and also the tracks of a movement, one for each bone.
const ListBound kListBound{{
                               {{"armature", "armature_data"}, kMaxArmatures, "the file", "armatures"},
                               {{"b"}, kMaxBones, "an armature or movement", "bones"},
                               {{"bone_data"}, kMaxBones, "an armature", "bones"},
                               {{"mov_bone_data"}, kMaxBones, "a movement", "bones"},
                               {{"d", "display_data"}, kMaxDisplays, "a bone", "displays"},
                               {{"skin_data"}, kMaxDisplays, "a display", "skins"},
                               {{"animation", "animation_data"}, kMaxAnimations, "the file", "animations"},
                               {{"mov", "mov_data"}, kMaxMovements, "an animation", "movements"},
                               {{"f", "frame_data"}, kMaxFrames, "a bone's track", "frames"},
                               {{"twEP"}, kMaxEasingParameters, "a frame", "easing parameters"},
                               {{"SubTexture", "texture_data"}, kMaxTextures, "the file", "textures"},
                               {{"con", "contour_data"}, kMaxContours, "a texture", "contours"},
                               {{"con_vt", "vertex"}, kMaxVertices, "a contour", "vertices"},
                               {{"config_file_path"}, kMaxSpriteSheets, "the file", "sprite sheets"},
                           },
                           kMaxEntries};

namespace {

// Keys with durations 5, 3 and 2 get the indices 0, 5 and 8 and leave a duration of 10, if the
// track's duration was 0 before. The sum is added to what is there, so this may run only once for
// a track.
void numberKeys(MovementBoneData& track) {
    for (FrameData* key : track.frames) {
        key->frameIndex = numberCast<int>(track.duration);
        track.duration += static_cast<float>(key->duration);
    }
}

void unwrap(float& angle, float next) {
    constexpr double kPi = std::numbers::pi;
    // An angle of 3 before one of -3 is a step of -6, more than half a turn, so it becomes about
    // -3.28 and the tween covers 0.28 radians instead of 6. At most one turn is added or taken
    // off.
    const float step = next - angle;
    if (step < -kPi || step > kPi) angle = static_cast<float>(angle + (step < 0 ? -2 * kPi : 2 * kPi));
}

void unwrapAngles(const Vector<FrameData*>& keys) {
    // Runs from the end, so that each key is compared with a follower already moved; the last key
    // keeps its angles. The list must not be empty, or the start index would wrap around.
    for (std::size_t next = keys.size() - 1; next > 0; --next) {
        unwrap(keys[next - 1]->skewX, keys[next]->skewX);
        unwrap(keys[next - 1]->skewY, keys[next]->skewY);
    }
}

void addClosingKey(MovementBoneData& track) {
    const auto key = makeRef<FrameData>();
    key->copy(track.frames.back());
    key->frameIndex = numberCast<int>(track.duration);
    track.addFrameData(key);
}

}  // namespace

BoneParents boneParentsOf(const ArmatureData& armature) {
    BoneParents parents;
    for (const auto& [name, bone] : armature.bones) {
        // Bones without a parent are left out, so a failed lookup marks a root.
        if (!bone->parentName.empty()) parents.emplace(name, bone->parentName);
    }
    return parents;
}

RefPtr<DisplayData> makeDisplayData(int type) {
    if (type == DISPLAY_ARMATURE) return makeRef<ArmatureDisplayData>();
    if (type == DISPLAY_PARTICLE) return makeRef<ParticleDisplayData>();
    const auto sprite = makeRef<SpriteDisplayData>();
    sprite->displayType = static_cast<DisplayType>(type);
    return sprite;
}

void finishTrack(MovementBoneData& track, float dataVersion) {
    if (track.frames.empty()) return;
    if (dataVersion < kVersionFreeAngles) unwrapAngles(track.frames);
    if (dataVersion < kVersionRelativeKeys) {
        numberKeys(track);
        addClosingKey(track);
    }
}

}  // namespace studio
