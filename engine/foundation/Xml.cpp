#include "engine/foundation/Xml.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstring>

#include "engine/foundation/NumberText.h"

namespace engine {
namespace {

std::string_view viewOf(const char* text) {
    return text ? text : "";
}

bool startsWithNumber(const char* text) {
    return text && std::isdigit(static_cast<unsigned char>(text[std::strspn(text, " \t\r\n+-.")]));
}

}  // namespace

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

std::string XmlElement::getString(const char* name, std::string_view fallback) const {
    const char* value = attribute(name);
    return std::string(value ? value : fallback);
}

int XmlElement::getInt(const char* name, int fallback) const {
    const char* value = attribute(name);
    return startsWithNumber(value) ? utils::atoi(value) : fallback;
}

double XmlElement::getDouble(const char* name, double fallback) const {
    const char* value = attribute(name);
    return startsWithNumber(value) ? utils::parseDouble(value) : fallback;
}

XmlDocument::XmlDocument(std::string_view text) : _document(std::make_unique<tinyxml2::XMLDocument>()) {
    if (_document->Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) _document.reset();
}

XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlElement XmlDocument::root() const& {
    return XmlElement(_document ? _document->RootElement() : nullptr);
}

}  // namespace engine
