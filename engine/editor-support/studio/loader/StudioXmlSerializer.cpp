/*
 * Turns an editor XML document into a flat binary made of a node tree, read from ObjectData, and a
 * timeline action, read from Animation. Both entry points end in serializeDocument, which makes
 * one FlatWriter and hands it down through all the calls, so that the offsets they return belong
 * to the same builder. FlatBuffers cannot start a table while another is open, so the work goes
 * bottom up: options, children, strings and frame values are finished first, and the table that
 * refers to them comes last.
 */
#include "engine/editor-support/studio/loader/StudioXmlSerializer.h"

#include "engine/editor-support/studio/widget-readers/FlatWriter.h"
#include "engine/editor-support/studio/widget-readers/kinds/NodeReaders.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Refusal.h"

namespace studio {

using engine::XmlElement;
using flatbuffers::Offset;

namespace {

/// The walk never climbs back up, which suits the documents that the editor writes.
XmlElement findContent(XmlElement root) {
    // The search starts below the root, so the root itself never matches. An element that does not
    // fit is left for its first child or, if it has none, for its next sibling. A Content element
    // with attributes is entered in the same way.
    XmlElement element = root.child();
    while (element && !(element.name() == "Content" && element.attributes().empty())) {
        element = element.child() ? element.child() : element.nextSibling();
    }
    return element;
}

// The two names handled here never reach findNodeReader, so a reader registered under either of
// them would not be used.
const NodeReaderProtocol* readerOf(const std::string& className) {
    if (className == "ProjectNode") return &projectNodeReader();
    return className == "SimpleAudio" ? &audioNodeReader() : findNodeReader(className);
}

/// Null for a class without a reader.
Offset<FlatNodeTree> createNodeTree(XmlElement element, const std::string& type, FlatWriter& writer) {
    // Cuts the type at the suffix: "SpriteObjectData" gives "Sprite". Without the suffix, find
    // returns npos and the whole type is kept.
    const std::string className = type.substr(0, type.find("ObjectData"));
    const NodeReaderProtocol* reader = readerOf(className);
    // Returning before the children are visited drops the whole subtree, not just this element.
    if (!reader) return {};
    const auto options = CreateFlatOptions(writer.builder(), reader->createFlatOptions(element, writer).o);

    std::vector<Offset<FlatNodeTree>> children;
    for (XmlElement child : element.child("Children").children()) {
        // A child without a ctype is read as a plain node. Null offsets are left out, since a
        // FlatBuffers vector of tables cannot hold them.
        const auto tree = createNodeTree(child, child.getString("ctype", "NodeObjectData"), writer);
        if (!tree.IsNull()) children.push_back(tree);
    }
    return CreateFlatNodeTreeDirect(writer.builder(), className.c_str(), &children, options,
                                    element.getString("CustomClassName").c_str());
}

template <class Create, class Value>
auto createFrame(Create create, XmlElement element, FlatWriter& writer, Value value) {
    return create(writer.builder(), xml::integer(element, "FrameIndex"), xml::flag(element, "Tween", true), value);
}

Offset<FlatBoolFrame> createBoolFrame(XmlElement element, FlatWriter& writer) {
    return createFrame(CreateFlatBoolFrame, element, writer, xml::flag(element, "Value"));
}

Offset<FlatIntFrame> createIntFrame(XmlElement element, FlatWriter& writer) {
    return createFrame(CreateFlatIntFrame, element, writer, xml::integer(element, "Value"));
}

Offset<FlatPointFrame> createPointFrame(XmlElement element, FlatWriter& writer) {
    // FlatBuffers stores a struct inline and takes it by address. The local outlives the call that
    // copies it into the table.
    const FlatPosition point(xml::number(element, "X"), xml::number(element, "Y"));
    return createFrame(CreateFlatPointFrame, element, writer, &point);
}

Offset<FlatStringFrame> createStringFrame(XmlElement element, FlatWriter& writer) {
    return createFrame(CreateFlatStringFrame, element, writer, writer.string(element, "Value"));
}

Offset<FlatColorFrame> createColorFrame(XmlElement element, FlatWriter& writer) {
    const FlatColor color = xml::color(element, nullptr, {xml::byte(element, "Alpha"), 0, 0, 0});
    return createFrame(CreateFlatColorFrame, element, writer, &color);
}

Offset<FlatTextureFrame> createTextureFrame(XmlElement element, FlatWriter& writer) {
    return createFrame(CreateFlatTextureFrame, element, writer,
                       writer.resource(element, nullptr, FlatWriter::Typing::Image));
}

template <auto createValue, auto setField>
Offset<FlatTimelineFrame> createKeyFrame(XmlElement element, FlatWriter& writer) {
    // Has to come before the builder below, whose constructor opens the frame's table. The value
    // may be a table of its own, and the two must not nest.
    const auto value = createValue(element, writer);
    FlatTimelineFrameBuilder frame(writer.builder());
    (frame.*setField)(value);
    return frame.Finish();
}

struct FrameKind {
    std::string_view name;
    Offset<FlatTimelineFrame> (*create)(XmlElement, FlatWriter&);
};

using Fields = FlatTimelineFrameBuilder;
// Ties each FrameType to the function that creates its value and to the field that holds it. Kinds
// may share a creator, as the four point kinds do, and differ only in the field. The lookup is by
// exact name, so the order of the lines is free.
constexpr FrameKind kFrameKinds[] = {
    {"VisibleFrame", createKeyFrame<createBoolFrame, &Fields::add_visibleFrame>},
    {"ZOrderFrame", createKeyFrame<createIntFrame, &Fields::add_zOrderFrame>},
    {"RotationSkewFrame", createKeyFrame<createPointFrame, &Fields::add_rotationSkewFrame>},
    {"EventFrame", createKeyFrame<createStringFrame, &Fields::add_eventFrame>},
    {"AnchorPointFrame", createKeyFrame<createPointFrame, &Fields::add_anchorPointFrame>},
    {"PositionFrame", createKeyFrame<createPointFrame, &Fields::add_positionFrame>},
    {"ScaleFrame", createKeyFrame<createPointFrame, &Fields::add_scaleFrame>},
    {"ColorFrame", createKeyFrame<createColorFrame, &Fields::add_colorFrame>},
    {"TextureFrame", createKeyFrame<createTextureFrame, &Fields::add_textureFrame>},
};

Offset<FlatTimeline> createTimeline(XmlElement element, FlatWriter& writer) {
    const std::string type = element.getString("FrameType");
    std::vector<Offset<FlatTimelineFrame>> frames;
    // The kind is a property of the timeline, so one lookup serves all its children, whatever
    // their element names. A timeline of unknown type is still written, with its type and action
    // tag but without frames.
    if (const auto kind = std::ranges::find(kFrameKinds, type, &FrameKind::name); kind != std::end(kFrameKinds)) {
        for (XmlElement frame : element.children())
            frames.push_back(kind->create(frame, writer));
    }
    return CreateFlatTimelineDirect(writer.builder(), type.c_str(), xml::integer(element, "ActionTag"), &frames);
}

Offset<FlatTimelineAction> createTimelineAction(XmlElement element, FlatWriter& writer) {
    std::vector<Offset<FlatTimeline>> timelines;
    for (XmlElement timeline : element.children())
        timelines.push_back(createTimeline(timeline, writer));
    return CreateFlatTimelineActionDirect(writer.builder(), xml::integer(element, "Duration"),
                                          xml::number(element, "Speed"), &timelines);
}

FlatFile serializeDocument(const engine::XmlDocument& document, StudioXmlSerializer::Mode mode) {
    const XmlElement content = findContent(document.root());
    if (!content) return {};

    registerReaders();
    FlatWriter writer(mode == StudioXmlSerializer::Mode::Simulator);
    // Both offsets stay null if their element is absent, and go to finish that way. Collecting
    // them first lets the two elements come in either order; of duplicates, the last one counts.
    Offset<FlatNodeTree> nodeTree;
    Offset<FlatTimelineAction> action;
    for (XmlElement child : content.children()) {
        if (child.name() == "Animation") action = createTimelineAction(child, writer);
        // The outermost element is read as a plain node whatever its own ctype says; only its
        // descendants choose their class by ctype.
        if (child.name() == "ObjectData") nodeTree = createNodeTree(child, "NodeObjectData", writer);
    }
    return writer.finish(nodeTree, action);
}

}  // namespace

// The temporary document lives until the full expression ends, so the elements taken from it stay
// valid during the conversion.
FlatFile StudioXmlSerializer::serialize(std::string_view xml, Mode mode) {
    return serializeDocument(engine::XmlDocument(xml), mode);
}

FlatFile StudioXmlSerializer::serializeXmlFileForSimulator(const std::string& fileName) {
    const engine::XmlDocument document(engine::FileUtils::getInstance()->getStringFromFile(fileName));
    // Only reports the problem: the conversion below still runs on what the document holds.
    if (const auto outgrown = document.outgrown())
        engine::logRefusal("Studio document", fileName, engine::ListBound{}.describe(*outgrown), {});
    return serializeDocument(document, Mode::Simulator);
}

}  // namespace studio
