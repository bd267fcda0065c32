#include "engine/foundation/Value.h"

#include <array>
#include <charconv>
#include <utility>

#include "engine/foundation/NumberCast.h"
#include "engine/foundation/NumberText.h"

namespace engine {

const Value Value::Null;
const ValueVector ValueVectorNull;
const ValueMap ValueMapNull;
const ValueMapIntKey ValueMapIntKeyNull;

namespace {

/// Handed out in place of a container that a value does not hold, so that a mistyped file reads as empty.
template <class Container>
Container& scratch() {
    // One container per type and thread, emptied at each call: whatever a caller wrote into it is
    // gone at the next mismatch of that type on the same thread.
    thread_local Container container;
    container.clear();
    return container;
}

std::string fixedText(double number, int decimals) {
    // With 16 decimals the longest text is a sign, 309 digits, the point and 16 digits, 327
    // characters in all, so the conversion cannot run out of room.
    std::array<char, 352> text;  // The largest double has 309 digits before the point.
    return {text.data(), std::to_chars(text.begin(), text.end(), number, std::chars_format::fixed, decimals).ptr};
}

// Appends the value and ends its last line; containers recurse one tab deeper. A vector holding
// the integer 5 gives "[", then a tab and "0: 5", then "]". Maps come in hash order, so two equal
// maps may print differently.
void describe(const Value& value, std::size_t depth, std::string& out) {
    const auto bracket = [&](char mark) { out.append(depth, '\t').append({mark, '\n'}); };
    const auto open = [&](char mark) {
        // Below the top level the line already holds "key: ", so the bracket moves to a line of
        // its own.
        if (depth > 0) out += '\n';
        bracket(mark);
    };
    const auto entry = [&](const std::string& key, const Value& element) {
        out.append(depth + 1, '\t').append(key).append(": ");
        describe(element, depth + 1, out);
    };

    switch (value.getType()) {
        case Value::Type::VECTOR:
            open('[');
            for (std::size_t index = 0; const Value& element : value.asValueVector()) {
                entry(std::to_string(index++), element);
            }
            return bracket(']');
        case Value::Type::MAP:
            open('{');
            for (const auto& [key, element] : value.asValueMap()) {
                entry(key, element);
            }
            return bracket('}');
        case Value::Type::INT_KEY_MAP:
            open('{');
            for (const auto& [key, element] : value.asIntKeyMap()) {
                entry(std::to_string(key), element);
            }
            return bracket('}');
        default: out.append(value.asString()).push_back('\n');
    }
}

}  // namespace

// Building a std::string from a null pointer is undefined, hence the empty text in its place.
Value::Value(const char* text) : Value(std::string(text ? text : "")) {}
Value::Value(std::string text) : _payload{.string = new std::string(std::move(text))}, _type(Type::STRING) {}
Value::Value(ValueVector vector) : _payload{.vector = new ValueVector(std::move(vector))}, _type(Type::VECTOR) {}
Value::Value(ValueMap map) : _payload{.map = new ValueMap(std::move(map))}, _type(Type::MAP) {}
Value::Value(ValueMapIntKey map)
    : _payload{.intKeyMap = new ValueMapIntKey(std::move(map))}, _type(Type::INT_KEY_MAP) {}

// The bitwise copy is enough for scalars. For heap types the borrowed pointer is then replaced by
// a new copy; should that allocation throw, the destructor does not run, so the source's content
// is not deleted.
Value::Value(const Value& other) : _payload(other._payload), _type(other._type) {
    switch (_type) {
        case Type::STRING: _payload.string = new std::string(*other._payload.string); break;
        case Type::VECTOR: _payload.vector = new ValueVector(*other._payload.vector); break;
        case Type::MAP: _payload.map = new ValueMap(*other._payload.map); break;
        case Type::INT_KEY_MAP: _payload.intKeyMap = new ValueMapIntKey(*other._payload.intKeyMap); break;
        default: break;
    }
}

// The source becomes a null value, so its destructor deletes nothing.
Value::Value(Value&& other) noexcept
    : _payload(std::exchange(other._payload, {})), _type(std::exchange(other._type, Type::NONE)) {}

Value::~Value() {
    switch (_type) {
        case Type::STRING: delete _payload.string; break;
        case Type::VECTOR: delete _payload.vector; break;
        case Type::MAP: delete _payload.map; break;
        case Type::INT_KEY_MAP: delete _payload.intKeyMap; break;
        default: break;
    }
}

Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    // The copy is complete before the old content goes, which lets `other` be an element inside
    // this value. Only text onto text skips this and can reuse its buffer.
    if (_type != Type::STRING || other._type != Type::STRING) return *this = Value(other);
    *_payload.string = *other._payload.string;
    return *this;
}

// `taken` empties the source first, then leaves with the old content and frees it on return. A
// source inside that old content is therefore already moved out, and moving a value onto itself
// keeps it.
Value& Value::operator=(Value&& other) noexcept {
    Value taken(std::move(other));
    std::swap(_payload, taken._payload);
    std::swap(_type, taken._type);
    return *this;
}

bool Value::operator==(const Value& other) const {
    if (_type != other._type) return false;
    switch (_type) {
        case Type::STRING: return *_payload.string == *other._payload.string;
        case Type::VECTOR: return *_payload.vector == *other._payload.vector;
        case Type::MAP: return *_payload.map == *other._payload.map;
        case Type::INT_KEY_MAP: return *_payload.intKeyMap == *other._payload.intKeyMap;
        // Both types are equal here, so integer 1 never meets double 1.0. Two null values compare
        // 0 with 0 and are equal; a NaN differs even from itself.
        default: return asDouble() == other.asDouble();
    }
}

// Keeps the low eight bits: the integer 300 gives 44.
unsigned char Value::asByte() const {
    return static_cast<unsigned char>(asInt());
}

int Value::asInt() const {
    return _type == Type::STRING ? utils::atoi(_payload.string->c_str()) : numberCast<int>(asDouble());
}

float Value::asFloat() const {
    return static_cast<float>(asDouble());
}

// Null and containers count as 0, which also makes `asBool` false for a container that has
// entries.
double Value::asDouble() const {
    switch (_type) {
        case Type::BYTE: return _payload.byte;
        case Type::INTEGER: return _payload.integer;
        case Type::FLOAT: return _payload.single;
        case Type::DOUBLE: return _payload.real;
        case Type::BOOLEAN: return _payload.boolean ? 1 : 0;
        case Type::STRING: return utils::atof(_payload.string->c_str());
        default: return 0;
    }
}

bool Value::asBool() const {
    // Text is compared literally, so "0.0" is true although the double 0.0 is false.
    return _type == Type::STRING ? *_payload.string != "0" && *_payload.string != "false" : asDouble() != 0;
}

// Null and containers give an empty string. A byte of 65 gives "A", and the float 0.5 gives
// "0.5000000".
std::string Value::asString() const {
    switch (_type) {
        case Type::BYTE: return std::string(1, static_cast<char>(_payload.byte));
        case Type::INTEGER: return std::to_string(_payload.integer);
        case Type::FLOAT: return fixedText(_payload.single, 7);
        case Type::DOUBLE: return fixedText(_payload.real, 16);
        case Type::BOOLEAN: return _payload.boolean ? "true" : "false";
        case Type::STRING: return *_payload.string;
        default: return {};
    }
}

ValueVector& Value::asValueVector() {
    return _type == Type::VECTOR ? *_payload.vector : scratch<ValueVector>();
}

// The const getters answer with a shared constant instead of the scratch container, so this
// reference is not emptied by later calls.
const ValueVector& Value::asValueVector() const {
    return _type == Type::VECTOR ? *_payload.vector : ValueVectorNull;
}

ValueMap& Value::asValueMap() {
    return _type == Type::MAP ? *_payload.map : scratch<ValueMap>();
}

const ValueMap& Value::asValueMap() const {
    return _type == Type::MAP ? *_payload.map : ValueMapNull;
}

ValueMapIntKey& Value::asIntKeyMap() {
    return _type == Type::INT_KEY_MAP ? *_payload.intKeyMap : scratch<ValueMapIntKey>();
}

const ValueMapIntKey& Value::asIntKeyMap() const {
    return _type == Type::INT_KEY_MAP ? *_payload.intKeyMap : ValueMapIntKeyNull;
}

std::string Value::getDescription() const {
    std::string text = "\n";
    describe(*this, 0, text);
    return text;
}

// The reference is into the map and lasts only as long as the entry, except for `Value::Null`,
// which stays.
const Value& valueAt(const ValueMap& map, const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? Value::Null : found->second;
}

}  // namespace engine
