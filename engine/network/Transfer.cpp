#include "engine/network/Transfer.h"

#include <strings.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/foundation/Log.h"
#include "engine/network/NamedAuthorities.h"

namespace engine::network {
namespace {

constexpr const char* kSchemes = "http,https";
constexpr long kStallSeconds = 60;
constexpr int kPollMilliseconds = 1000;

/// Whether the library undoes each of the codings that a response names, as "gzip, br": those it was built with.
bool undoesAll(const CurlLibrary& curl, std::string_view codings) {
    const curl_version_info_data* version = curl.curl_version_info(CURLVERSION_NOW);
    const int features = version ? version->features : 0;
    const std::pair<std::string_view, int> known[] = {{"identity", 0},
                                                      {"none", 0},
                                                      {"gzip", CURL_VERSION_LIBZ},
                                                      {"x-gzip", CURL_VERSION_LIBZ},
                                                      {"deflate", CURL_VERSION_LIBZ},
                                                      {"br", CURL_VERSION_BROTLI},
                                                      {"zstd", CURL_VERSION_ZSTD}};
    constexpr std::string_view kBetween = ", \t";
    for (std::size_t start = codings.find_first_not_of(kBetween); start != codings.npos;
         start = codings.find_first_not_of(kBetween, start)) {
        const std::string_view name = codings.substr(start, codings.find_first_of(kBetween, start) - start);
        start += name.size();
        const auto undone = [&](const auto& each) {
            return each.first.size() == name.size() && strncasecmp(each.first.data(), name.data(), name.size()) == 0 &&
                   (features & each.second) == each.second;
        };
        if (std::ranges::none_of(known, undone)) return false;
    }
    return true;
}

}  // namespace

Transfer::Transfer(const std::string& url) : _handle(_curl ? _curl->curl_easy_init() : nullptr) {
    setOption(CURLOPT_URL, url.c_str());
    setOption(CURLOPT_PROTOCOLS_STR, kSchemes);
    setOption(CURLOPT_REDIR_PROTOCOLS_STR, kSchemes);
    setOption(CURLOPT_NOSIGNAL, 1L);
    setOption(CURLOPT_ERRORBUFFER, _details.data());
    trustNamedAuthorities();
}

void Transfer::decodeContent() {
    _decodes = true;
    setOption(CURLOPT_ACCEPT_ENCODING, "");
}

void Transfer::resumeFrom(std::uint64_t offset) {
    _resumed = true;
    setOption(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(offset));
    setOption(CURLOPT_ACCEPT_ENCODING, "identity");
    // What comes is checked rather than decoded: a server may name a coding all the same.
    setOption(CURLOPT_HTTP_CONTENT_DECODING, 0L);
}

// The settings by which OpenSSL's own tools, and so the WebSocket client, are told of more certificate authorities:
// a game whose server has a private authority names it here. Each replaces the library's own file or folder.
void Transfer::trustNamedAuthorities() {
    const NamedAuthorities named = NamedAuthorities::fromEnvironment();
    if (!named.file.empty()) setOption(CURLOPT_CAINFO, named.file.c_str());
    if (!named.folder.empty()) setOption(CURLOPT_CAPATH, named.folder.c_str());
    if (_handle && (_kept = SharedConnections::trusting(named))) setOption(CURLOPT_SHARE, _kept->share());
}

CURLcode Transfer::perform(const Sink& sink, std::stop_token stop) {
    setOption(CURLOPT_WRITEFUNCTION, onBytes);
    setOption(CURLOPT_WRITEDATA, &sink);
    setOption(CURLOPT_XFERINFOFUNCTION, onProgress);
    setOption(CURLOPT_XFERINFODATA, this);
    setOption(CURLOPT_NOPROGRESS, _progress ? 0L : 1L);
    // Abandons a name look-up in progress where it would otherwise wait for it.
    setOption(CURLOPT_QUICK_EXIT, 1L);
    return runUntilDone(stop);
}

CURLcode Transfer::download(const Sink& sink, std::stop_token stop) {
    setOption(CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    setOption(CURLOPT_LOW_SPEED_LIMIT, 1L);
    const auto refused = [this] { return status() / 100 != 2; };
    const auto codedPart = [this] { return _resumed && !coding().empty(); };
    const CURLcode result =
        perform([&](ByteSpan bytes) { return !refused() && !codedPart() && sink(bytes); }, std::move(stop));
    // A body that is refused may be one that could not be decoded either.
    const bool unwritten = result == CURLE_OK || result == CURLE_WRITE_ERROR;
    if ((unwritten || result == CURLE_BAD_CONTENT_ENCODING) && refused()) return CURLE_HTTP_RETURNED_ERROR;
    if (unwritten && codedPart()) return CURLE_RANGE_ERROR;
    // The library refuses a coding that it does not know at the body's first byte: an empty body in one is no more
    // the file than a longer one.
    if (result == CURLE_OK && _decodes && !undoesAll(*_curl, coding())) {
        curl_off_t received = 0;
        (_curl->curl_easy_getinfo)(_handle.get(), CURLINFO_SIZE_DOWNLOAD_T, &received);
        if (received == 0) return CURLE_BAD_CONTENT_ENCODING;
    }
    return result;
}

CURLcode Transfer::download(const Sink& sink, std::stop_token stop, DownloadBound& bound) {
    const auto bounded = [&](ByteSpan bytes) {
        if (!bound.admits(bytes.size(), announcedSize())) return false;
        const bool written = sink(bytes);
        bound.settle();
        return written;
    };
    return download(bounded, std::move(stop));
}

std::string Transfer::describe(CURLcode code) const {
    if (code == CURLE_HTTP_RETURNED_ERROR && status() != 0) {
        return "the server answered with status " + std::to_string(status());
    }
    if (code == CURLE_OPERATION_TIMEDOUT && _late) {
        return "its whole reply did not come within " + std::to_string(_deadline->count()) + " s";
    }
    if (code == CURLE_PARTIAL_FILE && announcedSize() != 0) {
        curl_off_t received = 0;
        (_curl->curl_easy_getinfo)(_handle.get(), CURLINFO_SIZE_DOWNLOAD_T, &received);
        return "its body ended after " + std::to_string(received) + " of the " + std::to_string(announcedSize()) +
               " bytes that its head announced";
    }
    // The library's words may hold what the server sent, as the coding does.
    if (code == CURLE_BAD_CONTENT_ENCODING && !coding().empty()) {
        return "its body in the coding \"" + printable(coding()) + "\" cannot be undone" +
               (*details() ? ": " + printable(details()) : "");
    }
    const std::string text = *details() ? printable(details())
                             : _curl    ? _curl->curl_easy_strerror(code)
                                        : "libcurl is missing";
    return text + " (libcurl's code " + std::to_string(code) + ")";
}

// Drives the handle through the multi interface, whose wait, unlike the easy one's, can be woken. The multi handle is
// borrowed with the connections that it keeps; one that this exchange leaves half read, as a stop, a deadline or a
// refused body does, the library closes when the handle is removed.
CURLcode Transfer::runUntilDone(const std::stop_token& stop) {
    CURL* handle = _handle.get();
    if (!handle || !_kept) return CURLE_FAILED_INIT;
    const CurlLibrary& curl = *_curl;
    const SharedConnections::Lease lease = _kept->lend();
    CURLM* multi = lease.multi();
    _multiCode = curl.curl_multi_add_handle(multi, handle);
    if (_multiCode != CURLM_OK) return CURLE_FAILED_INIT;
    const std::stop_callback wake(stop, [&] { curl.curl_multi_wakeup(multi); });

    using Clock = std::chrono::steady_clock;
    const std::optional<Clock::time_point> end = _deadline ? std::optional(Clock::now() + *_deadline) : std::nullopt;
    _late = false;
    int running = 1;
    while (!stop.stop_requested()) {
        _multiCode = curl.curl_multi_perform(multi, &running);
        if (_multiCode != CURLM_OK || !running) break;
        std::chrono::milliseconds wait(kPollMilliseconds);
        if (end) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*end - Clock::now());
            if ((_late = left.count() <= 0)) break;
            wait = std::min(wait, left);
        }
        curl.curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }

    int queued = 0;
    const CURLMsg* message = curl.curl_multi_info_read(multi, &queued);
    const CURLcode result = message ? message->data.result
                            : _late ? CURLE_OPERATION_TIMEDOUT
                                    : CURLE_ABORTED_BY_CALLBACK;
    curl.curl_multi_remove_handle(multi, handle);
    long connections = 0;
    (curl.curl_easy_getinfo)(handle, CURLINFO_NUM_CONNECTS, &connections);
    // A connection that could not be made is not counted, though the address that it was tried at is kept.
    _kept->opened(connections + (result == CURLE_OK ? 0 : 1));
    return result;
}

long Transfer::status() const {
    long code = 0;
    if (_handle) (_curl->curl_easy_getinfo)(_handle.get(), CURLINFO_RESPONSE_CODE, &code);
    return code;
}

std::size_t Transfer::announcedSize() const {
    curl_off_t size = -1;
    if (_handle) (_curl->curl_easy_getinfo)(_handle.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    // The head announces the coded length, which the decoded body passes.
    if (size <= 0 || (_decodes && !coding().empty())) return 0;
    return static_cast<std::size_t>(size);
}

std::string Transfer::coding() const {
    std::string named;
    curl_header* header = nullptr;
    for (std::size_t index = 0; _handle && (_curl->curl_easy_header)(_handle.get(), "Content-Encoding", index,
                                                                     CURLH_HEADER, -1, &header) == CURLHE_OK;
         ++index) {
        if (*header->value) named += (named.empty() ? "" : ", ") + std::string(header->value);
        if (index + 1 >= header->amount) break;
    }
    return strcasecmp(named.c_str(), "identity") == 0 ? std::string() : named;
}

size_t Transfer::onBytes(char* bytes, size_t, size_t count, void* sink) {
    return (*static_cast<const Sink*>(sink))(asBytes({bytes, count})) ? count : CURL_WRITEFUNC_ERROR;
}

int Transfer::onProgress(void* transfer, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    const auto& self = *static_cast<Transfer*>(transfer);
    curl_off_t speed = 0;
    if (total > 0 &&
        (self._curl->curl_easy_getinfo)(self._handle.get(), CURLINFO_SPEED_DOWNLOAD_T, &speed) == CURLE_OK) {
        self._progress(static_cast<double>(received), static_cast<double>(total), static_cast<double>(speed));
    }
    return 0;
}

}  // namespace engine::network
