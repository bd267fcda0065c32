#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/clipping/StencilClip.h"

namespace engine {

/// Shows its children only where its stencil draws, or only where it does not. The stencil is a node tree that is
/// placed, entered and exited like a child but is none, and is never seen. A missing stencil covers nothing.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    ~ClippingNode() override;

    bool init() override;
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil; }
    /// Neither enters the new stencil nor exits the old one.
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return _alphaThreshold; }
    /// Below 1, only stencil pixels of more alpha count, and the stencil's nodes take the alpha-test program for good.
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }
    virtual bool hasContent() const { return !_children.empty(); }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    /// Also gives the mask to the stencil, which draws nothing for a camera that its own mask leaves out.
    void setCameraMask(uint16_t mask, bool applyToChildren = true) override;

private:
    /// Passes a notification, or any call on a node, on to the stencil, once even if the stencil leads back here.
    template <class Notification>
    void notifyStencil(Notification notification);
    void visitStencil(Renderer* renderer, uint32_t flags);

    RefPtr<Node> _stencil;
    StencilClip _clip;
    float _alphaThreshold = StencilClip::kNoAlphaTest;
    bool _inverted = false;
    bool _busyWithStencil = false;  ///< Stops a stencil that leads back to this node.
};

}  // namespace engine
