#pragma once

#include <vector>

#include "engine/foundation/RefPtr.h"
#include "engine/math/Vec2.h"

struct cpConstraint;
struct cpShape;

namespace engine {

class DrawNode;
class PhysicsWorld;

/// Shows where the simulation has the shapes and joints of a world, in a node that it keeps under the world's scene.
class PhysicsDebugDraw {
public:
    explicit PhysicsDebugDraw(const PhysicsWorld& world);
    PhysicsDebugDraw(const PhysicsDebugDraw&) = delete;
    PhysicsDebugDraw& operator=(const PhysicsDebugDraw&) = delete;
    ~PhysicsDebugDraw();

    /// Replaces the drawing, unless the world has no bodies.
    void draw();

private:
    void drawShapes();
    void drawJoints();
    void drawShape(const cpShape* shape);
    void drawConstraint(const cpConstraint* constraint);

    const PhysicsWorld& _world;
    RefPtr<DrawNode> _node;
    std::vector<Vec2> _outline;  ///< Kept for its capacity.
};

}  // namespace engine
