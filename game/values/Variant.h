#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

/// One node of a message between the scripts and the game server. It is a value: a copy shares nothing.
class Variant {
public:
    enum class Type { Undefined, Null, Bool, Int32, UInt32, Int64, UInt64, Double, String, Array, Map };

    struct Undefined {};
    using Array = std::vector<Variant>;
    using Map = std::unordered_map<std::string, Variant>;

    Variant();
    Variant(Undefined);
    Variant(bool value);
    Variant(std::int32_t value);
    Variant(std::uint32_t value);
    Variant(std::int64_t value);
    Variant(std::uint64_t value);
    Variant(double value);
    Variant(const char* text);
    Variant(std::string bytes);
    Variant(Array elements);
    Variant(Map entries);

    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(Variant other) noexcept;
    ~Variant();

    Type type() const { return static_cast<Type>(_payload.index()); }
    void reset() { *this = Variant(); }
    void setString(std::string_view bytes) { *this = std::string(bytes); }

    /// Booleans and numbers convert among each other; every other kind gives 0. Strings are never parsed.
    bool toBool() const { return toDouble() != 0; }
    double toDouble() const;
    std::int64_t toInt64() const;
    std::int32_t toInt32() const { return static_cast<std::int32_t>(toInt64()); }
    std::uint32_t toUInt32() const { return static_cast<std::uint32_t>(toInt64()); }

    /// Empty for a node of any other kind.
    const std::string& toString() const;
    const Array& elements() const;
    const Map& entries() const;
    std::size_t size() const { return elements().size() + entries().size(); }

    /// A node of another kind first becomes an empty container. The container keeps its address while the node moves.
    Array& makeArray();
    Map& makeMap();

    /// An index past the end grows the array with nulls.
    Variant& at(std::size_t index);
    /// An absent key is entered as null.
    Variant& get(std::string_view key) { return makeMap()[std::string(key)]; }
    Variant& append(Variant value = {}) { return makeArray().emplace_back(std::move(value)); }

private:
    /// In the order of `Type`.
    using Payload = std::variant<Undefined, std::nullptr_t, bool, std::int32_t, std::uint32_t, std::int64_t,
                                 std::uint64_t, double, std::string, std::unique_ptr<Array>, std::unique_ptr<Map>>;

    Payload _payload;
};
