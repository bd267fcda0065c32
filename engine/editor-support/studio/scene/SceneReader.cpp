/*
 * Turns a scene file into a node tree and passes the scene's triggers to the TriggerMng. The file
 * extension picks the JSON or the binary reader; both forget the last scene, load the file, run an
 * ObjectBuilder from the root down and store the new root before the triggers are parsed. The
 * builder reads a game object's components first, then makes and places its node, then goes on to
 * the children. Class names from files pass through a table to the classes that the constructor
 * registers with the ObjectFactory.
 */
#include "engine/editor-support/studio/scene/SceneReader.h"

#include "engine/editor-support/studio/formats/DocLoader.h"
#include "engine/editor-support/studio/scene/ComAttribute.h"
#include "engine/editor-support/studio/scene/ComAudio.h"
#include "engine/editor-support/studio/scene/ComController.h"
#include "engine/editor-support/studio/scene/ComRender.h"
#include "engine/editor-support/studio/scene/SerData.h"
#include "engine/editor-support/studio/scene/TriggerMng.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/NumberText.h"
#include "engine/foundation/ObjectFactory.h"
#include "engine/foundation/ScriptEngine.h"

using namespace engine;

namespace studio {
namespace {

// Shared ownership lets a load that is under way outlive destroyInstance.
std::shared_ptr<SceneReader> sharedReader;

/// A class name in scene files, and the registered class that it stands for.
constexpr std::pair<std::string_view, const char*> kComponentClasses[] = {
    {"CCSprite", "ComRender"},         {"CCTMXTiledMap", "ComRender"},       {"CCParticleSystemQuad", "ComRender"},
    {"CCArmature", "ComRender"},       {"GUIComponent", "ComRender"},        {"CCComAudio", "ComAudio"},
    {"CCBackgroundAudio", "ComAudio"}, {"CCComController", "ComController"}, {"CCComAttribute", "ComAttribute"},
};

/// Where a game object of a binary scene keeps its lists.
struct ListPositions {
    std::size_t components;
    std::size_t gameObjects;
};
// Children of a binary record are found by position: a root has its components at 15 and its game
// objects at 11, a nested object at 13 and 12.
constexpr ListPositions kRootLists{15, 11};
constexpr ListPositions kObjectLists{13, 12};

std::string_view classNameOf(const DocNode& entry) {
    return entry[1].getName() == "classname" ? entry[1].getValue() : "";
}

/// The elements before the first null.
std::vector<JsonValue> entriesOf(JsonValue list) {
    std::vector<JsonValue> entries = list.elements();
    // The list [a, null, b] gives just a; what follows the null is dropped with it.
    entries.erase(std::ranges::find(entries, false, &JsonValue::exists), entries.end());
    return entries;
}

// Writes all eight attributes, so a missing one resets the node to the fallback: tag -1, scale 1,
// visible.
void setAttributes(Node& node, JsonValue object) {
    node.setPosition(object["x"].asFloat(), object["y"].asFloat());
    node.setVisible(readSwitch(object["visible"], true));
    node.setTag(object["objecttag"].asInt(-1));
    node.setLocalZOrder(object["zorder"].asInt());
    node.setScaleX(object["scalex"].asFloat(1));
    node.setScaleY(object["scaley"].asFloat(1));
    node.setRotation(object["rotation"].asFloat());
    node.setName(object["name"].asString());
}

// Touches only the attributes that the record has. A node taken over from a render component keeps
// its own values for the rest, unlike in the JSON form.
void setAttributes(Node& node, const DocNode& object) {
    for (const DocNode& attribute : object.getChildren()) {
        const std::string_view name = attribute.getName();
        if (name == "x") node.setPositionX(attribute.asFloat());
        if (name == "y") node.setPositionY(attribute.asFloat());
        if (name == "visible") node.setVisible(attribute.asInt() != 0);
        if (name == "objecttag") node.setTag(attribute.asInt());
        if (name == "zorder") node.setLocalZOrder(attribute.asInt());
        if (name == "scalex") node.setScaleX(attribute.asFloat());
        if (name == "scaley") node.setScaleY(static_cast<float>(utils::parseDouble(attribute.getValue().data())));
        if (name == "rotation") node.setRotation(attribute.asFloat());
        if (name == "name") node.setName(std::string(attribute.getValue()));
    }
}

/// The components of one game object, between their reading and their attachment.
struct Components {
    /// Answers whether the component is of use.
    bool read(Component* component, SerData& record) {
        // A component that fails here lands in neither member, so it is never attached to a node.
        if (!component || !component->readSettings(&record)) return false;
        if (auto* asRender = dynamic_cast<ComRender*>(component)) {
            // There is room for one render component: a later one in the same list replaces an
            // earlier one.
            render = asRender;
        } else {
            attached.pushBack(component);
        }
        return true;
    }

    // Held by reference, because no node owns the component until assemble attaches it.
    RefPtr<ComRender> render;
    Vector<Component*> attached;
};

/// Builds the game objects of one file. A root has no parent, and gets no render component.
struct ObjectBuilder {
    Node* build(JsonValue object, Node* parent) const {
        // Applies to the root as well, so a JSON scene whose root has another class gives null.
        // Returning here also leaves out everything below the object.
        if (object["classname"].asString() != "CCNode") return nullptr;
        Components components;
        for (const JsonValue entry : entriesOf(object["components"])) {
            Component* component = SceneReader::createComponent(entry["classname"].asString());
            SerData record{entry, nullptr};
            components.read(component, record);
            // Called before the component is added to a node. It passes the component as created,
            // whatever read answered, while the binary form passes null when the settings could
            // not be read.
            if (target) target(component, nullptr);
        }
        // The node must exist before the loop below, which hands it to the children as their
        // parent.
        Node* node = assemble(object, components, parent);
        for (const JsonValue child : entriesOf(object["gameobjects"])) {
            build(child, node);
        }
        if (const JsonValue canvas = object["CanvasSize"]; canvas.exists()) {
            node->setContentSize(Size(canvas["_width"].asInt(), canvas["_height"].asInt()));
        }
        return node;
    }

    Node* build(const DocNode& object, Node* parent) const {
        // A null parent marks the root, whose lists sit at other positions than those of nested
        // objects.
        const ListPositions lists = parent ? kObjectLists : kRootLists;
        Components components = readComponents(object[lists.components]);
        Node* node = assemble(object, components, parent);
        for (const DocNode& child : object[lists.gameObjects].getChildren()) {
            // The class is tested for children only, not for the root. A child of another class is
            // skipped with its whole subtree.
            if (classNameOf(child) == "CCNode") build(child, node);
        }
        return node;
    }

    Components readComponents(const DocNode& list) const {
        Components components;
        // The position alone proves little, so the name is checked too; an object without this
        // list simply has no components.
        if (list.getName() != "components") return components;
        for (const DocNode& entry : list.getChildren()) {
            if (entry.getChildCount() == 0) continue;
            Component* component = SceneReader::createComponent(classNameOf(entry));
            // The record lives for one turn of the loop and points into the loader's tree, so a
            // target must copy what it wants to keep.
            SerData record{{}, &entry};
            const bool usable = components.read(component, record);
            if (target) target(usable ? component : nullptr, &record);
        }
        return components;
    }

    // Serves both file forms; the type of the record selects the setAttributes overload.
    template <class Record>
    Node* assemble(const Record& object, Components& components, Node* parent) const {
        ComRender* render = parent ? components.render.get() : nullptr;
        // With RenderNode, a nested object whose render component holds a sprite becomes that
        // sprite. With EmptyNode, or when the component has no node, the object is a plain node
        // and the component is attached to it like the others.
        const bool takesOver = render && attach != SceneReader::AttachComponentType::EmptyNode && render->getNode();
        Node* node = takesOver ? render->getNode() : Node::create();
        // Must come before setNode(nullptr) below: the render component may hold the last
        // reference to the node, so the parent has to own it first.
        if (parent) parent->addChild(node);
        takesOver ? render->setNode(nullptr) : components.attached.pushBack(render);

        // Position, tag and name are set by the time addComponent runs.
        setAttributes(*node, object);
        for (Component* component : components.attached) {
            node->addComponent(component);
        }
        return node;
    }

    // A copy of the reader's target, so a setTarget call during the load does not disturb the
    // function that is running.
    SceneReader::Target target;
    SceneReader::AttachComponentType attach;
};

// Depth first, with a node before its children. If several nodes share the tag, the first in that
// order wins, so a grandchild under the first child comes before the second child.
Node* findByTag(Node& node, int tag) {
    if (node.getTag() == tag) return &node;
    for (Node* child : node.getChildren()) {
        if (Node* found = findByTag(*child, tag)) return found;
    }
    return nullptr;
}

}  // namespace

// The static createComponent relies on these registrations but does not trigger them, so the
// reader must have been made before it is used. The names have to match the right-hand side of
// kComponentClasses.
SceneReader::SceneReader() {
    ObjectFactory* factory = ObjectFactory::getInstance();
    factory->registerType({"ComAttribute", &ComAttribute::createInstance});
    factory->registerType({"ComRender", &ComRender::createInstance});
    factory->registerType({"ComAudio", &ComAudio::createInstance});
    factory->registerType({"ComController", &ComController::createInstance});
}

SceneReader* SceneReader::getInstance() {
    // The constructor is private, which rules out std::make_shared.
    if (!sharedReader) sharedReader.reset(new SceneReader);
    return sharedReader.get();
}

void SceneReader::destroyInstance() {
    TriggerMng::destroyInstance();
    simpleaudio::SimpleAudioEngine::end();
    // The shared pointer is emptied first, so getInstance would make a new reader from here on.
    // The local one keeps the old reader valid while the script engine forgets it.
    if (const auto reader = std::exchange(sharedReader, nullptr)) ScriptEngineManager::forgetObject(reader.get());
}

Component* SceneReader::createComponent(std::string_view className) {
    for (const auto& [inFiles, registered] : kComponentClasses) {
        if (inFiles != className) continue;
        // "CCSprite" and "CCArmature" both end up as "ComRender". The cast gives null if the
        // factory's object is not a Component.
        return dynamic_cast<Component*>(ObjectFactory::getInstance()->createObject(registered));
    }
    return nullptr;
}

Node* SceneReader::createNodeWithSceneFile(const std::string& fileName, AttachComponentType attach) {
    // Widget readers and triggers run scripts, which may destroy the instance.
    const auto held = shared_from_this();
    const std::string extension = upperCaseExtension(fileName);
    if (extension == ".JSON") return readJsonScene(fileName, attach);
    if (extension == ".CSB") return readBinaryScene(fileName, attach);
    log("read file [%s] error!\n", printable(fileName).c_str());
    return nullptr;
}

Node* SceneReader::readJsonScene(const std::string& fileName, AttachComponentType attach) {
    // Done before the file is read, so after a failure getNodeByTag answers null instead of
    // searching the previous scene.
    _root.reset();
    // Has to outlive both the build and the trigger parsing, which read from its values.
    const JsonDocument document(FileUtils::getInstance()->getStringFromFile(fileName));
    Node* root = ObjectBuilder{_target, attach}.build(document.root(), nullptr);
    // Set before the triggers are parsed, so getNodeByTag already works for code that runs during
    // the parsing.
    _root = root;
    TriggerMng::getInstance()->parse(document.root());
    return root;
}

Node* SceneReader::readBinaryScene(const std::string& fileName, AttachComponentType attach) {
    _root.reset();
    const Data bytes = FileUtils::getInstance()->getDataFromFile(fileName);
    DocLoader loader;
    if (!loader.loadBuffer(bytes)) return nullptr;
    // Refers into the loader, which therefore stays in scope until the triggers are parsed.
    const DocNode& scene = loader.getRootNode();
    if (!scene.isObject() || scene.getChildCount() == 0) return nullptr;
    Node* root = ObjectBuilder{_target, attach}.build(scene, nullptr);
    _root = root;
    TriggerMng::getInstance()->parse(scene);
    return root;
}

Node* SceneReader::getNodeByTag(int tag) const {
    return _root ? findByTag(*_root, tag) : nullptr;
}

}  // namespace studio
