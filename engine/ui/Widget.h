#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/scene/ProtectedNode.h"
#include "engine/ui/layouts/LayoutParameter.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
}  // namespace engine

namespace engine::ui {

/// What the name of a widget's image stands for. Any other value loads nothing.
enum class TextureType { File, SpriteFrame };

/// The base of every control and container. It adds to a node touches, the normal, pressed and disabled looks, sizes
/// and positions as fractions of the parent, focus and cloning. It draws nothing itself: a subclass keeps the nodes
/// that do, its renderers, as protected children.
///
/// Scripts can make a widget whose `init` never ran, and can take its protected children away. A subclass therefore
/// holds its renderers in `RefPtr`s, and either makes them in its constructor or tests them before use.
class Widget : public ProtectedNode, public LayoutParameterProtocol {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    enum class FocusDirection { Left, Right, Up, Down };
    enum class BrightStyle { None = -1, Normal, Highlight };
    enum class SizeType { Absolute, Percent };
    enum class PositionType { Absolute, Percent };

    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;
    using EditorEventCallback = std::function<void(Ref* sender, int eventType)>;

    class FocusNavigationController;

    static Widget* create();

    Widget();
    ~Widget() override;

    bool init() override;
    std::string getDescription() const override { return "Widget"; }
    /// An autoreleased copy, with copies of the child widgets.
    Widget* clone();

    void onEnter() override;
    void onExit() override;
    using ProtectedNode::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    /// The parent, when it is a widget.
    Widget* getWidgetParent() const;

    // State and looks

    bool isEnabled() const { return _enabled; }
    /// A disabled widget and those below it take no touches. It is `setBright` that changes the look.
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isBright() const { return _bright; }
    void setBright(bool bright);
    void setBrightStyle(BrightStyle style);
    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool highlighted);

    // Size

    /// Runs in full for an unchanged size too: that is how containers have their children placed again.
    void setContentSize(const Size& size) override;
    virtual void setSize(const Size& size) { setContentSize(size); }
    /// The size last asked for, which the content size is not while it follows the renderer.
    const Size& getCustomSize() const { return _customSize; }
    virtual const Size& getLayoutSize() const { return _contentSize; }
    const Vec2& getSizePercent() const { return _sizePercent; }
    virtual void setSizePercent(const Vec2& percent);
    SizeType getSizeType() const { return _sizeType; }
    void setSizeType(SizeType type) { _sizeType = type; }
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    /// When set, the content size follows the renderer, whatever size is asked for.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isUnifySizeEnabled() const { return _unifySize; }
    void setUnifySizeEnabled(bool enabled) { _unifySize = enabled; }
    /// The node that draws the widget, and its natural size.
    virtual Node* getVirtualRenderer() { return this; }
    virtual Size getVirtualRendererSize() const { return _contentSize; }

    // Position

    using ProtectedNode::setPosition;
    /// Refreshes the position percent, which the form with two coordinates leaves alone.
    void setPosition(const Vec2& position) override;
    const Vec2& getPositionPercent() const { return _positionPercent; }
    void setPositionPercent(const Vec2& percent);
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }
    /// Applies the percents that the size and position types choose, and recomputes the others.
    void updateSizeAndPosition();
    void updateSizeAndPosition(const Size& parentSize);

    Vec2 getWorldPosition() const;
    /// The edges in the parent's space, without regard to scale and rotation.
    float getLeftBoundary() const { return getPosition().x - _anchorPoint.x * _contentSize.width; }
    float getBottomBoundary() const { return getPosition().y - _anchorPoint.y * _contentSize.height; }
    float getRightBoundary() const { return getLeftBoundary() + _contentSize.width; }
    float getTopBoundary() const { return getBottomBoundary() + _contentSize.height; }

    /// The widget keeps one parameter of each type, and the last one set counts. Null is ignored.
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter() const override;

    // A flip is a negative scale of the node, which the scale accessors hide

    virtual bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedX(bool flipped);
    virtual bool isFlippedY() const { return _flippedY; }
    virtual void setFlippedY(bool flipped);
    float getScale() const override { return getScaleX(); }
    void setScale(float scale) override;
    void setScale(float x, float y) override;
    float getScaleX() const override { return _flippedX ? -_scaleX : _scaleX; }
    void setScaleX(float x) override { ProtectedNode::setScaleX(_flippedX ? -x : x); }
    float getScaleY() const override { return _flippedY ? -_scaleY : _scaleY; }
    void setScaleY(float y) override { ProtectedNode::setScaleY(_flippedY ? -y : y); }

    // Touches

    bool isTouchEnabled() const { return _touchListener != nullptr; }
    virtual void setTouchEnabled(bool enabled);
    bool isSwallowTouches() const;
    /// Ignored while touch is disabled; enabling it turns swallowing on.
    void setSwallowTouches(bool swallow);
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    virtual bool hitTest(const Vec2& worldPoint);
    /// Whether the point lies inside every layout above that clips.
    bool isClippingParentContainsPoint(const Vec2& worldPoint);

    /// The listener holds the widget for the whole of each of these, whatever the callbacks do to it.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    /// A phase of a descendant's touch, on its way up to a container that may take the drag over.
    virtual void handleChildTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    // Callbacks. Each replaces the one before

    void addTouchEventListener(const TouchCallback& callback) { _touchCallback = callback; }
    void addClickEventListener(const ClickCallback& callback) { _clickCallback = callback; }
    /// Hears the events of the subclass, as numbers.
    virtual void addCCSEventListener(const EditorEventCallback& callback) { _editorEventCallback = callback; }

    // Kept for the readers of editor files

    int getActionTag() const { return _actionTag; }
    void setActionTag(int tag) { _actionTag = tag; }
    const std::string& getCallbackType() const { return _callbackType; }
    void setCallbackType(const std::string& type) { _callbackType = type; }
    const std::string& getCallbackName() const { return _callbackName; }
    void setCallbackName(const std::string& name) { _callbackName = name; }

    // Focus

    static Widget* getCurrentFocusedWidget();
    /// Lets the keys of the directional pad move the focus, until turned off or the focused widget dies.
    static void enableDpadNavigation(bool enable);

    bool isFocused() const { return _focused; }
    /// Tells nobody, and leaves the flag of the widget focused before as it is.
    void setFocused(bool focused);
    bool isFocusEnabled() const { return _focusEnabled; }
    void setFocusEnabled(bool enabled) { _focusEnabled = enabled; }
    void requestFocus();
    /// Moves the focus from `current` to its neighbour in that direction, and answers where it is then.
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);
    /// Calls both widgets back and dispatches an `EventFocus`. Either may be null.
    void sendFocusChange(Widget* lost, Widget* gained);
    static void applyFocusChange(Widget* lost, Widget* gained);

    std::function<void(Widget* lost, Widget* gained)> focusChangedCallback;
    /// Names the widget's neighbour in a direction, or null to leave that to its layout.
    std::function<Widget*(FocusDirection)> nextFocusedWidgetCallback;

protected:
    /// Called by `init`, before the first look is shown.
    virtual void createRenderers() {}
    /// Fits the renderers to the content size, just before each draw.
    virtual void adaptRenderers() {}
    virtual void onContentSizeChanged();
    virtual void showNormalState() {}
    virtual void showPressedState() {}
    virtual void showDisabledState() {}

    /// The two ends of a touch: lifted while highlighted, which is also a click, and any other.
    virtual void notifyTouchEnded();
    virtual void notifyTouchCancelled();
    /// Calls the touch callback.
    void notifyTouch(TouchEventType type);
    /// Reports an event of the subclass to its own callback and then to the editor's. The callback is a copy, as it
    /// may replace itself.
    template <class EventType>
    void sendEvent(std::function<void(Ref*, EventType)> callback, EventType type) {
        const RefPtr<Widget> self(this);
        if (callback) callback(this, type);
        sendEditorEvent(static_cast<int>(type));
    }
    void sendEditorEvent(int eventType);

    /// The steps of `clone`. All but the first run on the new widget.
    virtual Widget* createCloneInstance() { return create(); }
    void copyProperties(Widget* model);
    virtual void copyClassProperties(Widget* /*model*/) {}
    virtual void copyClonedChildren(Widget* model);

    /// To be called whenever the natural size of the renderer has changed.
    void applyRendererSize(const Size& rendererSize);
    /// Hands the colour and opacity to renderers made since they were set.
    void reapplyColorAndOpacity();

    EditorEventCallback _editorEventCallback;
    Size _customSize;
    Vec2 _touchBeganPosition;  ///< In GL coordinates, as are the next two.
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    BrightStyle _brightStyle = BrightStyle::None;
    bool _bright = true;
    bool _highlighted = false;
    bool _ignoreSize = false;
    bool _unifySize = false;
    bool _hit = false;  ///< The last touch began on the widget.

private:
    void resize(const Size& size);
    bool acceptsTouches() const;
    void propagateTouch(TouchEventType type, Touch* touch);
    void giveUpFocus();

    RefPtr<EventListenerTouchOneByOne> _touchListener;
    TouchCallback _touchCallback;
    ClickCallback _clickCallback;
    std::string _callbackType;
    std::string _callbackName;
    std::array<RefPtr<LayoutParameter>, LayoutParameter::kTypeCount> _layoutParameters;
    LayoutParameter::Type _layoutParameterType = LayoutParameter::Type::None;
    Vec2 _sizePercent;
    Vec2 _positionPercent;
    SizeType _sizeType = SizeType::Absolute;
    PositionType _positionType = PositionType::Absolute;
    int _actionTag = 0;
    bool _enabled = true;
    bool _propagateTouchEvents = true;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _focused = false;
    bool _focusEnabled = true;
};

}  // namespace engine::ui
