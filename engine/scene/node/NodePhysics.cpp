/*
 * Keeps physics bodies placed, turned and scaled like the nodes that carry them, and ties each
 * body to its node and to the world of the scene. Changes to a node arrive at moveBodies,
 * turnBodies and scaleBodies, which look up the chain for a scene with a world and then recurse
 * through the updatePhysicsBody methods. These convert values relative to the parent into values
 * relative to the scene.
 */
#include <utility>

#include "engine/scene/Scene.h"
#include "engine/scene/node/NodeExtras.h"

// Each node counts the bodies at and below it, so that a tree without any pays one comparison for all of this.

namespace engine {
namespace {

/// Calls `visit` for each ancestor of the node below the scene, provided that the scene has a world.
template <class Visit>
void forAncestorsBelow(const Scene* scene, const Node& node, Visit visit) {
    if (!scene || !scene->getPhysicsWorld()) return;
    for (const Node* ancestor = node.getParent(); ancestor && ancestor != scene; ancestor = ancestor->getParent()) {
        visit(*ancestor);
    }
}

/// A node that had no extent when it got its body has nothing to measure against.
float relativeScale(float scale, float atAttachment) {
    // A node attached at scale 2 and now at 3 gives 3 / 2 = 1.5. The test for zero keeps the
    // division from yielding infinity or NaN.
    return atAttachment == 0 ? scale : scale / atAttachment;
}

}  // namespace

NodeBody* Node::getPhysicsBody() const {
    return _extras ? _extras->body.get() : nullptr;
}

void Node::setPhysicsBody(NodeBody* body) {
    if (body == getPhysicsBody()) return;
    const RefPtr<Node> self(this);
    // Detaching the body from its former node resets that node's reference, which may be the last
    // one.
    const RefPtr<NodeBody> held(body);
    // A body has one node at a time. The former node gives it up through this same method, which
    // also takes it out of its world and corrects the counts there.
    if (body && body->_node) body->_node->setPhysicsBody(nullptr);

    SceneWorld* world = nullptr;
    // Leaving a world ends contacts, whose listeners may attach yet another body.
    while (const RefPtr<NodeBody> old = getPhysicsBody()) {
        // The new body joins the world of the one it replaces, unless a scene found further down
        // supplies the world.
        world = old->getSceneWorld();
        old->removeFromWorld();
        // A listener has swapped the body during the removal, and that call has already adjusted
        // the links and the count. Going on would count the change twice, so the loop looks at the
        // current body instead.
        if (old != getPhysicsBody()) continue;
        old->_node = nullptr;
        _extras->body.reset();
        countBodies(-1);
    }
    if (!body) return;

    // Once a body is attached, setAnchorPoint refuses anything but the middle, which keeps this
    // setting in force.
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    body->_node = this;
    extras().body = body;
    // Has to be known before the placement is pushed, as updatePhysicsBodyScale divides by it; the
    // body thus starts with a relative scale of 1 for a node whose scale is not zero.
    _extras->scaleAtAttachment = {_scaleX, _scaleY};
    countBodies(1);

    Scene* scene = _parent ? _parent->findPhysicsScene() : nullptr;
    if (scene) world = scene->getPhysicsWorld();
    // Placed first, so that queries find it in the right spot before the next step.
    pushPlacementToBodies(scene);
    if (world) world->addBody(body);
}

void Node::removeFromPhysicsWorld() {
    if (!carriesPhysicsBodies()) return;
    // A copy, because leaving the world ends contacts, and their listeners may change the list.
    const Vector<Node*> children = _children;
    if (const RefPtr<NodeBody> body = getPhysicsBody()) body->removeFromWorld();
    for (Node* child : children) {
        child->removeFromPhysicsWorld();
    }
}

void Node::updatePhysicsBodyPosition(Scene* scene) {
    if (!carriesPhysicsBodies()) return;
    if (NodeBody* body = getPhysicsBody()) {
        // A direct child of the scene already has its position in the scene's space. One that is
        // nested deeper goes through world space and back into the scene's.
        const bool nested = scene && scene->getPhysicsWorld() && _parent && _parent != scene;
        body->setPosition(nested ? scene->convertToNodeSpace(_parent->convertToWorldSpace(_position)) : _position);
    }
    for (Node* child : _children) {
        child->updatePhysicsBodyPosition(scene);
    }
}

void Node::updatePhysicsBodyRotation(Scene* scene) {
    if (!carriesPhysicsBodies()) return;
    if (NodeBody* body = getPhysicsBody()) {
        float degrees = _rotationSkewX;
        // Angles add up: a node at 5 degrees below ancestors at 10 and 30 turns its body to 45.
        // The scene's own rotation is left out.
        forAncestorsBelow(scene, *this, [&](const Node& ancestor) { degrees += ancestor.getRotation(); });
        body->setRotation(degrees);
    }
    for (Node* child : _children) {
        child->updatePhysicsBodyRotation(scene);
        // Turning a node also carries its descendants around it, so their bodies need new
        // positions as well as new angles.
        child->updatePhysicsBodyPosition(scene);
    }
}

void Node::updatePhysicsBodyScale(Scene* scene) {
    if (!carriesPhysicsBodies()) return;
    if (NodeBody* body = getPhysicsBody()) {
        float x = relativeScale(_scaleX, _extras->scaleAtAttachment.x);
        float y = relativeScale(_scaleY, _extras->scaleAtAttachment.y);
        forAncestorsBelow(scene, *this, [&](const Node& ancestor) {
            x *= ancestor._scaleX;
            y *= ancestor._scaleY;
        });
        body->setScale(x, y);
    }
    for (Node* child : _children) {
        child->updatePhysicsBodyScale(scene);
    }
}

Scene* Node::findPhysicsScene() {
    if (!Scene::anyHasPhysics()) return nullptr;
    for (Node* node = this; node; node = node->_parent) {
        auto* scene = dynamic_cast<Scene*>(node);
        // A scene without a world does not end the search, which goes on to its ancestors.
        if (scene && scene->getPhysicsWorld()) return scene;
    }
    return nullptr;
}

void Node::countBodies(int change) {
    if (change == 0) return;
    for (Node* node = this; node; node = node->_parent) {
        node->_bodiesInSubtree += change;
        node->_carriesBodies = node->_bodiesInSubtree > 0;
    }
}

void Node::pushPlacementToBodies(Scene* scene) {
    updatePhysicsBodyScale(scene);
    updatePhysicsBodyPosition(scene);
    updatePhysicsBodyRotation(scene);
}

void Node::moveBodies() {
    const NodeBody* body = getPhysicsBody();
    if (!body || !body->_writingPosition) updatePhysicsBodyPosition(findPhysicsScene());
}

void Node::turnBodies() {
    const NodeBody* body = getPhysicsBody();
    if (!body || !body->_writingRotation) updatePhysicsBodyRotation(findPhysicsScene());
}

void Node::scaleBodies() {
    if (!carriesPhysicsBodies() || !Scene::anyHasPhysics()) return;
    Scene* scene = findPhysicsScene();
    // Scaling also shifts descendants, hence the whole placement and not just the scale. A node
    // that is in no scene passes null and leaves its ancestors out; one in a scene without a world
    // is skipped.
    if (scene || !getScene()) pushPlacementToBodies(scene);
}

}  // namespace engine
