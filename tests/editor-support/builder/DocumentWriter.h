/*
 * Turns C++ values into the bytes of a document that begins with "ibcc". The small methods return
 * encoded records, which the caller nests in one another, and document() wraps the outermost one.
 * Texts go into a cache that the writer keeps, and the records hold only indices into it. So
 * records with texts must come from the same writer as the document, and document() has to be
 * called after they are encoded.
 */
#pragma once

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "engine/editor-support/builder/Format.h"

namespace builder::test {

/// Encodes documents. The C++ type of a field picks its encoding: int and enumerations are unsigned numbers, `Signed`
/// is a signed one, double a float, `Byte` and bool a byte, and a C string a cached text. A `std::string` is bytes that
/// are encoded already.
class DocumentWriter {
public:
    using Records = std::vector<std::string>;
    struct Signed {
        int value;
    };
    struct Byte {
        int value;
    };
    struct NodeParts {
        TargetType outletTarget = TargetType::None;
        const char* outlet = "";
        Records sequences = {};
        Records properties = {};
        Records extras = {};
        Records children = {};
    };

    bool scripted = false;

    template <class... Fields>
    std::string fields(const Fields&... each) {
        std::string bytes;
        ((bytes += encode(each)), ...);
        return bytes;
    }

    template <class... Fields>
    std::string property(PropertyType type, const char* name, const Fields&... value) {
        return fields(type, name, Byte{0}, value...);
    }

    std::string track(const char* name, PropertyType type, const Records& keyframes) {
        return fields(name, type, keyframes);
    }

    std::string sequence(const char* name, int id, double duration, int chained = kNoSequence,
                         const Records& callbacks = {}, const Records& sounds = {}) {
        return fields(duration, name, id, Signed{chained}, callbacks, sounds);
    }

    std::string node(const char* className, const NodeParts& parts) {
        // When not scripted, the empty string adds no bytes at all. document() writes the same
        // flag, so `scripted` must be set before the first node is encoded and stay unchanged.
        std::string bytes = fields(className, scripted ? fields("Controller") : std::string(), parts.outletTarget);
        if (parts.outletTarget != TargetType::None) bytes += fields(parts.outlet);
        // Both counts go ahead of the properties and extras, so these are joined by hand: a
        // Records field would put each count right before its own items.
        return bytes + fields(parts.sequences, count(parts.properties), count(parts.extras), joined(parts.properties),
                              joined(parts.extras), parts.children);
    }

    std::string document(const std::string& root, const Records& sequences = {}, int autoPlay = kNoSequence) {
        Records cache;
        for (const std::string& text : _texts) {
            // The length takes a single byte, so a text can have at most 255 bytes.
            cache.push_back(fields(Byte{0}, Byte{static_cast<int>(text.size())}, text));
        }
        return "ibcc" + fields(5, scripted, cache, sequences, Signed{autoPlay}, root);
    }

private:
    static int count(const Records& records) { return static_cast<int>(records.size()); }

    static std::string joined(const Records& records) {
        std::string bytes;
        for (const std::string& record : records) {
            bytes += record;
        }
        return bytes;
    }

    // Writes as many zero bits as there are bits below the highest set one, then the number from
    // that bit down, filling bytes from their lowest bit. For 5 (binary 101) two zeros are
    // followed by 1, 0, 1 in bits 2 to 4, which is the byte 0x14. Each number starts a new byte
    // and must be at least 1.
    static std::string code(unsigned number) {
        const int zeros = std::bit_width(number) - 1;
        std::string bytes(zeros / 4 + 1, '\0');
        for (int bit = zeros; bit <= 2 * zeros; ++bit) {
            bytes[bit / 8] |= (number >> (2 * zeros - bit) & 1) << bit % 8;
        }
        return bytes;
    }

    // Adding one gives 0 a code; a negative value needs `Signed`.
    std::string encode(int value) { return code(value + 1); }
    // The lowest bit holds the sign: -1 becomes 2, 0 becomes 1 and 1 becomes 3, so code() never
    // gets 0.
    std::string encode(Signed number) { return code(number.value < 0 ? -2 * number.value : 2 * number.value + 1); }
    std::string encode(Byte byte) { return std::string(1, static_cast<char>(byte.value)); }
    std::string encode(bool flag) { return encode(Byte{flag}); }
    std::string encode(const std::string& bytes) { return bytes; }
    std::string encode(const Records& records) { return encode(count(records)) + joined(records); }

    template <class Enum>
    requires std::is_enum_v<Enum> std::string encode(Enum value) { return encode(static_cast<int>(value)); }

    std::string encode(double value) {
        if (value == static_cast<int>(value)) return fields(Byte{4}, Signed{static_cast<int>(value)});
        const float single = static_cast<float>(value);
        return '\5' + std::string(reinterpret_cast<const char*>(&single), sizeof single);
    }

    std::string encode(const char* text) {
        const int index = static_cast<int>(std::ranges::find(_texts, text) - _texts.begin());
        if (index == count(_texts)) _texts.emplace_back(text);
        return encode(index);
    }

    Records _texts;
};

}  // namespace builder::test
