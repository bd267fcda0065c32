/*
 * Hands out one shared clip for each pair of file and clip name. A miss loads the bundle, converts
 * its keys into curves per bone and stores the clip; a failed read stores nothing, so the next
 * request tries again.
 */
#include "engine/3d/animation/Animation3D.h"

#include "engine/3d/formats/Bundle3D.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/RefPtr.h"
#include "engine/main-loop/Director.h"

namespace engine {
namespace {

std::unordered_map<std::string, RefPtr<Animation3D>>& cachedClips() {
    static std::unordered_map<std::string, RefPtr<Animation3D>> clips;
    return clips;
}

}  // namespace

Animation3D* Animation3D::create(const std::string& fileName, const std::string& animationName) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fileName);
    // The resolved path is used, so two spellings of one file share an entry. The empty name has
    // an entry of its own: "hero.c3b#" is not "hero.c3b#run".
    const std::string key = fullPath + "#" + animationName;
    if (const auto found = cachedClips().find(key); found != cachedClips().end()) return found->second;

    Bundle3D* bundle = Bundle3D::getInstance();
    Animation3DData data;
    if (!bundle->load(fullPath) || !bundle->loadAnimationData(animationName, data)) return nullptr;
    Director::getInstance()->addHook(Director::Hook::Shutdown, &cachedClips(), [] { cachedClips().clear(); });
    // The map's RefPtr keeps the clip alive after the autorelease.
    return cachedClips()[key] = makeAutoreleased<Animation3D>(data);
}

Animation3D::Animation3D(const Animation3DData& data) : _duration(data.totalTime) {
    for (const auto& [name, keys] : data.bones) {
        _boneCurves[name] = {AnimationCurve<Vec3>(keys.translations), AnimationCurve<Quaternion>(keys.rotations),
                             AnimationCurve<Vec3>(keys.scales)};
    }
}

const Animation3D::BoneCurves* Animation3D::curveForBone(const std::string& name) const {
    const auto found = _boneCurves.find(name);
    return found == _boneCurves.end() ? nullptr : &found->second;
}

}  // namespace engine
