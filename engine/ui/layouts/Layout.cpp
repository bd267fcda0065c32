/*
 * Arranges children and clips what they draw. Changes to the children, the size or the type only
 * set `_layoutDirty`; the work is done by `doLayout`, which `visit` runs before drawing, so
 * several changes in a frame cost one pass. The manager that positions the children is chosen by
 * the layout type and made anew for each pass. Clipping uses either a scissor rectangle or a
 * stencil shape, both as large as the layout.
 */
#include "engine/ui/layouts/Layout.h"

#include "engine/scene/clipping/ScissorClip.h"
#include "engine/scene/clipping/StencilClip.h"
#include "engine/scene/drawing/DrawNode.h"
#include "engine/scene/layers/LayerGradient.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine::ui {

// What clipping needs, created at the first clipped draw, so layouts that never clip do not pay
// for it.
struct Layout::Clips {
    ScissorClip scissor;
    StencilClip stencil;
    RefPtr<DrawNode> shape = DrawNode::create();
    Size shapeSize;
};

Layout* Layout::create() {
    return makeInitialized<Layout>();
}

// The default function holds a plain pointer to this layout, so a copy of it must not be called
// after the layout is gone.
Layout::Layout() : passFocusFunction(std::bind_front(&Layout::nearestChildIndex, this)) {}

// Defined here because `Clips` is complete only in this file, which destroying its owner requires.
Layout::~Layout() = default;

bool Layout::init() {
    if (!Widget::init()) return false;
    // Turned off before the size is set: a layout's size is its own and not that of an image.
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    return true;
}

void Layout::onEnter() {
    // Handlers that run on entering may release the layout, and the flag is still written
    // afterwards.
    const RefPtr<Layout> self(this);
    Widget::onEnter();
    _layoutDirty = true;
}

void Layout::onContentSizeChanged() {
    Widget::onContentSizeChanged();
    _layoutDirty = true;
    fitBackGround();
}

bool Layout::isInterceptingTouch() const {
    // A child that has left the running scene or no longer takes touches does not count as
    // intercepting.
    return _interceptedChild && _interceptedChild->isRunning() && _interceptedChild->isTouchEnabled();
}

void Layout::copyClassProperties(Widget* model) {
    const auto* layout = dynamic_cast<Layout*>(model);
    if (!layout) return;
    copyBackGround(*layout);
    setLayoutType(layout->getLayoutType());
    setClippingEnabled(layout->_clippingEnabled);
    setClippingType(layout->_clippingType);
    // `passFocusFunction` is left out: the default one is bound to the model and would search the
    // model's children.
    _loopFocus = layout->_loopFocus;
    _passFocusToChild = layout->_passFocusToChild;
}

// Children

void Layout::addChild(Node* child) {
    // Checked before the call, because the arguments already read from the child.
    if (canAdopt(child)) addChild(child, child->getLocalZOrder(), child->getTag());
}

void Layout::addChild(Node* child, int localZOrder) {
    if (canAdopt(child)) addChild(child, localZOrder, child->getTag());
}

// The flag is set first in these four, since the child's handlers may be the end of the layout.

void Layout::addChild(Node* child, int localZOrder, int tag) {
    supplyMissingLayoutParameter(child);
    _layoutDirty = true;
    Widget::addChild(child, localZOrder, tag);
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
    supplyMissingLayoutParameter(child);
    _layoutDirty = true;
    Widget::addChild(child, localZOrder, name);
}

void Layout::removeChild(Node* child, bool cleanup) {
    _layoutDirty = true;
    Widget::removeChild(child, cleanup);
}

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    _layoutDirty = true;
    Widget::removeAllChildrenWithCleanup(cleanup);
}

void Layout::supplyMissingLayoutParameter(Node* child) {
    auto* widget = dynamic_cast<Widget*>(child);
    // Plain nodes and null end here; neither can carry a layout parameter.
    if (!widget) return;
    LayoutParameter* current = widget->getLayoutParameter();
    if (_layoutType == Type::Vertical || _layoutType == Type::Horizontal) {
        // The cast fails for a missing parameter and for one of another kind, so both are
        // replaced. One of the right kind keeps its settings.
        if (!dynamic_cast<LinearLayoutParameter*>(current)) widget->setLayoutParameter(LinearLayoutParameter::create());
    } else if (_layoutType == Type::Relative && !dynamic_cast<RelativeLayoutParameter*>(current)) {
        widget->setLayoutParameter(RelativeLayoutParameter::create());
    }
}

// Arranging

void Layout::setLayoutType(Type type) {
    _layoutType = type;
    // Children added under the previous type may hold parameters that the new manager cannot use.
    for (Node* child : _children) {
        supplyMissingLayoutParameter(child);
    }
    _layoutDirty = true;
}

void Layout::forceDoLayout() {
    // Without the request, `doLayout` would return at once if nothing had changed.
    requestDoLayout();
    doLayout();
}

void Layout::doLayout() {
    if (!_layoutDirty) return;
    sortAllChildren();
    if (const auto manager = createLayoutManager()) manager->doLayout(this);
    // Cleared last, so flags raised by the arranging itself do not cause another pass in the next
    // frame.
    _layoutDirty = false;
}

std::unique_ptr<LayoutManager> Layout::createLayoutManager() {
    switch (_layoutType) {
        case Type::Vertical: return std::make_unique<LinearVerticalLayoutManager>();
        case Type::Horizontal: return std::make_unique<LinearHorizontalLayoutManager>();
        case Type::Relative: return std::make_unique<RelativeLayoutManager>();
        // Without a manager the children stay where they were put; `doLayout` then just sorts
        // them.
        default: return nullptr;
    }
}

// Drawing

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // A hidden layout stays dirty and is arranged when it is next drawn.
    if (!_visible) return;
    adaptRenderers();
    // Has to precede the visit below, so that children are drawn at their new places in this same
    // frame.
    doLayout();
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

void Layout::visitContent(Renderer* renderer, uint32_t flags) {
    if (!_clippingEnabled) return Widget::visitContent(renderer, flags);
    // Kept for later frames, so the stencil shape need not be built again each time.
    if (!_clips) _clips = std::make_unique<Clips>();
    if (_clippingType == ClippingType::Scissor) {
        scissorClippingVisit(renderer, flags);
    } else {
        stencilClippingVisit(renderer, flags);
    }
}

void Layout::stencilClippingVisit(Renderer* renderer, uint32_t flags) {
    DrawNode& shape = *_clips->shape;
    // Redraws the rectangle only when the size differs from the one drawn last. The stored size
    // starts at zero, so an empty layout has an empty shape.
    if (std::exchange(_clips->shapeSize, _contentSize) != _contentSize) {
        shape.clear();
        shape.drawSolidRect(Vec2::ZERO, {_contentSize.width, _contentSize.height}, Color4F(0, 1, 0, 1));
    }
    // The shape is not a child of the layout, so the camera mask and global order have to be
    // handed to it at each draw.
    shape.setCameraMask(_cameraMask);
    shape.setGlobalZOrder(_globalZOrder);

    _clips->stencil.beginShape(renderer, _globalZOrder);
    // The layout may have moved while it was not clipping this way.
    shape.visit(renderer, _modelViewTransform, kTransformChanged);
    // The order matters: what is drawn before this call forms the mask, and what is drawn from
    // here to `end` is clipped by it.
    _clips->stencil.beginContent(renderer);
    Widget::visitContent(renderer, flags);
    _clips->stencil.end(renderer);
}

void Layout::scissorClippingVisit(Renderer* renderer, uint32_t flags) {
    // The clips of the layouts above narrow it further when it is drawn.
    _clips->scissor.begin(renderer, _globalZOrder, Rect(Vec2::ZERO, _contentSize), _modelViewTransform);
    Widget::visitContent(renderer, flags);
    _clips->scissor.end(renderer);
}

}  // namespace engine::ui
