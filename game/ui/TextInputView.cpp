#include "game/ui/TextInputView.h"

#include <limits>
#include <memory>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/events/IMEDispatcher.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/layers/LayerColor.h"
#include "engine/text/Label.h"

using namespace engine;

namespace {

constexpr float kBarHeight = 33;
constexpr float kItemHeight = kBarHeight - 6;
constexpr float kButtonWidth = 59;
constexpr float kFontSize = 15;
constexpr int kTopmost = std::numeric_limits<int>::max();

std::unique_ptr<TextInputView> sharedView;

/// A white box in the bar; answers its label.
Label* addItem(Node& bar, float x, float width, const std::string& title, float alignment) {
    LayerColor* box = LayerColor::create(Color4B::WHITE, width, kItemHeight);
    box->setPosition(x, 3);
    bar.addChild(box);

    Label* label = Label::createWithSystemFont(title, "Helvetica", kFontSize);
    label->setTextColor(Color4B::BLACK);
    label->setAnchorPoint({alignment, 0.5f});
    label->setPosition(width * alignment, kItemHeight / 2);
    box->addChild(label);
    return label;
}

/// Edits an input the only way that all of them know: by typing.
void retype(const std::string& text) {
    IMEDispatcher& keyboard = *IMEDispatcher::sharedDispatcher();
    const auto length = [&] { return keyboard.getAttached() ? keyboard.getAttached()->getContentText().size() : 0; };
    for (size_t left = length(); left > 0 && length() > 0; --left) {
        keyboard.dispatchDeleteBackward();
    }
    if (!text.empty()) keyboard.dispatchInsertText(text.data(), text.size());
}

}  // namespace

TextInputView* TextInputView::sharedInstance() {
    if (!sharedView) {
        sharedView = std::make_unique<TextInputView>();
        Director::getInstance()->addHook(Director::Hook::StopThreads, &sharedView, [] { sharedView.reset(); });
    }
    return sharedView.get();
}

TextInputView::TextInputView() = default;

TextInputView::~TextInputView() {
    hide();
}

void TextInputView::keyboardDidShow(IMEKeyboardNotificationInfo&) {
    IMEDelegate* input = IMEDispatcher::sharedDispatcher()->getAttached();
    Scene* scene = Director::getInstance()->getRunningScene();
    if (isShown() || !input || !scene) return;

    _text = input->getContentText();
    _secure = input->isSecureTextEntry();
    IMEDispatcher::sharedDispatcher()->setAccessory(this);
    layoutSubviews();
    scene->addChild(_bar, kTopmost);
    // The bar belongs to the keyboard, not to a scene, so it moves into any scene that replaces this one.
    Director::getInstance()->addHook(Director::Hook::EveryLoop, this, [this] { followRunningScene(); });

    auto* cover = EventListenerTouchOneByOne::create();
    cover->setSwallowTouches(true);
    cover->onTouchBegan = [](Touch*, Event*) { return true; };
    cover->onTouchEnded = [this](Touch* touch, Event*) { tapped(touch); };
    _bar->getEventDispatcher()->addEventListenerWithSceneGraphPriority(cover, _bar);
}

void TextInputView::followRunningScene() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!_bar || !scene || _bar->getParent() == scene) return;
    _bar->removeFromParentAndCleanup(false);
    scene->addChild(_bar, kTopmost);
}

void TextInputView::layoutSubviews() {
    const float width = Director::getInstance()->getVisibleSize().width;
    _bar = LayerColor::create(Color4B(200, 200, 205, 255), width, kBarHeight);
    _bar->setPosition(Director::getInstance()->getVisibleOrigin());
    _textField = addItem(*_bar, 8, width - 144, "", 0);
    _cancelButton = addItem(*_bar, width - 131, kButtonWidth, "Cancel", 0.5f)->getParent();
    _doneButton = addItem(*_bar, width - 67, kButtonWidth, "Done", 0.5f)->getParent();
    showText();
}

void TextInputView::showText() {
    _textField->setString(_secure ? std::string(StringUtils::getCharacterCountInUTF8String(_text), '*') : _text);
}

void TextInputView::insertText(const char* text, size_t length) {
    const std::string_view typed(text, length);
    _text += typed.substr(0, typed.find('\n'));
    showText();
    if (typed.find('\n') != typed.npos) onDoneButtonTapped();
}

void TextInputView::deleteBackward() {
    _text.erase(StringUtils::startOfLastCharacter(_text));
    showText();
}

void TextInputView::tapped(Touch* touch) {
    const Vec2 point = _bar->convertTouchToNodeSpace(touch);
    if (_doneButton->getBoundingBox().containsPoint(point)) return onDoneButtonTapped();
    if (_cancelButton->getBoundingBox().containsPoint(point)) onCancelButtonTapped();
}

void TextInputView::onCancelButtonTapped() {
    _text.clear();
    onDoneButtonTapped();
}

void TextInputView::onDoneButtonTapped() {
    if (!isShown()) return;
    hide();
    retype(std::exchange(_text, {}));
    if (IMEDelegate* input = IMEDispatcher::sharedDispatcher()->getAttached()) input->detachWithIME();
    Director::getInstance()->getOpenGLView()->setIMEKeyboardState(false);
}

void TextInputView::hide() {
    const RefPtr<Node> bar = std::move(_bar);
    if (!bar) return;
    if (Director* director = Director::getExistingInstance()) director->removeHooks(this);
    IMEDispatcher::sharedDispatcher()->setAccessory(nullptr);
    bar->getEventDispatcher()->removeEventListenersForTarget(bar);
    bar->removeFromParent();
}
