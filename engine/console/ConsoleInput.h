#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/foundation/files/FileAccess.h"

namespace engine {

/// Cuts what one console client sends into command lines, and stores its uploads. It never waits for input.
class ConsoleInput {
public:
    struct Item {
        /// `TooLong`: a line beyond the longest, of which nothing runs. `Refused`: the client speaks another protocol,
        /// and nothing more of it may run.
        enum class Kind { Line, UploadEnded, TooLong, Refused } kind;
        std::string text;  ///< The line, or what there is to say about the upload, the long line or the refusal.
    };

    explicit ConsoleInput(std::filesystem::path uploadFolder) : _uploadFolder(std::move(uploadFolder)) {}

    void append(std::string_view bytes) { _buffer += bytes; }
    /// Nothing until more bytes are appended.
    std::optional<Item> next();
    /// Takes the bytes that follow as a file's name and content.
    void beginUpload() { _state = State::FileName; }

private:
    enum class State { Line, FileName, FileContent };

    std::optional<Item> readLine();
    std::optional<Item> skipLongLine();
    std::optional<Item> readFileName();
    std::optional<Item> readFileContent();
    Item endUpload(std::string_view reply);
    std::string take(std::size_t count);

    std::filesystem::path _uploadFolder;
    std::string _buffer;
    State _state = State::Line;
    /// Of a line too long to run, which is skipped to its end: its start, and as much of its end as tells a request
    /// line of HTTP.
    std::optional<std::string> _longLine;
    std::unique_ptr<AtomicFileWriter> _file;
};

}  // namespace engine
