#include "game/values/Variant.h"

#include <type_traits>
#include <utility>

#include "engine/foundation/NumberCast.h"

namespace {

template <class T>
T deepCopy(const T& value) {
    return value;
}

template <class T>
std::unique_ptr<T> deepCopy(const std::unique_ptr<T>& container) {
    return std::make_unique<T>(*container);
}

template <class Container, class Payload>
const Container& containerIn(const Payload& payload) {
    static const Container empty;
    const auto* held = std::get_if<std::unique_ptr<Container>>(&payload);
    return held ? **held : empty;
}

template <class Container, class Payload>
Container& makeContainerIn(Payload& payload) {
    if (!std::holds_alternative<std::unique_ptr<Container>>(payload)) payload = std::make_unique<Container>();
    return *std::get<std::unique_ptr<Container>>(payload);
}

template <class Number, class Payload>
Number numberIn(const Payload& payload) {
    return std::visit(
        []<class T>(const T& value) -> Number {
            if constexpr (std::is_arithmetic_v<T>) return static_cast<Number>(value);
            return 0;
        },
        payload);
}

}  // namespace

Variant::Variant() : _payload(nullptr) {}
Variant::Variant(Undefined) {}
Variant::Variant(bool value) : _payload(value) {}
Variant::Variant(std::int32_t value) : _payload(value) {}
Variant::Variant(std::uint32_t value) : _payload(value) {}
Variant::Variant(std::int64_t value) : _payload(value) {}
Variant::Variant(std::uint64_t value) : _payload(value) {}
Variant::Variant(double value) : _payload(value) {}
Variant::Variant(const char* text) : _payload(std::string(text)) {}
Variant::Variant(std::string bytes) : _payload(std::move(bytes)) {}
Variant::Variant(Array elements) : _payload(std::make_unique<Array>(std::move(elements))) {}
Variant::Variant(Map entries) : _payload(std::make_unique<Map>(std::move(entries))) {}

Variant::Variant(const Variant& other)
    : _payload(std::visit([](const auto& value) -> Payload { return deepCopy(value); }, other._payload)) {}

Variant::Variant(Variant&& other) noexcept : _payload(std::exchange(other._payload, nullptr)) {}

Variant& Variant::operator=(Variant other) noexcept {
    _payload = std::move(other._payload);
    return *this;
}

Variant::~Variant() = default;

double Variant::toDouble() const {
    return numberIn<double>(_payload);
}

std::int64_t Variant::toInt64() const {
    return type() == Type::Double ? engine::numberCast<std::int64_t>(toDouble()) : numberIn<std::int64_t>(_payload);
}

const std::string& Variant::toString() const {
    static const std::string empty;
    return type() == Type::String ? std::get<std::string>(_payload) : empty;
}

const Variant::Array& Variant::elements() const {
    return containerIn<Array>(_payload);
}

const Variant::Map& Variant::entries() const {
    return containerIn<Map>(_payload);
}

Variant::Array& Variant::makeArray() {
    return makeContainerIn<Array>(_payload);
}

Variant::Map& Variant::makeMap() {
    return makeContainerIn<Map>(_payload);
}

Variant& Variant::at(std::size_t index) {
    Array& array = makeArray();
    if (index >= array.size()) array.resize(index + 1);
    return array[index];
}
