#pragma once

#include <string>

#include "engine/editor-support/studio/formats/FlatFile.h"
#include "engine/foundation/Json.h"
#include "engine/foundation/Xml.h"

namespace engine {
class Node;
namespace ui {
class Widget;
}
}  // namespace engine

namespace studio {

class DocNode;
class FlatWriter;

/// Takes one class of node from the editor's XML into a flat binary, and from there into the scene.
class NodeReaderProtocol {
public:
    virtual ~NodeReaderProtocol() = default;

    virtual flatbuffers::Offset<void> createFlatOptions(engine::XmlElement element, FlatWriter& writer) const = 0;
    /// Does nothing to a node of another class, or with a damaged table.
    virtual void applyFlatOptions(engine::Node& node, UncheckedOptions options) const = 0;
    virtual engine::Node* createNodeFromFlat(UncheckedOptions options) const = 0;
};

/// Applies the options of a UI file to one class of widget.
class WidgetReaderProtocol {
public:
    virtual ~WidgetReaderProtocol() = default;

    virtual void readPropertiesFromJson(engine::ui::Widget& widget, engine::JsonValue options) const = 0;
    virtual void readPropertiesFromBinary(engine::ui::Widget& widget, const DocNode& options) const = 0;
};

/// Puts the built-in readers and widget classes into the `ObjectFactory`.
void registerReaders();
/// The present name of a widget class that older editors called otherwise, such as "Layout" for "Panel".
std::string mapGUIClassName(std::string_view className);
/// The reader that is registered for an editor class, or null.
const NodeReaderProtocol* findNodeReader(std::string_view className);
const WidgetReaderProtocol* findWidgetReader(std::string_view className);
/// The reader of the nearest built-in class.
const WidgetReaderProtocol* findWidgetReader(const engine::ui::Widget& widget);

}  // namespace studio
