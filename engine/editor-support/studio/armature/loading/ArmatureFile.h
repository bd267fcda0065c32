#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/editor-support/studio/armature/data/AnimationData.h"
#include "engine/editor-support/studio/armature/data/ArmatureData.h"
#include "engine/editor-support/studio/armature/data/TextureData.h"
#include "engine/foundation/Data.h"

// The decoders touch neither the registry nor an autorelease pool, so any thread may run them.
namespace studio {

/// What one file holds, in file order. A file that does not parse holds nothing.
struct ArmatureFile {
    engine::Vector<ArmatureData*> armatures;
    engine::Vector<AnimationData*> animations;
    engine::Vector<TextureData*> textures;
    std::vector<std::string> spriteSheets;  ///< As the file spells them.
    std::string refusal;                    ///< Why it holds nothing, when it was refused for its size.
};

/// Who hangs from whom, as plain texts that may cross threads: armature name, then bone name, to the parent's name.
using BoneParents = std::unordered_map<std::string, std::string>;
using Hierarchies = std::unordered_map<std::string, BoneParents>;

BoneParents boneParentsOf(const ArmatureData& armature);

/// Keys are stored in armature space, so an animation needs its armature: from this file, or else from `known`.
ArmatureFile decodeXml(std::string_view content, Hierarchies known);
/// `basePath` goes before the names of particle files.
ArmatureFile decodeJson(std::string_view content, const std::string& basePath);
ArmatureFile decodeBinary(engine::ByteSpan content, const std::string& basePath);

}  // namespace studio
