/*
 * Shows a button as a title label over a background sprite, both chosen by state, and turns
 * touches into highlighting and control events. The setters fill one table for each kind of
 * property, and a state without an entry borrows that of NORMAL. `needsLayout` picks the parts for
 * the current state, then sizes and centres them. Touches reach it through `setHighlighted`, which
 * changes the state before the base class asks for a layout. Parts of states not showing stay in
 * the tree, hidden.
 */
#include "engine/extension-controls/ControlButton.h"

#include <algorithm>

#include "engine/actions/TransformActions.h"
#include "engine/extension-controls/ControlUtils.h"
#include "engine/text/Label.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine::extension {
namespace {

using State = Control::State;
using ui::Scale9Sprite;

// Lets `setHighlighted` stop a running zoom without touching the button's other actions.
constexpr int kZoomActionTag = static_cast<int>(0xCCCB0001);
constexpr float kZoomDuration = 0.05f;
constexpr float kDefaultFontSize = 12;

template <class T>
T entryOrNormal(const std::map<State, T>& table, State state, const T& fallback = {}) {
    // If only NORMAL has the title "OK", asking for HIGHLIGHTED gives "OK" as well. The fallback
    // is used only when NORMAL has no entry either.
    auto entry = table.find(state);
    if (entry == table.end()) entry = table.find(State::NORMAL);
    return entry == table.end() ? fallback : entry->second;
}

Rect boxOf(const Node* part) {
    return part ? part->getBoundingBox() : Rect::ZERO;
}

}  // namespace

ControlButton* ControlButton::create() {
    return makeInitialized<ControlButton>();
}

ControlButton* ControlButton::create(Scale9Sprite* background) {
    return makeInitialized<ControlButton>(&ControlButton::initWithBackgroundSprite, background);
}

ControlButton* ControlButton::create(Node* label, Scale9Sprite* background) {
    return makeInitialized<ControlButton>(&ControlButton::initWithLabelAndBackgroundSprite, label, background);
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize) {
    return makeInitialized<ControlButton>(&ControlButton::initWithTitleAndFontNameAndFontSize, title, fontName,
                                          fontSize);
}

ControlButton::ControlButton() = default;
ControlButton::~ControlButton() = default;

bool ControlButton::init() {
    return initWithTitleAndFontNameAndFontSize("", "Helvetica", kDefaultFontSize);
}

bool ControlButton::initWithBackgroundSprite(Scale9Sprite* background) {
    // The empty label gives a title that is set later something to be shown on.
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont("", "Arial", 30), background);
}

bool ControlButton::initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName,
                                                        float fontSize) {
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont(title, fontName, fontSize),
                                            Scale9Sprite::create());
}

bool ControlButton::initWithLabelAndBackgroundSprite(Node* label, Scale9Sprite* background) {
    if (!Control::init()) return false;
    _zoomOnTouchDown = true;
    ignoreAnchorPointForPosition(false);
    setOpacityModifyRGB(true);

    // The label's own text and colour go into the tables first, because every layout writes the
    // tables back onto the label. Without the colour entry the label would turn white.
    if (const auto* text = dynamic_cast<LabelProtocol*>(label)) setTitleForState(text->getString(), State::NORMAL);
    if (label) setTitleColorForState(label->getColor(), State::NORMAL);
    setTitleLabelForState(label, State::NORMAL);
    setBackgroundSpriteForState(background, State::NORMAL);

    // Until this is set `needsLayout` returns at once, so the setters above, and those called by
    // `Control::init`, don't lay out a half-built button.
    _initialised = true;
    needsLayout();
    return true;
}

// The look of each state

std::string ControlButton::getTitleForState(State state) const {
    return entryOrNormal(_titles, state);
}

void ControlButton::setTitleForState(const std::string& title, State state) {
    // Erasing, rather than storing an empty string, lets the state borrow the title of NORMAL
    // again.
    if (title.empty()) {
        _titles.erase(state);
    } else {
        _titles[state] = title;
    }
    layOutIfShowing(state);
}

Color3B ControlButton::getTitleColorForState(State state) const {
    return entryOrNormal(_titleColors, state, Color3B::WHITE);
}

void ControlButton::setTitleColorForState(const Color3B& color, State state) {
    _titleColors[state] = color;
    layOutIfShowing(state);
}

// Puts a node into the table of one state and into the tree. It returns false, with nothing
// changed, for a null node or one that is not yet a child and cannot be adopted. The node starts
// out visible only if it is already the part on show; otherwise the layout that follows reveals it
// when its state is current.
template <class T>
bool ControlButton::replacePart(ByState<RefPtr<T>>& parts, T* node, State state, int localZOrder) {
    if (!node || (node->getParent() != this && !canAdopt(node))) return false;
    const RefPtr<T> held(node);
    // The new entry is in place before the table is searched for the old node, so setting the same
    // node again finds it there and does not remove it.
    const RefPtr<T> old = std::exchange(parts[state], held);
    // One node may serve several states.
    const auto holdsOld = [&](const auto& entry) { return entry.second == old; };
    // If one label serves NORMAL and HIGHLIGHTED, replacing it for HIGHLIGHTED leaves it in the
    // tree; it goes once NORMAL lets go of it too.
    if (old && std::ranges::none_of(parts, holdsOld)) removeChild(old);

    node->setVisible(node == _titleLabel.get() || node == static_cast<Node*>(_backgroundSprite.get()));
    node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    if (node->getParent() != this) addChild(node, localZOrder);
    return true;
}

Node* ControlButton::getTitleLabelForState(State state) const {
    return entryOrNormal(_labels, state);
}

void ControlButton::setTitleLabelForState(Node* label, State state) {
    // Order 1 draws the label above a background that has the default order of 0.
    if (replacePart(_labels, label, state, 1)) layOutIfShowing(state);
}

Label* ControlButton::textLabelOf(State state) const {
    // Null when the state's label, its own or the one borrowed from NORMAL, is some other kind of
    // node. The font getters then answer with an empty name or a size of zero.
    return dynamic_cast<Label*>(getTitleLabelForState(state));
}

std::string ControlButton::getTitleTTFForState(State state) const {
    const Label* label = textLabelOf(state);
    return label ? label->getSystemFontName() : "";
}

void ControlButton::setTitleTTFForState(const std::string& fontName, State state) {
    // Builds a new label at the default size, so a size must be set after the font, not before.
    // The state now has a label of its own, even if it borrowed one until now.
    setTitleLabelForState(Label::createWithSystemFont(getTitleForState(state), fontName, kDefaultFontSize), state);
}

float ControlButton::getTitleTTFSizeForState(State state) const {
    const Label* label = textLabelOf(state);
    return label ? label->getSystemFontSize() : 0;
}

void ControlButton::setTitleTTFSizeForState(float size, State state) {
    Label* label = textLabelOf(state);
    if (!label) return;
    // A state that borrows its label from NORMAL resizes that shared label, so the change applies
    // to both.
    label->setSystemFontSize(size);
    layOutIfShowing(state);
}

std::string ControlButton::getTitleBMFontForState(State state) const {
    const Label* label = textLabelOf(state);
    return label ? label->getBMFontFilePath() : "";
}

void ControlButton::setTitleBMFontForState(const std::string& fntFile, State state) {
    setTitleLabelForState(Label::createWithBMFont(fntFile, getTitleForState(state)), state);
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(State state) const {
    return entryOrNormal(_backgrounds, state);
}

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, State state) {
    if (!sprite || !replacePart(_backgrounds, sprite, state, sprite->getLocalZOrder())) return;
    // A sprite added after `setPreferredSize` was called still has to receive that size.
    if (_preferredSize != Size::ZERO) sprite->setPreferredSize(_preferredSize);
    layOutIfShowing(state);
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* frame, State state) {
    setBackgroundSpriteForState(Scale9Sprite::createWithSpriteFrame(frame), state);
}

Scale9Sprite* ControlButton::getBackgroundSprite() const {
    return _backgroundSprite;
}

void ControlButton::setBackgroundSprite(Scale9Sprite* sprite) {
    // Holds only until the next layout, which hides this sprite and picks the one from the table.
    _backgroundSprite = sprite;
}

// The size

void ControlButton::setAdjustBackgroundImage(bool adjust) {
    _adjustsBackground = adjust;
    needsLayout();
}

void ControlButton::setPreferredSize(const Size& size) {
    _preferredSize = size;
    // A zero size means that there is no preferred size, and makes the background fit the title
    // again.
    _adjustsBackground = size == Size::ZERO;
    // Sprites of all states get the size, so the button keeps it when its state changes.
    for (const auto& [state, sprite] : _backgrounds) {
        if (!_adjustsBackground) sprite->setPreferredSize(size);
    }
    needsLayout();
}

void ControlButton::setMargins(int horizontal, int vertical) {
    _horizontalMargin = horizontal;
    _verticalMargin = vertical;
    needsLayout();
}

void ControlButton::setLabelAnchorPoint(const Vec2& anchor) {
    _labelAnchorPoint = anchor;
    if (_titleLabel) _titleLabel->setAnchorPoint(anchor);
}

void ControlButton::layOutIfShowing(State state) {
    if (state == getState()) needsLayout();
}

void ControlButton::needsLayout() {
    if (!_initialised) return;
    showPartsOfState();
    // Both parts are moved to one point before they are measured. Were they apart, the union of
    // their boxes would include the gap and the button would come out too large.
    centreParts();
    const Rect title = boxOf(_titleLabel);
    // The background is sized from the title's box, so this has to follow the choice of the label
    // and its text.
    if (_backgroundSprite) _backgroundSprite->setContentSize(backgroundSizeAround(title.size));
    setContentSize(ControlUtils::RectUnion(title, boxOf(_backgroundSprite)).size);
    // The middle has moved with the new content size, so the parts are placed again.
    centreParts();
}

void ControlButton::showPartsOfState() {
    const auto show = [](auto& shown, auto* next) {
        // Hiding comes before showing, so a node that serves both the old state and the new one
        // ends up visible.
        if (shown) shown->setVisible(false);
        shown = next;
        if (shown) shown->setVisible(true);
    };
    _currentTitle = getTitleForState(_state);
    _currentTitleColor = getTitleColorForState(_state);
    show(_titleLabel, getTitleLabelForState(_state));
    show(_backgroundSprite, getBackgroundSpriteForState(_state));
    if (!_titleLabel) return;

    // `replacePart` left the anchor in the middle, so the anchor chosen for labels is put back
    // here.
    _titleLabel->setAnchorPoint(_labelAnchorPoint);
    _titleLabel->setColor(_currentTitleColor);
    auto* text = dynamic_cast<LabelProtocol*>(_titleLabel.get());
    // An empty title means that neither this state nor NORMAL has one, and the label then keeps
    // the text it came with.
    if (text && !_currentTitle.empty()) text->setString(_currentTitle);
}

Size ControlButton::backgroundSizeAround(const Size& title) const {
    if (_adjustsBackground) {
        // Margins count on both sides: a title of 60 by 20 with margins of 8 and 4 gives a
        // background of 76 by 28.
        return {title.width + 2.0f * static_cast<float>(_horizontalMargin),
                title.height + 2.0f * static_cast<float>(_verticalMargin)};
    }
    const Size preferred = _backgroundSprite->getPreferredSize();
    // Each dimension is decided by itself: a preferred size of 100 by 0 around a title of 60 by 20
    // gives 100 by 20.
    return {preferred.width > 0 ? preferred.width : title.width,
            preferred.height > 0 ? preferred.height : title.height};
}

void ControlButton::centreParts() {
    if (_titleLabel) _titleLabel->setPosition(ControlUtils::middleOf(*this));
    if (_backgroundSprite) _backgroundSprite->setPosition(ControlUtils::middleOf(*this));
}

// Pressing

void ControlButton::setHighlighted(bool highlighted) {
    // Must come before the base call, whose layout reads `_state`. A disabled button keeps its
    // disabled look whatever is asked.
    if (_state != State::DISABLED) _state = highlighted ? State::HIGHLIGHTED : State::NORMAL;
    Control::setHighlighted(highlighted);

    // An unfinished zoom would otherwise compete with the new one for the scale when press and
    // release follow quickly.
    stopActionByTag(kZoomActionTag);
    if (!_zoomOnTouchDown) return;
    // Only a press on an enabled, unselected button enlarges or shrinks it by the ratio; anything
    // else leads back to a scale of 1.
    Action* zoom = ScaleTo::create(kZoomDuration, highlighted && isEnabled() && !isSelected() ? _scaleRatio : 1);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

bool ControlButton::onTouchBegan(Touch* touch, Event*) {
    // `takesTouch` looks at the button's own visibility only, so its ancestors are checked
    // separately.
    if (!takesTouch(touch) || !hasVisibleParents()) return false;
    _pushed = true;
    // Highlighted before the event is sent, so handlers find the button already in its pressed
    // state.
    setHighlighted(true);
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch, Event*) {
    // A handler may disable or select the button in the middle of a press. The highlight is then
    // dropped and no drag events are sent.
    if (!isEnabled() || !_pushed || isSelected()) {
        if (isHighlighted()) setHighlighted(false);
        return;
    }
    const bool inside = isTouchInside(touch);
    // The highlight doubles as the record of where the finger last was. Leaving the button finds
    // it still highlighted and sends DRAG_EXIT; further moves outside match and send DRAG_OUTSIDE;
    // coming back sends DRAG_ENTER, then DRAG_INSIDE.
    if (inside == isHighlighted()) {
        sendActionsForControlEvents(inside ? EventType::DRAG_INSIDE : EventType::DRAG_OUTSIDE);
    } else {
        setHighlighted(inside);
        sendActionsForControlEvents(inside ? EventType::DRAG_ENTER : EventType::DRAG_EXIT);
    }
}

void ControlButton::onTouchEnded(Touch* touch, Event*) {
    _pushed = false;
    setHighlighted(false);
    // The touch is tested after the highlight has gone, so against the bounds that the button has
    // after that layout.
    sendActionsForControlEvents(isTouchInside(touch) ? EventType::TOUCH_UP_INSIDE : EventType::TOUCH_UP_OUTSIDE);
}

void ControlButton::onTouchCancelled(Touch*, Event*) {
    _pushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

// Colour and opacity

template <class Visit>
void ControlButton::forEachPart(Visit visit) {
    // A part that was taken out of the tree may have become this button's ancestor since.
    const auto visitAll = [&](const auto& parts) {
        for (const auto& [state, part] : parts) {
            // A node that serves several states is visited once for each, so `visit` must give the
            // same result when repeated.
            if (part->getParent() == this) visit(*part);
        }
    };
    // Hidden parts are visited too, so they already have the right colour and opacity when their
    // state comes up.
    visitAll(_backgrounds);
    visitAll(_labels);
}

void ControlButton::setColor(const Color3B& color) {
    Control::setColor(color);
    // On the title label this lasts until the next layout, which applies the title colour of the
    // current state.
    forEachPart([&](Node& part) { part.setColor(color); });
}

void ControlButton::updateDisplayedColor(const Color3B& parentColor) {
    Control::updateDisplayedColor(parentColor);
    forEachPart([&](Node& part) { part.updateDisplayedColor(parentColor); });
}

void ControlButton::setOpacity(uint8_t opacity) {
    Control::setOpacity(opacity);
    forEachPart([&](Node& part) { part.setOpacity(opacity); });
}

void ControlButton::updateDisplayedOpacity(uint8_t parentOpacity) {
    Control::updateDisplayedOpacity(parentOpacity);
    forEachPart([&](Node& part) { part.updateDisplayedOpacity(parentOpacity); });
}

}  // namespace engine::extension
