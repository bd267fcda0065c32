#pragma once

#include <optional>

#include "engine/foundation/Data.h"

/// The cipher of shipped scripts: XXTEA over little-endian words, the last of which holds the plain length. A key is
/// cut or padded with zeros to 16 bytes. Any thread may use it.
namespace engine {

Data xxtea_encrypt(ByteSpan plain, ByteSpan key);

/// Nothing when the length word does not fit, as after damage or with another key, and for at most four bytes.
std::optional<Data> xxtea_decrypt(ByteSpan cipher, ByteSpan key);

}  // namespace engine
