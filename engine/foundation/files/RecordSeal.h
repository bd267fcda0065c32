#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// What tells a record of files that land together, as this installation wrote it, from any other file: a keyed digest
/// (HMAC-SHA-256) over the record's file name and its text, on the first line of the file. The key is made by the
/// client itself, from the system's random bytes, the first time a record is written, and lies beside the records,
/// readable by its owner only; no landing writes into that folder. A file that an archive, a server or another
/// installation made, or a record moved to another name, cannot carry the seal.
namespace RecordSeal {

/// The name of the key in the folder of records.
inline constexpr std::string_view kKeyName = "key";

/// The bytes of the record at `path` that holds `text`; empty when no key can be had, with a line.
std::string sealed(const std::filesystem::path& path, std::string_view text);
/// The text of the record at `path` that holds `bytes`; nothing when they carry no seal or one that does not match.
std::optional<std::string> opened(const std::filesystem::path& path, std::string_view bytes);

}  // namespace RecordSeal
}  // namespace engine
