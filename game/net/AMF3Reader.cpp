#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <utility>

#include "game/net/AMF3Serializer.h"
#include "game/values/Params.h"

namespace {

using Marker = AMF3Serializer::Marker;

// The low bits of the number that opens a string, an array or an object.
constexpr std::uint32_t kInline = 1;
constexpr std::uint32_t kInlineTraits = 2;
constexpr std::uint32_t kExternalizable = kInline | kInlineTraits | 4;
constexpr std::uint32_t kDynamic = 8;

/// References are decoded as copies, so a few bytes can stand for a huge tree. This bounds the tree's memory, roughly.
constexpr std::size_t kMaxDecodedBytes = 64 << 20;
constexpr std::size_t kBytesPerNode = 64;

class Decoder {
public:
    explicit Decoder(IOBuffer& input) : _input(input) {}

    /// What stopped the reading, and where: empty while nothing has.
    const std::string& cause() const { return _cause; }

    bool readValue(Variant& node) {
        const auto marker = static_cast<Marker>(read<std::uint8_t>());
        if (!charge(kBytesPerNode)) return false;
        switch (marker) {
            case Marker::Undefined: return store(node, Variant::Undefined());
            case Marker::Null: return store(node, {});
            case Marker::False: return store(node, false);
            case Marker::True: return store(node, true);
            case Marker::Integer: return store(node, static_cast<std::int32_t>(readU29() << 3) >> 3);
            case Marker::Double: return store(node, read<double>());
            case Marker::String: return store(node, std::string(readString()));
            case Marker::Array: return readContainer(node, &Decoder::readArray);
            case Marker::Object: return readContainer(node, &Decoder::readObject);
        }
        return fail("holds the unknown marker 0x%02X", static_cast<unsigned>(marker));
    }

private:
    /// An array or object that later ones may refer to. Until it is finished it counts as empty.
    struct Container {
        const Variant::Array* array = nullptr;
        const Variant::Map* map = nullptr;
        bool finished = false;
        std::size_t cost = 0;
        int height = 1;
    };

    struct Traits {
        bool dynamic = false;
        std::vector<std::string_view> sealedNames;
    };

    using BodyReader = bool (Decoder::*)(Variant&, std::uint32_t header, Container&);

    /// The first read that fails fails the value: the reads after it answer zero or nothing.
    template <class Number>
    Number read() {
        Number number{};
        if (_ok && !_input.read(number)) fail("ends inside a value");
        return number;
    }

    std::size_t bytesLeft() const { return static_cast<std::size_t>(_input.getCapacity() - _input.getPosition()); }

    /// A stored count or length is held against the bytes left before anything is read for it: every item takes one
    /// byte at least.
    bool fits(std::size_t count, const char* what, const char* items) {
        return count <= bytesLeft() || fail("holds %s of %zu %s with %zu byte%s left", what, count, items, bytesLeft(),
                                            bytesLeft() == 1 ? "" : "s");
    }

    std::string_view readText(std::size_t length) {
        if (!_ok || !fits(length, "a string", "bytes")) return {};
        return engine::asText(*_input.readBytes(length));
    }

    /// Keeps the first cause, and the position where reading stopped.
    [[gnu::format(printf, 2, 3)]] bool fail(const char* format, ...) {
        if (!std::exchange(_ok, false)) return false;
        char text[160];
        std::va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
        _cause = std::string(text) + " at byte " + std::to_string(_input.getPosition());
        return false;
    }

    bool store(Variant& node, Variant value) {
        if (_ok) node = std::move(value);
        return _ok;
    }

    bool charge(std::size_t bytes) {
        return (_cost += bytes) <= kMaxDecodedBytes
                   ? _ok
                   : fail("would take more than %zu MiB as a tree, as it refers again and again to the same values",
                          kMaxDecodedBytes >> 20);
    }

    bool reachDepth(int depth) {
        _deepest = std::max(_deepest, depth);
        return depth <= kMaxMessageDepth || fail("nests deeper than %d", kMaxMessageDepth);
    }

    bool refersWithin(std::size_t index, std::size_t tableSize, const char* table) {
        return index < tableSize || fail("refers to %s %zu, past the %zu before it", table, index, tableSize);
    }

    /// Three bytes of seven bits, each with a flag for more, then one of eight.
    std::uint32_t readU29() {
        std::uint32_t value = 0;
        for (int i = 0; i < 3; ++i) {
            const auto byte = read<std::uint8_t>();
            value = value << 7 | (byte & 0x7F);
            if (!(byte & 0x80)) return value;
        }
        return value << 8 | read<std::uint8_t>();
    }

    /// Empty after a failure too.
    std::string_view readString() {
        const std::uint32_t header = readU29();
        std::string_view text;
        if (header & kInline) {
            text = readText(header >> 1);
            if (!text.empty()) _strings.push_back(text);
        } else if (refersWithin(header >> 1, _strings.size(), "string")) {
            text = _strings[header >> 1];
        }
        return charge(text.size()) ? text : std::string_view();
    }

    bool readContainer(Variant& node, BodyReader readBody) {
        const std::uint32_t header = readU29();
        if (!_ok) return false;
        if (!(header & kInline)) return copyContainer(node, header >> 1);

        const std::size_t costBefore = _cost;
        const int deepestBefore = std::exchange(_deepest, 0);
        Container& container = _containers.emplace_back();
        if (!reachDepth(++_depth) || !(this->*readBody)(node, header, container)) return false;
        --_depth;

        container.finished = true;
        container.cost = _cost - costBefore;
        container.height = _deepest - _depth;
        return reachDepth(deepestBefore);
    }

    bool copyContainer(Variant& node, std::size_t index) {
        if (!refersWithin(index, _containers.size(), "object")) return false;
        const Container& source = _containers[index];
        if (!charge(source.cost) || !reachDepth(_depth + source.height)) return false;
        if (source.array) return store(node, source.finished ? *source.array : Variant::Array());
        return store(node, source.finished ? *source.map : Variant::Map());
    }

    bool readArray(Variant& node, std::uint32_t header, Container& container) {
        if (!fits(header >> 1, "an array", "elements")) return false;
        node = Variant::Array();
        container.array = &node.makeArray();
        // An array has no place for named members.
        while (!readString().empty()) {
            if (!readValue(_dropped.emplace_back())) return false;
        }
        for (std::uint32_t count = header >> 1; count > 0 && _ok; --count) {
            readValue(node.append());
        }
        return _ok;
    }

    bool readObject(Variant& node, std::uint32_t header, Container& container) {
        if ((header & kExternalizable) == kExternalizable) return fail("holds an externalizable object");
        node = Variant::Map();
        container.map = &node.makeMap();
        const Traits* traits = readTraits(header);
        if (!traits) return false;

        for (const std::string_view name : traits->sealedNames) {
            if (!charge(name.size()) || !readMember(node, name)) return false;
        }
        while (traits->dynamic) {
            const std::string_view name = readString();
            if (name.empty() || !readMember(node, name)) break;
        }
        return _ok;
    }

    const Traits* readTraits(std::uint32_t header) {
        if (!(header & kInlineTraits)) {
            return refersWithin(header >> 2, _traits.size(), "traits") ? &_traits[header >> 2] : nullptr;
        }

        Traits& traits = _traits.emplace_back(Traits{.dynamic = (header & kDynamic) != 0});
        readString();  // The class name: every object is decoded as a plain map.
        if (!fits(header >> 4, "traits", "sealed members")) return nullptr;
        for (std::uint32_t count = header >> 4; count > 0 && _ok; --count) {
            traits.sealedNames.push_back(readString());
        }
        return _ok ? &traits : nullptr;
    }

    bool readMember(Variant& object, std::string_view name) {
        Variant& member = object.get(name);
        const bool replacesContainer = member.type() == Variant::Type::Array || member.type() == Variant::Type::Map;
        if (replacesContainer) _dropped.push_back(std::move(member));
        return readValue(member);
    }

    IOBuffer& _input;
    bool _ok = true;
    std::string _cause;
    std::vector<std::string_view> _strings;
    std::deque<Container> _containers;
    std::deque<Traits> _traits;
    std::deque<Variant> _dropped;  ///< Values without a place in the tree, which may still be referred to.
    std::size_t _cost = 0;
    int _depth = 0;
    int _deepest = 0;  ///< The greatest depth inside the container being read.
};

}  // namespace

bool AMF3Serializer::readValue(IOBuffer& buffer, Variant& value, std::string* cause) {
    Decoder decoder(buffer);
    const bool whole = decoder.readValue(value);
    if (cause) *cause = decoder.cause();
    return whole;
}
