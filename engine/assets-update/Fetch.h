#pragma once

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>

/// The blocking steps that both updaters are made of.
namespace engine::extension {

struct FetchOptions {
    unsigned connectSeconds = 0;  ///< 0 is the default of half a minute.
    std::stop_token stop;
    /// For a caller that waits for the whole reply, as the engine thread does: it comes within the connection timeout,
    /// or the fetch fails, however slowly the server keeps it going.
    bool awaited = false;
};

struct FetchResult {
    int easyCode = 0;  ///< The transfer library's two codes.
    int multiCode = 0;
    bool fileFailed = false;  ///< The fault is the local file's.
    std::string refusal;      ///< Which bound the body passed, if that ended it.

    bool ok() const { return easyCode == 0; }
    std::string message() const;
};

/// At most 32 MiB.
FetchResult fetchText(const std::string& url, std::string& text, const FetchOptions& options);

/// Continues after what the file holds already, where the server allows it, and makes the folders that it needs. What
/// arrived before a failure stays for the next try, unless the body passed a bound of `network::DownloadBound`: then
/// the file is removed, as a try that continued it would pass the bound again. `onPercent` hears of each whole step.
FetchResult fetchFile(const std::string& url, const std::filesystem::path& file, const FetchOptions& options,
                      const std::function<void(int)>& onPercent);

/// Readies the place of `file`, a download that an updater keeps in a folder of its own inside the storage, such as
/// `.update/staging`. No archive can put anything there, but a script or another program can: a link that would send
/// the download out of the storage, at the folder or at the file, or a file in place of the folder, is removed with a
/// line. False, with a line, where it cannot be removed.
bool readyDownload(const std::filesystem::path& file);

/// SHA-256 in lower-case hexadecimal.
std::string digestOfText(std::string_view text);
/// Empty when the file cannot be read.
std::string digestOfFile(const std::filesystem::path& file);

}  // namespace engine::extension
