#pragma once

#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

/// A dynamic value, the form in which property lists, settings and scripts exchange data. Copies are deep.
class Value {
public:
    enum class Type { NONE, BYTE, INTEGER, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP, INT_KEY_MAP };

    static const Value Null;

    Value() = default;
    explicit Value(unsigned char value) : _payload{.byte = value}, _type(Type::BYTE) {}
    explicit Value(int value) : _payload{.integer = value}, _type(Type::INTEGER) {}
    explicit Value(float value) : _payload{.single = value}, _type(Type::FLOAT) {}
    explicit Value(double value) : _payload{.real = value}, _type(Type::DOUBLE) {}
    explicit Value(bool value) : _payload{.boolean = value}, _type(Type::BOOLEAN) {}
    /// Null gives an empty string.
    explicit Value(const char* text);
    explicit Value(std::string text);
    explicit Value(ValueVector vector);
    explicit Value(ValueMap map);
    explicit Value(ValueMapIntKey map);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    /// The source of any assignment may be one of this value's own elements.
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, Value>) Value& operator=(T&& content) {
        return *this = Value(std::forward<T>(content));
    }

    /// Equal in type and content.
    bool operator==(const Value& other) const;

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }

    unsigned char asByte() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    /// Every text but "0" and "false" is true, the empty one too.
    bool asBool() const;
    /// A byte gives its character; a float has 7 decimals and a double 16.
    std::string asString() const;

    /// A value of another type answers an empty container that is not part of it.
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    ValueMapIntKey& asIntKeyMap();
    const ValueMapIntKey& asIntKeyMap() const;

    /// An indented dump for people to read.
    std::string getDescription() const;

private:
    union Payload {
        double real;
        float single;
        int integer;
        unsigned char byte;
        bool boolean;
        std::string* string;
        ValueVector* vector;
        ValueMap* map;
        ValueMapIntKey* intKeyMap;
    };

    Payload _payload{};  ///< Owns what it points to.
    Type _type = Type::NONE;
};

extern const ValueVector ValueVectorNull;
extern const ValueMap ValueMapNull;
extern const ValueMapIntKey ValueMapIntKeyNull;

/// The entry under `key`, or `Value::Null`, which converts to zero, false or empty. Never inserts.
const Value& valueAt(const ValueMap& map, const std::string& key);

}  // namespace engine
