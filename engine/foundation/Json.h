#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/foundation/ListBound.h"

namespace engine {

/// A view of one value in a `JsonDocument`, which must outlive it. Every step is safe: a missing member or element is a
/// null value, and a null or mistyped value converts to the fallback, as in `json["size"][0].asFloat(1)`.
class JsonValue {
public:
    JsonValue() = default;
    explicit JsonValue(const rapidjson::Value* value) : _value(value) {}

    /// Present and not the literal null.
    bool exists() const;
    bool isObject() const;
    bool isArray() const;
    bool isString() const;
    bool isNumber() const;
    /// A number written without fraction or exponent that fits 64 signed bits.
    bool isInteger() const;
    bool isBool() const;

    /// True for a member whose value is the literal null too.
    bool has(std::string_view key) const { return (*this)[key]._value != nullptr; }
    JsonValue operator[](std::string_view key) const;
    JsonValue operator[](std::size_t index) const;
    /// The number of elements of an array, else 0.
    std::size_t size() const;
    std::vector<JsonValue> elements() const;
    /// In document order.
    std::vector<std::pair<std::string_view, JsonValue>> members() const;

    /// Fractions are truncated; a number out of range gives the nearest limit.
    int asInt(int fallback = 0) const;
    std::int64_t asInt64(std::int64_t fallback = 0) const;
    float asFloat(float fallback = 0) const { return static_cast<float>(asDouble(fallback)); }
    double asDouble(double fallback = 0) const;
    /// Of the values that exist only the literal true is true: 1 and "true" are false, whatever the fallback.
    bool asBool(bool fallback = false) const;
    std::string asString(std::string_view fallback = {}) const;

    int getIntValue(std::string_view key, int fallback = 0) const { return (*this)[key].asInt(fallback); }
    float getFloatValue(std::string_view key, float fallback = 0) const { return (*this)[key].asFloat(fallback); }
    bool getBoolValue(std::string_view key, bool fallback = false) const { return (*this)[key].asBool(fallback); }
    std::string getStringValue(std::string_view key, std::string_view fallback = {}) const {
        return (*this)[key].asString(fallback);
    }

    /// For code that writes JSON out again; null when the value is missing.
    const rapidjson::Value* raw() const { return _value; }

private:
    const rapidjson::Value* _value = nullptr;
};

/// A parsed JSON text. Views stay valid when the document is moved.
class JsonDocument {
public:
    /// Deeper documents are refused, so that readers may recurse.
    static constexpr int kMaxDepth = 256;

    enum class Shape { Scalar, Object, Array };
    /// Says whether a reader reads a member, given the names of the members that lead to it from the root, its own
    /// last, and the shape of its value; the root itself is asked of with no names, and is null where it is not read. A
    /// value that is not read is parsed but not built, so that a large value the reader never looks at costs no memory;
    /// the elements of an array that is read are all read.
    using Reads = std::function<bool(std::span<const std::string> path, Shape shape)>;

    JsonDocument();
    /// Skips a byte-order mark and stops at a zero byte.
    explicit JsonDocument(std::string_view text);
    /// Refuses the text, as soon as the parser meets one, when a list outgrows the bound.
    JsonDocument(std::string_view text, const ListBound& bound);
    /// Builds only the members that `reads` asks for; the others are missing from the document.
    JsonDocument(std::string_view text, const ListBound& bound, const Reads& reads);
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;
    ~JsonDocument();

    bool ok() const { return _document != nullptr; }
    /// Why the text was refused, in English.
    const char* error() const { return _error; }
    /// What outgrew the bound, for which the text was refused.
    std::optional<ListBound::Outgrown> outgrown() const { return _outgrown; }
    /// A null value unless `ok()`.
    JsonValue root() const&;
    JsonValue root() const&& = delete;

private:
    std::unique_ptr<rapidjson::Document> _document;
    const char* _error = "";
    std::optional<ListBound::Outgrown> _outgrown;
};

}  // namespace engine
