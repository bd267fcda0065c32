/*
 * Keeps a widget's size, position and look, and copies whole trees of widgets. Size and position
 * each exist as an absolute value and as a fraction of the parent's size; the type setting says
 * which one leads, and the other is derived from it. A change of content size goes down the tree,
 * as each widget has its child widgets refit themselves. _customSize holds the size asked for,
 * which may differ from _contentSize while the widget takes its size from its renderer.
 */
#include "engine/ui/Widget.h"

#include "engine/events/EventListenerTouch.h"

namespace engine::ui {
namespace {

// An axis without extent gives 0 for itself alone, whereas positionAsFraction then gives up both.
Vec2 sizeAsFraction(const Size& size, const Size& whole) {
    return {whole.width > 0 ? size.width / whole.width : 0, whole.height > 0 ? size.height / whole.height : 0};
}

Vec2 positionAsFraction(const Vec2& position, const Size& whole) {
    if (whole.width > 0 && whole.height > 0) return {position.x / whole.width, position.y / whole.height};
    return Vec2::ZERO;
}

Size sizeAt(const Vec2& fraction, const Size& whole) {
    return {whole.width * fraction.x, whole.height * fraction.y};
}

Vec2 positionAt(const Vec2& fraction, const Size& whole) {
    return {whole.width * fraction.x, whole.height * fraction.y};
}

}  // namespace

Widget* Widget::create() {
    return makeInitialized<Widget>();
}

Widget::Widget() = default;

Widget::~Widget() {
    Widget::setTouchEnabled(false);
    giveUpFocus();
}

bool Widget::init() {
    if (!ProtectedNode::init()) return false;
    // setBright shows the normal state at once, and ignoreContentAdaptWithSize can ask for the
    // renderer's size, so the renderers are created before both.
    createRenderers();
    setBright(true);
    focusChangedCallback = &Widget::applyFocusChange;
    nextFocusedWidgetCallback = nullptr;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    ignoreContentAdaptWithSize(true);
    return true;
}

void Widget::onEnter() {
    // Percentages set while the widget was not running were only stored; for the percent types
    // this applies them.
    updateSizeAndPosition();
    ProtectedNode::onEnter();
}

void Widget::onExit() {
    unscheduleUpdate();
    ProtectedNode::onExit();
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    adaptRenderers();
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

Widget* Widget::getWidgetParent() const {
    return dynamic_cast<Widget*>(_parent);
}

void Widget::sendEditorEvent(int eventType) {
    // The callback may drop the last reference to this widget or replace itself; the two local
    // copies keep both alive until it returns.
    const RefPtr<Widget> self(this);
    if (const EditorEventCallback callback = _editorEventCallback) callback(this, eventType);
}

// Looks

void Widget::setBright(bool bright) {
    _bright = bright;
    if (!bright) return showDisabledState();
    // Set directly, because setBrightStyle returns early when the style is already Normal, as it
    // can be under the disabled look.
    _brightStyle = BrightStyle::Normal;
    showNormalState();
}

void Widget::setBrightStyle(BrightStyle style) {
    if (style == _brightStyle) return;
    _brightStyle = style;
    if (style == BrightStyle::Normal) showNormalState();
    if (style == BrightStyle::Highlight) showPressedState();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    if (!_bright) return showDisabledState();
    setBrightStyle(highlighted ? BrightStyle::Highlight : BrightStyle::Normal);
}

void Widget::reapplyColorAndOpacity() {
    setColor(getColor());
    setOpacity(getOpacity());
}

// Size

void Widget::setContentSize(const Size& size) {
    ProtectedNode::setContentSize(size);
    _customSize = size;
    // The anchor in points stays with the size that was asked for; screens are laid out around that.
    if (_ignoreSize && !_unifySize) _contentSize = getVirtualRendererSize();
    // Asked for 100 by 50 in a parent of 200 by 200, this stores (0.5, 0.25), even if the
    // renderer's size has just replaced _contentSize.
    if (_running && _parent) _sizePercent = sizeAsFraction(_customSize, _parent->getContentSize());
    onContentSizeChanged();
}

void Widget::resize(const Size& size) {
    // While the size follows the renderer, this also overwrites _customSize with the renderer's
    // size, so callers that must keep another size there store it again afterwards.
    setContentSize(_ignoreSize ? getVirtualRendererSize() : size);
}

void Widget::setSizePercent(const Vec2& percent) {
    _sizePercent = percent;
    const Size size = _running && _parent ? sizeAt(percent, _parent->getContentSize()) : _customSize;
    resize(size);
    _customSize = size;
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (_unifySize) return setContentSize(_customSize);
    if (ignore == _ignoreSize) return;
    _ignoreSize = ignore;
    resize(_customSize);
}

void Widget::applyRendererSize(const Size& rendererSize) {
    setContentSize(_unifySize || _ignoreSize ? rendererSize : _customSize);
}

void Widget::onContentSizeChanged() {
    for (Node* child : _children) {
        if (auto* widget = dynamic_cast<Widget*>(child)) widget->updateSizeAndPosition(_contentSize);
    }
}

// Position

void Widget::setPosition(const Vec2& position) {
    if (_running && getWidgetParent()) _positionPercent = positionAsFraction(position, _parent->getContentSize());
    ProtectedNode::setPosition(position);
}

void Widget::setPositionPercent(const Vec2& percent) {
    _positionPercent = percent;
    if (_running && getWidgetParent()) setPosition(positionAt(percent, _parent->getContentSize()));
}

void Widget::updateSizeAndPosition() {
    if (_parent) updateSizeAndPosition(_parent->getContentSize());
}

void Widget::updateSizeAndPosition(const Size& parentSize) {
    // If the parent's width goes from 200 to 300 and the renderer's size is not in use, an
    // absolute width of 100 stays and its fraction falls from 0.5 to 0.333, while a fraction of
    // 0.5 stays and its width grows to 150.
    if (_sizeType == SizeType::Absolute) {
        resize(_customSize);
        _sizePercent = sizeAsFraction(_customSize, parentSize);
    } else if (_sizeType == SizeType::Percent) {
        const Size size = sizeAt(_sizePercent, parentSize);
        resize(size);
        _customSize = size;
    }

    Vec2 position = getPosition();
    if (_positionType == PositionType::Absolute) _positionPercent = positionAsFraction(position, parentSize);
    if (_positionType == PositionType::Percent) position = positionAt(_positionPercent, parentSize);
    setPosition(position);
}

Vec2 Widget::getWorldPosition() const {
    // Works the anchor out from _contentSize, as the stored anchor in points may belong to the
    // size asked for.
    return convertToWorldSpace(positionAt(_anchorPoint, _contentSize));
}

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    if (!parameter) return;
    // Each type has one slot, and the last parameter set also decides which slot
    // getLayoutParameter reads.
    _layoutParameterType = parameter->getLayoutType();
    _layoutParameters[static_cast<size_t>(_layoutParameterType)] = parameter;
}

LayoutParameter* Widget::getLayoutParameter() const {
    return _layoutParameters[static_cast<size_t>(_layoutParameterType)];
}

// Flips

void Widget::setFlippedX(bool flipped) {
    // Read under the old flag and written back under the new one, so that the scale carries over
    // the flip.
    const float scale = getScaleX();
    _flippedX = flipped;
    setScaleX(scale);
}

void Widget::setFlippedY(bool flipped) {
    const float scale = getScaleY();
    _flippedY = flipped;
    setScaleY(scale);
}

void Widget::setScale(float scale) {
    setScale(scale, scale);
    setScaleZ(scale);
}

void Widget::setScale(float x, float y) {
    setScaleX(x);
    setScaleY(y);
}

// Cloning

Widget* Widget::clone() {
    Widget* copy = createCloneInstance();
    if (!copy) return nullptr;
    copy->copyProperties(this);
    copy->copyClonedChildren(this);
    return copy;
}

void Widget::copyProperties(Widget* model) {
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    setBright(model->isBright());
    setTouchEnabled(model->isTouchEnabled());
    setLocalZOrder(model->getLocalZOrder());
    setTag(model->getTag());
    setName(model->getName());
    _actionTag = model->_actionTag;

    // The order matters: _ignoreSize decides how setContentSize picks the size, and that call
    // overwrites _customSize, which is therefore copied after it.
    _ignoreSize = model->_ignoreSize;
    setContentSize(model->_contentSize);
    _customSize = model->_customSize;
    _sizeType = model->_sizeType;
    _sizePercent = model->_sizePercent;
    _positionType = model->_positionType;
    _positionPercent = model->_positionPercent;
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setScale(model->getScaleX(), model->getScaleY());
    setRotation(model->getRotation());
    setRotationSkewX(model->getRotationSkewX());
    setRotationSkewY(model->getRotationSkewY());
    setFlippedX(model->isFlippedX());
    setFlippedY(model->isFlippedY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());

    _touchCallback = model->_touchCallback;
    _clickCallback = model->_clickCallback;
    _focused = model->_focused;
    _focusEnabled = model->_focusEnabled;
    _propagateTouchEvents = model->_propagateTouchEvents;
    copyClassProperties(model);

    for (LayoutParameter* parameter : model->_layoutParameters) {
        if (parameter) setLayoutParameter(parameter->clone());
    }
    // Each setLayoutParameter above switched the current type to its own, so the model's is put
    // back last.
    _layoutParameterType = model->_layoutParameterType;
}

void Widget::copyClonedChildren(Widget* model) {
    for (Node* child : model->getChildren()) {
        // Children that are not widgets are left out of the copy; clone brings each widget's own
        // child widgets along.
        if (auto* widget = dynamic_cast<Widget*>(child)) addChild(widget->clone());
    }
}

}  // namespace engine::ui
