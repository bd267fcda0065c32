#include "engine/foundation/Json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "engine/foundation/NumberCast.h"
#include "engine/foundation/StringUtils.h"

namespace engine {
namespace {

std::string_view textOf(const rapidjson::Value& string) {
    return {string.GetString(), string.GetStringLength()};
}

bool isDeeperThan(const rapidjson::Value& value, int depth) {
    if (!value.IsArray() && !value.IsObject()) return false;
    if (depth == 0) return true;
    if (value.IsArray()) {
        for (const auto& element : value.GetArray()) {
            if (isDeeperThan(element, depth - 1)) return true;
        }
    } else {
        for (const auto& member : value.GetObject()) {
            if (isDeeperThan(member.value, depth - 1)) return true;
        }
    }
    return false;
}

}  // namespace

bool JsonValue::exists() const {
    return _value && !_value->IsNull();
}

bool JsonValue::isObject() const {
    return _value && _value->IsObject();
}

bool JsonValue::isArray() const {
    return _value && _value->IsArray();
}

bool JsonValue::isString() const {
    return _value && _value->IsString();
}

bool JsonValue::isNumber() const {
    return _value && _value->IsNumber();
}

bool JsonValue::isInteger() const {
    return _value && _value->IsInt64();
}

bool JsonValue::isBool() const {
    return _value && _value->IsBool();
}

JsonValue JsonValue::operator[](std::string_view key) const {
    if (!isObject()) return {};
    for (const auto& member : _value->GetObject()) {
        if (textOf(member.name) == key) return JsonValue(&member.value);
    }
    return {};
}

JsonValue JsonValue::operator[](std::size_t index) const {
    return index < size() ? JsonValue(_value->Begin() + index) : JsonValue();
}

std::size_t JsonValue::size() const {
    return isArray() ? _value->Size() : 0;
}

std::vector<JsonValue> JsonValue::elements() const {
    std::vector<JsonValue> elements(size());
    for (std::size_t index = 0; index < elements.size(); ++index) {
        elements[index] = (*this)[index];
    }
    return elements;
}

std::vector<std::pair<std::string_view, JsonValue>> JsonValue::members() const {
    std::vector<std::pair<std::string_view, JsonValue>> members;
    if (!isObject()) return members;
    members.reserve(_value->MemberCount());
    for (const auto& member : _value->GetObject()) {
        members.emplace_back(textOf(member.name), JsonValue(&member.value));
    }
    return members;
}

int JsonValue::asInt(int fallback) const {
    return numberCast<int>(asInt64(fallback));
}

std::int64_t JsonValue::asInt64(std::int64_t fallback) const {
    if (isInteger()) return _value->GetInt64();
    return isNumber() ? numberCast<std::int64_t>(_value->GetDouble()) : fallback;
}

double JsonValue::asDouble(double fallback) const {
    return isNumber() ? _value->GetDouble() : fallback;
}

bool JsonValue::asBool(bool fallback) const {
    return exists() ? _value->IsTrue() : fallback;
}

std::string JsonValue::asString(std::string_view fallback) const {
    return std::string(isString() ? textOf(*_value) : fallback);
}

JsonDocument::JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

JsonDocument::JsonDocument(std::string_view text) {
    text = StringUtils::withoutByteOrderMark(text);
    auto document = std::make_unique<rapidjson::Document>();
    rapidjson::MemoryStream stream(text.data(), text.size());
    // The iterative parser needs no stack for nesting, so the depth can be judged afterwards.
    if (document->ParseStream<rapidjson::kParseIterativeFlag>(stream).HasParseError()) {
        _error = rapidjson::GetParseError_En(document->GetParseError());
    } else if (isDeeperThan(*document, kMaxDepth)) {
        _error = "The document is nested too deeply.";
    } else {
        _document = std::move(document);
    }
}

JsonValue JsonDocument::root() const& {
    return JsonValue(_document.get());
}

}  // namespace engine
