#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/files/FileTransaction.h"
#include "engine/foundation/files/RecordSeal.h"

namespace engine::test {

/// What transactions have left in the folder of records: every name there but the key, which stays for good.
inline std::vector<std::string> recordsLeft() {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(FileTransaction::recordFolder(), ignored)) {
        if (entry.path().filename() != RecordSeal::kKeyName) names.push_back(entry.path().filename());
    }
    return names;
}

}  // namespace engine::test
