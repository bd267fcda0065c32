#pragma once

#include <string>

#include "engine/events/IMEDelegate.h"

namespace engine::test {

/// The simplest text field: agrees to attach and detach, and keeps what is typed, with "<" for a backspace.
struct TextSink : IMEDelegate {
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* typed, size_t length) override { text.append(typed, length); }
    void deleteBackward() override { text += '<'; }

    std::string text;
};

}  // namespace engine::test
