/*
 * Parses a whole XML text into a tinyxml2 tree first and then walks the tree, turning its elements
 * and texts into calls on the delegate, so that a malformed document is found before the delegate
 * hears of it. The file overload reads the bytes, passes them to the text overload and logs the
 * reason which that one leaves in the refusal member.
 */
#include "engine/foundation/SAXParser.h"

#include <tinyxml2.h>

#include <cstring>
#include <vector>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Refusal.h"
#include "engine/foundation/Xml.h"

namespace engine {
namespace {

/// Turns the walk over a parsed document into calls on the delegate.
class XmlSaxHandler : public tinyxml2::XMLVisitor {
public:
    XmlSaxHandler(SAXParser& parser, SAXDelegator& delegator) : _parser(parser), _delegator(delegator) {}

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* attribute) override {
        _attributes.clear();
        for (; attribute; attribute = attribute->Next()) {
            _attributes.insert(_attributes.end(), {attribute->Name(), attribute->Value()});
        }
        // The null ends the list even for an element without attributes: one attribute gives name,
        // value, null, and none gives the null alone.
        _attributes.push_back(nullptr);
        _delegator.startElement(&_parser, element.Name(), _attributes.data());
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override {
        _delegator.endElement(&_parser, element.Name());
        return true;
    }

    bool Visit(const tinyxml2::XMLText& text) override {
        _delegator.textHandler(&_parser, text.Value(), static_cast<int>(std::strlen(text.Value())));
        return true;
    }

private:
    SAXParser& _parser;
    SAXDelegator& _delegator;
    std::vector<const char*> _attributes;
};

}  // namespace

bool SAXParser::parse(const char* text, std::size_t length) {
    _refusal.clear();
    if (!_delegator) return false;
    // Checked on the raw text, before a tree is built from it. Only this step sets a reason, so
    // malformed text leaves it empty and the file overload logs nothing for it.
    if (const auto outgrown = firstOutgrown(std::string_view(text, length))) {
        _refusal = ListBound{}.describe(*outgrown);
        return false;
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(text, length) != tinyxml2::XML_SUCCESS || !document.RootElement()) return false;
    XmlSaxHandler handler(*this, *_delegator);
    document.Accept(&handler);
    return true;
}

bool SAXParser::parse(const std::string& filename) {
    const Data bytes = FileUtils::getInstance()->getDataFromFile(filename);
    const bool parsed = parse(asText(bytes).data(), bytes.getSize());
    if (!_refusal.empty()) logRefusal("XML document", filename, _refusal);
    return parsed;
}

}  // namespace engine
