#include "engine/ui/text/EditBoxImpl.h"

#include <algorithm>
#include <string_view>

#include "engine/foundation/NumberCast.h"
#include "engine/foundation/StringUtils.h"
#include "engine/scene/layers/LayerColor.h"
#include "engine/text/Label.h"

namespace engine::ui {
namespace {

constexpr float kPadding = 5;
constexpr float kCaretWidth = 2;
constexpr float kBlinkSeconds = 0.5f;
constexpr Color3B kPlaceholderColor(166, 166, 166);
constexpr std::string_view kDot = "\u25CF";
constexpr std::string_view kObjectReplacement = "\uFFFC";

std::string withoutObjectReplacements(std::string text) {
    for (size_t at = 0; (at = text.find(kObjectReplacement, at)) != std::string::npos;) {
        text.erase(at, kObjectReplacement.size());
    }
    return text;
}

void useFont(Label& label, const std::string& name, int size) {
    label.setSystemFontName(name);
    label.setSystemFontSize(static_cast<float>(size));
}

}  // namespace

EditBoxImpl::EditBoxImpl()
    : _restingText(Label::create()),
      _restingPlaceholder(Label::create()),
      _textLabel(Label::create()),
      _placeholderLabel(Label::create()),
      _caret(LayerColor::create(Color4B::WHITE)) {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    for (Label* label : {_restingText.get(), _restingPlaceholder.get(), _textLabel.get(), _placeholderLabel.get()}) {
        label->setAnchorPoint({0, 0.5f});
    }
    addChild(_textLabel);
    addChild(_placeholderLabel);
    _restingPlaceholder->setColor(kPlaceholderColor);
    _placeholderLabel->setColor(kPlaceholderColor);
    addChild(_caret);
    refreshLabels();
}

EditBoxImpl::~EditBoxImpl() {
    if (_editing) setKeyboardOpen(false);
}

void EditBoxImpl::setText(const std::string& text) {
    _text = withoutObjectReplacements(text);
    refreshLabels();
}

void EditBoxImpl::setPlaceHolder(const std::string& text) {
    _restingPlaceholder->setString(text);
    _placeholderLabel->setString(text);
    refreshLabels();
}

// The field writes its placeholder in its own font and grey; the placeholder's settings are the resting label's.

void EditBoxImpl::setFont(const std::string& name, int size) {
    for (Label* label : {_restingText.get(), _textLabel.get(), _placeholderLabel.get()}) {
        useFont(*label, name, size);
    }
    refreshLabels();
}

void EditBoxImpl::setFontColor(const Color3B& color) {
    _restingText->setColor(color);
    _textLabel->setColor(color);
    _caret->setColor(color);
}

void EditBoxImpl::setPlaceholderFont(const std::string& name, int size) {
    useFont(*_restingPlaceholder, name, size);
    refreshLabels();
}

void EditBoxImpl::setPlaceholderFontColor(const Color3B& color) {
    _restingPlaceholder->setColor(color);
}

void EditBoxImpl::fitFontsTo(float height) {
    const std::string name = _restingText->getSystemFontName();
    const int size = numberCast<int>(height * 2 / 3);
    setFont(name, size);
    setPlaceholderFont(name, size);
}

void EditBoxImpl::enableSecureEntry() {
    _secure = true;
    refreshLabels();
}

void EditBoxImpl::setContentSize(const Size& size) {
    ClippingRectangleNode::setContentSize(size);
    refreshLabels();
}

// Editing

void EditBoxImpl::openKeyboard() {
    if (!_editing) attachWithIME();
}

void EditBoxImpl::closeKeyboard() {
    if (!_editing) return;
    setKeyboardOpen(false);  // First, as the handler may open it again.
    detachWithIME();
}

void EditBoxImpl::didAttachWithIME() {
    _editing = true;
    setKeyboardOpen(true);
    schedule(&EditBoxImpl::blink, kBlinkSeconds);
    refreshLabels();
    report("began");
}

void EditBoxImpl::didDetachWithIME() {
    const RefPtr<Node> self(this);
    const RefPtr<Node> box(_parent);  // So that "return" follows an "ended" that removed it.
    _editing = false;
    unschedule(&EditBoxImpl::blink);
    refreshLabels();
    report("ended");
    report("return");
}

void EditBoxImpl::insertText(const char* text, size_t length) {
    const RefPtr<Node> self(this);
    const std::string_view typed(text, length);
    const std::string line(typed.substr(0, typed.find('\n')));
    if (!line.empty() && hasRoomFor(line)) edit(_text + line);
    if (line.size() < length) closeKeyboard();
}

void EditBoxImpl::deleteBackward() {
    if (!_text.empty()) edit(_text.substr(0, StringUtils::startOfLastCharacter(_text)));
}

bool EditBoxImpl::hasRoomFor(const std::string& addition) const {
    if (_maxLength < 0) return true;
    std::u16string units;
    return StringUtils::UTF8ToUTF16(_text + addition, units) && std::ssize(units) <= _maxLength;
}

void EditBoxImpl::edit(const std::string& text) {
    setText(text);
    report("changed");
}

void EditBoxImpl::report(const char* event) const {
    if (const auto listener = onEditingEvent) listener(event);
}

// Drawing

std::string EditBoxImpl::shownText() const {
    if (!_secure) return _text;
    // At rest there is a dot for each byte, not for each character.
    const size_t count = _editing ? StringUtils::getCharacterCountInUTF8String(_text) : _text.size();
    std::string dots;
    for (size_t i = 0; i < count; ++i) {
        dots += kDot;
    }
    return dots;
}

void EditBoxImpl::refreshLabels() {
    setVisible(_editing);
    refreshRestingLabels();
    if (_editing) refreshField();
}

void EditBoxImpl::refreshRestingLabels() {
    _restingText->setVisible(!_editing && !_text.empty());
    _restingPlaceholder->setVisible(!_editing && _text.empty());
    const float middle = _contentSize.height / 2;
    _restingText->setPosition(kPadding, middle);
    _restingPlaceholder->setPosition(kPadding, middle);
    if (_editing) return;

    // A text wider than the box is cut off at its margin.
    _restingText->setDimensions(0, 0);
    _restingText->setString(shownText());
    const float room = std::max(_contentSize.width - 2 * kPadding, 1.0f);
    const Size size = _restingText->getContentSize();
    if (size.width > room) _restingText->setDimensions(numberCast<unsigned>(room), numberCast<unsigned>(size.height));
}

void EditBoxImpl::refreshField() {
    _textLabel->setString(shownText());
    _textLabel->setVisible(!_text.empty());
    _placeholderLabel->setVisible(_text.empty());

    // While it is edited, a long text slides left to keep its end in view.
    const float room = std::max(_contentSize.width - 2 * kPadding, 0.0f);
    const float textWidth = _text.empty() ? 0 : _textLabel->getContentSize().width;
    const float overflow = std::max(textWidth + kCaretWidth - room, 0.0f);
    const float left = kPadding - overflow;
    const float middle = _contentSize.height / 2;
    _textLabel->setPosition(left, middle);
    _placeholderLabel->setPosition(kPadding, middle);
    setClippingRegion({kPadding, 0, room, _contentSize.height});
    setClippingEnabled(overflow > 0);

    const float caretHeight = std::min(_textLabel->getSystemFontSize(), _contentSize.height);
    _caret->setContentSize({kCaretWidth, caretHeight});
    _caret->setPosition(left + textWidth, middle - caretHeight / 2);
    _caret->setVisible(_editing);
}

void EditBoxImpl::blink(float) {
    _caret->setVisible(!_caret->isVisible());
}

}  // namespace engine::ui
