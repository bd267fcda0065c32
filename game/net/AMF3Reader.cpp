#include <algorithm>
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
        return fail();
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
        if (_ok && !_input.read(number)) fail();
        return number;
    }

    std::string_view readText(std::size_t length) {
        const std::optional<engine::ByteSpan> bytes = _ok ? _input.readBytes(length) : std::nullopt;
        if (!bytes) fail();
        return bytes ? engine::asText(*bytes) : std::string_view();
    }

    bool fail() { return _ok = false; }

    bool store(Variant& node, Variant value) {
        if (_ok) node = std::move(value);
        return _ok;
    }

    bool charge(std::size_t bytes) { return (_cost += bytes) <= kMaxDecodedBytes ? _ok : fail(); }

    bool reachDepth(int depth) {
        _deepest = std::max(_deepest, depth);
        return depth <= kMaxMessageDepth || fail();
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
        } else if (header >> 1 < _strings.size()) {
            text = _strings[header >> 1];
        } else {
            fail();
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
        if (index >= _containers.size()) return fail();
        const Container& source = _containers[index];
        if (!charge(source.cost) || !reachDepth(_depth + source.height)) return false;
        if (source.array) return store(node, source.finished ? *source.array : Variant::Array());
        return store(node, source.finished ? *source.map : Variant::Map());
    }

    bool readArray(Variant& node, std::uint32_t header, Container& container) {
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
        if ((header & kExternalizable) == kExternalizable) return fail();
        node = Variant::Map();
        container.map = &node.makeMap();
        const Traits* traits = readTraits(header);
        if (!traits) return fail();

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
        if (!(header & kInlineTraits)) return header >> 2 < _traits.size() ? &_traits[header >> 2] : nullptr;

        Traits& traits = _traits.emplace_back(Traits{.dynamic = (header & kDynamic) != 0});
        readString();  // The class name: every object is decoded as a plain map.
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
    std::vector<std::string_view> _strings;
    std::deque<Container> _containers;
    std::deque<Traits> _traits;
    std::deque<Variant> _dropped;  ///< Values without a place in the tree, which may still be referred to.
    std::size_t _cost = 0;
    int _depth = 0;
    int _deepest = 0;  ///< The greatest depth inside the container being read.
};

}  // namespace

bool AMF3Serializer::readValue(IOBuffer& buffer, Variant& value) {
    return Decoder(buffer).readValue(value);
}
