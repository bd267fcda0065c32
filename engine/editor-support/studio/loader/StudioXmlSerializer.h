#pragma once

#include <string>

#include "engine/editor-support/studio/formats/FlatFile.h"

namespace studio {

/// Converts the editor's XML documents into flat binaries in memory. Each conversion has a buffer of its own, so one
/// may run while an outer document is still being read.
class StudioXmlSerializer {
public:
    /// The simulator works on the editor's project, where images marked for a sprite sheet are still plain files.
    enum class Mode { Export, Simulator };

    /// The result has no document when the text is malformed or holds no content.
    static FlatFile serialize(std::string_view xml, Mode mode);
    static FlatFile serializeXmlFileForSimulator(const std::string& fileName);
};

}  // namespace studio
