#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/files/FileTransaction.h"
#include "engine/foundation/files/RecordOrder.h"
#include "engine/foundation/files/RecordSeal.h"

namespace engine::test {

/// What transactions have left in the folder of records: every name there but the key and the order, which stay for
/// good.
inline std::vector<std::string> recordsLeft() {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(FileTransaction::recordFolder(), ignored)) {
        const std::string name = entry.path().filename();
        if (name != RecordSeal::kKeyName && name != RecordOrder::kName) names.push_back(name);
    }
    return names;
}

}  // namespace engine::test
