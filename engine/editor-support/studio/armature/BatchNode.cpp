/*
 * Draws its children in order and puts a group command around each run of neighbouring armatures,
 * while other children are drawn outside the groups. visit settles the transform and the child
 * order, then draw visits the children. Adding and removing also tell a child armature which batch
 * it belongs to.
 */
#include "engine/editor-support/studio/armature/BatchNode.h"

#include "engine/editor-support/studio/armature/Armature.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/programs/GLProgram.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/scene/Camera.h"

namespace studio {

using namespace engine;

bool BatchNode::init() {
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::kPositionTextureColor));
    return Node::init();
}

void BatchNode::tellChild(Node* child, BatchNode* batchNode) {
    auto* armature = dynamic_cast<Armature*>(child);
    // The parent check makes the order of calls matter: a child is told after it is added and
    // before it is removed. A node that belongs elsewhere is left alone.
    if (armature && armature->getParent() == this) armature->setBatchNode(batchNode);
}

void BatchNode::addChild(Node* child, int localZOrder, int tag) {
    // Both references last to the end of the call, so tellChild has live objects whatever
    // Node::addChild sets off.
    const RefPtr<Node> self(this), held(child);
    Node::addChild(child, localZOrder, tag);
    tellChild(child, this);
}

void BatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    const RefPtr<Node> self(this), held(child);
    Node::addChild(child, localZOrder, name);
    tellChild(child, this);
}

void BatchNode::removeChild(Node* child, bool cleanup) {
    tellChild(child, nullptr);
    Node::removeChild(child, cleanup);
}

void BatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    for (Node* child : _children) {
        tellChild(child, nullptr);
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void BatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!renderer || skipsVisit(parentFlags)) return;
    const uint32_t flags = computeVisitFlags(parentTransform, parentFlags);
    const VisitScope scope(_modelViewTransform);
    sortAllChildren();
    draw(renderer, _modelViewTransform, flags);
}

void BatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    std::size_t runs = 0;
    bool inGroup = false;
    for (std::size_t i = 0; const RefPtr<Node> child = _children.at(i); ++i) {
        const bool isArmature = dynamic_cast<Armature*>(child.get()) != nullptr;
        // Acts only where the kind of child changes. For armature, armature, sprite, armature it
        // opens run 0, closes it at the sprite and opens run 1, which the check after the loop
        // closes.
        if (isArmature != inGroup) isArmature ? openGroup(*renderer, runs++) : renderer->popGroup();
        inGroup = isArmature;
        child->visit(renderer, transform, flags);
    }
    if (inGroup) renderer->popGroup();
}

void BatchNode::openGroup(Renderer& renderer, std::size_t run) {
    // Runs count up from 0, so at most one command is missing here. The commands are held by
    // pointer because the renderer is given their addresses, which must not move when the vector
    // grows.
    if (run == _groups.size()) _groups.push_back(std::make_unique<GroupCommand>());
    GroupCommand& group = renderer.commandFor(*_groups[run]);
    group.init(_globalZOrder);
    // The command is added before its queue is pushed, so it lands in the outer queue and the
    // armatures that follow land in its own.
    renderer.addCommand(&group);
    renderer.pushGroup(group.getRenderQueueID());
}

}  // namespace studio
