/*
 * Wraps the XXTEA word cipher for byte strings of any length. Encryption pads the text with zeros
 * to whole words and appends its length as one more word; decryption reads that word back to cut
 * the padding off and to reject a result that does not fit.
 */
#include "engine/scripting/host/loading/ScriptCipher.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/foundation/compression/Xxtea.h"

namespace engine {
namespace {

static_assert(std::endian::native == std::endian::little, "Words are copied to and from bytes as they lie in memory");

using Word = std::uint32_t;
using Words = std::vector<Word>;
using xxtea::Key;

Key toKey(ByteSpan bytes) {
    Key key{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), sizeof key), reinterpret_cast<std::uint8_t*>(key.data()));
    return key;
}

Words toWords(ByteSpan bytes, std::size_t extraWords) {
    // The division rounds up: 5 bytes and one extra word give (5 + 3) / 4 + 1 = 3 words, zeroed
    // before the copy.
    Words words((bytes.size() + sizeof(Word) - 1) / sizeof(Word) + extraWords);
    std::ranges::copy(bytes, reinterpret_cast<std::uint8_t*>(words.data()));
    return words;
}

Data toBytes(const Words& words, std::size_t size) {
    return Data({reinterpret_cast<const std::uint8_t*>(words.data()), size});
}

}  // namespace

Data xxtea_encrypt(ByteSpan plain, ByteSpan key) {
    Words words = toWords(plain, 1);
    words.back() = static_cast<Word>(plain.size());
    xxtea::encrypt(words, toKey(key));
    return toBytes(words, words.size() * sizeof(Word));
}

std::optional<Data> xxtea_decrypt(ByteSpan cipher, ByteSpan key) {
    if (cipher.size() <= sizeof(Word)) return std::nullopt;
    Words words = toWords(cipher, 0);
    xxtea::decrypt(words, toKey(key));
    const std::size_t length = words.back();
    const std::size_t room = (words.size() - 1) * sizeof(Word);
    // A cipher of 12 bytes has room for 8, so only lengths 5 to 8 pass: 9 would overrun the room,
    // and 4 would have needed one word less.
    if (length > room || length + sizeof(Word) <= room) return std::nullopt;
    return toBytes(words, length);
}

}  // namespace engine
