/*
 * Copies display descriptions and keeps an armature's bones together with their names in order of
 * arrival.
 */
#include "engine/editor-support/studio/armature/data/ArmatureData.h"

namespace studio {

std::string DisplayData::changeDisplayToTexture(const std::string& displayName) {
    // Only the last extension goes: "a.b.png" gives "a.b", and without a dot rfind returns npos,
    // which keeps the whole name.
    return displayName.substr(0, displayName.rfind('.'));
}

void DisplayData::copy(const DisplayData* source) {
    if (!source) return;
    displayName = source->displayName;
    displayType = source->displayType;
}

void SpriteDisplayData::copy(const DisplayData* source) {
    DisplayData::copy(source);
    if (const auto* sprite = dynamic_cast<const SpriteDisplayData*>(source)) skinData = sprite->skinData;
}

void ArmatureData::addBoneData(BoneData* bone) {
    if (!bone) return;
    if (!bones.contains(bone->name)) boneNames.push_back(bone->name);
    bones.insert(bone->name, bone);
}

}  // namespace studio
