#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/editor-support/studio/formats/FlatFile.h"
#include "engine/foundation/Xml.h"

namespace studio {

/// A flat binary in the making, with the ways of reading the editor's XML that all readers share. A table cannot be
/// begun inside another, so write its strings and resources first.
class FlatWriter {
public:
    using Resource = flatbuffers::Offset<FlatResourceData>;
    using String = flatbuffers::Offset<flatbuffers::String>;

    /// What the "Type" of a resource element means.
    enum class Typing {
        Image,          ///< A sprite frame, unless it is "Normal" or "Default"; its sheet joins the document's list.
        UnmarkedImage,  ///< The same, but an image that is only marked for a sheet is always a file.
        Font,           ///< As an image, without the list.
        File,           ///< Nothing.
    };
    enum class Callbacks { Omit, Write };

    explicit FlatWriter(bool simulatorMode) : _simulatorMode(simulatorMode) {}

    flatbuffers::FlatBufferBuilder& builder() { return _builder; }
    bool isSimulatorMode() const { return _simulatorMode; }

    String string(engine::XmlElement element, const char* attribute, std::string_view fallback = {});
    /// One table for each name, from the children of that name; a null name takes every child.
    std::vector<Resource> resources(engine::XmlElement element, std::span<const char* const> names, Typing typing);
    Resource resource(engine::XmlElement element, const char* name, Typing typing);
    flatbuffers::Offset<FlatNodeOptions> nodeOptions(engine::XmlElement element, Callbacks callbacks = Callbacks::Omit);
    flatbuffers::Offset<FlatNodeOptions> widgetOptions(engine::XmlElement element) {
        return nodeOptions(element, Callbacks::Write);
    }

    FlatFile finish(flatbuffers::Offset<FlatNodeTree> nodeTree, flatbuffers::Offset<FlatTimelineAction> action);

private:
    int resourceType(std::string_view text, Typing typing) const;

    flatbuffers::FlatBufferBuilder _builder;
    std::vector<std::string> _sheets;
    bool _simulatorMode;
};

/// The fallbacks stand in for a missing attribute only: one that is no number is 0, and only "True" is true.
namespace xml {

bool flag(engine::XmlElement element, const char* attribute, bool fallback = false);
int integer(engine::XmlElement element, const char* attribute, int fallback = 0);
std::uint8_t byte(engine::XmlElement element, const char* attribute, std::uint8_t fallback = 0);
float number(engine::XmlElement element, const char* attribute, float fallback = 0);
/// The position of the attribute's text among the choices, else 0.
int choice(engine::XmlElement element, const char* attribute, std::initializer_list<std::string_view> choices);

/// These read every child of the name, so that a later one overwrites what it gives.
FlatColor color(engine::XmlElement element, const char* child, FlatColor fallback);
FlatSize pair(engine::XmlElement element, const char* child, const char* first, const char* second, FlatSize fallback);

FlatCapInsets capInsets(engine::XmlElement element);
/// Zero unless the element is nine-sliced.
FlatSize scale9Size(engine::XmlElement element);

}  // namespace xml

}  // namespace studio
