#include "engine/ui/text/EditBox.h"

#include "engine/text/Label.h"
#include "engine/ui/controls/WidgetImage.h"

namespace engine::ui {
namespace {

constexpr int kFieldZOrder = 9999;

}  // namespace

EditBox* EditBox::create(const Size& size, const std::string& image, TextureType type) {
    return makeInitialized<EditBox>(
        [&](EditBox& box) { return box.initWithSizeAndBackgroundSprite(size, image, type); });
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* background) {
    return makeInitialized<EditBox>(
        [&](EditBox& box) { return box.initWithSizeAndBackgroundSprite(size, background); });
}

EditBox::EditBox() {
    _field->onEditingEvent = [this](const char* name) { sendScriptEvent(name); };
}

EditBox::~EditBox() {
    _field->onEditingEvent = nullptr;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, const std::string& image, TextureType type) {
    return initWithSizeAndBackgroundSprite(
        size, type == TextureType::File ? Scale9Sprite::create(image) : Scale9Sprite::createWithSpriteFrameName(image));
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* background) {
    if (!Widget::init()) return false;
    if (_background) removeProtectedChild(_background);
    _background = background;
    if (background) addProtectedChild(background);

    setContentSize(size);
    setPosition(Vec2::ZERO);
    _field->fitFontsTo(size.height);
    fitRenderers();
    setTouchEnabled(true);
    // Through the sender, since a clone takes this callback along and may outlive the box.
    addTouchEventListener([](Ref* sender, TouchEventType type) {
        if (auto* box = dynamic_cast<EditBox*>(sender)) box->touchDownAction(sender, type);
    });
    return true;
}

void EditBox::createRenderers() {
    if (!_field->getParent()) addProtectedChild(_field, kFieldZOrder);
    for (Label* label : _field->getRestingLabels()) {
        if (!label->getParent()) addChild(label, kFieldZOrder);
    }
}

void EditBox::fitRenderers() {
    _field->setContentSize(_contentSize);
    if (!_background) return;
    _background->setContentSize(_contentSize);
    _background->setPosition(middleOf(_contentSize));
}

void EditBox::setPlaceHolder(const std::string& text) {
    _placeholder = text;
    _field->setPlaceHolder(text);
}

void EditBox::setFont(const std::string& name, int size) {
    _font = {name, size};
    _field->setFont(_font.name, size);
}

void EditBox::setFontName(const std::string& name) {
    _font.name = name;
    if (_font.size != kUnsetSize) _field->setFont(name, _font.size);
}

void EditBox::setFontSize(int size) {
    _font.size = size;
    if (!_font.name.empty()) _field->setFont(_font.name, size);
}

void EditBox::setPlaceholderFont(const std::string& name, int size) {
    _placeholderFont = {name, size};
    _field->setPlaceholderFont(_placeholderFont.name, size);
}

void EditBox::setPlaceholderFontName(const std::string& name) {
    _placeholderFont.name = name;
    if (_placeholderFont.size != kUnsetSize) _field->setPlaceholderFont(name, _placeholderFont.size);
}

void EditBox::setPlaceholderFontSize(int size) {
    _placeholderFont.size = size;
    if (!_placeholderFont.name.empty()) _field->setPlaceholderFont(_placeholderFont.name, size);
}

void EditBox::setInputFlag(InputFlag flag) {
    if (flag == InputFlag::Password) _field->enableSecureEntry();
}

void EditBox::setMaxLength(int length) {
    _maxLength = length;
    _field->setMaxLength(length);
}

void EditBox::touchDownAction(Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) _field->openKeyboard();
}

void EditBox::onExit() {
    const RefPtr<EditBox> self(this);
    Widget::onExit();
    _field->closeKeyboard();
}

void EditBox::sendScriptEvent(const char* name) {
    if (!_scriptHandler) return;
    const RefPtr<EditBox> self(this);
    ScriptEngineManager::sendEvent(ScriptEventType::Common, CommonEventData{_scriptHandler.id(), name, this});
}

}  // namespace engine::ui
