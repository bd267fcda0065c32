/*
 * Builds texts from raw bytes or a file, and parses and compares them. Number parsing and compare
 * work on the C string and so stop at a zero byte, whereas isEqual compares the whole stored text.
 */
#include "engine/foundation/legacy/String.h"

#include <cstring>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/NumberText.h"
#include "engine/foundation/StringUtils.h"

namespace engine {

__String* __String::createWithData(const std::uint8_t* bytes, std::size_t length) {
    return bytes ? create(std::string(StringUtils::beforeFirstZero(asText({bytes, length})))) : nullptr;
}

__String* __String::createWithContentsOfFile(const std::string& filename) {
    return create(FileUtils::getInstance()->getStringFromFile(filename));
}

int __String::intValue() const {
    return utils::atoi(getCString());
}

double __String::doubleValue() const {
    return utils::atof(getCString());
}

int __String::compare(const char* other) const {
    // Null counts as the empty text, so comparing "a" with null gives a positive result.
    return std::strcmp(getCString(), other ? other : "");
}

bool __String::isEqual(const Ref* object) const {
    const auto* other = dynamic_cast<const __String*>(object);
    return other && other->_text == _text;
}

}  // namespace engine
