#include "engine/console/ConsoleInput.h"

#include <algorithm>
#include <cctype>

#include "engine/foundation/compression/Base64.h"
#include "engine/foundation/files/ReservedNames.h"

namespace engine {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kUpload = "upload";
constexpr std::size_t kMaxLine = 511;
/// Of a line too long to run, what is kept of its end.
constexpr std::size_t kLongLineEnd = 64;
constexpr std::size_t kBase64Group = 4;

// Existing clients expect the zero byte after each of these.
constexpr auto kInvalidArguments = "upload: invalid args! Type 'help' for options\n\0"sv;
constexpr auto kInvalidName = "upload: invalid file name!\n\0"sv;
constexpr auto kCannotCreate = "can't create file!\n\0"sv;
constexpr auto kTooLong = "Line too long: a command line holds at most 511 bytes\n"sv;

/// The space that ends a name, and every byte that a name may not hold.
constexpr auto kNameEndings = " :/\\?%*<>\"|\r\n\t\0"sv;

/// Headers that every browser sends before a request's body.
constexpr std::string_view kBrowserHeaders[] = {"host",   "origin",     "referer",        "user-agent",  "accept",
                                                "cookie", "connection", "content-length", "content-type"};

bool startsWithHeader(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == line.npos) return false;
    const std::string_view name = line.substr(0, colon);
    return std::ranges::any_of(kBrowserHeaders, [&](std::string_view header) {
        return std::ranges::equal(name, header, [](unsigned char a, char b) { return std::tolower(a) == b; });
    });
}

/// "METHOD TARGET HTTP/1.1": the first line of every HTTP request.
bool isRequestLine(std::string_view line) {
    const std::size_t first = line.find(' '), last = line.rfind(' ');
    return first != line.npos && first > 0 && last > first + 1 && line.substr(last + 1).starts_with("HTTP/") &&
           std::all_of(line.begin(), line.begin() + first, [](unsigned char c) { return std::isupper(c); });
}

/// A web page may send requests to any local port, and its body lines must never run here as commands.
bool looksLikeHttp(std::string_view line) {
    while (line.ends_with('\n') || line.ends_with('\r'))
        line.remove_suffix(1);
    return isRequestLine(line) || startsWithHeader(line);
}

}  // namespace

std::optional<ConsoleInput::Item> ConsoleInput::next() {
    switch (_state) {
        case State::Line: return readLine();
        case State::FileName: return readFileName();
        case State::FileContent: return readFileContent();
    }
    return std::nullopt;
}

std::optional<ConsoleInput::Item> ConsoleInput::readLine() {
    if (_longLine) return skipLongLine();
    if (_buffer.starts_with(kUpload)) {
        if (_buffer.size() == kUpload.size()) return std::nullopt;
        if (!take(kUpload.size() + 1).ends_with(' ')) return endUpload(kInvalidArguments);
        beginUpload();
        return next();
    }

    const std::size_t lineFeed = std::string_view(_buffer).substr(0, kMaxLine).find('\n');
    if (lineFeed == _buffer.npos && _buffer.size() < kMaxLine) return std::nullopt;
    if (lineFeed == _buffer.npos) {
        _longLine = take(kMaxLine);
        return skipLongLine();
    }
    std::string line = take(lineFeed + 1);
    if (looksLikeHttp(line)) {
        _buffer.clear();
        return Item{Item::Kind::Refused, "an HTTP request"};
    }
    return Item{Item::Kind::Line, std::move(line)};
}

// A slice of a line must never run as a command of its own: its last slice could be "exit HTTP/1.1".
std::optional<ConsoleInput::Item> ConsoleInput::skipLongLine() {
    const std::size_t lineFeed = _buffer.find('\n');
    std::string& kept = *_longLine;
    kept += take(lineFeed == _buffer.npos ? _buffer.size() : lineFeed + 1);
    if (kept.size() > kMaxLine + kLongLineEnd) kept.erase(kMaxLine, kept.size() - kMaxLine - kLongLineEnd);
    if (lineFeed == _buffer.npos) return std::nullopt;

    const bool http = looksLikeHttp(kept);
    _longLine.reset();
    if (!http) return Item{Item::Kind::TooLong, std::string(kTooLong)};
    _buffer.clear();
    return Item{Item::Kind::Refused, "an HTTP request"};
}

std::optional<ConsoleInput::Item> ConsoleInput::readFileName() {
    const std::size_t end = std::string_view(_buffer).substr(0, kMaxLine).find_first_of(kNameEndings);
    if (end == _buffer.npos && _buffer.size() < kMaxLine) return std::nullopt;

    const std::string name = take(std::min(end, kMaxLine));
    const bool endsWell = end == _buffer.npos || take(1) == " ";
    // A name that the client keeps for its own files would be taken for one of them: the next start removes a draft.
    if (!endsWell || ReservedNames::isReserved(name)) return endUpload(kInvalidName);

    // No name, "." and ".." stand for the folder or the one above it, which no file is written as.
    std::error_code error;
    const std::filesystem::path path = _uploadFolder / name;
    if (name.empty() || name == "." || !isContainedName(name) || std::filesystem::is_symlink(path, error) ||
        std::filesystem::is_directory(path, error)) {
        return endUpload(kCannotCreate);
    }
    _file = std::make_unique<AtomicFileWriter>(path);
    if (!_file->write({})) return endUpload(kCannotCreate);
    _state = State::FileContent;
    return next();
}

std::optional<ConsoleInput::Item> ConsoleInput::readFileContent() {
    const std::size_t lineFeed = _buffer.find('\n');
    const std::size_t wholeGroups = std::min(lineFeed, _buffer.size()) / kBase64Group * kBase64Group;

    // Group by group, since padding may stand in the middle. A failed write makes the commit fail.
    std::string bytes;
    for (std::size_t at = 0; at < wholeGroups; at += kBase64Group) {
        if (const auto group = base64Decode(std::string_view(_buffer).substr(at, kBase64Group)))
            bytes += asText(*group);
    }
    _file->write(asBytes(bytes));

    if (lineFeed == _buffer.npos) {
        _buffer.erase(0, wholeGroups);
        return std::nullopt;
    }
    _buffer.erase(0, lineFeed + 1);
    return endUpload(_file->commit() ? "" : kCannotCreate);
}

ConsoleInput::Item ConsoleInput::endUpload(std::string_view reply) {
    _file.reset();
    _state = State::Line;
    return {Item::Kind::UploadEnded, std::string(reply)};
}

std::string ConsoleInput::take(std::size_t count) {
    std::string taken = _buffer.substr(0, count);
    _buffer.erase(0, count);
    return taken;
}

}  // namespace engine
