/*
 * Turns a packed binary document into a tree of nodes. loadBuffer reads the fixed header, inflates
 * the body if it is packed and hands it to readTree, which goes through the nodes breadth first
 * while Body decodes them one at a time and remembers a failure. Nodes point at texts in the body
 * and at their children in _nodes, so neither may change while the tree is in use. After a failure
 * the loader is empty and can be used again.
 */
#include "engine/editor-support/studio/formats/DocLoader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/foundation/ByteReader.h"
#include "engine/foundation/NumberText.h"
#include "engine/foundation/compression/ZipUtils.h"

namespace studio {

using engine::ByteReader;
using engine::ByteSpan;

namespace {

constexpr std::size_t kUnusedHeaderSize = 64;
constexpr std::uint64_t kObjectDescriptorSize = 12;
constexpr std::uint64_t kAttributeDescriptorSize = 8;
constexpr std::uint64_t kNodeSize = 16;
constexpr char kFirstTypeLetter = 'N';

constinit const DocNode kMissingNode;

/// Where the parts of the body start. The object descriptors come first.
struct Areas {
    std::uint64_t attributes;
    std::uint64_t nodes;
    std::uint64_t texts;
};

// Codes outside the enum give Null. Both truth codes are settled by the text: a leading '0' means
// False, anything else True, an empty text included.
DocNode::Type typeOf(int code, const char* value) {
    using enum DocNode::Type;
    if (code < 0 || code > static_cast<int>(Number)) return Null;
    const auto type = static_cast<DocNode::Type>(code);
    if (type != False && type != True) return type;
    return value[0] == '0' ? False : True;
}

}  // namespace

int DocNode::asInt() const {
    return engine::utils::atoi(_value);
}

float DocNode::asFloat() const {
    return static_cast<float>(engine::utils::atof(_value));
}

const DocNode& DocNode::operator[](std::size_t position) const {
    return position < _childCount ? _children[position] : kMissingNode;
}

const DocNode& DocNode::operator[](std::string_view name) const {
    const auto children = getChildren();
    const auto found = std::ranges::find(children, name, &DocNode::getName);
    return found == children.end() ? kMissingNode : *found;
}

/// Decodes single nodes. One bad offset fails it for good.
class DocLoader::Body {
public:
    Body(ByteSpan bytes, const Areas& areas)
        : _reader(bytes), _areas(areas), _terminated(engine::asText(bytes).substr(0, afterLastZero(bytes))) {}

    bool ok() const { return _reader.ok(); }
    std::size_t maxNodeCount() const { return _reader.size() / kNodeSize; }

    /// Fills in all but the pointer to the children, and answers their offset.
    std::uint32_t readNode(std::uint64_t offset, DocNode& node) {
        _reader.seek(_areas.nodes + offset);
        const auto object = _reader.read<std::int16_t>();
        const auto attribute = _reader.read<std::int16_t>();
        node._childCount = _reader.read<std::uint8_t>();
        _reader.skip(3);
        node._value = textAt(_reader.read<std::uint32_t>());
        // Read now, because looking up names below moves the reader away from the node.
        const auto children = _reader.read<std::uint32_t>();
        node._exists = true;

        // The two indices tell the kinds apart: both are set for a member of an object, only the
        // first for an object that is no member, only the second for a plain element, and neither
        // for an array.
        if (object >= 0 && attribute >= 0) {
            describeMember(object, attribute, node);
        } else if (object >= 0) {
            node._type = DocNode::Type::Object;
            node._name = *node._value ? node._value : textAt(wordAt(object * kObjectDescriptorSize + 4));
        } else if (attribute >= 0) {
            // A plain element has no children; it keeps its type and name in their place.
            node._type = typeOf(std::exchange(node._childCount, 0), node._value);
            node._name = textOrNull(children) ? textOrNull(children) : "";
        } else {
            node._type = DocNode::Type::Array;
            node._name = node._value;
        }
        if (node._type == DocNode::Type::String && std::strcmp(node._value, "null") == 0) node._value = "";
        // For a plain element this is the offset of its name, but with a child count of 0 it is
        // not followed.
        return children;
    }

private:
    // Without a zero byte rfind gives npos, which plus 1 wraps to 0, so no text at all is
    // accepted.
    static std::size_t afterLastZero(ByteSpan bytes) { return engine::asText(bytes).rfind('\0') + 1; }

    // For object 1 and attribute 3, the word at 1 * 12 + 8 = 20 locates the object's list, and the
    // descriptor lies 3 * 8 = 24 bytes into it. Its first byte is a letter counted from 'N', so
    // 'S' is 5, a String.
    void describeMember(int object, int attribute, DocNode& node) {
        const std::uint64_t list = _areas.attributes + wordAt(object * kObjectDescriptorSize + 8);
        _reader.seek(list + attribute * kAttributeDescriptorSize);
        node._type = typeOf(_reader.read<std::uint8_t>() - kFirstTypeLetter, node._value);
        _reader.skip(3);
        node._name = textAt(_reader.read<std::uint32_t>());
    }

    std::uint32_t wordAt(std::uint64_t offset) {
        _reader.seek(offset);
        return _reader.read<std::uint32_t>();
    }

    const char* textOrNull(std::uint32_t offset) const {
        const std::uint64_t start = _areas.texts + offset;
        return start < _terminated.size() ? _terminated.data() + start : nullptr;
    }

    const char* textAt(std::uint32_t offset) {
        if (const char* text = textOrNull(offset)) return text;
        _reader.fail();
        return "";
    }

    ByteReader _reader;
    Areas _areas;
    std::string_view _terminated;  ///< The body up to its last zero byte: any text that starts in it ends in it.
};

bool DocLoader::loadBuffer(ByteSpan document) {
    return loadBuffer(document, {});
}

bool DocLoader::loadBuffer(ByteSpan document, const engine::ListBound& bound) {
    if (!_nodes.empty()) return true;
    _outgrown.reset();

    ByteReader header(document);
    header.skip(kUnusedHeaderSize);
    const auto bodySize = header.read<std::uint32_t>();
    const auto packedSize = header.read<std::uint32_t>();
    header.skip(4);
    const Areas areas{header.read<std::uint32_t>(), header.read<std::uint32_t>(), header.read<std::uint32_t>()};
    // The header takes 64 + 24 = 88 bytes, and the body follows. A packed size of 0 marks a body
    // that is stored as it is.
    ByteSpan bytes = header.readBytes(packedSize ? packedSize : bodySize);
    if (!header.ok()) return false;

    if (packedSize != 0) {
        if (!engine::ZipUtils::isPlausibleSize(bodySize, packedSize)) return false;
        _inflated = engine::ZipUtils::inflateMemoryWithHint(bytes, bodySize);
        bytes = _inflated;
    }
    Body body(bytes, areas);
    if (bytes.size() == bodySize && readTree(body, bound)) return true;

    // An empty _nodes is what lets a later call load again. _outgrown is kept, so that the caller
    // can ask for the reason.
    _nodes.clear();
    _inflated.clear();
    return false;
}

bool DocLoader::readTree(Body& body, const engine::ListBound& bound) {
    _nodes.resize(1);
    std::vector<std::uint32_t> childOffsets{body.readNode(0, _nodes[0])};
    int depth = 0;
    for (std::size_t parent = 0, levelEnd = 1; parent < _nodes.size() && body.ok(); ++parent) {
        // A level is complete when its first node comes up: a root with 3 children gives a
        // levelEnd of 4 at parent 1.
        if (parent == levelEnd) {
            levelEnd = _nodes.size();
            if (++depth > kMaxDepth) return false;
        }
        // More nodes than the body has room for means that children lead back to their ancestors.
        const DocNode& node = _nodes[parent];
        // Copied, as emplace_back below may move the nodes and leave the reference dangling.
        const std::size_t count = node._childCount;
        if (_nodes.size() + count > body.maxNodeCount()) return false;
        const auto family = node.isArray() ? bound.familyOf(node._name) : std::nullopt;
        if (family && count > bound.families[*family].most) {
            _outgrown = engine::ListBound::Outgrown{family};
            return false;
        }
        if (_nodes.size() + count > bound.mostEntries) {
            _outgrown = engine::ListBound::Outgrown{};
            return false;
        }
        for (std::size_t child = 0; child < count; ++child) {
            childOffsets.push_back(body.readNode(childOffsets[parent] + child * kNodeSize, _nodes.emplace_back()));
        }
    }
    if (!body.ok()) return false;

    // Pointers can be set only now that _nodes has stopped growing. Breadth-first order puts
    // siblings together: if the root has 2 children and the first of those has 3, the child lists
    // of these three nodes start at 1, 3 and 6.
    const DocNode* next = _nodes.data() + 1;
    for (DocNode& node : _nodes) {
        node._children = next;
        next += node._childCount;
    }
    return true;
}

const DocNode& DocLoader::getRootNode() const {
    return _nodes.empty() ? kMissingNode : _nodes.front();
}

}  // namespace studio
