#pragma once

#include <optional>

#include "engine/ui/layouts/Layout.h"

namespace engine::ui {

/// A clipping window on a larger inner container, which holds the children and moves when dragged. After a release
/// it coasts to a halt, or springs back from beyond an edge. A drag that starts on a child is taken from it.
class ScrollView : public Layout {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    enum class EventType {
        ScrolledToTop,
        ScrolledToBottom,
        ScrolledToLeft,
        ScrolledToRight,
        Scrolling,
        BouncedTop,
        BouncedBottom,
        BouncedLeft,
        BouncedRight,
    };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static ScrollView* create();
    static Ref* createInstance() { return create(); }

    ScrollView();

    bool init() override;
    std::string getDescription() const override { return "ScrollView"; }
    void onEnter() override;
    void update(float delta) override;

    Layout* getInnerContainer() const { return _innerContainer; }
    const Size& getInnerContainerSize() const { return _innerContainer->getContentSize(); }
    /// Never smaller than the view. The top of the content stays where it is, as far as the edges allow.
    void setInnerContainerSize(const Size& size);

    Direction getDirection() const { return _direction; }
    virtual void setDirection(Direction direction) { _direction = direction; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    /// Lets a drag pull the content a third of the view past its edges.
    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    virtual void addEventListener(const Callback& callback) { _scrollCallback = callback; }

    // Scrolling over `time` seconds, evenly or slowing down to rest. Percents count from the top and the left.
    // Corners and pairs of percents are only for views that scroll both ways

    void scrollToTop(float time, bool attenuated) { scrollToPercentVertical(0, time, attenuated); }
    void scrollToBottom(float time, bool attenuated) { scrollToPercentVertical(100, time, attenuated); }
    void scrollToLeft(float time, bool attenuated) { scrollToPercentHorizontal(0, time, attenuated); }
    void scrollToRight(float time, bool attenuated) { scrollToPercentHorizontal(100, time, attenuated); }
    void scrollToTopLeft(float time, bool attenuated) { scrollToPercentBothDirection({0, 0}, time, attenuated); }
    void scrollToTopRight(float time, bool attenuated) { scrollToPercentBothDirection({100, 0}, time, attenuated); }
    void scrollToBottomLeft(float time, bool attenuated) { scrollToPercentBothDirection({0, 100}, time, attenuated); }
    void scrollToBottomRight(float time, bool attenuated) {
        scrollToPercentBothDirection({100, 100}, time, attenuated);
    }
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);

    // The same at once, without events, and without stopping a motion that is under way

    void jumpToTop() { jumpToPercentVertical(0); }
    void jumpToBottom() { jumpToPercentVertical(100); }
    void jumpToLeft() { jumpToPercentHorizontal(0); }
    void jumpToRight() { jumpToPercentHorizontal(100); }
    void jumpToTopLeft() { jumpToPercentBothDirection({0, 0}); }
    void jumpToTopRight() { jumpToPercentBothDirection({100, 0}); }
    void jumpToBottomLeft() { jumpToPercentBothDirection({0, 100}); }
    void jumpToBottomRight() { jumpToPercentBothDirection({100, 100}); }
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);

    // The children and their arrangement are the inner container's

    void addChild(Node* child) override { _innerContainer->addChild(child); }
    void addChild(Node* child, int localZOrder) override { _innerContainer->addChild(child, localZOrder); }
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override { _innerContainer->removeChild(child, cleanup); }
    void removeAllChildrenWithCleanup(bool cleanup) override { _innerContainer->removeAllChildrenWithCleanup(cleanup); }
    Vector<Node*>& getChildren() override { return _innerContainer->getChildren(); }
    const Vector<Node*>& getChildren() const override { return _innerContainer->getChildren(); }
    std::size_t getChildrenCount() const override { return _innerContainer->getChildrenCount(); }
    Node* getChildByTag(int tag) const override { return _innerContainer->getChildByTag(tag); }
    Node* getChildByName(const std::string& name) const override { return _innerContainer->getChildByName(name); }
    Type getLayoutType() const override { return _innerContainer->getLayoutType(); }
    void setLayoutType(Type type) override { _innerContainer->setLayoutType(type); }
    void doLayout() override { _layoutDirty = false; }
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void handleChildTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    /// Shows the top of the content again, also for an unchanged size.
    void onContentSizeChanged() override;
    Widget* createCloneInstance() override { return create(); }
    void copyClassProperties(Widget* model) override;

    /// Moves the content along the view's direction. False when an edge cut the step short.
    virtual bool scrollChildren(float dx, float dy);
    virtual void startInertiaScroll();
    virtual void startScrollTracking(Touch* touch);
    virtual void trackScrollMove(Touch* touch);
    virtual void endScrollTracking(Touch* touch);

private:
    /// In the order of the events that report them.
    enum class Edge { Top, Bottom, Left, Right };

    struct AutoScroll {
        Vec2 direction;  ///< Of length 1, or zero.
        float speed = 0;
        float deceleration = 0;           ///< 0 for an even speed.
        std::optional<Vec2> destination;  ///< None while coasting.
        float elapsed = 0;
    };

    bool scrollsHorizontally() const { return _direction == Direction::Horizontal || _direction == Direction::Both; }
    bool scrollsVertically() const { return _direction == Direction::Vertical || _direction == Direction::Both; }
    Vec2 alongDirection(const Vec2& offset) const;
    Vec2 positionAtPercent(const Vec2& percent) const;
    void jumpToDestination(const Vec2& destination);
    void moveInnerContainer(const Vec2& offset);
    void pullInnerContainerInside();
    void finishOwnTouch(Touch* touch);

    float gapAt(Edge edge) const;
    float limitAt(Edge edge) const;
    bool stopsAt(Edge edge, float& step);
    bool scrollVertical(float dy);
    bool scrollHorizontal(float dx);
    bool scrollBoth(float dx, float dy);

    void startAutoScrollToDestination(const Vec2& destination, float time, bool attenuated);
    void autoScrollStep(float delta);
    bool decelerate(const AutoScroll& motion, float delta);
    bool approachDestination(const AutoScroll& motion, float delta);

    bool startBounceIfNeeded();
    void bounceStep(float delta);
    bool bouncesAt(Edge edge, float& step);

    void sendEdgeEvent(EventType first, Edge edge);

    RefPtr<Layout> _innerContainer;
    Callback _scrollCallback;
    std::optional<AutoScroll> _autoScroll;
    std::optional<Vec2> _bounceVelocity;
    Direction _direction = Direction::Vertical;
    float _dragTime = 0;
    bool _pressed = false;
    bool _bounceEnabled = false;
    bool _inertiaScrollEnabled = true;
};

}  // namespace engine::ui
