#include "game/updates/FileDownloader.h"

#include <sys/utsname.h>

#include <cstdint>
#include <optional>

#include "engine/foundation/Log.h"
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

const char* describe(FileDownloadResult result) {
    switch (result) {
        case FileNotOpened: return "the file cannot be opened";
        case FileTooShort: return "the file is shorter than the offset";
        case FileNotTruncated: return "the file cannot be cut back to the offset";
        default: return "the file cannot be opened to write";
    }
}

void logFailure(const std::string& url, const std::string& path, const std::string& why) {
    engine::log("Download: %s into %s failed: %s", engine::printable(url).c_str(), engine::printable(path).c_str(),
                why.c_str());
}

/// A download that is reported whole is whole after a power cut too. What the body brought before a failure stays in
/// the file, for the script to resume from.
CURLcode fetch(const std::string& url, const std::string& path, int connectTimeout, engine::AppendingFile& file,
               const Reports& reports) {
    engine::network::Transfer transfer(url);
    transfer.setOption(CURLOPT_USERAGENT, buildDeviceUserAgent().c_str());
    transfer.setOption(CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout));
    // The offset counts the file's own bytes, which a coded body is not.
    transfer.decodeContent();
    transfer.setProgress(
        [&](double received, double total, double speed) { reports.reportProgress(received, total, speed); });

    using engine::network::DownloadBound;
    DownloadBound bound(DownloadBound::Limits::fromSettings(), DownloadBound::freeSpaceOf(path));
    const CURLcode transferred =
        transfer.download([&](engine::ByteSpan bytes) { return file.write(bytes); }, reports.stopToken(), bound);
    const CURLcode code = !file.finish() && transferred == CURLE_OK ? CURLE_WRITE_ERROR : transferred;
    if (code != CURLE_OK && !reports.stopToken().stop_requested()) {
        logFailure(url, path,
                   bound.passed() != DownloadBound::Passed::Nothing ? bound.describe() : transfer.describe(code));
    }
    return code;
}

}  // namespace

void FileDownloader::download(const std::string& url, const std::string& path, int offset, int connectTimeout,
                              ProgressHandler onProgress, ResultHandler onResult) {
    const Reports reports(std::move(onProgress), std::move(onResult));
    Dispatcher::getInstance()->postToSerial([=] {
        const auto refuse = [&](FileDownloadResult result) {
            logFailure(url, path, describe(result));
            reports.reportResult(result, 0, true);
        };
        // Opened once for the whole download: each close of a named pipe would end its reader's read.
        std::optional<engine::AppendingFile> file = engine::AppendingFile::open(path);
        if (!file) return refuse(offset == 0 ? StreamNotOpened : FileNotOpened);
        if (const FileDownloadResult result = cutBack(*file, offset); result != Success) return refuse(result);
        const int code = fetch(url, path, connectTimeout, *file, reports);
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
