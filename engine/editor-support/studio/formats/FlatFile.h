#pragma once

#include <string>

#include "engine/editor-support/studio/formats/FlatDocument_generated.h"
#include "engine/foundation/Data.h"

namespace studio {

/// A node's options table, whose type only the node's reader knows.
class UncheckedOptions {
public:
    UncheckedOptions(engine::ByteSpan buffer, const FlatReaderOptions* table) : _buffer(buffer), _table(table) {}

    /// Null when the table is missing or is no sound `Table`.
    template <class Table>
    const Table* as() const {
        const auto* table = reinterpret_cast<const Table*>(_table);
        flatbuffers::Verifier verifier(_buffer.data(), _buffer.size());
        return table && table->Verify(verifier) ? table : nullptr;
    }

private:
    engine::ByteSpan _buffer;
    const FlatReaderOptions* _table;
};

/// The bytes of a flat binary, checked so that every offset in them may be followed. Any table, string, struct or
/// vector may still be absent, and is then null.
class FlatFile {
public:
    static constexpr int kMaxDepth = 256;

    FlatFile() = default;
    explicit FlatFile(engine::Data bytes);
    static FlatFile read(const std::string& fileName);

    /// Null for a missing or damaged file. Lives as long as this object.
    const FlatDocument* document() const& { return _sound ? GetFlatDocument(_bytes.getBytes()) : nullptr; }
    const FlatDocument* document() const&& = delete;
    UncheckedOptions optionsOf(const FlatNodeTree& node) const;
    engine::ByteSpan bytes() const { return _bytes; }

private:
    engine::Data _bytes;
    bool _sound = false;
};

/// Empty for an absent string.
inline std::string textOf(const flatbuffers::String* text) {
    return text ? text->str() : std::string();
}

}  // namespace studio
