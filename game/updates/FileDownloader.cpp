#include "game/updates/FileDownloader.h"

#include <sys/utsname.h>

#include <filesystem>
#include <fstream>

#include "engine/foundation/files/FileAccess.h"
#include "engine/network/Transfer.h"
#include "game/updates/JobReports.h"

namespace {

using Reports = JobReports<FileDownloader::ProgressHandler, FileDownloader::ResultHandler>;
using enum FileDownloadResult;

constexpr auto kAppend = std::ios::binary | std::ios::app;

FileDownloadResult cutBack(const std::string& path, int offset) {
    if (!std::ofstream(path, kAppend)) return offset == 0 ? StreamNotOpened : FileNotOpened;

    std::error_code error;
    const std::uintmax_t stored = std::filesystem::file_size(path, error);
    const std::intmax_t size = error ? 0 : static_cast<std::intmax_t>(stored);
    if (size < offset) return FileTooShort;
    if (size == offset) return Success;
    if (offset < 0) return FileNotTruncated;
    std::filesystem::resize_file(path, offset, error);
    return error ? FileNotTruncated : Success;
}

CURLcode fetch(const std::string& url, int connectTimeout, std::ofstream& file, const Reports& reports) {
    engine::network::Transfer transfer(url);
    transfer.setOption(CURLOPT_USERAGENT, buildDeviceUserAgent().c_str());
    transfer.setOption(CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout));
    transfer.setProgress(
        [&](double received, double total, double speed) { reports.reportProgress(received, total, speed); });

    const auto append = [&](engine::ByteSpan bytes) { return !(file << engine::asText(bytes)).fail(); };
    const CURLcode code = transfer.download(append, reports.stopToken());
    file.close();
    return code == CURLE_OK && !file ? CURLE_WRITE_ERROR : code;
}

/// A download that is reported whole is whole after a power cut too. A device or a pipe, written in place, holds
/// nothing to sync.
CURLcode fetchDurably(const std::string& url, int connectTimeout, const engine::WriteDestination& destination,
                      std::ofstream& file, const Reports& reports) {
    const CURLcode code = fetch(url, connectTimeout, file, reports);
    const bool inPlace = destination.kind == engine::WriteDestination::Kind::InPlace;
    return code == CURLE_OK && !inPlace && !engine::syncFile(destination.path) ? CURLE_WRITE_ERROR : code;
}

}  // namespace

void FileDownloader::download(const std::string& url, const std::string& path, int offset, int connectTimeout,
                              ProgressHandler onProgress, ResultHandler onResult) {
    const Reports reports(std::move(onProgress), std::move(onResult));
    Dispatcher::getInstance()->postToSerial([=] {
        const std::optional<engine::WriteDestination> destination = engine::appendingDestinationOf(path);
        if (!destination) return reports.reportResult(offset == 0 ? StreamNotOpened : FileNotOpened, 0, true);
        if (const FileDownloadResult result = cutBack(path, offset); result != Success) {
            return reports.reportResult(result, 0, true);
        }
        std::ofstream file(path, kAppend);
        if (!file) return reports.reportResult(StreamNotOpened, 0, true);

        const int code = fetchDurably(url, connectTimeout, *destination, file, reports);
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
