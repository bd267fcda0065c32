#pragma once

#include <functional>
#include <string>

#include "engine/foundation/compression/ZipExtraction.h"

/// Unpacks archives on the dispatcher's pool, several at a time.
class UnzipUtils {
public:
    using ProgressHandler = std::function<void(int compressedSize, int uncompressedSize)>;
    using ResultHandler = std::function<void(engine::UnzipResult result, int code)>;

    /// Reports each file and then the result, on the engine thread. No separator is put after `destDir`.
    static void unzipFile(const std::string& zipPath, const std::string& destDir, ProgressHandler onProgress,
                          ResultHandler onResult);
};
