#include "engine/editor-support/studio/formats/FlatFile.h"

#include "engine/foundation/FileUtils.h"

namespace studio {

FlatFile::FlatFile(engine::Data bytes) : _bytes(std::move(bytes)) {
    const std::size_t size = _bytes.getSize();
    if (size < 2 * sizeof(flatbuffers::uoffset_t) || size >= FLATBUFFERS_MAX_BUFFER_SIZE) return;
    // A table takes four bytes at least, so more visits than that mean shared subtrees, which multiply when loaded.
    const auto maxTables = static_cast<flatbuffers::uoffset_t>(size / sizeof(flatbuffers::soffset_t));
    flatbuffers::Verifier verifier(_bytes.getBytes(), size, kMaxDepth, maxTables);
    _sound = VerifyFlatDocumentBuffer(verifier);
}

FlatFile FlatFile::read(const std::string& fileName) {
    return FlatFile(engine::FileUtils::getInstance()->getDataFromFile(fileName));
}

UncheckedOptions FlatFile::optionsOf(const FlatNodeTree& node) const {
    return {_bytes, node.options() ? node.options()->data() : nullptr};
}

}  // namespace studio
