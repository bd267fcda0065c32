#include "game/updates/FileDownloader.h"

#include <sys/utsname.h>

#include <cstdint>
#include <optional>

#include "engine/foundation/files/FileAccess.h"
#include "engine/network/Transfer.h"
#include "game/updates/JobReports.h"

namespace {

using Reports = JobReports<FileDownloader::ProgressHandler, FileDownloader::ResultHandler>;
using enum FileDownloadResult;

FileDownloadResult cutBack(engine::AppendingFile& file, int offset) {
    const auto size = static_cast<std::intmax_t>(file.size());
    if (size < offset) return FileTooShort;
    if (size == offset) return Success;
    if (offset < 0) return FileNotTruncated;
    return file.cutBack(offset) ? Success : FileNotTruncated;
}

/// A download that is reported whole is whole after a power cut too.
CURLcode fetch(const std::string& url, int connectTimeout, engine::AppendingFile& file, const Reports& reports) {
    engine::network::Transfer transfer(url);
    transfer.setOption(CURLOPT_USERAGENT, buildDeviceUserAgent().c_str());
    transfer.setOption(CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout));
    transfer.setProgress(
        [&](double received, double total, double speed) { reports.reportProgress(received, total, speed); });

    const CURLcode code =
        transfer.download([&](engine::ByteSpan bytes) { return file.write(bytes); }, reports.stopToken());
    return !file.finish() && code == CURLE_OK ? CURLE_WRITE_ERROR : code;
}

}  // namespace

void FileDownloader::download(const std::string& url, const std::string& path, int offset, int connectTimeout,
                              ProgressHandler onProgress, ResultHandler onResult) {
    const Reports reports(std::move(onProgress), std::move(onResult));
    Dispatcher::getInstance()->postToSerial([=] {
        // Opened once for the whole download: each close of a named pipe would end its reader's read.
        std::optional<engine::AppendingFile> file = engine::AppendingFile::open(path);
        if (!file) return reports.reportResult(offset == 0 ? StreamNotOpened : FileNotOpened, 0, true);
        if (const FileDownloadResult result = cutBack(*file, offset); result != Success) {
            return reports.reportResult(result, 0, true);
        }
        const int code = fetch(url, connectTimeout, *file, reports);
        reports.reportResult(code == CURLE_OK ? Success : TransferFailed, code, false);
    });
}

std::string buildDeviceUserAgent() {
    static const std::string agent = [] {
        utsname system{};
        uname(&system);
        return std::string(system.nodename) + " / " + system.sysname + " " + system.release + " / " + system.machine;
    }();
    return agent;
}
