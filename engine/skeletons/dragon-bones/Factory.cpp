/*
 * Keeps skeleton data and texture atlases on two shelves by name, and turns the data into
 * armatures with bones, slots and displays. Atlases have to be on their shelf before an armature
 * is built, because images are looked up during the build. buildArmature picks the file and starts
 * a Build, which build and buildDisplay hand to each other as they descend into armatures shown
 * inside armatures. The shared factory adds reading from files and lives until destroyInstance
 * runs, at the latest on the director's shutdown.
 */
#include "engine/skeletons/dragon-bones/Factory.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/Refusal.h"
#include "engine/foundation/ScriptEngine.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/textures/TextureCache.h"

namespace dragonBones {

using engine::Director;
using engine::skeletons::findNamed;

namespace {

// The outermost armature counts towards the nesting but not towards the 1024. Depth alone is no
// sufficient bound: two displays of the next armature at each of 16 levels would make 32768 at the
// bottom.
constexpr std::size_t kMaxNesting = 16;
constexpr int kMaxArmaturesPerBuild = 1024;

std::shared_ptr<DBCCFactory> sharedFactory;

// Ordered by name, so wherever the first match is taken, it is the first in name order and not the
// first loaded.
template <class T>
using Shelf = std::map<std::string, std::shared_ptr<T>>;

template <class T>
std::shared_ptr<T> lookUp(const Shelf<T>& shelf, const std::string& name) {
    const auto found = shelf.find(name);
    return found == shelf.end() ? nullptr : found->second;
}

// A null item is ignored, so a failed read leaves the shelf as it was. An item of a name already
// there replaces the earlier one.
template <class T>
void store(Shelf<T>& shelf, const std::shared_ptr<T>& item, const std::string& name) {
    if (item) shelf[name.empty() ? item->name : name] = item;
}

template <class T>
void discard(Shelf<T>& shelf, const std::string& name, bool dispose) {
    // The extracted entry keeps its object alive until this function returns, so the pointer
    // handed to the script engine is still valid even if the shelf was the last owner. An unknown
    // name gives an empty entry and nothing happens.
    const auto entry = shelf.extract(name);
    if (entry && dispose) engine::ScriptEngineManager::forgetObject(entry.mapped().get());
}

}  // namespace

// The state of one buildArmature call. The ancestors point into the armatures of `file`, which it
// holds for as long as the build runs.
struct BaseFactory::Build {
    std::shared_ptr<DragonBonesData> file;
    std::string atlasName;
    std::vector<const ArmatureData*> ancestors;
    int count = 0;
};

void BaseFactory::addDragonBonesData(std::shared_ptr<DragonBonesData> data, const std::string& name) {
    store(_data, data, name);
}

void BaseFactory::addTextureAtlas(std::shared_ptr<ITextureAtlas> atlas, const std::string& name) {
    store(_atlases, atlas, name);
}

std::shared_ptr<DragonBonesData> BaseFactory::getDragonBonesData(const std::string& name) const {
    return lookUp(_data, name);
}

std::shared_ptr<ITextureAtlas> BaseFactory::getTextureAtlas(const std::string& name) const {
    return lookUp(_atlases, name);
}

void BaseFactory::removeDragonBonesData(const std::string& name, bool disposeData) {
    discard(_data, name, disposeData);
}

void BaseFactory::removeTextureAtlas(const std::string& name, bool disposeData) {
    discard(_atlases, name, disposeData);
}

void BaseFactory::dispose(bool disposeData) {
    while (!_data.empty())
        discard(_data, _data.begin()->first, disposeData);
    while (!_atlases.empty())
        discard(_atlases, _atlases.begin()->first, disposeData);
}

std::shared_ptr<DBCCArmature> BaseFactory::buildArmature(const std::string& armatureName, const std::string& skinName,
                                                         const std::string& animationName,
                                                         const std::string& dragonBonesName,
                                                         const std::string& textureAtlasName) const {
    for (const auto& [name, file] : _data) {
        const ArmatureData* data = findNamed(file->armatures, armatureName);
        if (!data || (!dragonBonesName.empty() && name != dragonBonesName)) continue;
        // Without an atlas name, the name the data is kept under is used, which may differ from
        // the name inside the file.
        Build job{file, textureAtlasName.empty() ? name : textureAtlasName, {}};
        const auto armature = build(job, *data, skinName);
        // The other armature is looked for in the same file only; if it is not there, the armature
        // keeps its own animations.
        const ArmatureData* animations = animationName.empty() ? nullptr : findNamed(file->armatures, animationName);
        if (animations) armature->getAnimation()->setData(partOf(file, animations));
        return armature;
    }
    return nullptr;
}

std::shared_ptr<DBCCArmature> BaseFactory::build(Build& job, const ArmatureData& data,
                                                 const std::string& skinName) const {
    // partOf shares ownership of the whole file, so the armature's data stays valid after the
    // factory drops the file.
    const auto armature = std::make_shared<DBCCArmature>(partOf(job.file, &data), nullptr, nullptr, nullptr);
    for (const BoneData& boneData : data.bones) {
        const auto bone = std::make_shared<Bone>();
        bone->name = boneData.name;
        bone->setup = boneData.setup;
        // A parent is an earlier bone, so it has been added by the time its child names it. A
        // negative index marks a root, passed as an empty parent name.
        armature->addBone(bone, boneData.parent < 0 ? "" : data.bones[boneData.parent].name);
    }
    // An unknown skin falls back to the first one. An armature without skins gets bones but no
    // slots.
    const SkinData* skin = findNamed(data.skins, skinName.empty() ? "default" : skinName);
    if (!skin && !data.skins.empty()) skin = &data.skins.front();
    // Holds only the path from the outermost armature down to this one. It is popped after the
    // slots, so two sibling displays may show the same armature without counting as a cycle.
    job.ancestors.push_back(&data);
    for (std::size_t i = 0; skin && i < skin->slots.size(); ++i) {
        const SlotData& slot = skin->slots[i];
        std::vector<Slot::Display> displays;
        for (const DisplayData& display : slot.displays)
            displays.push_back(buildDisplay(job, display));
        armature->addSlot(std::make_shared<DBCCSlot>(partOf(job.file, &slot), std::move(displays)), slot.bone);
    }
    job.ancestors.pop_back();
    armature->updatePose();
    return armature;
}

// Answers an entry even when there is nothing to show, so that the slot's display indices keep
// their meaning: if display 0 fails, index 1 still means the second.
Slot::Display BaseFactory::buildDisplay(Build& job, const DisplayData& data) const {
    if (!data.isArmature) {
        engine::Node* image = getTextureDisplay(data.name, job.atlasName, &data);
        // The slot stays empty; its atlas may simply not be loaded yet, so this is said once.
        if (!image && !data.name.empty()) {
            engine::logRefusal("DragonBones", job.file->name,
                               "image \"" + engine::printable(data.name) + "\" is in no texture atlas that is loaded",
                               {});
        }
        return {image, nullptr, data.placement};
    }
    const ArmatureData* childData = findNamed(job.file->armatures, data.name);
    if (!childData) return {nullptr, nullptr, data.placement};
    // The tests run in this order, and the count goes up only for a child that passes the first
    // two. The 1024th nested armature is still built and the 1025th is refused.
    const std::string runsAway = std::ranges::count(job.ancestors, childData) > 0 ? "shows itself inside itself"
                                 : job.ancestors.size() >= kMaxNesting
                                     ? "nests more than " + std::to_string(kMaxNesting) + " armatures deep"
                                 : ++job.count > kMaxArmaturesPerBuild
                                     ? "makes more than " + std::to_string(kMaxArmaturesPerBuild) + " armatures of one"
                                     : "";
    if (!runsAway.empty()) {
        engine::logRefusal(
            "DragonBones", job.file->name,
            "armature \"" + engine::printable(data.name) + "\" " + runsAway + "; the display is left empty", {});
        return {nullptr, nullptr, data.placement};
    }
    // The empty skin name gives the child its default or first skin, whatever skin was asked of
    // the outer armature.
    const auto child = build(job, *childData, "");
    child->getAnimation()->play();
    return {child->getDisplay(), child, data.placement};
}

engine::Node* BaseFactory::getTextureDisplay(const std::string& textureName, const std::string& atlasName,
                                             const DisplayData* display) const {
    // A known atlas is the only one searched, even if it lacks the image. With atlases "hero" and
    // "ui", asking for "hero" never looks in "ui", while asking for "boss" looks in both.
    const bool isNamed = _atlases.contains(atlasName);
    for (const auto& [name, atlas] : _atlases) {
        const auto* region = isNamed && name != atlasName ? nullptr : atlas->region(textureName);
        if (!region) continue;
        // The display's own pivot wins over the atlas's; with neither, the image hangs from its
        // top left.
        const auto pivot = display && display->pivot ? display->pivot : atlas->pivot(textureName);
        return engine::makeAutoreleased<RegionNode>(*region, pivot.value_or(engine::Vec2()));
    }
    return nullptr;
}

std::shared_ptr<DBCCFactory> DBCCFactory::getInstance() {
    if (!sharedFactory) {
        sharedFactory = std::make_shared<DBCCFactory>();
        Director::getInstance()->addHook(Director::Hook::Shutdown, &sharedFactory, destroyInstance);
    }
    return sharedFactory;
}

void DBCCFactory::destroyInstance() {
    // The global is emptied first, so a second call finds nothing to do, while the local pointer
    // keeps the factory alive until its script handle is ended.
    const auto factory = std::exchange(sharedFactory, nullptr);
    if (!factory) return;
    factory->dispose(true);
    engine::ScriptEngineManager::forgetObject(factory.get());
}

std::shared_ptr<DragonBonesData> DBCCFactory::loadDragonBonesData(const std::string& file, const std::string& name) {
    // Only a given name can spare the reading. With an empty one the file is read again and
    // replaces the data kept under its own name.
    if (const auto known = name.empty() ? nullptr : getDragonBonesData(name)) return known;
    const auto data = DragonBonesData::read(file);
    addDragonBonesData(data, name);
    // Atlases that the file carries are there for its armatures, unless one of the name is known already.
    for (const auto& atlas : data ? data->atlases : decltype(data->atlases){}) {
        // A nameless atlas takes the data's own name, where buildArmature finds it by default if
        // the data is kept under that name too.
        const std::string& atlasName = atlas->name.empty() ? data->name : atlas->name;
        if (!getTextureAtlas(atlasName)) addTextureAtlas(atlas, atlasName);
    }
    return data;
}

std::shared_ptr<ITextureAtlas> DBCCFactory::loadTextureAtlas(const std::string& file, const std::string& name) {
    if (const auto known = name.empty() ? nullptr : getTextureAtlas(name)) return known;
    const auto atlas = ITextureAtlas::read(file);
    addTextureAtlas(atlas, name);
    return atlas;
}

void DBCCFactory::refreshTextureAtlasTexture(const std::string& name) {
    const auto atlas = getTextureAtlas(name);
    if (!atlas) return;
    engine::TextureCache& cache = *Director::getInstance()->getTextureCache();
    cache.reloadTexture(atlas->imagePath);
    engine::Texture2D* texture = cache.addImage(atlas->imagePath);
    if (!texture) return;
    // The regions hold plain texture pointers, so each one has to be pointed at what the cache
    // answers after the reload.
    for (auto& region : atlas->regions)
        region.texture = texture;
}

void DBCCFactory::refreshAllTextureAtlasTexture() {
    for (const auto& [name, atlas] : _atlases)
        refreshTextureAtlasTexture(name);
}

bool DBCCFactory::hasDragonBones(const std::string& name, const std::string& armatureName,
                                 const std::string& animationName) const {
    const auto data = getDragonBonesData(name);
    // Without an armature name the animation name is ignored, and only the presence of the data
    // counts.
    if (!data || armatureName.empty()) return data != nullptr;
    const ArmatureData* armature = findNamed(data->armatures, armatureName);
    return armature && (animationName.empty() || findNamed(armature->animations, animationName));
}

}  // namespace dragonBones
