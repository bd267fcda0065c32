#include "engine/network/HttpClient.h"

#include <algorithm>
#include <atomic>

#include "engine/foundation/Log.h"
#include "engine/main-loop/Director.h"
#include "engine/network/Transfer.h"

namespace engine::network {
namespace {

constexpr long kConnectSeconds = 30;
constexpr long kSilenceSeconds = 60;
constexpr long kMostRedirects = 20;
constexpr std::size_t kLargestResponse = std::size_t{512} << 20;
/// What the responses on their way to their callbacks may hold together, decoded: a few small compressed bodies
/// would otherwise each take the whole of `kLargestResponse`.
constexpr std::size_t kRoomForAllResponses = std::size_t{512} << 20;

/// The thread's own copy of a request.
struct Order {
    HttpRequest::Type type;
    std::string url;
    std::string body;
    std::vector<std::string> headers;
    bool decodesContent;
};

/// The memory that one response's head and body take, counted against what all of them may take together. It is given
/// back when the response has been handed to its callback, or dropped.
class ResponseRoom {
public:
    enum class Refusal { None, TooLarge, NoRoom };

    ResponseRoom() = default;
    ResponseRoom(const ResponseRoom&) = delete;
    ResponseRoom& operator=(const ResponseRoom&) = delete;
    ~ResponseRoom() { allHeld -= _held; }

    /// False, with the cause kept, when the text would outgrow either bound.
    bool append(std::string& text, std::string_view more) {
        const std::size_t needed = text.size() + more.size();
        if (needed > kLargestResponse) return refuse(Refusal::TooLarge);
        if (needed > text.capacity() && !grow(text, needed)) return refuse(Refusal::NoRoom);
        text += more;
        return true;
    }

    /// Gives the text room for `size` bytes at once, where the bound for all allows it.
    bool reserve(std::string& text, std::size_t size) {
        const std::size_t before = text.capacity();
        if (size <= before) return true;
        if (!claim(size - before)) return false;
        text.reserve(size);
        // The library may round the room up; that much more is counted without asking.
        _held += text.capacity() - size;
        allHeld += text.capacity() - size;
        return true;
    }

    Refusal refusal() const { return _refusal; }

private:
    /// Doubles the room where that fits, and otherwise takes what is left, so that a text is refused only when it
    /// cannot fit at all.
    bool grow(std::string& text, std::size_t needed) {
        const std::size_t doubled = std::min(std::max(needed, 2 * text.capacity()), kLargestResponse);
        if (reserve(text, doubled)) return true;
        const std::size_t left = kRoomForAllResponses - std::min(allHeld.load(), kRoomForAllResponses);
        return reserve(text, std::max(needed, std::min(doubled, text.capacity() + left)));
    }

    bool claim(std::size_t size) {
        std::size_t held = allHeld.load();
        do {
            if (held + size > kRoomForAllResponses) return false;
        } while (!allHeld.compare_exchange_weak(held, held + size));
        _held += size;
        return true;
    }

    bool refuse(Refusal refusal) {
        _refusal = refusal;
        return false;
    }

    static inline std::atomic<std::size_t> allHeld = 0;
    std::size_t _held = 0;
    Refusal _refusal = Refusal::None;
};

/// The URL without what may be a secret: a user's name and password, the query and the fragment.
std::string shownUrl(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    const std::size_t start = url.find("://") == url.npos ? 0 : url.find("://") + 3;
    const std::size_t at = url.substr(0, url.find('/', start)).rfind('@');
    if (at == url.npos || at < start) return std::string(url);
    return std::string(url.substr(0, start)).append(url.substr(at + 1));
}

/// Every failure says why, but a stop: the client is closing then.
void reportFailure(const Order& order, CURLcode result, const ResponseRoom& room, const char* details,
                   const std::stop_token& stop) {
    const std::string url = printable(shownUrl(order.url));
    switch (room.refusal()) {
        case ResponseRoom::Refusal::TooLarge:
            return log("HTTP: the response from %s is refused: its body is larger than %zu MiB", url.c_str(),
                       kLargestResponse >> 20);
        case ResponseRoom::Refusal::NoRoom:
            return log("HTTP: the response from %s is refused: the responses in flight hold %zu MiB already",
                       url.c_str(), kRoomForAllResponses >> 20);
        case ResponseRoom::Refusal::None: break;
    }
    std::string cause = *details ? printable(details) : CurlLibrary::get()->curl_easy_strerror(result);
    // The library says no more of a header line beyond its bound.
    if (result == CURLE_OUT_OF_MEMORY && !*details) cause += ": a header line longer than 100 KB, or memory ran out";
    if (result == CURLE_BAD_CONTENT_ENCODING) {
        log("HTTP: the response from %s is refused: its body cannot be decoded (%s)", url.c_str(), cause.c_str());
    } else if (!stop.stop_requested()) {
        log("HTTP: the request to %s failed: %s", url.c_str(), cause.c_str());
    }
}

struct Headers {
    std::string* text;
    ResponseRoom* room;
};

size_t onHeader(char* bytes, size_t, size_t count, void* headers) {
    const auto& [text, room] = *static_cast<Headers*>(headers);
    return room->append(*text, {bytes, count}) ? count : 0;
}

void setMethod(Transfer& transfer, const Order& order) {
    using enum HttpRequest::Type;
    if (order.type == Post || order.type == Put) {
        transfer.setOption(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(order.body.size()));
        transfer.setOption(CURLOPT_POSTFIELDS, order.body.data());
    }
    if (order.type == Put) {
        transfer.setOption(CURLOPT_CUSTOMREQUEST, "PUT");
        // The method stays across a redirect, so the body must too.
        transfer.setOption(CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    }
    if (order.type == Delete) transfer.setOption(CURLOPT_CUSTOMREQUEST, "DELETE");
}

HttpResponse perform(const Order& order, ResponseRoom& room, const std::stop_token& stop) {
    if (order.type == HttpRequest::Type::Unknown) return {.ofUnknownType = true};
    if (!std::ranges::all_of(order.headers, HttpClient::isHeaderText)) return {};
    const CurlLibrary* curl = CurlLibrary::get();
    if (!curl) return {};
    std::unique_ptr<curl_slist, decltype(curl->curl_slist_free_all)> headers(nullptr, curl->curl_slist_free_all);
    for (const std::string& line : order.headers) {
        headers.reset(curl->curl_slist_append(headers.release(), line.c_str()));
    }

    HttpResponse response;
    Transfer transfer(order.url);
    setMethod(transfer, order);
    transfer.setOption(CURLOPT_HTTPHEADER, headers.get());
    transfer.setOption(CURLOPT_HEADERFUNCTION, onHeader);
    Headers headerSink{&response.headers, &room};
    transfer.setOption(CURLOPT_HEADERDATA, &headerSink);
    transfer.setOption(CURLOPT_FOLLOWLOCATION, 1L);
    transfer.setOption(CURLOPT_MAXREDIRS, kMostRedirects);
    transfer.setOption(CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    transfer.setOption(CURLOPT_LOW_SPEED_TIME, kSilenceSeconds);
    transfer.setOption(CURLOPT_LOW_SPEED_LIMIT, 1L);
    if (order.decodesContent) transfer.decodeContent();

    // A body whose length is announced is given its room at once, rather than twice its size while it grows.
    const auto keep = [&](ByteSpan bytes) {
        if (response.body.empty()) room.reserve(response.body, std::min(transfer.announcedSize(), kLargestResponse));
        return room.append(response.body, asText(bytes));
    };
    if (const CURLcode result = transfer.perform(keep, stop); result != CURLE_OK) {
        reportFailure(order, result, room, transfer.details(), stop);
        return {};
    }
    response.code = transfer.status();
    return response;
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    static HttpClient instance;
    return &instance;
}

bool HttpClient::isHeaderText(std::string_view text) {
    using namespace std::string_view_literals;
    return text.find_first_of("\r\n\0"sv) == std::string_view::npos;
}

void HttpClient::sendOnOwnThread(HttpRequest* request) {
    if (!request) return;
    Director::getInstance()->addHook(Director::Hook::Shutdown, this, [this] { _exchanges.clear(); });

    const auto exchange = _exchanges.emplace(_exchanges.end());
    exchange->request = request;
    Order order{request->type, request->url, request->body, request->headers, request->decodesContent};
    exchange->job.start([this, exchange, order = std::move(order)](const BackgroundJob::Link& link) {
        // The room is held until the callback has had the response.
        auto room = std::make_shared<ResponseRoom>();
        link.post([this, exchange, room, response = perform(order, *room, link.stopToken())]() mutable {
            finish(exchange, response);
        });
    });
}

void HttpClient::finish(std::list<Exchange>::iterator exchange, HttpResponse& response) {
    const RefPtr<HttpRequest> request = exchange->request;
    _exchanges.erase(exchange);
    response.request = request;
    if (const auto callback = request->callback) callback(this, response);
}

}  // namespace engine::network
