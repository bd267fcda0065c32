/*
 * Turns JSON into a header and four sections laid end to end: object descriptors, attributes,
 * nodes and texts, deflated on request. Writer walks the tree from the root and the sections grow
 * as it goes, so one Writer serves one document. References are offsets or indexes, not pointers,
 * and so survive the growth. A node's place is claimed before its descendants are written and
 * filled in afterwards.
 */
#include "tests/support/DocWriter.h"

#include <zlib.h>

#include <charconv>
#include <map>
#include <stdexcept>

#include "engine/foundation/Json.h"

namespace engine::test {
namespace {

constexpr std::string_view kOwnValueKey = "$value";
constexpr std::size_t kNodeSize = 16;

// Copies each number as it lies in memory, so the argument's type sets its width: a std::int16_t
// takes two bytes, a std::uint32_t four.
template <class... Numbers>
std::string littleEndian(Numbers... numbers) {
    std::string bytes;
    (bytes.append(reinterpret_cast<const char*>(&numbers), sizeof numbers), ...);
    return bytes;
}

std::uint32_t sizeOf(const std::string& bytes) {
    return static_cast<std::uint32_t>(bytes.size());
}

std::uint8_t typeCode(JsonValue value) {
    if (value.isBool()) return value.asBool() ? 2 : 1;
    return value.isObject() ? 3 : value.isArray() ? 4 : value.isString() ? 5 : value.isNumber() ? 6 : 0;
}

std::string valueText(JsonValue value) {
    if (value.isBool()) return value.asBool() ? "1" : "0";
    if (value.isObject()) return value[kOwnValueKey].asString();
    if (!value.isNumber()) return value.asString();
    char digits[400];
    return {digits, std::to_chars(digits, std::end(digits), value.asDouble(), std::chars_format::fixed).ptr};
}

class Writer {
public:
    std::string write(JsonValue root, Packing packing) {
        writeElement(reserveNodes(1), root);
        const std::string body = _objects + _attributes + _nodes + _texts;
        const std::string stored = packing == Packing::Compressed ? deflated(body) : body;
        // For {"a": 1, "b": 2} there are two descriptors of 12 bytes, one of them the root's empty
        // one, and two attributes of 8, so the nodes begin at 40.
        const std::uint32_t nodesAt = sizeOf(_objects) + sizeOf(_attributes);
        return std::string(64, '\0') +
               littleEndian(sizeOf(body), packing == Packing::Compressed ? sizeOf(stored) : 0u, 0u, sizeOf(_objects),
                            nodesAt, nodesAt + sizeOf(_nodes)) +
               stored;
    }

private:
    struct Children {
        std::size_t count = 0;
        std::uint32_t offset = 0;
    };

    static std::string deflated(const std::string& bytes) {
        uLongf size = compressBound(bytes.size());
        std::string packed(size, '\0');
        compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                 bytes.size());
        return packed.substr(0, size);
    }

    std::uint32_t text(std::string_view content) {
        const auto [entry, added] = _textOffsets.emplace(content, sizeOf(_texts));
        if (added) _texts.append(content).push_back('\0');
        return entry->second;
    }

    std::uint32_t reserveNodes(std::size_t count) {
        if (count > UINT8_MAX) throw std::length_error("A node of a binary document has at most 255 children");
        _nodes.append(count * kNodeSize, '\0');
        return sizeOf(_nodes) - count * kNodeSize;
    }

    /// Objects with the same attributes share a descriptor.
    std::int16_t describe(const std::string& attributes) {
        const auto [entry, added] = _descriptors.emplace(attributes, _descriptors.size());
        if (added) {
            // Equal names have equal text offsets, so equal attribute lists are equal as bytes.
            // The offset of the list is taken before the list is appended.
            _objects += littleEndian(0u, text("Object"), sizeOf(_attributes));
            _attributes += attributes;
        }
        return entry->second;
    }

    void writeNode(std::uint32_t at, std::int16_t object, std::int16_t attribute, JsonValue value, Children children) {
        const auto count = static_cast<std::uint32_t>(children.count);
        // The fields add up to kNodeSize, 2 + 2 + 4 + 4 + 4 bytes; any other sum would shift the
        // nodes behind.
        _nodes.replace(at, kNodeSize, littleEndian(object, attribute, count, text(valueText(value)), children.offset));
    }

    void writeElement(std::uint32_t at, JsonValue value) {
        if (value.isObject()) return writeNode(at, describe(""), -1, value, writeChildren(value));
        if (value.isArray()) return writeNode(at, -1, -1, value, writeChildren(value));
        // A plain value has no children: its type code stands in place of their count, the empty
        // text's offset in place of theirs.
        writeNode(at, -1, 0, value, {typeCode(value), text("")});
    }

    Children writeChildren(JsonValue value) {
        if (value.isObject()) return writeMembers(value);
        // All children are claimed at once so that they lie side by side, with grandchildren
        // behind: in [[1], [2]] the root is at 0, the inner arrays at 16 and 32, the numbers at 48
        // and 64.
        const Children children{value.size(), reserveNodes(value.size())};
        for (std::size_t i = 0; i < children.count; ++i) {
            writeElement(children.offset + i * kNodeSize, value[i]);
        }
        return children;
    }

    Children writeMembers(JsonValue value) {
        auto members = value.members();
        std::erase_if(members, [](const auto& member) { return member.first == kOwnValueKey; });
        std::string attributes;
        for (const auto& [name, member] : members) {
            // Null becomes 'N', false 'O', true 'P' and a string 'S'.
            attributes += littleEndian(static_cast<std::uint32_t>('N' + typeCode(member)), text(name));
        }
        const std::int16_t object = describe(attributes);
        const Children children{members.size(), reserveNodes(members.size())};
        for (std::size_t i = 0; i < children.count; ++i) {
            const JsonValue member = members[i].second;
            // The node names its parent's descriptor and its place i there; if it is an object,
            // its own members get a descriptor of theirs.
            writeNode(children.offset + i * kNodeSize, object, i, member, writeChildren(member));
        }
        return children;
    }

    std::string _objects;
    std::string _attributes;
    std::string _nodes;
    std::string _texts;
    std::map<std::string, std::uint32_t> _textOffsets;
    std::map<std::string, std::int16_t> _descriptors;
};

}  // namespace

std::string writeBinaryDocument(std::string_view json, Packing packing) {
    const JsonDocument document(json);
    if (!document.ok()) throw std::invalid_argument(document.error());
    return Writer().write(document.root(), packing);
}

}  // namespace engine::test
