#pragma once

#include <string>
#include <string_view>

namespace engine::test {

enum class Packing { Plain, Compressed };

/// Packs a JSON text into a studio binary document. Members keep their order, since readers take some by position;
/// true and false become "1" and "0". A member named "$value" is no child: it is its object's own value text.
std::string writeBinaryDocument(std::string_view json, Packing packing = Packing::Plain);

}  // namespace engine::test
