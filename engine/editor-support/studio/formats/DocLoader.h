#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/foundation/Data.h"
#include "engine/foundation/ListBound.h"

namespace studio {

/// One value of a binary document, which is the editor's packed form of a JSON tree with every scalar kept as text.
/// Every step is safe: a child that is not there is a node of type Null without name, value or children.
class DocNode {
public:
    enum class Type : std::uint8_t { Null, False, True, Object, Array, String, Number };

    /// False for the stand-in of a missing child.
    bool exists() const { return _exists; }
    Type getType() const { return _type; }
    bool isObject() const { return _type == Type::Object; }
    bool isArray() const { return _type == Type::Array; }

    /// Both texts are followed by a zero byte. A string that spells "null" is empty.
    std::string_view getName() const { return _name; }
    std::string_view getValue() const { return _value; }
    /// The number that the value starts with, else 0.
    int asInt() const;
    float asFloat() const;

    std::size_t getChildCount() const { return _childCount; }
    std::span<const DocNode> getChildren() const { return {_children, _childCount}; }
    const DocNode& operator[](std::size_t position) const;
    /// The first child of that name.
    const DocNode& operator[](std::string_view name) const;

private:
    friend class DocLoader;

    const char* _name = "";
    const char* _value = "";
    const DocNode* _children = nullptr;
    std::uint8_t _childCount = 0;
    Type _type = Type::Null;
    bool _exists = false;
};

/// Opens a binary document and checks all of it, so that readers may walk and recurse without care.
class DocLoader {
public:
    static constexpr int kMaxDepth = 256;

    DocLoader() = default;
    DocLoader(const DocLoader&) = delete;
    DocLoader& operator=(const DocLoader&) = delete;

    /// False for a damaged document. The texts of an uncompressed one are read in place, so `document` must outlive
    /// the nodes. A loader that already holds a document keeps it and answers true.
    bool loadBuffer(engine::ByteSpan document);
    /// Refuses the document, before a node's children are read, when they would outgrow the bound. A list is the
    /// children of an array, named as the member that it is, and the entries are the document's nodes.
    bool loadBuffer(engine::ByteSpan document, const engine::ListBound& bound);
    /// A missing node until a document is loaded.
    const DocNode& getRootNode() const;
    /// What outgrew the bound, for which the last document was refused.
    std::optional<engine::ListBound::Outgrown> outgrown() const { return _outgrown; }

private:
    class Body;

    bool readTree(Body& body, const engine::ListBound& bound);

    engine::Data _inflated;
    std::vector<DocNode> _nodes;  ///< Level by level, so that siblings lie together.
    std::optional<engine::ListBound::Outgrown> _outgrown;
};

}  // namespace studio
