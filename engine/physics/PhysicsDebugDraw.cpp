/*
 * Draws what the simulation holds, reading Chipmunk's shapes and constraints rather than the
 * scene's nodes. Each draw() clears one shared node and fills it again, with shapes and joints
 * chosen by separate bits of the world's mask. Points stored in a body's coordinates pass through
 * onBody() to reach the world's.
 */
#include "engine/physics/PhysicsDebugDraw.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/records/PhysicsJointRecord.h"
#include "engine/physics/records/PhysicsShapeRecord.h"
#include "engine/scene/Scene.h"
#include "engine/scene/drawing/DrawNode.h"

namespace engine {
namespace {

const Color4F kFillColor(1, 0, 0, 0.3f);
const Color4F kOutlineColor(1, 0, 0, 1);
const Color4F kJointColor(0, 0, 1, 1);
const Color4F kAnchorColor(0, 1, 0, 1);
// Corners lie 30 degrees apart.
constexpr int kCircleCorners = 12;

Vec2 onBody(const cpBody* body, cpVect local) {
    return chipmunk::toVec2(cpBodyLocalToWorld(body, local));
}

/// A kind of constraint that has an anchor on each body.
struct AnchoredKind {
    // Tells whether a constraint is of this kind; the two getters below may be called only after
    // it has said yes, as they expect that type.
    cpBool (*matches)(const cpConstraint*);
    cpVect (*anchorA)(const cpConstraint*);
    cpVect (*anchorB)(const cpConstraint*);
    // False for a pivot, whose two anchors are meant to coincide, so that a line between them
    // would have next to no length.
    bool hasLine;
};

// Gears, motors and other purely rotary constraints have no anchors, match no row and are not
// drawn. A groove has three points and is handled apart.
constexpr AnchoredKind kAnchoredKinds[] = {
    {cpConstraintIsPinJoint, cpPinJointGetAnchorA, cpPinJointGetAnchorB, true},
    {cpConstraintIsSlideJoint, cpSlideJointGetAnchorA, cpSlideJointGetAnchorB, true},
    {cpConstraintIsDampedSpring, cpDampedSpringGetAnchorA, cpDampedSpringGetAnchorB, true},
    {cpConstraintIsPivotJoint, cpPivotJointGetAnchorA, cpPivotJointGetAnchorB, false},
};

}  // namespace

// The node has no parent yet; the first draw() puts it into the scene.
PhysicsDebugDraw::PhysicsDebugDraw(const PhysicsWorld& world) : _world(world), _node(DrawNode::create()) {}

// The scene holds the node as a child, so letting go of the reference alone would leave the last
// drawing on show.
PhysicsDebugDraw::~PhysicsDebugDraw() {
    _node->removeFromParent();
}

void PhysicsDebugDraw::draw() {
    if (!_world.getAllBodies().empty()) {
        _node->clear();
        if (_world.getDebugDrawMask() & PhysicsWorld::DEBUGDRAW_SHAPE) drawShapes();
        if (_world.getDebugDrawMask() & PhysicsWorld::DEBUGDRAW_JOINT) drawJoints();
    }
    // Also after the game has emptied the scene.
    if (!_node->getParent()) _world.getScene().addChild(_node);
}

void PhysicsDebugDraw::drawShapes() {
    for (const PhysicsBody* body : _world.getAllBodies()) {
        if (!body->isEnabled()) continue;
        for (const PhysicsShape* shape : body->getShapes()) {
            // One engine shape can consist of several library shapes, each drawn by itself.
            for (const cpShape* part : shape->_record->getParts()) {
                drawShape(part);
            }
        }
    }
}

void PhysicsDebugDraw::drawJoints() {
    for (const PhysicsJoint* joint : _world.getAllJoints()) {
        // A fixed joint, for example, has a pivot and a gear here, of which only the pivot shows.
        for (const cpConstraint* constraint : joint->record().getConstraints()) {
            drawConstraint(constraint);
        }
    }
}

void PhysicsDebugDraw::drawShape(const cpShape* shape) {
    const cpBody* body = cpShapeGetBody(shape);
    if (!body) return;
    if (shape->klass->type == CP_SEGMENT_SHAPE) {
        const auto radius = static_cast<float>(cpSegmentShapeGetRadius(shape));
        // A segment without thickness is drawn with a radius of 1 to stay visible.
        _node->drawSegment(onBody(body, cpSegmentShapeGetA(shape)), onBody(body, cpSegmentShapeGetB(shape)),
                           radius == 0 ? 1 : radius, kOutlineColor);
        return;
    }

    _outline.clear();
    if (shape->klass->type == CP_CIRCLE_SHAPE) {
        const Vec2 center = onBody(body, cpCircleShapeGetOffset(shape));
        for (int i = 0; i < kCircleCorners; ++i) {
            // The angle is taken in the world, so the corners do not turn with the body. For i = 3
            // it is a quarter turn, which puts the corner at the center plus (0, radius).
            const cpVect direction = cpvforangle(2 * CP_PI * i / kCircleCorners);
            _outline.push_back(center + chipmunk::toVec2(direction * cpCircleShapeGetRadius(shape)));
        }
    } else {
        // What is neither segment nor circle is a polygon, the library's only other type. Its
        // corners are taken from last to first, and its rounding radius is not drawn.
        for (int i = cpPolyShapeGetCount(shape) - 1; i >= 0; --i) {
            _outline.push_back(onBody(body, cpPolyShapeGetVert(shape, i)));
        }
    }
    _node->drawPolygon(_outline.data(), static_cast<unsigned>(_outline.size()), kFillColor, 1, kOutlineColor);
}

void PhysicsDebugDraw::drawConstraint(const cpConstraint* constraint) {
    const auto drawAnchor = [&](const Vec2& anchor) { _node->drawDot(anchor, 2, kAnchorColor); };
    if (cpConstraintIsGrooveJoint(constraint)) {
        // The groove belongs to the first body and the sliding anchor to the second, so each is
        // converted with its own body.
        _node->drawSegment(onBody(constraint->a, cpGrooveJointGetGrooveA(constraint)),
                           onBody(constraint->a, cpGrooveJointGetGrooveB(constraint)), 1, kJointColor);
        drawAnchor(onBody(constraint->b, cpGrooveJointGetAnchorB(constraint)));
    }
    for (const AnchoredKind& kind : kAnchoredKinds) {
        if (!kind.matches(constraint)) continue;
        const Vec2 a = onBody(constraint->a, kind.anchorA(constraint));
        const Vec2 b = onBody(constraint->b, kind.anchorB(constraint));
        if (kind.hasLine) _node->drawSegment(a, b, 1, kJointColor);
        drawAnchor(a);
        drawAnchor(b);
    }
}

}  // namespace engine
