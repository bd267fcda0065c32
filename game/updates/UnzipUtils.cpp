#include "game/updates/UnzipUtils.h"

#include "engine/foundation/NumberCast.h"
#include "game/updates/JobReports.h"

void UnzipUtils::unzipFile(const std::string& zipPath, const std::string& destDir, ProgressHandler onProgress,
                           ResultHandler onResult) {
    const JobReports reports(std::move(onProgress), std::move(onResult));
    Dispatcher::getInstance()->postToPool([=] {
        const auto onFile = [&](std::uint64_t compressedSize, std::uint64_t uncompressedSize) {
            reports.reportProgress(engine::numberCast<int>(compressedSize), engine::numberCast<int>(uncompressedSize));
        };
        const auto [result, code] = engine::extractZip(zipPath, destDir, onFile, reports.stopToken());
        reports.reportResult(result, code);
    });
}
