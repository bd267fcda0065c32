#pragma once

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"
#include "engine/main-loop/BackgroundJob.h"

namespace engine::network {

class HttpClient;
struct HttpResponse;

/// What to ask of a server, and whom to tell the answer.
struct HttpRequest : Ref {
    enum class Type { Get, Post, Put, Delete, Unknown };

    Type type = Type::Unknown;
    std::string url;
    std::string body;                  ///< Any bytes; sent with a POST or a PUT.
    std::vector<std::string> headers;  ///< Each "name: value".
    std::string tag;                   ///< For the caller's own use.
    /// Asks for the content encodings that the library can undo, and undoes the one that the response announces, as a
    /// browser does. Otherwise the body comes as sent.
    bool decodesContent = false;
    /// The response is the callback's own, which may take its body.
    std::function<void(HttpClient*, HttpResponse&)> callback;
};

struct HttpResponse {
    static constexpr long kNotPerformed = -1;

    bool succeeded() const { return code / 100 == 2 || ofUnknownType; }

    HttpRequest* request = nullptr;
    long code = kNotPerformed;  ///< The HTTP status, once a whole response has arrived.
    std::string body;
    std::string headers;  ///< As received, those of redirects included.
    /// Such a request is never sent, yet counts as answered, with the code `kNotPerformed`.
    bool ofUnknownType = false;
};

/// Runs requests side by side. For the engine thread.
class HttpClient {
public:
    static HttpClient* getInstance();

    /// Whether the text can stand in a header without ending its line.
    static bool isHeaderText(std::string_view text);

    /// Holds the request until its callback has run on the engine thread. A request of unknown type succeeds without
    /// being sent; one with a broken header line fails without being sent. Those still running at the Director's
    /// shutdown are dropped unanswered.
    void sendOnOwnThread(HttpRequest* request);

private:
    struct Exchange {
        RefPtr<HttpRequest> request;
        BackgroundJob job;
    };

    HttpClient() = default;
    void finish(std::list<Exchange>::iterator exchange, HttpResponse& response);

    std::list<Exchange> _exchanges;
};

}  // namespace engine::network
