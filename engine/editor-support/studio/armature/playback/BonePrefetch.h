#pragma once

#include "engine/editor-support/studio/armature/Bone.h"
#include "engine/editor-support/studio/armature/displays/Skin.h"
#include "engine/foundation/Prefetch.h"

// A crowd of armatures does not fit the cache, and waiting for each part of each bone in turn would be most of its
// cost. So each loop here asks for what the next one reads. The compiler drops such functions unless they are inlined.
namespace studio {

/// A node's placement, and the fields of its subclass from `from` to `to`.
[[gnu::always_inline]] inline void prefetchNode(const engine::Node* node, std::ptrdiff_t from, std::ptrdiff_t to) {
    constexpr std::ptrdiff_t kPlacementBytes = 320;
    if (!node) return;
    engine::prefetch(node, 0, kPlacementBytes);
    engine::prefetch(node, from, to);
}

[[gnu::always_inline]] inline void prefetchForUpdate(const engine::Vector<Bone*>& bones) {
    for (const Bone* bone : bones) {
        prefetchNode(bone, sizeof(engine::Node), sizeof(Bone));
    }
    for (const Bone* bone : bones) {
        engine::prefetch(bone->getDisplayManager(), 0, sizeof(DisplayManager));
        engine::prefetch(bone->getTween(), 0, sizeof(Tween) - sizeof(FrameData) + sizeof(BaseData));
        engine::prefetch(bone->getTweenData(), 0, sizeof(BaseData));
        engine::prefetch(bone->getWorldInfo(), 0, sizeof(BaseData));
    }
    for (const Bone* bone : bones) {
        const DisplayManager* displays = bone->getDisplayManager();
        if (!displays) continue;
        engine::prefetch(displays->getCurrentDecorativeDisplay(), 0, sizeof(DecorativeDisplay));
        prefetchNode(displays->getDisplayRenderNode(), sizeof(engine::Sprite), sizeof(Skin) - sizeof(Pose));
    }
}

[[gnu::always_inline]] inline void prefetchForDraw(const engine::Vector<Bone*>& bones) {
    for (const Bone* bone : bones) {
        engine::prefetch(bone, 0, 1);
        engine::prefetch(bone, sizeof(engine::Node) + sizeof(engine::Mat4), sizeof(Bone));
    }
    for (const Bone* bone : bones) {
        engine::prefetch(bone->getDisplayManager(), 0, sizeof(DisplayManager));
    }
    for (const Bone* bone : bones) {
        prefetchNode(bone->getDisplayRenderNode(), sizeof(engine::Node), sizeof(engine::Sprite) - sizeof(engine::Mat4));
    }
}

}  // namespace studio
