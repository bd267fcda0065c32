#include "engine/foundation/files/ReservedNames.h"

#include <algorithm>

#include "engine/foundation/files/FileAccess.h"
#include "engine/foundation/files/NameFolding.h"

namespace engine {
namespace {

/// As many hexadecimal digits as a SHA-256 digest has.
constexpr std::size_t kDigestDigits = 64;

/// Whether `text` is `count` runs of decimal digits joined by "-".
bool isNumbers(std::string_view text, int count) {
    int numbers = 0;
    for (std::size_t start = 0; start <= text.size(); ++numbers) {
        const std::size_t end = std::min(text.find('-', start), text.size());
        const std::string_view number = text.substr(start, end - start);
        if (number.empty() || number.find_first_not_of("0123456789") != number.npos) return false;
        start = end + 1;
    }
    return numbers == count;
}

bool isPackageName(std::string_view name) {
    if (!name.starts_with(ReservedNames::kPackagePrefix)) return false;
    name.remove_prefix(ReservedNames::kPackagePrefix.size());
    return name.size() == kDigestDigits && name.find_first_not_of("0123456789abcdef") == name.npos;
}

}  // namespace

bool ReservedNames::isStagingName(std::string_view name) {
    return name.starts_with(kStagingPrefix) && isNumbers(name.substr(kStagingPrefix.size()), 3);
}

bool ReservedNames::isReserved(std::string_view component) {
    // Judged in its folded form: a storage that matches names case-blind or by their Unicode form takes
    // `.File-Transactions` for the records' folder, and no game names a file so.
    const std::string folded = foldedName(component);
    return folded == kRecordFolder || folded == kUpdateFolder || isDraftName(folded) || isStagingName(folded) ||
           isPackageName(folded);
}

std::optional<std::string> ReservedNames::reservedIn(std::string_view path) {
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view component = path.substr(start, end - start);
        if (isReserved(component)) return std::string(component);
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace engine
