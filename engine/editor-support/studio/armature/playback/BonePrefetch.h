#pragma once

#include "engine/editor-support/studio/armature/Bone.h"
#include "engine/editor-support/studio/armature/displays/Skin.h"

// A crowd of armatures does not fit the cache, and waiting for each part of each bone in turn would be most of its
// cost. So each loop here asks for what the next one reads, and no more: with the waiting gone, every line brought in
// is what a frame costs.
namespace studio {

/// The first line of whatever other node a bone shows.
[[gnu::always_inline]] inline void prefetchOtherDisplay(const engine::Node* node) {
    if (node) engine::prefetch(node, 0, 1);
}

[[gnu::always_inline]] inline void prefetchPose(const Pose* pose) {
    if (pose) engine::prefetchSpan(pose, pose + 1);
}

/// What updating the bones reads, in three waves, each of which reads what the one before asked for.
[[gnu::always_inline]] inline void prefetchBonesForUpdate(const engine::Vector<Bone*>& bones) {
    for (const Bone* bone : bones) {
        bone->prefetchForUpdate();
    }
}

[[gnu::always_inline]] inline void prefetchPartsForUpdate(const engine::Vector<Bone*>& bones) {
    for (const Bone* bone : bones) {
        bone->prefetchChildList();
        if (const DisplayManager* displays = bone->getDisplayManager()) displays->prefetchShown();
        if (const Tween* tween = bone->getTween()) tween->prefetchForUpdate();
        prefetchPose(bone->getTweenData());
        prefetchPose(bone->getWorldInfo());
    }
}

[[gnu::always_inline]] inline void prefetchDisplaysForUpdate(const engine::Vector<Bone*>& bones) {
    for (const Bone* bone : bones) {
        if (const Tween* tween = bone->getTween()) tween->prefetchBone();
        const DisplayManager* displays = bone->getDisplayManager();
        if (!displays) continue;
        engine::prefetch(displays->getCurrentDecorativeDisplay(), 0, sizeof(DecorativeDisplay));
        const engine::Node* shown = displays->getDisplayRenderNode();
        if (displays->getDisplayRenderNodeType() == DISPLAY_SPRITE) {
            static_cast<const Skin*>(shown)->prefetchArmatureTransform();
        } else {
            prefetchOtherDisplay(shown);
        }
    }
}

[[gnu::always_inline]] inline void prefetchForDraw(const engine::Vector<Bone*>& bones) {
    for (const Bone* bone : bones) {
        bone->prefetchForDraw();
    }
    for (const Bone* bone : bones) {
        if (const DisplayManager* displays = bone->getDisplayManager()) displays->prefetchShown();
    }
    for (const Bone* bone : bones) {
        const engine::Node* shown = bone->getDisplayRenderNode();
        if (bone->getDisplayRenderNodeType() == DISPLAY_SPRITE) {
            static_cast<const Skin*>(shown)->prefetchForDraw();
        } else {
            prefetchOtherDisplay(shown);
        }
    }
}

}  // namespace studio
