/*
 * Converts nodes that are no widgets from the editor's XML into FlatBuffers tables, and builds
 * scene nodes from such tables. Writing goes through createFlatOptions, where a reader nests the
 * common node options in a table of its own; for NodeReader the common options are the whole
 * table. Loading goes through PlainReader, which checks the table, lets create choose the node and
 * then has apply set the properties. A null from create ends the load before anything is applied.
 */
#include "engine/editor-support/studio/widget-readers/kinds/NodeReaders.h"

#include "engine/editor-support/studio/scene/ComAudio.h"
#include "engine/editor-support/studio/widget-readers/FlatWriter.h"
#include "engine/editor-support/studio/widget-readers/OptionValues.h"
#include "engine/editor-support/studio/widget-readers/ReaderRegistry.h"
#include "engine/foundation/NumberCast.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/tilemaps/TMXTiledMap.h"

namespace studio {

using namespace engine;

namespace {

// Writes the common options, and does nothing for a null table. Scale, skew, anchor, Z order,
// visibility and opacity are written only when they differ from a default, so a default does not
// reset a node that already holds another value: a node scaled to 2 stays at 2 when the table says
// 1. Name, position, size, colour and tag are overwritten on each call.
void applyNodeOptions(Node& node, const FlatNodeOptions* options) {
    if (!options) return;
    const Placement placement(*options);
    node.setName(textOf(options->name()));
    node.setPosition(placement.position);
    if (placement.scale.x != 1) node.setScaleX(placement.scale.x);
    if (placement.scale.y != 1) node.setScaleY(placement.scale.y);
    if (placement.rotationSkew.x != 0) node.setRotationSkewX(placement.rotationSkew.x);
    if (placement.rotationSkew.y != 0) node.setRotationSkewY(placement.rotationSkew.y);
    // The centre counts as "not set", so a plain node keeps its corner; layouts are arranged around this.
    if (placement.anchor != Vec2(0.5f, 0.5f)) node.setAnchorPoint(placement.anchor);
    if (options->ZOrder() != 0) node.setLocalZOrder(options->ZOrder());
    if (!options->visible()) node.setVisible(false);
    node.setContentSize(sizeOf(options));
    if (options->opacity() != 255) node.setOpacity(options->opacity());
    node.setColor(colorOf(options->color()));
    node.setTag(options->tag());
    setTimelineTag(node, options->actionTag());
    // With both cascades on, the node's colour and opacity carry over to its children.
    node.setCascadeColorEnabled(true);
    node.setCascadeOpacityEnabled(true);
}

/// Checks the table's type for a reader of nodes that are no widgets.
template <class Table>
class PlainReader : public Ref, public NodeReaderProtocol {
public:
    // Works on a node that exists already, and leaves it untouched when the table does not fit.
    void applyFlatOptions(Node& node, UncheckedOptions options) const override {
        if (const Table* table = options.as<Table>()) apply(node, *table);
    }

    // Answers null when the table does not fit or create makes nothing; otherwise the node comes
    // back with its options applied.
    Node* createNodeFromFlat(UncheckedOptions options) const override {
        const Table* table = options.as<Table>();
        Node* node = table ? create(*table) : nullptr;
        if (node) apply(*node, *table);
        return node;
    }

private:
    // The default serves kinds that need no node class of their own. An override may answer null,
    // which createNodeFromFlat passes on.
    virtual Node* create(const Table& /*options*/) const { return Node::create(); }

    virtual void apply(Node& node, const Table& options) const {
        // The common table has no nested nodeOptions, so the choice must fall at compile time:
        // with a plain if, the other branch would not compile for FlatNodeOptions.
        if constexpr (std::is_same_v<Table, FlatNodeOptions>) {
            applyNodeOptions(node, &options);
        } else {
            applyNodeOptions(node, options.nodeOptions());
        }
    }
};

class NodeReader : public PlainReader<FlatNodeOptions> {
    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        return writer.nodeOptions(element).Union();
    }
};

// Wraps the common options in a separate table, which the inherited apply unwraps again.
class SingleNodeReader : public PlainReader<FlatSingleNodeOptions> {
    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        return CreateFlatSingleNodeOptions(writer.builder(), writer.nodeOptions(element)).Union();
    }
};

class SpriteReader : public PlainReader<FlatSpriteOptions> {
    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        // FlatBuffers does not allow strings or tables to be built while another table is open.
        // The writer calls are arguments here, so they finish before this table starts.
        return CreateFlatSpriteOptions(writer.builder(), writer.nodeOptions(element),
                                       writer.resource(element, "FileData", FlatWriter::Typing::Image))
            .Union();
    }

    Node* create(const FlatSpriteOptions& /*options*/) const override { return Sprite::create(); }

    void apply(Node& node, const FlatSpriteOptions& options) const override {
        auto* sprite = dynamic_cast<Sprite*>(&node);
        // applyFlatOptions accepts any node, so one that is no sprite is left entirely alone,
        // common options included.
        if (!sprite) return;
        // The image goes in before the common options, so the stored size and colour are written
        // last. A file path loads a texture; any other path names a sprite frame.
        if (const ImageReference image = imageOf(options.fileNameData()); !image.path.empty()) {
            image.isFile() ? sprite->setTexture(image.path) : sprite->setSpriteFrame(image.path);
        }
        const FlatNodeOptions* common = options.nodeOptions();
        if (!common) return;
        applyNodeOptions(node, common);
        // The colour's alpha takes precedence over the opacity just applied: opacity 200 with
        // alpha 128 ends at 128, while alpha 255 leaves the 200.
        if (common->color() && common->color()->a() != 255) sprite->setOpacity(common->color()->a());
        if (common->flipX()) sprite->setFlippedX(true);
        if (common->flipY()) sprite->setFlippedY(true);
    }
};

/// For a node that is made from one file.
template <class Kind, class Table, auto createTable>
class FileNodeReader : public PlainReader<Table> {
    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        // The generated function comes in as a template argument and has to belong to the same
        // table type as Table.
        return createTable(writer.builder(), writer.nodeOptions(element),
                           writer.resource(element, "FileData", FlatWriter::Typing::File))
            .Union();
    }

    Node* create(const Table& options) const override {
        const ImageReference file = imageOf(options.fileData());
        // Without a usable file there is no node at all, rather than an empty one, and the common
        // options are then skipped too.
        return file.isFile() && !file.path.empty() ? Kind::create(file.path) : nullptr;
    }
};

using ParticleReader = FileNodeReader<ParticleSystemQuad, FlatParticleOptions, CreateFlatParticleOptions>;
using GameMapReader = FileNodeReader<TMXTiledMap, FlatGameMapOptions, CreateFlatGameMapOptions>;

class ProjectNodeReader : public PlainReader<FlatProjectNodeOptions> {
    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        std::string file;
        // A later FileData wins, and one without a Path keeps the value found so far. For an
        // export the ending is then replaced, so "ui/Menu.csd" becomes "ui/Menu.csb".
        for (XmlElement child : element.children("FileData"))
            file = child.getString("Path", file);
        // The simulator converts the nested document in turn; an export finds it converted already.
        if (!writer.isSimulatorMode() && !file.empty()) file = file.substr(0, file.rfind('.')) + ".csb";
        return CreateFlatProjectNodeOptionsDirect(writer.builder(), writer.nodeOptions(element), file.c_str()).Union();
    }

    // The inherited applyFlatOptions still works, and is the way the common options reach the
    // root.
    Node* create(const FlatProjectNodeOptions& /*options*/) const override { return nullptr; }
};

class ComAudioReader : public PlainReader<FlatComAudioOptions> {
    flatbuffers::Offset<void> createFlatOptions(XmlElement element, FlatWriter& writer) const override {
        return CreateFlatComAudioOptions(writer.builder(), writer.nodeOptions(element), writer.string(element, "Name"),
                                         /*reservedFlag*/ false, xml::flag(element, "Loop"),
                                         numberCast<int>(xml::number(element, "Volume")),
                                         writer.resource(element, "FileData", FlatWriter::Typing::File))
            .Union();
    }

    Node* create(const FlatComAudioOptions& options) const override {
        ComAudio* audio = ComAudio::create();
        if (const ImageReference file = imageOf(options.fileData()); file.isFile()) audio->setFile(file.path);
        audio->setLoop(options.loop());
        // This names the component. The node around it gets its own name later, from the common
        // options in apply.
        audio->setName(textOf(options.name()));
        Node* node = Node::create();
        node->addComponent(audio);
        return node;
    }
};

}  // namespace

const NodeReaderProtocol& projectNodeReader() {
    return *readerInstance<ProjectNodeReader>();
}

const NodeReaderProtocol& audioNodeReader() {
    return *readerInstance<ComAudioReader>();
}

void registerNodeReaders() {
    registerReader<NodeReader>("NodeReader");
    registerReader<SingleNodeReader>("SingleNodeReader");
    registerReader<SpriteReader>("SpriteReader");
    registerReader<ParticleReader>("ParticleReader");
    registerReader<GameMapReader>("GameMapReader");
}

}  // namespace studio
