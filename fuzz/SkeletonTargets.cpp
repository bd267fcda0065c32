// Readers of skeletons. An input is two files, the skeleton and its atlas, with a line of dashes between them.

#include "engine/skeletons/dragon-bones/DBCCArmatureNode.h"
#include "engine/skeletons/dragon-bones/Factory.h"
#include "engine/skeletons/spine/SkeletonAnimation.h"
#include "fuzz/Stage.h"
#include "fuzz/Target.h"

namespace engine::fuzz {
namespace {

// Holds the full paths of the written files, not their contents.
struct Files {
    std::string skeleton;
    std::string atlas;
};

Files writeFiles(const Stage& stage, ByteSpan input) {
    // The two parts are views into the input. "ab", the dashes and "cd" give a skeleton "ab" and
    // an atlas "cd"; without the dashes an empty atlas is still written.
    const auto [skeleton, atlas] = splitInTwo(input);
    return {stage.write("skeleton", skeleton), stage.write("atlas", atlas)};
}

void readJsonSkeleton(ByteSpan input) {
    const Stage stage;
    const Files files = writeFiles(stage, input);
    auto* skeleton = spine::SkeletonAnimation::createWithFile(files.skeleton, files.atlas);
    // Set before the skeleton is shown, so that the frames run by `show` play it.
    if (skeleton) skeleton->setAnimation(0, "swing", true);
    stage.show(skeleton);
}

void readXmlSkeleton(ByteSpan input) {
    const Stage stage;
    const Files files = writeFiles(stage, input);
    // A factory for each input, so the name "rig" never meets data from an earlier one. Declared
    // after the stage, it is destroyed while the engine still runs.
    dragonBones::DBCCFactory factory;
    factory.loadDragonBonesData(files.skeleton, "rig");
    factory.loadTextureAtlas(files.atlas, "rig");
    // The input may lack the armature, and then nothing is shown.
    if (const auto armature = factory.buildArmature("arm", "", "", "rig", "rig")) {
        armature->getAnimation()->gotoAndPlay("swing");
        stage.show(dragonBones::DBCCArmatureNode::create(armature));
    }
}

}  // namespace

std::vector<Target> skeletonTargets() {
    return {
        {"json-skeleton", readJsonSkeleton},
        {"xml-skeleton", readXmlSkeleton},
    };
}

}  // namespace engine::fuzz
