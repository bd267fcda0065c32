/*
 * Turns a Label into an editable field that takes typed text from the input method. The typed text
 * lives in `_inputText`, apart from what the label displays, and `showInput` picks the display
 * from it: the placeholder while it is empty, otherwise the text or its mask, each with its own
 * colour. An optional delegate is asked first about attaching, detaching, inserting, deleting and
 * drawing, and an answer of true stops the default action.
 */
#include "engine/text/TextFieldTTF.h"

#include <algorithm>

#include "engine/foundation/StringUtils.h"

namespace engine {
namespace {

constexpr std::string_view kBullet = "\xE2\x80\xA2";

// UTF-8 continuation bytes have the form 10xxxxxx; any other byte begins a character.
bool startsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

std::string bullets(size_t count) {
    std::string mask;
    for (size_t i = 0; i < count; ++i) {
        mask += kBullet;
    }
    return mask;
}

}  // namespace

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize) {
    setSystemFontName(fontName);
    setSystemFontSize(fontSize);
    setPlaceHolder(placeholder);
    return true;
}

bool TextFieldTTF::attachWithIME() {
    // The keyboard opens only once the base class has accepted the attachment, so a refusal leaves
    // it untouched.
    if (!IMEDelegate::attachWithIME()) return false;
    setKeyboardOpen(true);
    return true;
}

bool TextFieldTTF::detachWithIME() {
    if (!IMEDelegate::detachWithIME()) return false;
    setKeyboardOpen(false);
    return true;
}

bool TextFieldTTF::canAttachWithIME() {
    return !_delegate || !_delegate->onAttachWithIME(this);
}

bool TextFieldTTF::canDetachWithIME() {
    return !_delegate || !_delegate->onDetachWithIME(this);
}

void TextFieldTTF::insertText(const char* text, size_t length) {
    if (!text) return;
    // Holds a reference for the whole call, as the delegate may release the field while members
    // are still needed afterwards.
    const RefPtr<TextFieldTTF> self(this);
    const std::string_view typed(text, length);
    // Only the part before the first line feed is inserted: "ab\ncd" adds "ab", offers the line
    // feed to the delegate and drops "cd". Without a line feed, `find` gives `npos` and the piece
    // is the whole input.
    const std::string piece(typed.substr(0, typed.find('\n')));
    if (!piece.empty()) {
        if (_delegate && _delegate->onInsertText(this, piece.c_str(), piece.size())) return;
        setString(_inputText + piece);
    }
    if (piece.size() == length) return;
    // A line feed ends the editing unless the delegate claims it.
    if (!_delegate || !_delegate->onInsertText(this, "\n", 1)) detachWithIME();
}

void TextFieldTTF::deleteBackward() {
    if (_inputText.empty()) return;
    const RefPtr<TextFieldTTF> self(this);
    const size_t start = StringUtils::startOfLastCharacter(_inputText);
    // The delegate sees the bytes about to go, which may be several for one character, while they
    // are still in the text.
    if (_delegate && _delegate->onDeleteBackward(this, &_inputText[start], _inputText.size() - start)) return;
    setString(_inputText.substr(0, start));
}

void TextFieldTTF::setString(const std::string& text) {
    _inputText = text;
    showInput();
}

int TextFieldTTF::getCharCount() const {
    // Counts characters, not bytes: "aé" takes three bytes and counts as 2.
    return static_cast<int>(std::ranges::count_if(_inputText, startsCharacter));
}

void TextFieldTTF::setTextColor(const Color4B& color) {
    _inputColor = color;
    // While the placeholder shows, the colour is only remembered; `showInput` applies it once
    // there is text.
    if (!_inputText.empty()) Label::setTextColor(color);
}

void TextFieldTTF::setPlaceHolder(const std::string& text) {
    _placeHolder = text;
    if (_inputText.empty()) showInput();
}

void TextFieldTTF::setColorSpaceHolder(const Color3B& color) {
    setColorSpaceHolder(Color4B(color.r, color.g, color.b, 255));
}

void TextFieldTTF::setColorSpaceHolder(const Color4B& color) {
    _placeHolderColor = color;
    if (_inputText.empty()) Label::setTextColor(color);
}

void TextFieldTTF::setSecureTextEntry(bool secure) {
    if (secure == _secureTextEntry) return;
    _secureTextEntry = secure;
    showInput();
}

void TextFieldTTF::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (_delegate && _delegate->onVisit(this, renderer, parentTransform, parentFlags)) return;
    Label::visit(renderer, parentTransform, parentFlags);
}

void TextFieldTTF::showInput() {
    if (_inputText.empty()) {
        // The `Label::` calls are deliberate: this class's own `setString` would come back here
        // without end, and its `setTextColor` would overwrite `_inputColor` with the placeholder's
        // colour.
        Label::setTextColor(_placeHolderColor);
        Label::setString(_placeHolder);
    } else {
        Label::setTextColor(_inputColor);
        Label::setString(_secureTextEntry ? bullets(_inputText.size()) : _inputText);
    }
}

}  // namespace engine
