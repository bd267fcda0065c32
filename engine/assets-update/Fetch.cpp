#include "engine/assets-update/Fetch.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/foundation/Log.h"
#include "engine/foundation/NumberCast.h"
#include "engine/foundation/files/FileAccess.h"
#include "engine/network/Transfer.h"

namespace engine::extension {
namespace {

namespace fs = std::filesystem;
using network::Transfer;

constexpr long kDefaultConnectSeconds = 30;
constexpr unsigned kLongestConnectSeconds = 24 * 60 * 60;
constexpr long kMostRedirects = 20;
constexpr long kPartialContent = 206;
constexpr long kRangeNotSatisfiable = 416;
constexpr std::size_t kLargestText = 32 << 20;

FetchResult download(Transfer& transfer, const Transfer::Sink& sink, const FetchOptions& options,
                     network::DownloadBound& bound) {
    const long seconds =
        options.connectSeconds ? std::min(options.connectSeconds, kLongestConnectSeconds) : kDefaultConnectSeconds;
    transfer.setOption(CURLOPT_CONNECTTIMEOUT, seconds);
    if (options.awaited) transfer.setDeadline(std::chrono::seconds(seconds));
    transfer.setOption(CURLOPT_FOLLOWLOCATION, 1L);
    transfer.setOption(CURLOPT_MAXREDIRS, kMostRedirects);
    const CURLcode code = transfer.download(sink, options.stop, bound);
    FetchResult result{code, transfer.multiCode()};
    result.refusal = bound.describe();
    result.fileFailed = bound.passed() == network::DownloadBound::Passed::Reserve;
    return result;
}

/// Every failure but a stop leaves a line that names what was fetched, `into` a file if it was, and why.
void reportFailure(const FetchResult& result, const Transfer& transfer, const FetchOptions& options,
                   const std::string& url, const std::string& into) {
    if (result.ok() || options.stop.stop_requested()) return;
    const std::string why =
        result.refusal.empty() ? transfer.describe(static_cast<CURLcode>(result.easyCode)) : result.refusal;
    log("Download: %s%s%s failed: %s", printable(url).c_str(), into.empty() ? "" : " into ", printable(into).c_str(),
        why.c_str());
}

/// Why the bytes held cannot be continued by what the server answered to a request for those after them, as words
/// for the log; empty where they can.
std::string whyStartAgain(const FetchResult& result, const Transfer& transfer, curl_off_t held) {
    if (transfer.status() == kRangeNotSatisfiable) {
        return "the server has nothing after the " + std::to_string(held) + " bytes held (status 416)";
    }
    if (result.easyCode != CURLE_RANGE_ERROR) return {};
    if (const std::string coding = transfer.coding(); !coding.empty() && transfer.status() == kPartialContent) {
        return "the server sent the part after the " + std::to_string(held) + " bytes held in the coding \"" +
               printable(coding) + "\", which is no part of the file";
    }
    return "the server sent the whole file";
}

std::string digestOf(std::istream& bytes) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!bytes || !context || !EVP_DigestInit(context.get(), EVP_sha256())) return {};
    char block[16384];
    while (bytes.read(block, sizeof block).gcount() > 0) {
        EVP_DigestUpdate(context.get(), block, bytes.gcount());
    }
    unsigned char digest[32];
    if (bytes.bad() || !EVP_DigestFinal(context.get(), digest, nullptr)) return {};

    constexpr const char* kDigits = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : digest) {
        text += {kDigits[byte / 16], kDigits[byte % 16]};
    }
    return text;
}

/// Removes what stands at `path` unless it is what an updater puts there, a folder where `isFolder` and otherwise a
/// file; a device or a pipe at a file's place stays, for the download to refuse. True when nothing stays in the way.
bool clearOwnPlace(const fs::path& path, bool isFolder) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    const bool isLink = fs::is_symlink(status);
    if (!fs::exists(status) || (isFolder ? fs::is_directory(status) : !isLink)) return true;
    const char* what = isLink ? "a link" : "not a folder";
    if (fs::remove(path, error)) {
        log("Update: %s is %s, where the updater keeps its own downloads, so it is removed",
            printable(path.native()).c_str(), what);
        return true;
    }
    log("Update: %s is %s, where the updater keeps its own downloads, and it cannot be removed (%s)",
        printable(path.native()).c_str(), what, error.message().c_str());
    return false;
}

}  // namespace

bool readyDownload(const fs::path& file) {
    return clearOwnPlace(file.parent_path(), true) && clearOwnPlace(file, false);
}

std::string FetchResult::message() const {
    if (!refusal.empty()) return refusal;
    const network::CurlLibrary* curl = network::CurlLibrary::get();
    return curl ? curl->curl_easy_strerror(static_cast<CURLcode>(easyCode)) : "libcurl is missing";
}

FetchResult fetchText(const std::string& url, std::string& text, const FetchOptions& options) {
    text.clear();
    Transfer transfer(url);
    transfer.decodeContent();
    // Held whole, so bounded by the memory it takes rather than by the disk.
    network::DownloadBound bound(
        {.ceiling = kLargestText, .reserve = 0, .ceilingSource = "a version file or a manifest may hold"});
    const auto keep = [&](ByteSpan bytes) {
        text.append(asText(bytes));
        return true;
    };
    const FetchResult result = download(transfer, keep, options, bound);
    reportFailure(result, transfer, options, url, {});
    return result;
}

FetchResult fetchFile(const std::string& url, const fs::path& file, const FetchOptions& options,
                      const std::function<void(int)>& onPercent) {
    const FetchResult kFileFailure{.easyCode = CURLE_WRITE_ERROR, .fileFailed = true};
    // The package's folder may be the first of the storage, which the files land in later.
    if (!makeFoldersDurably(file.parent_path())) return kFileFailure;
    std::optional<AppendingFile> stream = AppendingFile::open(file, AppendingFile::Kinds::FilesOnly);
    if (!stream) return kFileFailure;
    const auto held = static_cast<curl_off_t>(stream->size());

    Transfer transfer(url);
    // What the file holds is always the file's own bytes, never those of a coding.
    held > 0 ? transfer.resumeFrom(held) : transfer.decodeContent();
    int reported = 0;
    transfer.setProgress([&, before = static_cast<double>(held)](double received, double total, double) {
        const int percent = numberCast<int>(100 * (before + received) / (before + total));
        if (percent > reported && transfer.status() / 100 == 2) onPercent(reported = percent);
    });
    network::DownloadBound bound(network::DownloadBound::Limits::fromSettings(),
                                 network::DownloadBound::freeSpaceOf(file));
    const FetchResult result = download(
        transfer, [&](ByteSpan bytes) { return stream->write(bytes); }, options, bound);
    const std::string startAgain = held > 0 && result.refusal.empty() ? whyStartAgain(result, transfer, held) : "";
    if (startAgain.empty()) reportFailure(result, transfer, options, url, file);
    // A package that has arrived is about to be unpacked, and must still be whole after a power cut.
    if (!stream->finish()) return kFileFailure;
    if (!result.refusal.empty()) {
        std::error_code ignored;
        fs::remove(file, ignored);
        return result;
    }

    if (!startAgain.empty()) {
        log("Download: %s into %s: %s; fetching it again from the start", printable(url).c_str(),
            printable(file.native()).c_str(), startAgain.c_str());
        std::error_code error;
        return fs::remove(file, error) ? fetchFile(url, file, options, onPercent) : kFileFailure;
    }
    if (result.ok() && reported < 100) onPercent(100);
    return result;
}

std::string digestOfText(std::string_view text) {
    std::istringstream bytes{std::string(text)};
    return digestOf(bytes);
}

std::string digestOfFile(const fs::path& file) {
    std::ifstream bytes(file, std::ios::binary);
    return digestOf(bytes);
}

}  // namespace engine::extension
