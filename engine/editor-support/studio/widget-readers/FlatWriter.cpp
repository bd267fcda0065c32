#include "engine/editor-support/studio/widget-readers/FlatWriter.h"

namespace studio {

using engine::XmlElement;

namespace {

struct Geometry {
    FlatPosition position{0, 0};
    FlatScale scale{1, 1};
    FlatAnchorPoint anchor{0, 0};
    FlatColor color{255, 255, 255, 255};
    FlatSize size{0, 0};
};

FlatColor overwritten(const FlatColor& color, XmlElement element) {
    return {color.a(), xml::byte(element, "R", color.r()), xml::byte(element, "G", color.g()),
            xml::byte(element, "B", color.b())};
}

Geometry readGeometry(XmlElement element) {
    Geometry read;
    for (XmlElement child = element.child(); child && child.name() != "Children"; child = child.nextSibling()) {
        const std::string_view name = child.name();
        if (name == "Position") {
            read.position = {xml::number(child, "X", read.position.x()), xml::number(child, "Y", read.position.y())};
        } else if (name == "Scale") {
            read.scale = {xml::number(child, "ScaleX", read.scale.scaleX()),
                          xml::number(child, "ScaleY", read.scale.scaleY())};
        } else if (name == "AnchorPoint") {
            read.anchor = {xml::number(child, "ScaleX", read.anchor.anchorPointX()),
                           xml::number(child, "ScaleY", read.anchor.anchorPointY())};
        } else if (name == "CColor") {
            const FlatColor rgb = overwritten(read.color, child);
            read.color = {xml::byte(child, "A", rgb.a()), rgb.r(), rgb.g(), rgb.b()};
        } else if (name == "Size") {
            read.size = {xml::number(child, "X", read.size.width()), xml::number(child, "Y", read.size.height())};
        }
    }
    return read;
}

}  // namespace

FlatWriter::String FlatWriter::string(XmlElement element, const char* attribute, std::string_view fallback) {
    return _builder.CreateString(element.getString(attribute, fallback));
}

int FlatWriter::resourceType(std::string_view text, Typing typing) const {
    if (typing == Typing::File || text == "Normal" || text == "Default") return 0;
    return text == "MarkedSubImage" && (_simulatorMode || typing == Typing::UnmarkedImage) ? 0 : 1;
}

std::vector<FlatWriter::Resource> FlatWriter::resources(XmlElement element, std::span<const char* const> names,
                                                        Typing typing) {
    struct Reference {
        std::string path;
        std::string sheet;
        int type = 0;
    };
    std::vector<Reference> references(names.size());
    for (XmlElement child : element.children()) {
        const auto name = std::ranges::find_if(names, [&](const char* each) { return !each || child.name() == each; });
        if (name == names.end()) continue;
        Reference& reference = references[name - names.begin()];
        reference.path = child.getString("Path", reference.path);
        reference.sheet = child.getString("Plist", reference.sheet);
        if (const char* type = child.attribute("Type")) reference.type = resourceType(type, typing);
        if (reference.type == 1 && typing != Typing::Font) _sheets.push_back(reference.sheet);
    }

    std::vector<Resource> tables;
    for (const auto& [path, sheet, type] : references) {
        tables.push_back(CreateFlatResourceDataDirect(_builder, path.c_str(), sheet.c_str(), type));
    }
    return tables;
}

FlatWriter::Resource FlatWriter::resource(XmlElement element, const char* name, Typing typing) {
    return resources(element, {&name, 1}, typing).front();
}

flatbuffers::Offset<FlatNodeOptions> FlatWriter::nodeOptions(XmlElement element, Callbacks callbacks) {
    const Geometry geometry = readGeometry(element);
    const FlatRotationSkew skew(xml::number(element, "RotationSkewX"), xml::number(element, "RotationSkewY"));
    const auto callback = [&](const char* name) {
        return callbacks == Callbacks::Write ? string(element, name) : String();
    };
    return CreateFlatNodeOptions(_builder, string(element, "Name"), xml::integer(element, "ActionTag"), &skew,
                                 xml::integer(element, "ZOrder"), xml::flag(element, "VisibleForFrame", true),
                                 xml::byte(element, "Alpha", 255), xml::integer(element, "Tag"), &geometry.position,
                                 &geometry.scale, &geometry.anchor, &geometry.color, &geometry.size,
                                 xml::flag(element, "FlipX"), xml::flag(element, "FlipY"), /*ignoreSize*/ false,
                                 xml::flag(element, "TouchEnable"), string(element, "FrameEvent"),
                                 _builder.CreateString(""), callback("CallBackType"), callback("CallBackName"));
}

FlatFile FlatWriter::finish(flatbuffers::Offset<FlatNodeTree> nodeTree,
                            flatbuffers::Offset<FlatTimelineAction> action) {
    std::vector<String> sheets;
    for (const std::string& sheet : _sheets)
        sheets.push_back(_builder.CreateString(sheet));
    const std::vector<String> noImages;
    _builder.Finish(CreateFlatDocumentDirect(_builder, &sheets, &noImages, nodeTree, action));
    return FlatFile(engine::Data(engine::ByteSpan(_builder.GetBufferPointer(), _builder.GetSize())));
}

namespace xml {

bool flag(XmlElement element, const char* attribute, bool fallback) {
    const char* text = element.attribute(attribute);
    return text ? std::string_view(text) == "True" : fallback;
}

int integer(XmlElement element, const char* attribute, int fallback) {
    return element.has(attribute) ? element.getInt(attribute) : fallback;
}

std::uint8_t byte(XmlElement element, const char* attribute, std::uint8_t fallback) {
    return static_cast<std::uint8_t>(integer(element, attribute, fallback));
}

float number(XmlElement element, const char* attribute, float fallback) {
    return element.has(attribute) ? element.getFloat(attribute) : fallback;
}

int choice(XmlElement element, const char* attribute, std::initializer_list<std::string_view> choices) {
    const auto found = std::ranges::find(choices, element.getString(attribute));
    return found == choices.end() ? 0 : static_cast<int>(found - choices.begin());
}

FlatColor color(XmlElement element, const char* child, FlatColor fallback) {
    for (XmlElement each : element.children(child))
        fallback = overwritten(fallback, each);
    return fallback;
}

FlatSize pair(XmlElement element, const char* child, const char* first, const char* second, FlatSize fallback) {
    for (XmlElement each : element.children(child)) {
        fallback = {number(each, first, fallback.width()), number(each, second, fallback.height())};
    }
    return fallback;
}

FlatCapInsets capInsets(XmlElement element) {
    return {number(element, "Scale9OriginX"), number(element, "Scale9OriginY"), number(element, "Scale9Width"),
            number(element, "Scale9Height")};
}

FlatSize scale9Size(XmlElement element) {
    return flag(element, "Scale9Enable") ? pair(element, "Size", "X", "Y", {}) : FlatSize();
}

}  // namespace xml

}  // namespace studio
