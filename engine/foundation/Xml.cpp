/*
 * Turns XML text into a tinyxml2 tree, after a scan that measures the text without building a
 * node. A document whose scan finds a limit passed is not parsed, and one that fails to parse
 * drops its tree; both then give an empty root. Element handles accept being empty and answer with
 * empty text, no children or the fallback, so lookups can be chained unchecked. Handles, and the
 * views and pointers they give, reach into the tree and must not outlive the document.
 */
#include "engine/foundation/Xml.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/foundation/NumberText.h"

namespace engine {
namespace {

// A string_view cannot be made from null, which tinyxml2 returns for an element without text.
std::string_view viewOf(const char* text) {
    return text ? text : "";
}

// Skips blanks, signs and points, then wants a digit: " -.5" passes, while "auto" and "-" do not.
// The cast is needed because isdigit is undefined for negative characters.
bool startsWithNumber(const char* text) {
    return text && std::isdigit(static_cast<unsigned char>(text[std::strspn(text, " \t\r\n+-.")]));
}

/// As deep as the parser goes.
constexpr std::size_t kMaxScannedDepth = 512;

/// Where what starts at `from` ends, past `ending`; npos when it never does.
std::size_t after(std::string_view text, std::size_t from, std::string_view ending) {
    const std::size_t found = text.find(ending, from);
    // npos passes straight into the caller's next `find`, which then ends the scan.
    return found == text.npos ? found : found + ending.size();
}

/// Of a start tag at `from`: where its '>' lies, past any in its quoted values, and how many attributes it has.
std::size_t endOfTag(std::string_view text, std::size_t from, std::size_t& attributes) {
    // The quote character that is open, or 0 outside a value. In `<a b="1>2" c='='>` the first '>'
    // and the quoted '=' are passed over, which leaves two attributes and the last '>'.
    char quote = 0;
    for (std::size_t at = from; at < text.size(); ++at) {
        const char c = text[at];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at;
        } else if (c == '=') {
            ++attributes;
        }
    }
    return text.npos;
}

}  // namespace

// `counts` is a stack of frames, one counter per family in each, with the innermost open element
// on top. With 2 families and 2 open elements it holds 6 counters, and family 1 of the innermost
// is at 6 - 2 + 1 = 5.
std::optional<ListBound::Outgrown> firstOutgrown(std::string_view text, const ListBound& bound) {
    const std::size_t families = bound.families.size();
    std::size_t entries = 0;
    // Of each open element, the document's first, its children counted by family.
    std::vector<std::size_t> counts(families);
    for (std::size_t at = text.find('<'); at != text.npos; at = text.find('<', at)) {
        const std::string_view tag = text.substr(at);
        if (tag.starts_with("</")) {
            // The document's own frame stays even after a stray end tag, so the index from the top
            // cannot fall below zero.
            if (counts.size() > families) counts.resize(counts.size() - families);
            at = after(text, at, ">");
            continue;
        }
        // Comments, character data and declarations are nodes that the parser builds, as elements are.
        if (!tag.starts_with("<!") && !tag.starts_with("<?")) {
            // The name ends where the parser's does, at any white space.
            const std::string_view name = tag.substr(1, tag.find_first_of(" \t\n\v\f\r/>") - 1);
            const std::optional<std::size_t> family = bound.familyOf(name);
            // The count includes this element, so a limit of 3 is passed at the fourth child of
            // the same parent.
            if (family && ++counts[counts.size() - families + *family] > bound.families[*family].most)
                return ListBound::Outgrown{family};
        }
        // End tags have already been skipped and do not count. An element that breaks both limits
        // is reported by its family, which is tested first.
        if (++entries > bound.mostEntries) return ListBound::Outgrown{};
        // Comments and character data also begin with "<!" and may contain '<' or '>', so they are
        // tested before the general case and end only at their own mark.
        if (tag.starts_with("<!--")) {
            at = after(text, at, "-->");
        } else if (tag.starts_with("<![CDATA[")) {
            at = after(text, at, "]]>");
        } else if (tag.starts_with("<?")) {
            at = after(text, at, "?>");
        } else if (tag.starts_with("<!")) {
            at = after(text, at, ">");
        } else {
            std::size_t attributes = 0;
            const std::size_t end = endOfTag(text, at, attributes);
            // Tested before the missing '>', so an unclosed tag with too many attributes is still
            // reported.
            if (attributes > bound.mostXmlAttributes()) return ListBound::Outgrown{std::nullopt, true};
            if (end == text.npos) return std::nullopt;
            // A self-closing tag has no children and opens no frame. The new frame starts at zero,
            // even where a closed sibling's counts lay.
            if (text[end - 1] != '/') counts.resize(counts.size() + families);
            // With 2 families the scan gives up beyond 1024 counters, which is 512 frames
            // including the document's.
            if (counts.size() > kMaxScannedDepth * std::max<std::size_t>(families, 1)) return std::nullopt;
            at = end + 1;
        }
    }
    return std::nullopt;
}

std::string_view XmlElement::name() const {
    return viewOf(_element ? _element->Name() : nullptr);
}

std::string_view XmlElement::text() const {
    return viewOf(_element ? _element->GetText() : nullptr);
}

XmlElement XmlElement::child(const char* name) const {
    return XmlElement(_element ? _element->FirstChildElement(name) : nullptr);
}

XmlElement XmlElement::nextSibling(const char* name) const {
    return XmlElement(_element ? _element->NextSiblingElement(name) : nullptr);
}

std::vector<XmlElement> XmlElement::children(const char* name) const {
    std::vector<XmlElement> children;
    for (XmlElement element = child(name); element; element = element.nextSibling(name)) {
        children.push_back(element);
    }
    return children;
}

// Null means that the attribute is missing; one that is present but empty gives "".
const char* XmlElement::attribute(const char* name) const {
    return _element ? _element->Attribute(name) : nullptr;
}

std::vector<std::pair<std::string_view, std::string_view>> XmlElement::attributes() const {
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    for (auto* entry = _element ? _element->FirstAttribute() : nullptr; entry; entry = entry->Next()) {
        attributes.emplace_back(entry->Name(), entry->Value());
    }
    return attributes;
}

// The fallback stands in only for a missing attribute: `title=""` gives the empty string.
std::string XmlElement::getString(const char* name, std::string_view fallback) const {
    const char* value = attribute(name);
    return std::string(value ? value : fallback);
}

// Missing, empty or non-numeric text such as "auto" gives the fallback rather than whatever
// parsing it would yield.
int XmlElement::getInt(const char* name, int fallback) const {
    const char* value = attribute(name);
    return startsWithNumber(value) ? utils::atoi(value) : fallback;
}

double XmlElement::getDouble(const char* name, double fallback) const {
    const char* value = attribute(name);
    return startsWithNumber(value) ? utils::parseDouble(value) : fallback;
}

XmlDocument::XmlDocument(std::string_view text) : XmlDocument(text, ListBound{}) {}

// The scan runs before anything is allocated for the tree. The parser copies the text and is given
// its length, so `text` needs no terminator and may go away afterwards.
XmlDocument::XmlDocument(std::string_view text, const ListBound& bound) : _outgrown(firstOutgrown(text, bound)) {
    if (_outgrown) return;
    _document = std::make_unique<tinyxml2::XMLDocument>();
    if (_document->Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) _document.reset();
}

// A move hands over the tree itself, so elements taken from the source stay valid with the new
// owner; those of a tree that an assignment replaces do not.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlElement XmlDocument::root() const& {
    return XmlElement(_document ? _document->RootElement() : nullptr);
}

}  // namespace engine
