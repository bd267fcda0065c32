#pragma once

#include <string>

#include "engine/foundation/Data.h"
#include "engine/foundation/Ref.h"

namespace engine {

/// A text as a reference-counted object.
class __String : public Ref, public Clonable {
public:
    static __String* create(std::string text) { return makeAutoreleased<__String>(std::move(text)); }
    /// The text ends at the first zero byte; null bytes give null.
    static __String* createWithData(const std::uint8_t* bytes, std::size_t length);
    static __String* createWithContentsOfFile(const std::string& filename);

    explicit __String(std::string text = {}) : _text(std::move(text)) {}

    const char* getCString() const { return _text.c_str(); }
    int length() const { return static_cast<int>(_text.size()); }

    int intValue() const;
    unsigned uintValue() const { return static_cast<unsigned>(intValue()); }
    float floatValue() const { return static_cast<float>(doubleValue()); }
    double doubleValue() const;
    /// Unlike `Value::asBool`, false for the empty text.
    bool boolValue() const { return !_text.empty() && _text != "0" && _text != "false"; }

    int compare(const char* other) const;
    bool isEqual(const Ref* object) const;
    __String* clone() const override { return create(_text); }

private:
    std::string _text;
};

}  // namespace engine
