/*
 * Builds a node tree from a flat layout, read from a binary file or converted from the editor's
 * XML. loadFlatLayout keeps the file data alive, loads the sprite sheets and then lets a builder
 * walk the tree, parents before children. The builder carries the callback handler from node to
 * node, so the order of the walk decides which node answers for the widgets. A nested project file
 * goes through loadFlatLayout again with the same kind of source.
 */
#include "engine/editor-support/studio/loader/Assembly.h"
#include "engine/editor-support/studio/loader/LayoutTrees.h"
#include "engine/editor-support/studio/loader/StudioXmlSerializer.h"
#include "engine/editor-support/studio/timeline/ActionTimeline.h"
#include "engine/editor-support/studio/timeline/ActionTimelineCache.h"
#include "engine/editor-support/studio/widget-readers/kinds/NodeReaders.h"
#include "engine/foundation/FileUtils.h"
#include "engine/renderer/textures/SpriteFrameCache.h"

namespace studio {

using namespace engine;

namespace {

// An absent string becomes an empty view. The view points into the file's buffer and is valid only
// as long as that file.
std::string_view viewOf(const flatbuffers::String* text) {
    return text ? std::string_view(text->c_str(), text->size()) : std::string_view();
}

class FlatTreeBuilder {
public:
    FlatTreeBuilder(const FlatFile& file, FlatSource source, Node* handler)
        : _file(file), _source(source), _handler(handler) {}

    Node* build(const FlatNodeTree& tree) {
        Node* node = createNode(tree);
        // When the node could not be made, its children are not built at all.
        if (node && tree.children()) {
            for (const FlatNodeTree* child : *tree.children())
                attachChild(*node, build(*child), ChildOrigin::Corner);
        }
        return node;
    }

private:
    Node* createNode(const FlatNodeTree& tree) {
        const std::string_view className = viewOf(tree.classname());
        const UncheckedOptions options = _file.optionsOf(tree);
        if (className == "ProjectNode") return createProjectNode(options);
        if (className == "SimpleAudio") return audioNodeReader().createNodeFromFlat(options);

        const std::string_view customName = viewOf(tree.customClassName());
        // A custom class name takes precedence over the plain one, so a node with both is read by
        // the custom class's reader.
        const NodeReaderProtocol* reader = readerOf(customName.empty() ? className : customName);
        Node* node = reader ? reader->createNodeFromFlat(options) : nullptr;
        if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
            // Bound before the handler is chosen below, so a widget that itself becomes the
            // handler is bound with whatever was there before, possibly null.
            bindWidgetCallback(widget->getCallbackName(), widget->getCallbackType(), *widget, _handler);
        }
        // Only the first node made through a reader is taken. Project and audio nodes return
        // earlier and never become the handler.
        if (!_handler) _handler = node;
        return node;
    }

    Node* createProjectNode(UncheckedOptions options) {
        const auto* table = options.as<FlatProjectNodeOptions>();
        const std::string fileName = table ? textOf(table->fileName()) : "";
        // Returning here leaves the handler as it was; only an attempt to load the nested layout
        // resets it.
        if (fileName.empty() || !FileUtils::getInstance()->isFileExist(fileName)) return nullptr;
        // Its widgets answer to this layout's handler; the node made after it becomes the handler for the rest.
        Node* node = loadFlatLayout(fileName, _source, _handler);
        _handler = nullptr;
        if (!node) return nullptr;
        // Applied after loading, so the options of the including layout are set over those the
        // nested root brought along.
        projectNodeReader().applyFlatOptions(*node, options);

        auto* cache = timeline::ActionTimelineCache::getInstance();
        timeline::ActionTimeline* action = _source == FlatSource::Binary
                                               ? cache->createActionWithFlatBuffersFile(fileName)
                                               : cache->createActionWithFlatBuffersForSimulator(fileName);
        if (action) {
            node->runAction(action);
            action->gotoFrameAndPlay(0);
        }
        return node;
    }

    const NodeReaderProtocol* readerOf(std::string_view className) {
        // A null result is stored as well, so an unknown class is looked up once per layout. The
        // keys are views into the file, which outlives the builder.
        const auto [entry, isNew] = _readers.try_emplace(className);
        if (isNew) entry->second = findNodeReader(className);
        return entry->second;
    }

    const FlatFile& _file;
    FlatSource _source;
    Node* _handler;
    std::unordered_map<std::string_view, const NodeReaderProtocol*> _readers;
};

}  // namespace

Node* loadFlatLayout(const std::string& fileName, FlatSource source, Node* handler) {
    const OpenLayout open(fileName);
    if (open.includesItself()) return nullptr;
    // Must outlive the builder, whose options, names and map keys all refer to its data.
    const FlatFile file = source == FlatSource::Binary ? FlatFile::read(fileName)
                                                       : StudioXmlSerializer::serializeXmlFileForSimulator(fileName);
    const FlatDocument* document = file.document();
    if (!document || !document->nodeTree()) return nullptr;

    // Sheets come before nodes, so that their frames are in the cache when a reader asks for one
    // by name.
    if (document->textures()) {
        for (const auto* sheet : *document->textures())
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet->str());
    }
    return FlatTreeBuilder(file, source, handler).build(*document->nodeTree());
}

}  // namespace studio
