#pragma once

#include <cstddef>
#include <string>

namespace engine {

/// Receives a document's elements and texts in order. The strings last for the call; the context is the parser.
class SAXDelegator {
public:
    virtual ~SAXDelegator() = default;

    /// `attributes` holds name, value, name, value ... and ends with a null pointer.
    virtual void startElement(void* context, const char* name, const char** attributes) = 0;
    virtual void endElement(void* context, const char* name) = 0;
    virtual void textHandler(void* context, const char* text, int length) = 0;
};

/// Reads XML as a series of calls on a delegate. A missing, empty or malformed document answers false without a call,
/// as does one that has an element of more attributes than any document may have: `refusal` says why, and a file's
/// refusal is logged in a line.
class SAXParser {
public:
    /// Documents are always read as UTF-8.
    bool init(const char* /*encoding*/) { return true; }
    void setDelegator(SAXDelegator* delegator) { _delegator = delegator; }

    bool parse(const char* text, std::size_t length);
    bool parse(const std::string& filename);
    /// Why the last text was refused before it was parsed, as in "an element has more than 1024 attributes"; empty
    /// when it was not.
    const std::string& refusal() const { return _refusal; }

private:
    SAXDelegator* _delegator = nullptr;
    std::string _refusal;
};

}  // namespace engine
