#pragma once

#include <cmath>
#include <functional>

#include "engine/skeletons/dragon-bones/DragonBonesData.h"

/// What each form of file says, in the file's own terms but with y up: times in frames, and poses in armature space
/// where the file is global. Readers of the forms fill these; one assembly makes the data of them.
namespace dragonBones::records {

struct Frame {
    float duration = 0;
    std::optional<Pose> pose;  ///< Any pivot folded in.
    ColorTransform color;
    int displayIndex = 0;
    std::optional<float> zOrder;
    float easing = 0;  ///< NaN holds the key until the next.
    int turns = 0;     ///< Whole turns that the editor adds, clockwise on the screen.
    std::string event;
    std::string sound;
    std::string action;
};

struct Timeline {
    std::string bone;
    float scale = 1;
    float offset = 0;
    std::vector<Frame> frames;
};

struct Animation {
    std::string name;
    float duration = 0;
    float fadeInTime = 0;  ///< Seconds.
    float scale = 1;
    int playTimes = 1;
    float easing = NAN;  ///< A number overrides that of every key.
    bool tweens = true;
    std::vector<Frame> frames;
    std::vector<Timeline> timelines;
};

struct Bone {
    std::string name;
    std::string parent;
    Pose pose;
};

struct Armature {
    std::string name;
    std::vector<Bone> bones;
    std::vector<SkinData> skins;
    std::vector<Animation> animations;
};

/// One image of an atlas, in the page's pixels with y down.
struct SubTexture {
    std::string name;
    engine::Rect stored;
    engine::Vec2 frameOrigin;  ///< Of the untrimmed image, against the stored pixels; never positive.
    engine::Vec2 frameSize;
    std::optional<engine::Vec2> pivot;  ///< From the untrimmed image's top left, where the atlas gives one.
};

struct Atlas {
    std::string name;
    std::string imagePath;
    std::vector<SubTexture> parts;
};

struct File {
    std::string name;
    float frameRate = 24;
    bool global = true;  ///< Bones and keys are in armature space, not relative to their parents.
    std::vector<Armature> armatures;
    std::vector<Atlas> atlases;  ///< That the file carries itself.
};

/// Hears what a reader leaves out or draws otherwise, in a sentence, once for each kind.
using Report = std::function<void(const std::string& what)>;

/// False with the reason when the text is not of the form.
bool readDocument(std::string_view text, File& file, std::string& why, const Report& report);
bool readAtlasDocument(std::string_view text, Atlas& atlas, std::string& why, const Report& report);

}  // namespace dragonBones::records
