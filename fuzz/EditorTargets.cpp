// Readers of the editors' files. Each target takes every form of its file, and tells them apart by the first byte.

#include "engine/editor-support/builder/CCBReader.h"
#include "engine/editor-support/builder/loaders/NodeLoaderLibrary.h"
#include "engine/editor-support/studio/armature/Armature.h"
#include "engine/editor-support/studio/armature/ArmatureDataManager.h"
#include "engine/editor-support/studio/loader/CSLoader.h"
#include "engine/editor-support/studio/loader/GUIReader.h"
#include "engine/editor-support/studio/loader/StudioXmlSerializer.h"
#include "engine/editor-support/studio/scene/SceneReader.h"
#include "engine/editor-support/studio/timeline/ActionTimeline.h"
#include "engine/editor-support/studio/timeline/ActionTimelineCache.h"
#include "engine/editor-support/studio/ui-animation/ActionManagerEx.h"
#include "engine/ui/Widget.h"
#include "fuzz/Stage.h"
#include "fuzz/Target.h"
#include "tests/support/DocWriter.h"

namespace engine::fuzz {
namespace {

using namespace studio;

bool isJson(ByteSpan input) {
    return asText(input).starts_with('{');
}

bool isXml(ByteSpan input) {
    return asText(input).starts_with('<');
}

// The extension follows the first byte: '{' gives .json, '<' gives .xml, and everything else,
// empty input included, gives .csb.
std::string writeDocument(const Stage& stage, ByteSpan input) {
    return stage.write(isJson(input) ? "input.json" : isXml(input) ? "input.xml" : "input.csb", input);
}

void addBinaryDocuments(Seeds& seeds) {
    // Walks a copy, because adding to the list being walked could invalidate the iteration. The
    // JSON seeds must already be in the list, as each binary seed is made from one of them; the
    // originals stay.
    for (const std::string& seed : Seeds(seeds)) {
        if (isJson(asBytes(seed))) seeds.push_back(test::writeBinaryDocument(seed));
    }
}

void addFlatDocuments(Seeds& seeds) {
    for (const std::string& seed : Seeds(seeds)) {
        // Only XML seeds have a flat form made from them; the others are passed over and stay as
        // they are.
        if (!isXml(asBytes(seed))) continue;
        const FlatFile file = StudioXmlSerializer::serialize(seed, StudioXmlSerializer::Mode::Export);
        seeds.emplace_back(asText(file.bytes()));
    }
}

void readWidgets(ByteSpan input) {
    const Stage stage;
    const std::string path = writeDocument(stage, input);
    GUIReader& reader = *GUIReader::getInstance();
    // Only JSON takes the JSON reader, so input that begins with '<' goes to the binary one as
    // well.
    stage.show(isJson(input) ? reader.widgetFromJsonFile(path) : reader.widgetFromBinaryFile(path));
    // The manager is a singleton and would otherwise carry the actions of this input into the
    // next.
    ActionManagerEx::destroyInstance();
}

void readLayout(ByteSpan input) {
    const Stage stage;
    const std::string path = writeDocument(stage, input);
    auto& timelines = *timeline::ActionTimelineCache::getInstance();
    // XML goes through the simulator's calls, anything else through the ordinary ones. The node
    // tree and the timeline are read from the same path by separate calls, so either can fail
    // alone.
    Node* root = isXml(input) ? CSLoader::getInstance()->createNodeWithFlatBuffersForSimulator(path)
                              : CSLoader::createNode(path);
    auto* action =
        isXml(input) ? timelines.createActionWithFlatBuffersForSimulator(path) : CSLoader::createTimeline(path);
    // The timeline needs a root to run on, but a root without one is still shown.
    if (root && action) {
        root->runAction(action);
        action->gotoFrameAndPlay(0);
    }
    stage.show(root);
    // Comes after the stage has shown the tree, and keeps a timeline cached under this path from
    // answering for the next input, whose file may have the same name.
    timelines.purge();
}

void readScene(ByteSpan input) {
    const Stage stage;
    stage.show(SceneReader::getInstance()->createNodeWithSceneFile(writeDocument(stage, input)));
    SceneReader::destroyInstance();
}

void readArmature(ByteSpan input) {
    const Stage stage;
    ArmatureDataManager::getInstance()->addArmatureFileInfo("a.png", "a.plist", writeDocument(stage, input));
    // The names are fixed, so a document gets as far as playing an animation only if an armature
    // can be created as "arm".
    if (Armature* armature = Armature::create("arm")) {
        armature->getAnimation()->play("swing");
        stage.show(armature);
    }
    ArmatureDataManager::destroyInstance();
}

void readBuilderDocument(ByteSpan input) {
    const Stage stage;
    const auto library = makeRef<builder::NodeLoaderLibrary>();
    // The reader finds the loader for each node type in this library, so the default ones are
    // registered before it reads.
    library->registerDefaultNodeLoaders();
    auto* reader = makeAutoreleased<builder::CCBReader>(library);
    // Read straight from memory, so unlike the other targets this one writes no input file.
    stage.show(reader->readNodeGraphFromData(std::make_shared<Data>(input), nullptr, Size(32, 32)));
}

}  // namespace

std::vector<Target> editorTargets() {
    // The third entry, where present, derives further seeds from those the target already has;
    // "builder" goes without.
    return {
        {"widgets", readWidgets, addBinaryDocuments},
        {"layout", readLayout, addFlatDocuments},
        {"studio-scene", readScene, addBinaryDocuments},
        {"armature", readArmature, addBinaryDocuments},
        {"builder", readBuilderDocument},
    };
}

}  // namespace engine::fuzz
