/*
 * Decodes the basic fields of a builder document from a stream that mixes whole bytes with
 * integers coded bit by bit. Fields carry no names or offsets, so they must be read in the order
 * they were written. The string cache has to be filled by readStringCache before readCachedString
 * can look up an index.
 */
#include "engine/editor-support/builder/PrimitiveReader.h"

using namespace engine;

namespace builder {

namespace {
// Ends the zero count on damaged input and keeps the coded number, at most 33 bits, well inside
// 64.
constexpr int kMaxLeadingZeros = 32;
}

void PrimitiveReader::setData(std::shared_ptr<Data> data) {
    _data = std::move(data);
    _input = ByteReader(_data ? ByteSpan(_data->getBytes(), _data->getSize()) : ByteSpan());
    _nextBit = 0;
    _stringCache.clear();
}

bool PrimitiveReader::getBit() {
    if (_nextBit == 0) _bits = readByte();
    const bool bit = _bits >> _nextBit & 1;
    _nextBit = (_nextBit + 1) % 8;
    return bit;
}

// N zero bits announce a number of N + 1 bits, which follows from its leading one downwards.
int PrimitiveReader::readInt(bool isSigned) {
    int zeros = 0;
    while (ok() && !getBit()) {
        if (++zeros > kMaxLeadingZeros) fail();
    }
    // Starts from the one bit that ended the loop above. Bits 0 0 1 0 1 give two zeros and a coded
    // 5, which is 4 unsigned and 2 signed; a coded 4 would be -2 signed.
    std::int64_t coded = 1;
    for (int i = 0; i < zeros; ++i) {
        coded = coded << 1 | getBit();
    }
    // Drops the unused bits of the last byte, so the next field starts on a whole byte.
    _nextBit = 0;
    if (!ok()) return 0;
    if (!isSigned) return static_cast<int>(coded - 1);
    return static_cast<int>(coded % 2 ? coded / 2 : -(coded / 2));
}

unsigned PrimitiveReader::readCount() {
    const auto count = static_cast<unsigned>(readInt(false));
    return _input.require(count) ? count : 0;
}

float PrimitiveReader::readFloat() {
    switch (static_cast<FloatType>(readByte())) {
        case FloatType::Zero: return 0;
        case FloatType::One: return 1;
        case FloatType::MinusOne: return -1;
        case FloatType::Half: return 0.5f;
        case FloatType::Integer: return static_cast<float>(readInt(true));
        default: return _input.read<float>();
    }
}

Vec2 PrimitiveReader::readPair() {
    // Braces guarantee evaluation from left to right, so x is read before y; parentheses would
    // not.
    return Vec2{readFloat(), readFloat()};
}

Color3B PrimitiveReader::readColor() {
    return Color3B{readByte(), readByte(), readByte()};
}

std::string PrimitiveReader::readUTF8() {
    const unsigned high = readByte();
    const std::string_view text = _input.readString(high << 8 | readByte());
    return std::string(text.substr(0, text.find('\0')));
}

std::string PrimitiveReader::readCachedString() {
    const auto index = static_cast<unsigned>(readInt(false));
    if (index >= _stringCache.size()) fail();
    return ok() ? _stringCache[index] : std::string();
}

bool PrimitiveReader::readStringCache() {
    for (unsigned left = readCount(); left > 0 && ok(); --left) {
        _stringCache.push_back(readUTF8());
    }
    return ok();
}

}  // namespace builder
