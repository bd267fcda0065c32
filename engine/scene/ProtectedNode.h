#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// A node with a second list of children for its own parts, such as a widget's background. They are drawn, entered
/// and coloured with it, but the ordinary child operations do not see them.
class ProtectedNode : public Node {
public:
    static ProtectedNode* create();

    ~ProtectedNode() override;

    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, int localZOrder);
    virtual void addProtectedChild(Node* child, int localZOrder, int tag);
    const Vector<Node*>& getProtectedChildren() const { return _protectedChildren; }
    virtual Node* getProtectedChildByTag(int tag) const;
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeProtectedChildByTag(int tag, bool cleanup = true);
    virtual void removeAllProtectedChildren() { removeAllProtectedChildrenWithCleanup(true); }
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    virtual void reorderProtectedChild(Node* child, int localZOrder);
    virtual void sortAllProtectedChildren();
    void reorderChild(Node* child, int localZOrder) override;

    using Node::visit;
    /// A camera that does not see this node sees none of its subtree.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    /// Also gives the mask to the protected children, which would otherwise vanish from a camera that sees the node.
    void setCameraMask(uint16_t mask, bool applyToChildren = true) override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    /// Protected children follow the node's colour and opacity whether or not it cascades.
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void disableCascadeColor() override;
    void disableCascadeOpacity() override;

protected:
    void visitContent(Renderer* renderer, uint32_t flags) override;

    Vector<Node*> _protectedChildren;
    bool _reorderProtectedChildDirty = false;
};

}  // namespace engine
