#pragma once

#include <span>
#include <string>
#include <string_view>

namespace engine {

/// Logs that a file was refused: one line that names the file as it was asked for, says what was refused in the words
/// of its format, and lists where the file was looked for, unless that was only the path it names. The file and the
/// paths are quoted with `printable`, so that a name from outside cannot break or forge the line; `what` is the
/// caller's to quote. Each line is logged once, however often the file is asked for again, so a script that retries a
/// bad file every frame leaves one line. Any thread may call it.
///
/// `kind` says which loader refused, as in "Image" or "Tile map". Without `pathsTried`, they are those where the file
/// utilities look for the name.
void logRefusal(std::string_view kind, const std::string& file, std::string_view what);
void logRefusal(std::string_view kind, const std::string& file, std::string_view what,
                std::span<const std::string> pathsTried);

/// Logs what a loader leaves out of a file that it takes all the same, or reads otherwise than the file means, as in
/// `Tile map "maps/town.tmx": the image layer "sky" is left out, ...`. Like a refusal, each line is logged once, and
/// ends with `pathsTried` when a file that it needs was looked for in vain.
void logLeftOut(std::string_view kind, const std::string& file, std::string_view what,
                std::span<const std::string> pathsTried = {});

}  // namespace engine
