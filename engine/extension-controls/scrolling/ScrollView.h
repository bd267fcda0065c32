#pragma once

#include "engine/actions/ActionTween.h"
#include "engine/scene/clipping/ScissorClip.h"
#include "engine/scene/layers/Layer.h"

namespace engine::extension {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView* /*view*/) {}
};

/// A window onto one container node, which one finger drags and two fingers zoom. The content offset is the container's
/// position, and the content size is the container's too; the bounding box and the anchor go by the view size.
class ScrollView : public Layer, public ActionTweenDelegate {
public:
    /// Anything but the two single directions scrolls both ways.
    enum class Direction { NONE = -1, HORIZONTAL, VERTICAL, BOTH };

    static ScrollView* create();
    /// Without a container it makes a layer for one.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);

    ScrollView();
    ~ScrollView() override;

    bool init() override;
    /// False when the container has another parent.
    virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    /// Not owned.
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }

    // The window and what it shows

    const Size& getViewSize() const { return _contentSize; }
    void setViewSize(const Size& size) { Layer::setContentSize(size); }
    Node* getContainer() const { return _container; }
    void setContainer(Node* container);
    const Size& getContentSize() const override;
    void setContentSize(const Size& size) override;
    bool isClippingToBounds() const { return _clipping; }
    void setClippingToBounds(bool clipping) { _clipping = clipping; }
    /// Whether a child of the container touches the window.
    bool isNodeVisible(Node* node) const;
    bool hasVisibleParents() const;

    /// Children go into the container.
    using Layer::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

    /// These two act on the container and its children.
    using Layer::pause;
    using Layer::resume;
    void pause(Ref* sender);
    void resume(Ref* sender);

    // Scrolling

    Direction getDirection() const { return _direction; }
    virtual void setDirection(Direction direction) { _direction = direction; }
    bool isBounceable() const { return _bounceable; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    Vec2 getContentOffset() const;
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    /// Between these two offsets the window shows no empty space.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return Vec2::ZERO; }
    /// Finds anew how far a glide may overshoot. Setting the content size does that too.
    void updateInset();

    // Zooming. Both limits start at 1

    float getZoomScale() const;
    void setZoomScale(float scale, bool animated = false);
    void setZoomScaleInDuration(float scale, float duration);
    void setMinScale(float scale) { _minScale = scale; }
    void setMaxScale(float scale) { _maxScale = scale; }
    void updateTweenAction(float value, const std::string& /*key*/) override { setZoomScale(value); }

    // Touches

    void setTouchEnabled(bool enabled) override;
    bool isDragging() const { return _dragging; }
    /// Whether the drag has gone far enough to move the container.
    bool isTouchMoved() const { return _touchMoved; }
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void onExit() override;
    using Layer::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    void visitContent(Renderer* renderer, uint32_t flags) override;
    std::size_t heldTouchCount() const { return _touches.size(); }

private:
    bool canContain(Node* container) const;
    void replaceContainer(Node* container);
    Rect viewRectInWorld() const;
    /// Leaves out the axis along which the view does not scroll.
    Vec2 alongDirection(const Vec2& move) const;
    Vec2 clampOffset(const Vec2& offset) const;
    void reportScroll();
    void animatedScrollStep(float delta);
    void decelerateStep(float delta);
    void pullContainerInside();
    void dragTo(const Vec2& point);
    float pinchLength() const;
    void dropTouch(const Touch* touch);
    void dropAllTouches();

    ScrollViewDelegate* _delegate = nullptr;
    RefPtr<Node> _container;
    ScissorClip _clip;
    Direction _direction = Direction::BOTH;
    Vec2 _minInset;
    Vec2 _maxInset;
    float _minScale = 0;
    float _maxScale = 0;
    bool _bounceable = false;
    bool _clipping = false;

    Vector<Touch*> _touches;
    Vec2 _touchPoint;        ///< The last point of a drag, or the middle of a pinch, in the view's space.
    Vec2 _scrollDistance;    ///< The last step of a drag, and then of its glide.
    float _touchLength = 0;  ///< Between the fingers as a pinch began, in the container's space.
    bool _dragging = false;
    bool _touchMoved = false;
};

}  // namespace engine::extension
