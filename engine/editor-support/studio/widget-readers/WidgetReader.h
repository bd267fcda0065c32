#pragma once

#include "engine/editor-support/studio/widget-readers/BinaryKeys.h"
#include "engine/editor-support/studio/widget-readers/FlatWriter.h"
#include "engine/editor-support/studio/widget-readers/ReaderProtocols.h"

namespace studio {

/// Reads what every widget has. Setters affect each other's sizes, so each form keeps to its own order.
class WidgetReader : public engine::Ref, public WidgetReaderProtocol, public NodeReaderProtocol {
public:
    static void readCommonJson(engine::ui::Widget& widget, engine::JsonValue options);
    /// Tag, name, transform and visibility: the part that the oldest files have too.
    static void readIdentityFromJson(engine::ui::Widget& widget, engine::JsonValue options);
    /// Opacity, colour, anchor point and flips, which follow a kind's own keys.
    static void readColorPropertiesFromJson(engine::ui::Widget& widget, engine::JsonValue options);
    /// Leaves the size to the kind.
    static void applyCommonFlat(engine::ui::Widget& widget, const FlatNodeOptions* options);

    void readPropertiesFromJson(engine::ui::Widget& widget, engine::JsonValue options) const override;
    void readPropertiesFromBinary(engine::ui::Widget& widget, const DocNode& options) const override;
    flatbuffers::Offset<void> createFlatOptions(engine::XmlElement element, FlatWriter& writer) const override;
    void applyFlatOptions(engine::Node& node, UncheckedOptions options) const override;
    engine::Node* createNodeFromFlat(UncheckedOptions options) const override;
};

/// The reader of one class of widget, which gets the widget and the table with their types checked. A script may have
/// put another class under the name; that widget gets the common properties.
template <class Kind, class Table>
class KindReader : public WidgetReader {
public:
    void readPropertiesFromJson(engine::ui::Widget& widget, engine::JsonValue options) const override {
        readCommonJson(widget, options);
        if (auto* kind = dynamic_cast<Kind*>(&widget)) readJson(*kind, options);
        readColorPropertiesFromJson(widget, options);
    }

    void readPropertiesFromBinary(engine::ui::Widget& widget, const DocNode& options) const override {
        auto* kind = dynamic_cast<Kind*>(&widget);
        kind ? readBinary(*kind, options) : BasicProperties::readPlain(widget, options);
    }

    void applyFlatOptions(engine::Node& node, UncheckedOptions options) const override {
        auto* kind = dynamic_cast<Kind*>(&node);
        const Table* table = options.as<Table>();
        if (kind && table) applyFlat(*kind, *table);
    }

    engine::Node* createNodeFromFlat(UncheckedOptions options) const override {
        const Table* table = options.as<Table>();
        Kind* kind = table ? Kind::create() : nullptr;
        if (kind) applyFlat(*kind, *table);
        return kind;
    }

private:
    /// The kind's own keys.
    virtual void readJson(Kind& widget, engine::JsonValue options) const = 0;
    /// These two apply the common properties as well, at the point that suits the kind.
    virtual void readBinary(Kind& widget, const DocNode& options) const = 0;
    virtual void applyFlat(Kind& widget, const Table& options) const = 0;
};

/// One image of a kind, as each form names it.
template <class Kind, class Table>
struct ImageSlot {
    const char* key;
    const char* element;
    const FlatResourceData* (Table::*field)() const;
    void (Kind::*load)(const std::string&, engine::ui::TextureType);

    void read(Kind& widget, engine::JsonValue options) const { imageOf(options[key]).loadInto(widget, load); }
    void read(Kind& widget, const Table& options) const { imageOf((options.*field)()).loadInto(widget, load); }
    BinaryKey binaryKey(Kind& widget) const {
        return {key, [this, &widget](const DocNode& node) { imageOf(node).loadInto(widget, load); }};
    }
};

template <class Slots, class Kind>
BinaryKeys withImageKeys(const Slots& slots, Kind& widget, BinaryKeys keys) {
    for (const auto& slot : slots)
        keys.push_back(slot.binaryKey(widget));
    return keys;
}

template <class Slots>
std::vector<FlatWriter::Resource> writeImages(const Slots& slots, engine::XmlElement element, FlatWriter& writer,
                                              FlatWriter::Typing typing = FlatWriter::Typing::Image) {
    std::vector<const char*> names;
    for (const auto& slot : slots)
        names.push_back(slot.element);
    return writer.resources(element, names, typing);
}

}  // namespace studio
