/*
 * Gives scripts an XMLHttpRequest on top of the engine's HTTP client. A script calls `open`, then
 * `setRequestHeader` as needed, then `send`; the response comes back through a callback into
 * `receive`, which fills the fields and calls the script's handler. A round counter and an abort
 * flag decide whether a response still matters. The free functions after the class turn Lua
 * arguments into calls on it, and `registerXmlHttpRequest` binds them all.
 */
#include <map>
#include <sstream>

#include "engine/foundation/Data.h"
#include "engine/foundation/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/scripting/binding/Binding.h"
#include "engine/scripting/modules/foundation/ObjectHandlers.h"
#include "engine/scripting/modules/network/NetworkModule.h"

namespace engine::lua {
namespace {

using network::HttpClient;
using network::HttpRequest;
using network::HttpResponse;

// Registering, unregistering and the lookup in `receive` must use the same type, or the handler is
// not found.
constexpr HandlerType kReadyStateHandler = HandlerType::XMLHTTPREQUEST_READY_STATE;

// Knows the all-lower and all-upper spellings. "Get" in mixed case, or a method such as "HEAD",
// gives Unknown.
HttpRequest::Type requestType(const std::string& method) {
    using enum HttpRequest::Type;
    if (method == "get" || method == "GET") return Get;
    if (method == "post" || method == "POST") return Post;
    if (method == "put" || method == "PUT") return Put;
    if (method == "delete" || method == "DELETE") return Delete;
    return Unknown;
}

/// An HTTP request in the shape of the browser's object. Only a 200 counts as an answer; shipped scripts rely on that,
/// and on header values that keep their leading blank and their carriage return.
class LuaMinXmlHttpRequest : public Ref {
public:
    // The numbers are those of the browser's readyState. Its steps 2 and 3 do not occur here, so a
    // request goes from 1 straight to 4.
    enum class ReadyState { Unsent = 0, Opened = 1, Done = 4 };
    static constexpr int kByteArrayResponse = 1;
    static constexpr int kJsonResponse = 4;
    static constexpr int kStatusOk = 200;

    void open(const std::string& method, const std::string& url);
    void setRequestHeader(const std::string& name, const std::string& value);
    void send(std::string body);
    void abort();

    ReadyState getReadyState() const { return _readyState; }
    int getStatus() const { return _status; }
    const std::string& getStatusText() const { return _statusText; }
    std::string_view getResponseText() const { return _responseData; }
    std::string getAllResponseHeaders() const;
    std::optional<std::string> getResponseHeader(const std::string& name) const;

    // Scripts set this as a plain number. Besides the two constants above, any value, 0 included,
    // means text that can be read at any time.
    int responseType = 0;
    // These two are only read back.
    unsigned timeout = 0;
    bool withCredentials = true;

private:
    /// Takes the body.
    void receive(HttpResponse& response);
    void parseResponseHeaderLine(const std::string& line);

    HttpRequest::Type _type = HttpRequest::Type::Unknown;
    std::string _url;
    std::map<std::string, std::string> _requestHeaders;
    unsigned _round = 0;  ///< Counts opens and sends; only the latest one's response is wanted.
    bool _aborted = false;

    ReadyState _readyState = ReadyState::Unsent;
    int _status = 0;
    std::string _statusText;
    std::map<std::string, std::string> _responseHeaders;
    std::string _responseData;
};

// Starts a new round, so a response still under way from an earlier `send` no longer matches and
// is dropped.
void LuaMinXmlHttpRequest::open(const std::string& method, const std::string& url) {
    constexpr std::string_view kJsonEnding = ".json";
    // "a.json" switches to JSON, while ".json" alone or "a.json?v=1" does not. Other URLs leave
    // `responseType` as it is, so a script that wants something else for a .json URL must set it
    // after `open`.
    if (url.size() > kJsonEnding.size() && url.ends_with(kJsonEnding)) responseType = kJsonResponse;
    _type = requestType(method);
    _url = url;
    _readyState = ReadyState::Opened;
    _status = 0;
    _aborted = false;
    ++_round;
}

void LuaMinXmlHttpRequest::setRequestHeader(const std::string& name, const std::string& value) {
    // `send` joins name and value into one header line, where a line break would start another. A
    // refused header leaves the map unchanged.
    if (!HttpClient::isHeaderText(name) || !HttpClient::isHeaderText(value)) {
        return log("XMLHttpRequest: a header with a line break or a zero byte is refused");
    }
    const auto [entry, isNew] = _requestHeaders.try_emplace(name, value);
    // `try_emplace` keeps the existing value, so a repeated name is joined to it: "a" and then "b"
    // are sent as "a,b".
    if (!isNew) entry->second += "," + value;
}

void LuaMinXmlHttpRequest::send(std::string body) {
    // Headers of an earlier response would otherwise mix with the new ones, since parsing only
    // adds or replaces entries.
    _responseHeaders.clear();
    const auto request = makeRef<HttpRequest>();
    request->type = _type;
    request->url = _url;
    request->body = std::move(body);
    for (const auto& [name, value] : _requestHeaders) {
        request->headers.push_back(name + ": " + value);
    }
    request->decodesContent = true;
    // The RefPtr keeps this object alive until the callback is gone, even if the script has let go
    // of it. `round` is taken after the increment: `open` makes it 1, `send` 2 and a second `send`
    // 3, so the first response, carrying 2, is dropped.
    request->callback = [self = RefPtr(this), round = ++_round](HttpClient*, HttpResponse& response) {
        if (!self->_aborted && self->_round == round) self->receive(response);
    };
    HttpClient::getInstance()->sendOnOwnThread(request);
}

// Does not stop the transfer; its response is ignored when it arrives, and the handler is not
// called. `open` clears the flag but also moves the round on, so the aborted response stays
// unwanted. A `send` after `abort` needs a new `open` for its response to count.
void LuaMinXmlHttpRequest::abort() {
    _aborted = true;
    _readyState = ReadyState::Unsent;
}

void LuaMinXmlHttpRequest::receive(HttpResponse& response) {
    if (response.succeeded()) {
        std::istringstream headers(response.headers);
        for (std::string line; std::getline(headers, line);) {
            parseResponseHeaderLine(line);
        }
    }
    // Any other code reads as 0: after a 404, `status` is 0, `readyState` is still 1 and the old
    // response data stays.
    _status = response.code == kStatusOk ? kStatusOk : 0;
    if (_status == kStatusOk) {
        _readyState = ReadyState::Done;
        _responseData = std::move(response.body);
    }
    // Comes last so that the handler sees the fields already set. It is called for failures too,
    // so scripts have to look at `status`.
    callHandler(ScriptHandlerMgr::getInstance()->getObjectHandler(this, kReadyStateHandler), "");
}

void LuaMinXmlHttpRequest::parseResponseHeaderLine(const std::string& line) {
    // Splits at the first colon, so "Date: 10:30" is stored under "Date" with " 10:30" as its
    // value. A name that comes again replaces the earlier value.
    if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
        _responseHeaders[line.substr(0, colon)] = line.substr(colon + 1);
        return;
    }
    std::istringstream words(line);
    const auto nextWord = [&] {
        std::string word;
        // Blanks in a row give empty pieces, which are skipped. An empty result therefore means
        // that the line has ended.
        while (word.empty() && std::getline(words, word, ' ')) {
        }
        return word;
    };
    // Meant for the status line: "HTTP/1.1 200 OK" gives the status text "200 OK". Lines without a
    // word containing "HTTP", such as the blank one that ends the headers, change nothing.
    for (std::string word = nextWord(); !word.empty(); word = nextWord()) {
        if (word.find("HTTP") == std::string::npos) continue;
        _statusText = nextWord();
        _statusText += " " + nextWord();
    }
}

// The lines are sorted by name, not in order of arrival. A value stored with its leading blank
// shows two blanks after the colon.
std::string LuaMinXmlHttpRequest::getAllResponseHeaders() const {
    std::string lines;
    for (const auto& [name, value] : _responseHeaders) {
        lines += name + ": " + value + "\n";
    }
    return lines;
}

// The name must match in case as well; without a match the script gets no value.
std::optional<std::string> LuaMinXmlHttpRequest::getResponseHeader(const std::string& name) const {
    const auto found = _responseHeaders.find(name);
    return found == _responseHeaders.end() ? std::nullopt : std::optional(found->second);
}

using Request = LuaMinXmlHttpRequest;

// Type 1 gives the bytes as a table and type 4 the text, undecoded, but both give nil until a 200
// has arrived. Other types give whatever text there is, at any time.
Results getResponse(Request& request, Arguments& args) {
    const bool asTable = request.responseType == Request::kByteArrayResponse;
    const bool onlyWhenDone = asTable || request.responseType == Request::kJsonResponse;
    if (onlyWhenDone && request.getReadyState() != Request::ReadyState::Done) return args.results(nullptr);
    return asTable ? args.results(asBytes(request.getResponseText())) : args.results(request.getResponseText());
}

void setResponseType(Request& request, Arguments& args) {
    args.expectCount(1,
                     "'setResponseType' function of XMLHttpRequest wrong number of arguments: %d, was expecting %d\n");
    // A value that is not a number becomes 0, which means plain text.
    request.responseType = args.find<int>(1).value_or(0);
}

void setWithCredentials(Request& request, Arguments& args) {
    args.expectCount(
        1, "'setWithCredentials' function of XMLHttpRequest wrong number of arguments: %d, was expecting %d\n");
    request.withCredentials = args.isTrue(1);
}

void setTimeout(Request& request, Arguments& args) {
    args.expectCount(1, "'setTimeout' function of XMLHttpRequest wrong number of arguments: %d, was expecting %d\n");
    request.timeout = args.find<unsigned>(1).value_or(0);
}

// Arguments after the second are ignored, and one that is not a string counts as empty.
void openRequest(Request& request, Arguments& args) {
    if (args.count() < 2) {
        args.failCount(2, "'open' function of XMLHttpRequest wrong number of arguments: %d, was expecting %d\n");
    }
    request.open(args.find<std::string>(1).value_or(""), args.find<std::string>(2).value_or(""));
}

// The body is taken when there is exactly one argument; with none, or with several, the request
// goes out with an empty body.
void sendRequest(Request& request, Arguments& args) {
    request.send(args.count() == 1 ? args.find<std::string>(1).value_or("") : "");
}

}  // namespace

// `responseType`, `withCredentials` and `timeout` have a getter and a setter; the other properties
// have a getter only and are read-only to scripts. `response` and `responseText` read the same
// stored data, but only `response` heeds the response type.
void registerXmlHttpRequest(lua_State* L) {
    Class<Request, Ref>(Module(L, "cc", "lua_engine"), "XMLHttpRequest")
        .constructor<>(countText("XMLHttpRequest has wrong number of arguments: %d, was expecting %d \n"))
        .property(
            "responseType", [](Request& request) { return request.responseType; }, &setResponseType)
        .property(
            "withCredentials", [](Request& request) { return request.withCredentials; }, &setWithCredentials)
        .property(
            "timeout", [](Request& request) { return request.timeout; }, &setTimeout)
        .property("readyState", &Request::getReadyState)
        .property("status", &Request::getStatus)
        .property("statusText", &Request::getStatusText)
        .property("responseText", &Request::getResponseText)
        .property("response", &getResponse)
        .method("open", &openRequest)
        .method("send", &sendRequest)
        .method("abort", &Request::abort, silent())
        .method("setRequestHeader", &Request::setRequestHeader, quiet(),
                countText(
                    "'setRequestHeader' function of XMLHttpRequest wrong number of arguments: %d, was expecting %d\n"))
        .method(
            "getAllResponseHeaders", &Request::getAllResponseHeaders,
            countText(
                "'getAllResponseHeaders' function of XMLHttpRequest wrong number of arguments: %d, was expecting %d\n"))
        .method("getResponseHeader", &Request::getResponseHeader, quiet(),
                countText(
                    "'getResponseHeader' function of XMLHttpRequest wrong number of arguments: %d, was expecting %d\n"))
        .method(
            "registerScriptHandler", &registerHandler<kReadyStateHandler>,
            countText(
                "'registerScriptHandler' function of XMLHttpRequest wrong number of arguments: %d, was expecting %d\n"))
        .method("unregisterScriptHandler", &unregisterHandler<kReadyStateHandler>,
                countText("'unregisterScriptHandler' function of XMLHttpRequest wrong number of arguments: %d, was "
                          "expecting %d\n"));
}

}  // namespace engine::lua
