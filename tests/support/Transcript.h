#pragma once

#include <string>
#include <utility>

namespace engine::test {

/// Collects what happened, in order, as words with spaces between them.
class Transcript {
public:
    void add(const std::string& word) { _text += (_text.empty() ? "" : " ") + word; }
    const std::string& peek() const { return _text; }
    /// Answers everything since the last call.
    std::string take() { return std::exchange(_text, {}); }

private:
    std::string _text;
};

}  // namespace engine::test
