#pragma once

#include <string>

#include "engine/assets-update/Fetch.h"

namespace engine::extension {

/// What an `AssetsManagerEx` has to say, in a form that can leave its thread.
struct UpdateReport {
    /// Scripts see these numbers.
    enum class Code {
        NoLocalManifest,
        ManifestNotFetched,
        ManifestInvalid,
        NewVersionFound,
        AlreadyUpToDate,
        Progress,
        AssetFetched,
        AssetFailed,
        UpdateFinished,
        UpdateFailed,
        DecompressionFailed,
    };

    Code code;
    std::string assetId;
    std::string message;
    FetchResult transfer;
    float percent = 0;
    float percentByFile = 0;
};

}  // namespace engine::extension
