#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/foundation/Data.h"
#include "engine/network/CurlLibrary.h"
#include "engine/network/DownloadBound.h"
#include "engine/network/SharedConnections.h"

namespace engine::network {

/// One blocking HTTP or HTTPS exchange, for a worker thread. No other scheme is spoken, also after a redirect, and
/// certificates and host names are verified, against the authorities that `SSL_CERT_FILE` and `SSL_CERT_DIR` name
/// where they are set. Every download and request of the client goes through this class, and each one after the first
/// takes up what those before it left: a connection still open to the same server, a TLS session, an address. Its
/// options are its own, and none of them reaches a later one.
class Transfer {
public:
    /// Answers false to end the transfer with `CURLE_WRITE_ERROR`.
    using Sink = std::function<bool(ByteSpan)>;
    /// Sizes in bytes of this transfer, speed in bytes a second. Called only while the total is known.
    using Progress = std::function<void(double received, double total, double speed)>;

    /// Without libcurl every exchange fails with `CURLE_FAILED_INIT`.
    explicit Transfer(const std::string& url);
    /// The library holds the address of its error buffer.
    Transfer(Transfer&&) = delete;

    template <class Value>
    void setOption(CURLoption option, Value value) {
        if (_handle) (_curl->curl_easy_setopt)(_handle.get(), option, value);
    }
    void setProgress(Progress progress) { _progress = std::move(progress); }
    /// Ends the exchange as `CURLE_OPERATION_TIMEDOUT` once it has taken this long in all, for a caller that waits for
    /// it: however slowly a server keeps it going, unlike the stall limit.
    void setDeadline(std::chrono::seconds whole) { _deadline = whole; }
    /// Asks for the content codings that the library can undo and undoes the one that the response names, as a browser
    /// does: a request that names none takes any, and servers send a file stored compressed in its coding whatever
    /// was asked. Otherwise the body comes as sent.
    void decodeContent();
    /// Asks for the bytes of the file after `offset`, and for them in no coding: a range of a coded body is no range
    /// of the file. A download answers a response in a coding with `CURLE_RANGE_ERROR`, as one of the whole file.
    void resumeFrom(std::uint64_t offset);

    /// Hands the response's body to `sink`, whatever its status. A stop ends it at once, as
    /// `CURLE_ABORTED_BY_CALLBACK`.
    CURLcode perform(const Sink& sink, std::stop_token stop);
    /// The same, but a status outside 2xx is `CURLE_HTTP_RETURNED_ERROR` and none of its body reaches the sink. A
    /// server that sends nothing for a minute is given up.
    CURLcode download(const Sink& sink, std::stop_token stop);
    /// The same, and ended with `CURLE_WRITE_ERROR` as soon as the body passes `bound`.
    CURLcode download(const Sink& sink, std::stop_token stop, DownloadBound& bound);
    /// Why an exchange that ended with `code` failed, in words for the log.
    std::string describe(CURLcode code) const;

    /// The HTTP status of the latest response; 0 before there is one.
    long status() const;
    /// The length of the body as the latest response's head announces it and the sink gets it; 0 when it announces
    /// none, or when the body is decoded.
    std::size_t announcedSize() const;
    /// The content coding that the latest response names, as "gzip"; empty for none, or for "identity".
    std::string coding() const;
    /// What the library said of the latest failure, as "SSL certificate problem: unable to get local issuer
    /// certificate"; empty where it said nothing.
    const char* details() const { return _details.data(); }
    /// How the library's machinery fared, as opposed to the exchange itself.
    CURLMcode multiCode() const { return _multiCode; }

private:
    void trustNamedAuthorities();
    CURLcode runUntilDone(const std::stop_token& stop);
    static size_t onBytes(char* bytes, size_t, size_t count, void* sink);
    static int onProgress(void* transfer, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t);

    struct Cleanup {
        void operator()(CURL* handle) const { CurlLibrary::get()->curl_easy_cleanup(handle); }
    };

    const CurlLibrary* _curl = CurlLibrary::get();
    std::shared_ptr<SharedConnections> _kept;  ///< Outlives the handle, which uses its share.
    std::unique_ptr<CURL, Cleanup> _handle;
    Progress _progress;
    std::optional<std::chrono::seconds> _deadline;
    bool _decodes = false;
    bool _resumed = false;
    std::array<char, CURL_ERROR_SIZE> _details{};
    bool _late = false;  ///< The deadline ended the latest exchange.
    CURLMcode _multiCode = CURLM_OK;
};

}  // namespace engine::network
