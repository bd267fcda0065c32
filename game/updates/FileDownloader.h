#pragma once

#include <cstdint>
#include <functional>
#include <string>

/// Scripts compare against these numbers.
enum class FileDownloadResult : std::uint8_t {
    Success = 0,
    Cancelled = 1,
    FileNotOpened = 2,
    FileTooShort = 3,
    FileNotTruncated = 4,
    StreamNotOpened = 5,
    TransferFailed = 6,  ///< Comes with libcurl's error code.
    Failed = 7,
};

/// Fetches URLs into files, one after another, on the dispatcher's serial thread.
class FileDownloader {
public:
    using ProgressHandler = std::function<void(double downloaded, double total, double bytesPerSecond)>;
    using ResultHandler = std::function<void(FileDownloadResult result, int code, bool fileError)>;

    /// Cuts the file back to `offset` bytes and appends the response. No range is asked for: to resume, the URL itself
    /// selects the missing tail. Redirects are not followed. The handlers run on the engine thread.
    static void download(const std::string& url, const std::string& path, int offset, int connectTimeout,
                         ProgressHandler onProgress, ResultHandler onResult);
};

/// "<device name> / <system> <version> / <machine>"
std::string buildDeviceUserAgent();
