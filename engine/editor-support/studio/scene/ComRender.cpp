/*
 * Builds the node that a scene record describes and shows it as a child of the component's owner.
 * readSettings picks a path by resource type: a file goes to the maker for its class name, a
 * sprite frame is taken from a sheet. The node is only stored at that point; onEnter attaches it
 * and onExit detaches it. Makers report failure with null, which readSettings turns into false.
 */
#include "engine/editor-support/studio/scene/ComRender.h"

#include "engine/editor-support/studio/armature/Armature.h"
#include "engine/editor-support/studio/armature/ArmatureAnimation.h"
#include "engine/editor-support/studio/armature/ArmatureDataManager.h"
#include "engine/editor-support/studio/formats/DocLoader.h"
#include "engine/editor-support/studio/loader/GUIReader.h"
#include "engine/editor-support/studio/scene/SerData.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/tilemaps/TMXTiledMap.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace studio {
namespace {

// Positions in a binary record.
constexpr std::size_t kFileData = 4;
constexpr std::size_t kSelectedAction = 6;

// Finds the text anywhere in the path, not just at its end, and minds upper and lower case. The
// two checks below compare the upper-cased extension instead, so "a.ExportJson" counts as JSON.
bool mentions(const std::string& path, std::string_view suffix) {
    return path.find(suffix) != std::string::npos;
}

bool isJsonFile(const std::string& path) {
    const std::string extension = upperCaseExtension(path);
    return extension == ".JSON" || extension == ".EXPORTJSON";
}

bool isBinaryFile(const std::string& path) {
    return upperCaseExtension(path) == ".CSB";
}

std::optional<std::string> firstArmatureInJson(const std::string& path) {
    const JsonDocument document(FileUtils::getInstance()->getStringFromFile(path));
    if (!document.ok()) log("read json file[%s] error!\n", printable(path).c_str());
    // Only the first entry of the armature list is used, and its name must be a string; otherwise
    // there is no name and makeArmature gives up.
    const JsonValue name = document.root()["armature_data"][std::size_t{0}]["name"];
    return name.isString() ? std::optional(name.asString()) : std::nullopt;
}

std::optional<std::string> firstArmatureInBinary(const std::string& path) {
    // Declared before the loader, so the bytes are destroyed after it. The name is copied into a
    // string before either goes away.
    const Data bytes = FileUtils::getInstance()->getDataFromFile(path);
    DocLoader loader;
    if (!loader.loadBuffer(bytes)) return std::nullopt;
    const DocNode& name = loader.getRootNode()["armature_data"][std::size_t{0}]["name"];
    return name.exists() ? std::optional<std::string>(name.getValue()) : std::nullopt;
}

Node* makeArmature(const std::string& path, const SerData& record) {
    const auto name = isJsonFile(path)     ? firstArmatureInJson(path)
                      : isBinaryFile(path) ? firstArmatureInBinary(path)
                                           : std::nullopt;
    if (!name) return nullptr;
    // The file's data has to be registered before the armature is created, because creation looks
    // it up by name.
    ArmatureDataManager::getInstance()->addArmatureFileInfo(path);
    Armature* armature = Armature::create(*name);
    // The starting action sits at a fixed position in a binary record and under a key in JSON. If
    // it is empty, the armature is returned without an animation playing.
    const std::string action = record.docNode ? std::string((*record.docNode)[kSelectedAction].getValue())
                                              : record.rData["selectedactionname"].asString();
    if (armature && armature->getAnimation() && !action.empty()) armature->getAnimation()->play(action);
    return armature;
}

Node* makeParticles(const std::string& path) {
    Node* particles = ParticleSystemQuad::create(path);
    // Puts the system at its parent's origin, whatever position its creation gave it.
    if (particles) particles->setPosition(0, 0);
    return particles;
}

Node* makeWidgets(const std::string& path) {
    if (isJsonFile(path)) return GUIReader::getInstance()->widgetFromJsonFile(path);
    return isBinaryFile(path) ? GUIReader::getInstance()->widgetFromBinaryFile(path) : nullptr;
}

Node* makeFromFile(const std::string& className, const std::string& file, const SerData& record) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    // Class name and file type must agree. A "CCSprite" whose path has neither image type passes
    // all the later tests and ends as null.
    if (className == "CCSprite" && (mentions(path, ".png") || mentions(path, ".pvr.ccz"))) return Sprite::create(path);
    if (className == "CCTMXTiledMap" && mentions(path, ".tmx")) return TMXTiledMap::create(path);
    if (className == "CCParticleSystemQuad" && mentions(path, ".plist")) return makeParticles(path);
    // No test of the path is needed here, since makeArmature finds no name, and so returns null,
    // for a file that is neither JSON nor binary.
    if (className == "CCArmature") return makeArmature(path, record);
    return className == "GUIComponent" ? makeWidgets(path) : nullptr;
}

Node* makeFromSheet(const std::string& frameName, const std::string& plistFile) {
    const std::string sheet = FileUtils::getInstance()->fullPathForFilename(plistFile);
    const std::size_t suffix = sheet.find(".plist");
    if (suffix == std::string::npos) return nullptr;
    // The image is expected beside the list under the same name: "ui/hero.plist" goes with
    // "ui/hero.png". The frames must be in the cache before the next line asks for one by name.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet, sheet.substr(0, suffix) + ".png");
    return Sprite::createWithSpriteFrameName(frameName);
}

}  // namespace

ComRender* ComRender::create(Node* node, const std::string& name) {
    ComRender* component = create();
    component->setNode(node);
    component->setName(name);
    return component;
}

void ComRender::onEnter() {
    // Attaches the node that is held at this moment. One that is set later waits for the next
    // onEnter.
    if (_owner && _render) _owner->addChild(_render);
}

void ComRender::onExit() {
    // The component's own reference keeps the node alive after removal, so that it can be attached
    // again on the next onEnter.
    if (_owner && _render) _owner->removeChild(_render, true);
}

bool ComRender::readSettings(void* record) {
    const auto* entry = static_cast<const SerData*>(record);
    const auto resource = ComponentResource::read(entry, kFileData);
    if (!resource || !resource->path) return false;
    setName(resource->name);

    Node* node = nullptr;
    if (resource->type == ComponentResource::kFile) {
        node = makeFromFile(resource->className, *resource->path, *entry);
    } else if (resource->type == ComponentResource::kSpriteFrame && resource->className == "CCSprite") {
        // For a sprite frame, the resource's path is the name of the frame and not a file; the
        // file to load is the sheet's list.
        node = makeFromSheet(*resource->path, resource->plistFile.value_or(""));
    }
    // On failure a node from before is kept, although the name has already been replaced.
    if (node) setNode(node);
    return node != nullptr;
}

}  // namespace studio
