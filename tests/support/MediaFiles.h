#pragma once

#include <string>

namespace engine::test {

/// A sine tone at half of full scale, in the format that the file's ending names.
struct MediaContent {
    double seconds = 1;
    double hertz = 441;
    double laterHertz = 0;  ///< When set, the tone of the second half.
    int channels = 1;
    /// Adds ten pictures a second, 34 by 16: the upper half red during the first half and blue after it, the lower
    /// black.
    bool pictures = false;
};

/// Answers the path.
std::string writeMediaFile(const std::string& path, const MediaContent& content = {});

}  // namespace engine::test
