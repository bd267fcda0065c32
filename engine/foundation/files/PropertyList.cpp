#include "engine/foundation/files/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/foundation/Log.h"
#include "engine/foundation/StringUtils.h"
#include "engine/foundation/files/PropertyListLimits.h"

namespace engine {
namespace {

thread_local std::size_t bytesRead = 0;

template <auto release>
struct Releaser {
    void operator()(void* handle) const { release(handle); }
};

using Node = std::unique_ptr<void, Releaser<plist_free>>;
template <class T>
using Allocated = std::unique_ptr<T, Releaser<free>>;

/// Answers what the library hands over through an out-parameter.
template <class T>
T fetch(void (*getter)(plist_t, T*), plist_t node) {
    T result{};
    getter(node, &result);
    return result;
}

/// Turns the library's tree into values. The library keeps every real as a double; `singleReals` says, in the order of
/// the tree, which of them the file stored in 32 bits.
class TreeReader {
public:
    explicit TreeReader(std::vector<bool> singleReals) : _singleReals(std::move(singleReals)) {}

    Value toValue(plist_t node) {
        switch (plist_get_node_type(node)) {
            case PLIST_BOOLEAN: return Value(fetch(plist_get_bool_val, node) != 0);
            // Negative numbers arrive as 64-bit two's complement, so the low bits are right for them too.
            case PLIST_UINT: return Value(static_cast<int>(fetch(plist_get_uint_val, node)));
            case PLIST_REAL: return toReal(fetch(plist_get_real_val, node));
            case PLIST_STRING: return Value(plist_get_string_ptr(node, nullptr));
            case PLIST_ARRAY: return Value(toVector(node));
            case PLIST_DICT: return Value(toMap(node));
            default: return {};
        }
    }

private:
    Value toReal(double number) {
        const bool single = _nextReal < _singleReals.size() && _singleReals[_nextReal];
        ++_nextReal;
        return single ? Value(static_cast<float>(number)) : Value(number);
    }

    ValueVector toVector(plist_t array) {
        ValueVector vector;
        vector.reserve(plist_array_get_size(array));
        const Allocated<void> iterator(fetch(plist_array_new_iter, array));
        while (true) {
            plist_t item = nullptr;
            plist_array_next_item(array, iterator.get(), &item);
            if (!item) return vector;
            if (Value value = toValue(item); !value.isNull()) vector.push_back(std::move(value));
        }
    }

    ValueMap toMap(plist_t dictionary) {
        ValueMap map;
        const Allocated<void> iterator(fetch(plist_dict_new_iter, dictionary));
        while (true) {
            char* keyText = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(dictionary, iterator.get(), &keyText, &item);
            const Allocated<char> key(keyText);
            if (!item) return map;
            if (Value value = toValue(item); key && !value.isNull()) map[key.get()] = std::move(value);
        }
    }

    std::vector<bool> _singleReals;
    std::size_t _nextReal = 0;
};

Node toNode(const Value& value);

Node toNode(const ValueVector& vector) {
    Node array(plist_new_array());
    for (const Value& element : vector) {
        if (Node item = toNode(element)) plist_array_append_item(array.get(), item.release());
    }
    return array;
}

Node toNode(const ValueMap& map) {
    Node dictionary(plist_new_dict());
    for (const auto& [key, element] : map) {
        if (Node item = toNode(element)) plist_dict_set_item(dictionary.get(), key.c_str(), item.release());
    }
    return dictionary;
}

Node toNode(const Value& value) {
    switch (value.getType()) {
        case Value::Type::BOOLEAN: return Node(plist_new_bool(value.asBool()));
        case Value::Type::INTEGER: return Node(plist_new_uint(static_cast<std::uint64_t>(value.asInt())));
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE: return Node(plist_new_real(value.asDouble()));
        case Value::Type::STRING: return Node(plist_new_string(value.asString().c_str()));
        case Value::Type::VECTOR: return toNode(value.asValueVector());
        case Value::Type::MAP: return toNode(value.asValueMap());
        default: return nullptr;
    }
}

/// The value that `bytes` hold, or null, and without a line: `tooDeep` says whether the nesting is what refused them.
Value parseWithinLimits(ByteSpan bytes, bool& tooDeep) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return {};
    bytesRead += bytes.size();
    plist_t root = nullptr;
    std::vector<bool> singleReals;
    if (asText(bytes).starts_with("bplist")) {
        if (auto walked = PropertyListLimits::walkBinary(bytes, &tooDeep)) {
            singleReals = std::move(*walked);
            plist_from_bin(asText(bytes).data(), bytes.size(), &root);
        }
    } else {
        // A terminated copy: the library reads numbers with functions that know no length.
        const std::string text(StringUtils::beforeFirstZero(StringUtils::withoutByteOrderMark(asText(bytes))));
        if (PropertyListLimits::acceptsXml(text, &tooDeep)) plist_from_xml(text.c_str(), text.size(), &root);
    }
    return TreeReader(std::move(singleReals)).toValue(Node(root).get());
}

/// The entries that parse from the start of an XML dictionary, and where the last of them ends.
struct LeadingEntries {
    ValueMap entries;
    std::size_t end = 0;
};

LeadingEntries leadingEntries(std::string_view text) {
    // An entry is a key and its value.
    bytesRead += text.size();
    const std::vector<std::size_t> ends = PropertyListLimits::endsOfOuterEntries(text);
    const std::size_t count = ends.size() / 2;
    const auto closedAfter = [&](std::size_t entries) {
        std::string closed(text.substr(0, ends[2 * entries - 1]));
        closed += "</dict></plist>";
        bool tooDeep = false;
        return parseWithinLimits(asBytes(closed), tooDeep);
    };
    // A cut that parses has only sound entries before it. The last sound one is found by doubling and then halving, so
    // that the work grows with what is found rather than with what follows it.
    LeadingEntries found;
    std::size_t sound = 0;
    std::size_t broken = count + 1;
    const auto attempt = [&](std::size_t entries) {
        Value parsed = closedAfter(entries);
        if (parsed.getType() != Value::Type::MAP) return false;
        found = {std::move(parsed.asValueMap()), ends[2 * entries - 1]};
        sound = entries;
        return true;
    };
    while (sound < count) {
        const std::size_t entries = std::min(std::max<std::size_t>(2 * sound, 1), count);
        if (!attempt(entries)) {
            broken = entries;
            break;
        }
    }
    while (broken - sound > 1) {
        const std::size_t middle = (sound + broken) / 2;
        if (!attempt(middle)) broken = middle;
    }
    return found;
}

}  // namespace

Value parsePropertyList(ByteSpan bytes, std::string_view source) {
    bool tooDeep = false;
    Value value = parseWithinLimits(bytes, tooDeep);
    if (tooDeep) {
        log("%s is not read: it is nested deeper than %d levels", printable(source).c_str(),
            PropertyListLimits::kMaxDepth);
    }
    return value;
}

ValueMap salvagePropertyList(ByteSpan bytes) {
    // Damage may hold a zero byte, where the text of what comes before it ends but not what comes after.
    const std::string_view text = StringUtils::withoutByteOrderMark(asText(bytes));
    LeadingEntries found = leadingEntries(StringUtils::beforeFirstZero(text));
    // The store writes each of its entries on lines of their own, indented once, so an entry that follows the damage
    // starts at the next such line; the lines of a dictionary inside an entry are indented further.
    constexpr std::string_view kEntryStart = "\n\t<key>";
    constexpr std::string_view kOpening = "<plist><dict>";
    std::vector<std::size_t> starts;
    for (std::size_t next = found.end; (next = text.find(kEntryStart, next + 1)) != text.npos;)
        starts.push_back(next);
    // The entries from each start are read in a stretch of 1, 2, 4... of them while all of a stretch are sound, so that
    // a damaged entry costs what it holds rather than all that follows it.
    for (std::size_t first = 0; first < starts.size();) {
        std::size_t reached = starts[first];
        for (std::size_t count = 1;; count *= 2) {
            const std::size_t last = std::min(first + count, starts.size());
            const std::size_t end = last < starts.size() ? starts[last] : text.size();
            const std::string stretch =
                std::string(kOpening) +
                std::string(StringUtils::beforeFirstZero(text.substr(starts[first], end - starts[first])));
            LeadingEntries after = leadingEntries(stretch);
            for (auto& [key, value] : after.entries)
                found.entries.insert_or_assign(key, std::move(value));
            if (after.end > kOpening.size()) reached = starts[first] + (after.end - kOpening.size());
            if (last == starts.size() || after.end < stretch.size()) break;
        }
        first =
            std::max<std::size_t>(first + 1, std::upper_bound(starts.begin(), starts.end(), reached) - starts.begin());
    }
    return std::move(found.entries);
}

std::size_t propertyListBytesRead() {
    return bytesRead;
}

std::string serializePropertyList(const ValueMap& dictionary) {
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(toNode(dictionary).get(), &bytes, &length);
    const Allocated<char> text(bytes);
    return text ? std::string(text.get(), length) : std::string();
}

}  // namespace engine
