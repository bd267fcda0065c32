#include "engine/foundation/files/PropertyListLimits.h"

#include "engine/foundation/ByteReader.h"

namespace engine::PropertyListLimits {
namespace {

constexpr auto kNowhere = std::string_view::npos;

/// The position of the last character of the markup that `text` starts with.
std::size_t endOfMarkup(std::string_view text) {
    const auto endOf = [&](std::string_view closer, std::size_t from) {
        const std::size_t found = text.find(closer, from);
        return found == kNowhere ? kNowhere : found + closer.size() - 1;
    };
    if (text.starts_with("<!--")) return endOf("-->", 4);
    if (text.starts_with("<![CDATA[")) return endOf("]]>", 9);

    const std::string_view closer = text.starts_with("<?") ? "?>" : ">";
    for (std::size_t at = 1; at < text.size(); ++at) {
        if (text[at] == '"') at = text.find('"', at + 1);
        if (at == kNowhere) break;
        // No property list declares entities of its own.
        if (text[at] == '[' && text[1] == '!') break;
        if (text.substr(at).starts_with(closer)) return at + closer.size() - 1;
    }
    return kNowhere;
}

/// Follows the references of the binary encoding and adds up what the expanded tree would take.
class BinaryWalk {
public:
    explicit BinaryWalk(ByteSpan bytes) : _reader(bytes, std::endian::big), _budget(kBaseBudget + 256 * bytes.size()) {}

    bool run() {
        constexpr std::size_t kTrailerFields = 26;
        if (!_reader.seek(_reader.size() - kTrailerFields)) return false;
        _offsetSize = _reader.read<std::uint8_t>();
        _referenceSize = _reader.read<std::uint8_t>();
        _objectCount = _reader.read<std::uint64_t>();
        const auto root = _reader.read<std::uint64_t>();
        _offsetTable = _reader.read<std::uint64_t>();
        return _offsetSize > 0 && _referenceSize > 0 && _reader.seek(_offsetTable) &&
               _reader.require(_objectCount, _offsetSize) && visit(root, 0, false);
    }

    /// Whether each real number met, in the order of the tree, has 32 bits.
    std::vector<bool> takeSingleReals() { return std::move(_singleReals); }
    bool wentTooDeep() const { return _tooDeep; }

private:
    enum Kind { kReal = 0x2, kData = 0x4, kAscii = 0x5, kUtf16 = 0x6, kArray = 0xA, kSet = 0xC, kDictionary = 0xD };
    static constexpr std::uint64_t kBaseBudget = 32 << 20;
    static constexpr std::uint64_t kNodeCost = 128;

    std::uint64_t readUnsigned(std::size_t size) {
        std::uint64_t number = 0;
        for (const std::uint8_t byte : _reader.readBytes(size)) {
            number = number << 8 | byte;
        }
        return number;
    }

    /// Lengths from 15 on follow the marker as an integer object.
    std::uint64_t readLength(std::uint8_t marker) {
        const unsigned length = marker & 0xF;
        return length < 0xF ? length : readUnsigned(std::size_t{1} << (_reader.read<std::uint8_t>() & 0xF));
    }

    bool spend(std::uint64_t cost) {
        if (cost > _budget) return false;
        _budget -= cost;
        return _reader.ok();
    }

    bool visitText(std::uint64_t length, std::size_t unitSize, bool isKey) {
        // The library aborts the process on a key that holds a zero character.
        for (std::uint64_t unit = 0; isKey && unit < length; ++unit) {
            if (readUnsigned(unitSize) == 0) return false;
        }
        return spend(length);
    }

    bool visit(std::uint64_t object, int depth, bool isKey) {
        if (depth > kMaxDepth) _tooDeep = true;
        if (object >= _objectCount || _tooDeep || !spend(kNodeCost)) return false;
        _reader.seek(_offsetTable + object * _offsetSize);
        _reader.seek(readUnsigned(_offsetSize));
        const auto marker = _reader.read<std::uint8_t>();
        switch (marker >> 4) {
            case kReal:
                // A dictionary's keys are never numbers, and its values come in the order of its keys, so the reals
                // are met in the order of the tree.
                _singleReals.push_back((marker & 0xF) == 2);
                return _reader.ok();
            case kData: return spend(readLength(marker));
            case kAscii: return visitText(readLength(marker), 1, isKey);
            case kUtf16: return visitText(readLength(marker), 2, isKey);
            case kArray:
            case kSet: return visitChildren(readLength(marker), false, depth + 1);
            case kDictionary: return visitChildren(readLength(marker), true, depth + 1);
            default: return _reader.ok();
        }
    }

    /// A dictionary lists all its keys and then all its values.
    bool visitChildren(std::uint64_t entries, bool keyed, int depth) {
        const std::size_t referencesPerEntry = keyed ? 2 : 1;
        if (!_reader.require(entries, referencesPerEntry * _referenceSize)) return false;
        const std::size_t first = _reader.position();
        for (std::size_t index = 0; index < entries * referencesPerEntry; ++index) {
            _reader.seek(first + index * _referenceSize);
            if (!visit(readUnsigned(_referenceSize), depth, keyed && index < entries)) return false;
        }
        return true;
    }

    ByteReader _reader;
    std::uint64_t _budget;
    std::size_t _offsetSize = 0;
    std::size_t _referenceSize = 0;
    std::uint64_t _objectCount = 0;
    std::uint64_t _offsetTable = 0;
    std::vector<bool> _singleReals;
    bool _tooDeep = false;
};

constexpr int kUnfollowable = -1;
constexpr int kTooDeep = -2;

/// Calls `onElementEnd` with the depth and the position after each element that ends, and answers the final depth,
/// `kUnfollowable` where the markup cannot be followed or `kTooDeep`.
template <class OnElementEnd>
int followMarkup(std::string_view text, OnElementEnd onElementEnd) {
    int depth = 0;
    for (std::size_t start, position = 0; (start = text.find('<', position)) != kNowhere;) {
        const std::size_t end = endOfMarkup(text.substr(start));
        if (end == kNowhere) return kUnfollowable;
        position = start + end + 1;
        const char kind = text[start + 1];
        if (kind == '/') {
            onElementEnd(--depth, position);
        } else if (kind != '!' && kind != '?') {
            const bool empty = text[start + end - 1] == '/';
            if (empty) onElementEnd(depth, position);
            depth += empty ? 0 : 1;
        }
        if (depth < 0) return kUnfollowable;
        if (depth > kMaxDepth) return kTooDeep;
    }
    return depth;
}

}  // namespace

bool acceptsXml(std::string_view text, bool* tooDeep) {
    const int depth = followMarkup(text, [](int, std::size_t) {});
    if (tooDeep) *tooDeep = depth == kTooDeep;
    return depth == 0;
}

std::vector<std::size_t> endsOfOuterEntries(std::string_view text) {
    constexpr int kEntryDepth = 2;
    std::vector<std::size_t> ends;
    followMarkup(text, [&ends](int depth, std::size_t position) {
        if (depth == kEntryDepth) ends.push_back(position);
    });
    return ends;
}

std::optional<std::vector<bool>> walkBinary(ByteSpan bytes, bool* tooDeep) {
    BinaryWalk walk(bytes);
    const bool walked = walk.run();
    if (tooDeep) *tooDeep = walk.wentTooDeep();
    if (!walked) return std::nullopt;
    return walk.takeSingleReals();
}

}  // namespace engine::PropertyListLimits
