/*
 * Parses a JSON text into a document tree and offers typed access to it. The constructor streams
 * the parser's events through a Watch, which counts nesting, members and list lengths, drops
 * members the caller does not read, and forwards the rest to the document. If the Watch refuses or
 * the text is malformed, the constructor stores an error and no tree. A JsonValue is a view into
 * the tree, and one without a value answers with empty results and fallbacks.
 */
#include "engine/foundation/Json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "engine/foundation/NumberCast.h"
#include "engine/foundation/StringUtils.h"

namespace engine {
namespace {

// The stored length is used, so a zero byte inside a string does not cut it short.
std::string_view textOf(const rapidjson::Value& string) {
    return {string.GetString(), string.GetStringLength()};
}

/// Hands the parser's events on to the document, keeping count of the nesting and of the bounded lists, so that a
/// text that goes too deep or a list too long is refused while it is parsed, before it is built. A member that the
/// reader does not read is counted as it passes, and not handed on.
class Watch {
public:
    // Stays None when the text itself is malformed, which the reader reports.
    enum class Refusal { None, TooDeep, OutgrewBound };
    using Shape = JsonDocument::Shape;

    Watch(rapidjson::Document& document, const ListBound& bound, const JsonDocument::Reads& reads)
        : _document(document), _bound(bound), _reads(reads) {}

    Refusal refusal() const { return _refusal; }
    /// What outgrew the bound, when the refusal is for that.
    ListBound::Outgrown outgrown() const { return _outgrown; }

    bool Null() {
        return scalar([&] { return _document.Null(); });
    }
    bool Bool(bool value) {
        return scalar([&] { return _document.Bool(value); });
    }
    bool Int(int value) {
        return scalar([&] { return _document.Int(value); });
    }
    bool Uint(unsigned value) {
        return scalar([&] { return _document.Uint(value); });
    }
    bool Int64(std::int64_t value) {
        return scalar([&] { return _document.Int64(value); });
    }
    bool Uint64(std::uint64_t value) {
        return scalar([&] { return _document.Uint64(value); });
    }
    bool Double(double value) {
        return scalar([&] { return _document.Double(value); });
    }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
        return scalar([&] { return _document.RawNumber(text, length, copy); });
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return scalar([&] { return _document.String(text, length, copy); });
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) {
        // Remembered for the value that follows; StartArray uses it if that is an array.
        _keyFamily = _bound.familyOf({text, length});
        if (!_reads) return _document.Key(text, length, copy);
        // Handed on with the value, once it is known whether the value is read.
        if (!_open.back().skipped) _path.back().assign(text, length);
        return true;
    }
    bool StartObject() { return open(Kind::Object); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() {
        // Only an array that is directly a member's value gets a family; one nested in another
        // array has none.
        const bool member = !_open.empty() && _open.back().kind == Kind::Object;
        return open(Kind::Array, member ? _keyFamily : std::nullopt);
    }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    enum class Kind { Object, Array };
    // `values` counts everything that passes and is held against the bounds; `built` counts what
    // the document received, which it needs to know when the container is closed.
    struct Container {
        Kind kind;
        std::optional<std::size_t> family;  ///< Of an array whose length is bounded.
        std::size_t values = 0;
        std::size_t built = 0;  ///< The values handed on to the document.
        bool skipped = false;   ///< Not read, nor anything in it.
    };

    /// Counts a value in the container around it.
    bool count() {
        if (_open.empty()) return true;
        Container& container = _open.back();
        ++container.values;
        // Checked as the value arrives: with mostAttributes at 2, the third member stops the parse
        // before its value is built.
        if (container.kind == Kind::Object && container.values > _bound.mostAttributes) {
            _refusal = Refusal::OutgrewBound;
            _outgrown.attributes = true;
            return false;
        }
        if (!container.family || container.values <= _bound.families[*container.family].most) return true;
        _refusal = Refusal::OutgrewBound;
        _outgrown.family = container.family;
        return false;
    }

    /// Whether the value that comes next is read, and if so hands its member's name on.
    bool isRead(Shape shape) {
        if (_open.empty()) {
            if (!_reads || _reads(_path, shape)) return true;
            // The document's root is null in place of a root that is not read.
            _document.Null();
            return false;
        }
        Container& container = _open.back();
        if (container.skipped) return false;
        // An array that is read brings all its elements with it; `_reads` is asked only about the
        // root and about members.
        if (!_reads || container.kind == Kind::Array) {
            ++container.built;
            return true;
        }
        // For {"a":[{"b":1}]} the path is "a" for the array and "a", "b" for the number: arrays
        // add no entry of their own.
        if (!_reads(_path, shape)) return false;
        ++container.built;
        const std::string& name = _path.back();
        // The name must be copied, because the next key overwrites this string.
        return _document.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()), true);
    }

    template <class Build>
    bool scalar(const Build& build) {
        if (!count()) return false;
        // An unread value answers true, so that parsing goes on past it; false would end it.
        return !isRead(Shape::Scalar) || build();
    }

    bool open(Kind kind, std::optional<std::size_t> family = std::nullopt) {
        if (!count()) return false;
        // Counts objects and arrays across the whole document, whether read or not. A refusal here
        // leaves _outgrown untouched.
        if (++_entries > _bound.mostEntries) {
            _refusal = Refusal::OutgrewBound;
            return false;
        }
        if (_open.size() >= static_cast<std::size_t>(JsonDocument::kMaxDepth)) {
            _refusal = Refusal::TooDeep;
            return false;
        }
        // isRead looks at the surrounding container, so it must run before the new one is pushed.
        // Even a skipped container is pushed, so that its values are counted and its end event
        // finds its match.
        const bool read = isRead(kind == Kind::Object ? Shape::Object : Shape::Array);
        _open.push_back({kind, family, 0, 0, !read});
        // A slot for this object's member names, which Key fills and close removes.
        if (_reads && kind == Kind::Object && read) _path.emplace_back();
        if (!read) return true;
        return kind == Kind::Object ? _document.StartObject() : _document.StartArray();
    }

    bool close() {
        const Container container = _open.back();
        _open.pop_back();
        if (container.skipped) return true;
        // The document takes this many values off its stack, so the parser's own count, which
        // includes dropped members, would not fit.
        const auto built = static_cast<rapidjson::SizeType>(container.built);
        if (container.kind == Kind::Array) return _document.EndArray(built);
        if (_reads) _path.pop_back();
        return _document.EndObject(built);
    }

    rapidjson::Document& _document;
    const ListBound& _bound;
    const JsonDocument::Reads& _reads;
    std::vector<Container> _open;
    /// The names of the members that lead to the value being read, one for each object that is read.
    std::vector<std::string> _path;
    std::optional<std::size_t> _keyFamily;
    std::size_t _entries = 0;
    Refusal _refusal = Refusal::None;
    ListBound::Outgrown _outgrown;
};

}  // namespace

bool JsonValue::exists() const {
    // A JSON null counts as absent, just like a missing member.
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
    // False for 1.0, which is parsed as a double, and for integers beyond the signed 64-bit range.
    return _value && _value->IsInt64();
}

bool JsonValue::isBool() const {
    return _value && _value->IsBool();
}

JsonValue JsonValue::operator[](std::string_view key) const {
    if (!isObject()) return {};
    for (const auto& member : _value->GetObject()) {
        // With duplicate names the first member wins; each lookup walks the members in order.
        if (textOf(member.name) == key) return JsonValue(&member.value);
    }
    return {};
}

JsonValue JsonValue::operator[](std::size_t index) const {
    // size() is 0 for anything but an array, so Begin is called on arrays only.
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
    // Fractions and unsigned values too large for int64 come this way, both converted through
    // double.
    return isNumber() ? numberCast<std::int64_t>(_value->GetDouble()) : fallback;
}

double JsonValue::asDouble(double fallback) const {
    return isNumber() ? _value->GetDouble() : fallback;
}

bool JsonValue::asBool(bool fallback) const {
    // A value that is present but not a boolean, such as 1 or "true", gives false rather than the
    // fallback.
    return exists() ? _value->IsTrue() : fallback;
}

std::string JsonValue::asString(std::string_view fallback) const {
    return std::string(isString() ? textOf(*_value) : fallback);
}

JsonDocument::JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

JsonDocument::JsonDocument(std::string_view text) : JsonDocument(text, ListBound{}) {}

JsonDocument::JsonDocument(std::string_view text, const ListBound& bound) : JsonDocument(text, bound, Reads()) {}

JsonDocument::JsonDocument(std::string_view text, const ListBound& bound, const Reads& reads) {
    text = StringUtils::withoutByteOrderMark(text);
    auto document = std::make_unique<rapidjson::Document>();
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    Watch::Refusal refusal = Watch::Refusal::None;
    ListBound::Outgrown outgrown;
    // The iterative parser needs no stack for nesting.
    const auto parse = [&](rapidjson::Document& built) {
        Watch watch(built, bound, reads);
        const bool parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(stream, watch).IsError();
        refusal = watch.refusal();
        outgrown = watch.outgrown();
        return parsed;
    };
    // Runs `parse` with the document as the receiver of events and, when it answers true, makes
    // the one value left on its stack the root.
    document->Populate(parse);
    // Tested before the parse error, because a refusal also makes the reader report a generic
    // termination error that would hide the cause.
    switch (refusal) {
        case Watch::Refusal::TooDeep: _error = "The document is nested too deeply."; return;
        case Watch::Refusal::OutgrewBound:
            _error = "A list is longer than allowed.";
            _outgrown = outgrown;
            return;
        case Watch::Refusal::None: break;
    }
    if (reader.HasParseError()) {
        _error = rapidjson::GetParseError_En(reader.GetParseErrorCode());
    } else {
        _document = std::move(document);
    }
}

JsonValue JsonDocument::root() const& {
    // After a failed parse the pointer is null, and the JsonValue behaves as a missing one.
    return JsonValue(_document.get());
}

}  // namespace engine
