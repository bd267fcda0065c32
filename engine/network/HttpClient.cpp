#include "engine/network/HttpClient.h"

#include <algorithm>

#include "engine/main-loop/Director.h"
#include "engine/network/Transfer.h"

namespace engine::network {
namespace {

constexpr long kConnectSeconds = 30;
constexpr long kSilenceSeconds = 60;
constexpr long kMostRedirects = 20;
constexpr std::size_t kLargestResponse = std::size_t{512} << 20;

/// The thread's own copy of a request.
struct Order {
    HttpRequest::Type type;
    std::string url;
    std::string body;
    std::vector<std::string> headers;
    bool decodesContent;
};

bool appendBounded(std::string& text, std::string_view more) {
    if (text.size() + more.size() > kLargestResponse) return false;
    text += more;
    return true;
}

size_t onHeader(char* bytes, size_t, size_t count, void* headers) {
    return appendBounded(*static_cast<std::string*>(headers), {bytes, count}) ? count : 0;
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

HttpResponse perform(const Order& order, const std::stop_token& stop) {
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
    transfer.setOption(CURLOPT_HEADERDATA, &response.headers);
    transfer.setOption(CURLOPT_FOLLOWLOCATION, 1L);
    transfer.setOption(CURLOPT_MAXREDIRS, kMostRedirects);
    transfer.setOption(CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    transfer.setOption(CURLOPT_LOW_SPEED_TIME, kSilenceSeconds);
    transfer.setOption(CURLOPT_LOW_SPEED_LIMIT, 1L);
    if (order.decodesContent) transfer.setOption(CURLOPT_ACCEPT_ENCODING, "");

    // A body whose length is announced is given its room at once, rather than twice its size while it grows.
    const auto keep = [&](ByteSpan bytes) {
        if (response.body.empty()) response.body.reserve(std::min(transfer.announcedSize(), kLargestResponse));
        return appendBounded(response.body, asText(bytes));
    };
    if (transfer.perform(keep, stop) != CURLE_OK) return {};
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
        link.post(
            [this, exchange, response = perform(order, link.stopToken())]() mutable { finish(exchange, response); });
    });
}

void HttpClient::finish(std::list<Exchange>::iterator exchange, HttpResponse& response) {
    const RefPtr<HttpRequest> request = exchange->request;
    _exchanges.erase(exchange);
    response.request = request;
    if (const auto callback = request->callback) callback(this, response);
}

}  // namespace engine::network
