#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/foundation/ListBound.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace engine {

/// A view of one element in an `XmlDocument`, which must outlive it. Every step is safe: a missing element has no name,
/// text, attributes or children, as in `node.child("Size").getFloat("X", 1)`.
class XmlElement {
public:
    XmlElement() = default;
    explicit XmlElement(const tinyxml2::XMLElement* element) : _element(element) {}

    explicit operator bool() const { return _element != nullptr; }
    std::string_view name() const;
    /// The text that the element starts with.
    std::string_view text() const;

    /// A null name matches every element.
    XmlElement child(const char* name = nullptr) const;
    XmlElement nextSibling(const char* name = nullptr) const;
    std::vector<XmlElement> children(const char* name = nullptr) const;

    /// Null when the attribute is missing.
    const char* attribute(const char* name) const;
    bool has(const char* name) const { return attribute(name) != nullptr; }
    /// Names and values in document order; both are followed by a zero byte.
    std::vector<std::pair<std::string_view, std::string_view>> attributes() const;

    /// The fallback stands in for a missing attribute and for one that does not start with a number.
    std::string getString(const char* name, std::string_view fallback = {}) const;
    int getInt(const char* name, int fallback = 0) const;
    float getFloat(const char* name, float fallback = 0) const { return static_cast<float>(getDouble(name, fallback)); }
    double getDouble(const char* name, double fallback = 0) const;

private:
    const tinyxml2::XMLElement* _element = nullptr;
};

/// The first list in the XML text that outgrows the bound, or the first element of more attributes than the bound's
/// `mostXmlAttributes`, which bounds them in every text: the parser's cost grows with the square of their count. Found
/// by a quick pass over the tags that builds nothing and stops there, so that every reader of XML asks it before the
/// parser spends on the text; what the pass cannot follow, the parser refuses afterwards.
std::optional<ListBound::Outgrown> firstOutgrown(std::string_view text, const ListBound& bound = {});

/// A parsed XML text; the parser bounds its nesting, and the text is refused as malformed when `firstOutgrown` finds
/// that an element has too many attributes. Views stay valid when the document is moved.
class XmlDocument {
public:
    explicit XmlDocument(std::string_view text);
    /// Refuses the text, before it is parsed, when a list outgrows the bound.
    XmlDocument(std::string_view text, const ListBound& bound);
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    ~XmlDocument();

    /// A missing element when the text is malformed or was refused.
    XmlElement root() const&;
    XmlElement root() const&& = delete;
    /// What outgrew the bound, for which the text was refused.
    std::optional<ListBound::Outgrown> outgrown() const { return _outgrown; }

private:
    std::unique_ptr<tinyxml2::XMLDocument> _document;
    std::optional<ListBound::Outgrown> _outgrown;
};

}  // namespace engine
