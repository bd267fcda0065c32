/*
 * Encodes a Variant tree as AMF3, depth first, writing a marker and then a body for each value.
 * The encoder's writeValue picks the form and recurses through writeArray and writeObject, while
 * string values and member names share one reference table. A refused value ends the walk at once,
 * but a full buffer is noticed only after it.
 */
#include "game/net/AMF3Serializer.h"
#include "game/values/Params.h"

namespace {

using Marker = AMF3Serializer::Marker;

// An AMF3 integer has 29 bits with the sign, so it runs from -268435456 to 268435455.
constexpr std::int64_t kIntegerLimit = 1 << 28;
constexpr std::size_t kMaxU29 = (1 << 29) - 1;
/// Inline, dynamic traits without sealed members.
constexpr std::size_t kAnonymousObject = 0x0B;

/// Repeated strings go out as references; arrays and objects are always written in full.
class Encoder {
public:
    explicit Encoder(IOBuffer& output) : _output(output) {}

    bool writeValue(const Variant& node, int depth) {
        switch (node.type()) {
            case Variant::Type::Undefined: return begin(Marker::Undefined);
            case Variant::Type::Null: return begin(Marker::Null);
            case Variant::Type::Bool: return begin(node.toBool() ? Marker::True : Marker::False);
            case Variant::Type::Int32:
            case Variant::Type::UInt32: return writeInteger(node.toInt64());
            // These go out as doubles even when small, so 64-bit integers beyond 2^53 may be
            // rounded.
            case Variant::Type::Int64:
            case Variant::Type::UInt64:
            case Variant::Type::Double: return writeDouble(node.toDouble());
            case Variant::Type::String: return begin(Marker::String) && writeString(node.toString());
            case Variant::Type::Array: return depth < kMaxMessageDepth && writeArray(node.elements(), depth + 1);
            case Variant::Type::Map: return depth < kMaxMessageDepth && writeObject(node.entries(), depth + 1);
        }
        return false;
    }

private:
    bool begin(Marker marker) {
        _output.write(marker);
        return true;
    }

    bool writeInteger(std::int64_t value) {
        if (value < -kIntegerLimit || value >= kIntegerLimit) return writeDouble(static_cast<double>(value));
        // The mask keeps the low 29 bits of a negative number: -1 is sent as 0x1FFFFFFF, and the
        // reader restores the sign.
        return begin(Marker::Integer) && writeU29(value & kMaxU29);
    }

    bool writeDouble(double value) {
        begin(Marker::Double);
        _output.write(value);
        return true;
    }

    bool writeU29(std::size_t value) {
        if (value > kMaxU29) return false;
        // The last byte carries seven bits, or eight when it is the fourth.
        const int lastBits = value >> 21 ? 8 : 7;
        // Leading groups of zeros are left out: 300 is sent as 0x82 0x2C. In the four-byte form
        // all three flagged bytes are needed, even if the first is 0x80, as the reader takes eight
        // bits only from the fourth.
        for (int shift = lastBits + 14; shift >= lastBits; shift -= 7) {
            if (lastBits == 8 || value >> shift) _output.write<std::uint8_t>(value >> shift | 0x80);
        }
        _output.write<std::uint8_t>(value & ((1 << lastBits) - 1));
        return true;
    }

    bool writeString(std::string_view text) {
        if (!text.empty()) {
            // The size is taken before the insertion, so new strings are numbered from 0. Empty
            // strings get no number, as the reader does not count them either.
            const auto [entry, isNew] = _stringIndex.try_emplace(text, _stringIndex.size());
            if (!isNew) return writeU29(entry->second << 1);
        }
        if (!writeU29(text.size() << 1 | 1)) return false;
        _output.writeBytes(text);
        return true;
    }

    bool writeArray(const Variant::Array& elements, int depth) {
        // The empty string ends the named members, of which there are none. Two elements give the
        // header 5.
        return begin(Marker::Array) && writeU29(elements.size() << 1 | 1) && writeString("") &&
               std::ranges::all_of(elements, [&](const Variant& element) { return writeValue(element, depth); });
    }

    bool writeObject(const Variant::Map& entries, int depth) {
        // An empty name ends an object, so a member with one cannot be sent.
        const auto writeMember = [&](const auto& entry) {
            return entry.first.empty() || (writeString(entry.first) && writeValue(entry.second, depth));
        };
        return begin(Marker::Object) && writeU29(kAnonymousObject) && writeString("") &&
               std::ranges::all_of(entries, writeMember) && writeString("");
    }

    IOBuffer& _output;
    // The keys are views, so the texts must stay in place until the encoding ends.
    std::unordered_map<std::string_view, std::size_t> _stringIndex;
};

}  // namespace

bool AMF3Serializer::writeValue(IOBuffer& buffer, const Variant& value) {
    return Encoder(buffer).writeValue(value, 0) && !buffer.overflowed();
}
