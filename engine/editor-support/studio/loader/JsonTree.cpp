/*
 * Builds the nodes of a JSON layout. buildJsonLayout loads the sprite sheets, picks one child
 * origin for the whole tree and starts buildTree, which makes a node by its class name, adds its
 * audio components and then goes down to the children. The folder is handed down as an argument,
 * so a nested layout that changes the loader's path does not affect the images of the outer one. A
 * node of an unknown class gives null and its children are not visited.
 */
#include "engine/editor-support/studio/loader/Assembly.h"
#include "engine/editor-support/studio/loader/CSLoader.h"
#include "engine/editor-support/studio/loader/LayoutTrees.h"
#include "engine/editor-support/studio/scene/ComAudio.h"
#include "engine/editor-support/studio/widget-readers/OptionValues.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/tilemaps/TMXTiledMap.h"

namespace studio {

using namespace engine;

namespace {

// Class names in the node tree that lead to createWidgetNode. A widget class missing here is
// dropped by createNode, even if a reader exists for it.
constexpr std::string_view kWidgetClasses[] = {
    "LabelAtlas", "LabelBMFont", "Panel",  "Button", "CheckBox",   "ImageView", "TextAtlas", "TextBMFont", "Text",
    "LoadingBar", "TextField",   "Slider", "Layout", "ScrollView", "ListView",  "PageView",  "Widget",     "Label",
};

void setUnless(float neutral, Node& node, void (Node::*setter)(float), JsonValue value) {
    // The neutral value doubles as the default for a missing entry, so a missing entry and an
    // explicit neutral one both leave the node untouched. A scale of 0 differs from the neutral 1
    // and is set.
    if (const float number = value.asFloat(neutral); number != neutral) (node.*setter)(number);
}

void applySkews(Node& node, JsonValue options) {
    setUnless(0, node, &Node::setRotationSkewX, options["rotationSkewX"]);
    setUnless(0, node, &Node::setRotationSkewY, options["rotationSkewY"]);
    setUnless(0, node, &Node::setSkewX, options["skewX"]);
    setUnless(0, node, &Node::setSkewY, options["skewY"]);
}

/// A value that is the editor's default is not set, so the node keeps its own.
Node* withCommonProperties(Node* node, JsonValue options) {
    // Lets callers pass on the result of a failed creation without a check of their own.
    if (!node) return nullptr;
    const Vec2 position(options.getFloatValue("x"), options.getFloatValue("y"));
    const Vec2 anchor(options.getFloatValue("anchorPointX", 0.5f), options.getFloatValue("anchorPointY", 0.5f));
    const Size size(options.getFloatValue("width"), options.getFloatValue("height"));
    // The cast keeps the low eight bits, so the layout must stay within 0 to 255: 300 would become
    // 44.
    const auto opacity = static_cast<std::uint8_t>(options.getIntValue("opacity", 255));
    const Color3B color = colorOf(options, "color", Color3B::WHITE);

    if (position != Vec2()) node->setPosition(position);
    setUnless(1, *node, &Node::setScaleX, options["scaleX"]);
    setUnless(1, *node, &Node::setScaleY, options["scaleY"]);
    setUnless(0, *node, &Node::setRotation, options["rotation"]);
    // Comes after the plain rotation, so if a layout gives both, the separate x and y values are
    // applied last.
    applySkews(*node, options);
    if (anchor != Vec2(0.5f, 0.5f)) node->setAnchorPoint(anchor);
    // One side that is not zero is enough, and then both are set: 100 by 0 gives the node a height
    // of 0.
    if (size.width != 0 || size.height != 0) node->setContentSize(size);
    if (const int order = options.getIntValue("ZOrder")) node->setLocalZOrder(order);
    if (!options.getBoolValue("visible")) node->setVisible(false);
    if (opacity != 255) node->setOpacity(opacity);
    if (color != Color3B::WHITE) node->setColor(color);
    // Unlike the values above, both tags are written every time.
    node->setTag(options.getIntValue("tag"));
    setTimelineTag(*node, options.getIntValue("actionTag"));
    return node;
}

Node* createSubGraph(JsonValue options) {
    const std::string file = options.getStringValue("fileName");
    const KeptFolders folders;
    // Without a file the entry serves as a plain group node. With one, the options here are set
    // over those of the nested root, and a nested layout that fails to load makes this node null
    // too.
    return withCommonProperties(file.empty() ? Node::create() : CSLoader::createNode(file), options);
}

Node* createSpriteNode(JsonValue options, const std::string& folder) {
    Sprite* sprite = nullptr;
    if (const std::string name = options.getStringValue("fileName"); !name.empty()) {
        // Frames are looked up by the bare name, files with the folder: for "hero.png" in "ui/",
        // first the frame "hero.png", then the file "ui/hero.png".
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        sprite = frame ? Sprite::createWithSpriteFrame(frame) : Sprite::create(folder + name);
    }
    // A missing image still gives an empty sprite, so its children keep their parent.
    if (!sprite) sprite = Sprite::create();
    withCommonProperties(sprite, options);
    if (options.getBoolValue("flipX")) sprite->setFlippedX(true);
    if (options.getBoolValue("flipY")) sprite->setFlippedY(true);
    return sprite;
}

Node* createParticleNode(JsonValue options) {
    ParticleSystemQuad* particles = ParticleSystemQuad::create(options.getStringValue("plistFile"));
    // The count in the layout replaces the one from the particle file. If that file does not load,
    // the null passes through withCommonProperties.
    if (particles) particles->setTotalParticles(options.getIntValue("particleNum"));
    return withCommonProperties(particles, options);
}

Node* createTiledMapNode(JsonValue options) {
    // A map file wins over inline XML, which needs its resource path as well. The map is returned
    // without the common properties, so position and scale in the options have no effect.
    if (const std::string file = options.getStringValue("tmxFile"); !file.empty()) return TMXTiledMap::create(file);
    const std::string xml = options.getStringValue("tmxString");
    const std::string resources = options.getStringValue("resourcePath");
    return xml.empty() || resources.empty() ? nullptr : TMXTiledMap::createWithXML(xml, resources);
}

Node* createWidgetNode(JsonValue options) {
    // The class is taken from the options here, not from the enclosing object whose name led to
    // this function.
    ui::Widget* widget = createWidgetFromJson(options.getStringValue("classname"), options);
    if (!widget) return nullptr;
    // Only the skews and the timeline tag are added here; withCommonProperties is not used for
    // widgets.
    applySkews(*widget, options);
    setTimelineTag(*widget, options.getIntValue("actionTag"));
    return widget;
}

Node* createNode(std::string_view className, JsonValue options, const std::string& folder) {
    if (className == "Node") return withCommonProperties(Node::create(), options);
    if (className == "SubGraph") return createSubGraph(options);
    if (className == "Sprite") return createSpriteNode(options, folder);
    if (className == "Particle") return createParticleNode(options);
    if (className == "TMXTiledMap") return createTiledMapNode(options);
    return std::ranges::count(kWidgetClasses, className) ? createWidgetNode(options) : nullptr;
}

// The component's fields lie directly in its own entry, not under a further "options".
ComAudio* createAudioComponent(JsonValue options) {
    ComAudio* audio = ComAudio::create();
    audio->setName(options.getStringValue("componentName"));
    audio->setEnabled(options.getBoolValue("componentEnabled"));
    audio->setFile(options.getStringValue("comAudioFilePath"));
    audio->setLoop(options.getBoolValue("comAudioloop"));
    return audio;
}

Node* buildTree(JsonValue object, const std::string& folder, ChildOrigin origin) {
    const JsonValue options = object["options"];
    Node* node = createNode(object.getStringValue("classname"), options, folder);
    if (!node) return nullptr;
    for (JsonValue component : options["components"].elements()) {
        // Components of other types are skipped without affecting the node.
        if (component.getStringValue("componentType") == "ComAudio")
            node->addComponent(createAudioComponent(component));
    }
    for (JsonValue child : object["children"].elements())
        attachChild(*node, buildTree(child, folder, origin), origin);
    return node;
}

}  // namespace

Node* buildJsonLayout(JsonValue document, const std::string& folder) {
    // The two lists are matched by index: sheet 2 belongs to image 2. Where the image name is
    // empty, only the sheet's own file name is passed on. This must finish before the nodes are
    // built, since sprites look for their frames in the cache.
    for (std::size_t i = 0; i < document["textures"].size(); ++i) {
        const std::string sheet = folder + document["textures"][i].asString();
        const std::string image = document["texturesPng"][i].asString();
        SpriteFrameCache* frames = SpriteFrameCache::getInstance();
        image.empty() ? frames->addSpriteFramesWithFile(sheet) : frames->addSpriteFramesWithFile(sheet, folder + image);
    }
    // Only the exact text "3.x" selects the corner; any other or missing version uses the parent's
    // anchor.
    const bool fromCorner = document.getStringValue("engineVersion") == "3.x";
    return buildTree(document["nodeTree"], folder, fromCorner ? ChildOrigin::Corner : ChildOrigin::ParentAnchor);
}

}  // namespace studio
