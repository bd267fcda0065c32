/*
 * Connects keyboard input to a text widget in two stages. `UICCTextField`, which is its own
 * delegate, cuts and masks what is typed and raises flags for what happened; `TextField::update()`
 * turns the flags into events once a frame and refits the widget after an insertion or deletion.
 * Touches open and close the keyboard. Setting text in password mode takes the same insertion path
 * as typing.
 */
#include "engine/ui/text/TextField.h"

#include "engine/foundation/StringUtils.h"
#include "engine/ui/Helper.h"

namespace engine::ui {

UICCTextField* UICCTextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    return makeInitialized<UICCTextField>(
        [&](UICCTextField& field) { return field.initWithPlaceHolder(placeholder, fontName, fontSize); });
}

void UICCTextField::onEnter() {
    TextFieldTTF::onEnter();
    // Until this runs the field has no delegate, so text inserted earlier raises no flag.
    setDelegate(this);
}

bool UICCTextField::note(bool& flag) {
    flag = true;
    return false;
}

bool UICCTextField::onInsertText(TextFieldTTF*, const char* text, size_t length) {
    // The return key passes even in a full field and is not reported as inserted text.
    if (std::string_view(text, length) == "\n") return false;
    _inserted = true;
    return isFull();
}

std::string UICCTextField::cutToFit(const std::string& text, int taken) const {
    if (!_maxLengthEnabled || taken + StringUtils::getCharacterCountInUTF8String(text) <= _maxLength) return text;
    // Counts characters, not bytes. With a limit of 10 and 7 taken, 5 typed characters are cut to
    // 3.
    return taken < _maxLength ? Helper::getSubStringOfUTF8String(text, 0, _maxLength - taken) : "";
}

void UICCTextField::insertText(const char* text, size_t length) {
    std::string typed(text, length);
    if (typed != "\n") typed = cutToFit(typed, getCharCount());
    if (!typed.empty()) TextFieldTTF::insertText(typed.c_str(), typed.size());
    showPasswordMask();
}

void UICCTextField::deleteBackward() {
    TextFieldTTF::deleteBackward();
    showPasswordMask();
}

void UICCTextField::showPasswordMask() {
    // The qualified call changes only what is drawn, so the real text stays with the field. An
    // empty field is left alone to show its placeholder.
    if (_passwordEnabled && getCharCount() > 0) Label::setString(std::string(getCharCount(), _mask));
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, int fontSize) {
    TextField* widget = create();
    widget->setPlaceHolder(placeholder);
    widget->setFontName(fontName);
    widget->setFontSize(fontSize);
    return widget;
}

bool TextField::init() {
    setTouchEnabled(true);
    return Widget::init();
}

void TextField::onEnter() {
    scheduleUpdate();
    Widget::onEnter();
}

void TextField::update(float) {
    // A handler may remove the widget; this keeps it alive through the remaining reports.
    const RefPtr<Widget> self(this);
    // The order of reports is fixed, whatever order things happened in, and several insertions
    // within a frame make one event.
    report(field()._attached, EventType::AttachWithIME);
    report(field()._detached, EventType::DetachWithIME);
    if (report(field()._inserted, EventType::InsertText)) refresh();
    if (report(field()._deleted, EventType::DeleteBackward)) refresh();
}

bool TextField::report(bool& pending, EventType type) {
    if (!pending) return false;
    sendEvent(_callback, type);
    pending = false;  // Afterwards, so that a handler which sets a password does not hear of it for ever.
    return true;
}

void TextField::setString(const std::string& text) {
    // Has to be a copy: `setMaxLength()` passes the field's own string, which the next line
    // empties in password mode.
    const std::string kept = field().cutToFit(text, 0);
    field().setString(isPasswordEnabled() ? "" : kept);
    if (isPasswordEnabled()) field().insertText(kept.c_str(), kept.size());
    refresh();
}

void TextField::setPlaceHolder(const std::string& text) {
    field().setPlaceHolder(text);
    refresh();
}

void TextField::setFontName(const std::string& name) {
    _font.setName(*_label, name);
    refresh();
}

void TextField::setFontSize(int size) {
    _font.setSize(*_label, static_cast<float>(size));
    refresh();
}

void TextField::setMaxLength(int characters) {
    field()._maxLength = characters;
    setString(getString());
}

void TextField::setPasswordStyleText(const std::string& text) {
    if (text.size() == 1 && text[0] >= '!' && text[0] <= '~') field()._mask = text[0];
    _passwordStyleText = text;
    setString(getString());
}

bool TextField::hitTest(const Vec2& worldPoint) {
    if (!_useTouchArea) return Widget::hitTest(worldPoint);
    // The area is anchored at the lower-left corner, not at the anchor point; screens allow for that.
    const Vec2 origin(-_touchSize.width * _anchorPoint.x, -_touchSize.height * _anchorPoint.y);
    // With a touch size of 100 by 40 and an anchor of (0.5, 0.5), the area runs from (-50, -20) to
    // (50, 20) in node space.
    return Rect(origin, _touchSize).containsPoint(convertToNodeSpace(worldPoint));
}

bool TextField::onTouchBegan(Touch* touch, Event* event) {
    const bool taken = Widget::onTouchBegan(touch, event);
    // `_hit` comes from the base call above, which must run first. A touch that misses closes the
    // keyboard.
    _hit ? attachWithIME() : didNotSelectSelf();
    return taken;
}

void TextField::fitRenderers() {
    if (!_ignoreSize) _label->setDimensionsFromSize(_contentSize);
    _label->setPosition(middleOf(_contentSize));
}

void TextField::copyClassProperties(Widget* model) {
    const auto* other = dynamic_cast<TextField*>(model);
    if (!other) return;
    setString(other->getString());
    setPlaceHolder(other->getPlaceHolder());
    setFontSize(other->getFontSize());
    setFontName(other->getFontName());
    setMaxLengthEnabled(other->isMaxLengthEnabled());
    setMaxLength(other->getMaxLength());
    setPasswordEnabled(other->isPasswordEnabled());
    // Follows the password flag, because it sets the text again and so draws the mask. The pending
    // events come later still, as setting the text may raise the insertion flag.
    setPasswordStyleText(other->_passwordStyleText);
    setAttachWithIME(other->getAttachWithIME());
    setDetachWithIME(other->getDetachWithIME());
    setInsertText(other->getInsertText());
    setDeleteBackward(other->getDeleteBackward());
    _callback = other->_callback;
    _editorEventCallback = other->_editorEventCallback;
}

}  // namespace engine::ui
