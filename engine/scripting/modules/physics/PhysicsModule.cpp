/*
 * Gives Lua the physics world, its debug draw class and the physics functions of nodes and scenes.
 * `registerPhysics` is the way in: it opens one `cc` module and passes it to the binders in turn,
 * then extends nodes and scenes through a second module. Ray casts and area queries take a Lua
 * handler, wrap it in a C++ callback and turn the number it answers into the bool that the world
 * expects. Shape classes must be declared before `bindPointFunctions` extends them, so the order
 * of the binders matters.
 */
#include "engine/scripting/modules/physics/PhysicsModule.h"

#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/scene/Scene.h"
#include "engine/scripting/modules/physics/Bindings.h"

namespace engine::lua {

// Has only a `push`, so a hit travels from C++ to Lua and not back. The end point goes under
// `ended` because `end` is a reserved word in Lua: `hit.end` would not parse.
template <>
struct Convert<PhysicsRayCastInfo> {
    static void push(lua_State* L, const PhysicsRayCastInfo& hit) {
        Table::create(L)
            .set("shape", hit.shape)
            .set("start", hit.start)
            .set("ended", hit.end)
            .set("contact", hit.contact)
            .set("normal", hit.normal)
            .set("fraction", hit.fraction);
    }
};

namespace {

// A handler that answers nothing ends its query.

void rayCast(PhysicsWorld& world, LuaHandler handler, const Vec2& start, const Vec2& end) {
    // The lambda captures `handler` and `world` by reference, which holds only while this call
    // runs. An answer of 0 becomes false, any other number true.
    world.rayCast([&](PhysicsWorld&, const PhysicsRayCastInfo& hit) { return handler(&world, hit) != 0; }, start, end);
}

// The callback keeps a reference to `handler`, not a copy, so the handler must outlive the query.
// Both callers own theirs as a by-value parameter; a temporary passed here would dangle once the
// callback is returned.
PhysicsWorld::QueryCallback relayTo(const LuaHandler& handler) {
    return [&handler](PhysicsWorld& world, PhysicsShape& shape) { return handler(&world, &shape) != 0; };
}

void queryRect(PhysicsWorld& world, LuaHandler handler, const Rect& rect) {
    world.queryRect(relayTo(handler), rect);
}

void queryPoint(PhysicsWorld& world, LuaHandler handler, const Vec2& point) {
    world.queryPoint(relayTo(handler), point);
}

void bindWorld(const Module& cc) {
    // `removeBody` takes a number or a body, each form naming one C++ overload. The counts
    // reported for the three queries are one above the arguments that follow the world: `rayCast`
    // takes a handler, a start and an end, and reports 4.
    Class<PhysicsWorld>(cc, "PhysicsWorld")
        .method(
            "getScene", [](PhysicsWorld& world) { return &world.getScene(); },
            countText(bareCountText("getScene").c_str()))
        .overloads("removeBody", form<int>(&PhysicsWorld::removeBody), form<PhysicsBody*>(&PhysicsWorld::removeBody))
        .method("removeAllBodies", &PhysicsWorld::removeAllBodies)
        .method("getAllBodies", &PhysicsWorld::getAllBodies)
        .method("getBody", &PhysicsWorld::getBody)
        .method("addJoint", &PhysicsWorld::addJoint)
        .method("removeJoint", &PhysicsWorld::removeJoint, defaults(true))
        .method("removeAllJoints", &PhysicsWorld::removeAllJoints, defaults(true))
        .method("getShape", &PhysicsWorld::getShape)
        .method("getShapes", &PhysicsWorld::getShapes)
        .method("getGravity", &PhysicsWorld::getGravity)
        .method("setGravity", &PhysicsWorld::setGravity)
        .method("getSpeed", &PhysicsWorld::getSpeed)
        .method("setSpeed", &PhysicsWorld::setSpeed)
        .method("getUpdateRate", &PhysicsWorld::getUpdateRate)
        .method("setUpdateRate", &PhysicsWorld::setUpdateRate)
        .method("getSubsteps", &PhysicsWorld::getSubsteps)
        .method("setSubsteps", &PhysicsWorld::setSubsteps)
        .method("isAutoStep", &PhysicsWorld::isAutoStep)
        .method("setAutoStep", &PhysicsWorld::setAutoStep)
        .method("step", &PhysicsWorld::step)
        .method("getDebugDrawMask", &PhysicsWorld::getDebugDrawMask)
        .method("setDebugDrawMask", &PhysicsWorld::setDebugDrawMask)
        .constant("DEBUGDRAW_NONE", PhysicsWorld::DEBUGDRAW_NONE)
        .constant("DEBUGDRAW_SHAPE", PhysicsWorld::DEBUGDRAW_SHAPE)
        .constant("DEBUGDRAW_JOINT", PhysicsWorld::DEBUGDRAW_JOINT)
        .constant("DEBUGDRAW_CONTACT", PhysicsWorld::DEBUGDRAW_CONTACT)
        .constant("DEBUGDRAW_ALL", PhysicsWorld::DEBUGDRAW_ALL)
        .style({quiet()})
        .method("rayCast", &rayCast, reportedCount(4), countText(bareCountText("rayCast").c_str()))
        .method("queryRect", &queryRect, reportedCount(3), countText(bareCountText("queryRect").c_str()))
        .method("queryPoint", &queryPoint, reportedCount(3), countText(bareCountText("queryPoint").c_str()));
    Class<PhysicsDebugDraw>(cc, "PhysicsDebugDraw");
}

void extendSceneGraph(const Module& cc) {
    // `getPhysicsBody` answers null when the node has no body, and also when the cast finds that
    // what it holds is not a `PhysicsBody`.
    Class<Node>::extend(cc)
        .style({silent()})
        .method(
            "setPhysicsBody", [](Node& node, PhysicsBody* body) { node.setPhysicsBody(body); }, nullable(1))
        .method("getPhysicsBody", [](Node& node) { return dynamic_cast<PhysicsBody*>(node.getPhysicsBody()); })
        .method("removeFromPhysicsWorld", &Node::removeFromPhysicsWorld);
    // The scene receives `PhysicsWorld::construct` as the factory of its world, and the world is
    // looked up again with `PhysicsWorld::of`, not with a member of the scene.
    Class<Scene>::extend(cc)
        .style({silent()})
        .function("createWithPhysics", [] { return Scene::createWithPhysics(PhysicsWorld::construct); })
        .method("getPhysicsWorld", [](Scene& scene) { return PhysicsWorld::of(scene); });
}

}  // namespace

void registerPhysics(lua_State* L) {
    Module cc(L, "cc", "lua_engine_physics");
    cc.familyStyle({nilIsNull()});
    bindWorld(cc);
    bindShapes(cc);
    bindBody(cc);
    bindPointFunctions(cc);
    bindJoints(cc);
    bindContacts(cc);
    // A separate module object carries the label `lua_engine`. The family style above is set on
    // `cc`, and `setPhysicsBody` marks its own argument as nullable.
    extendSceneGraph(Module(L, "cc", "lua_engine"));
    Module(L, "", "lua_engine_physics").constant("PHYSICS_INFINITY", PHYSICS_INFINITY);
}

}  // namespace engine::lua
