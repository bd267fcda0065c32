/*
 * Declares the physics shape classes for Lua and converts materials to and from Lua tables.
 * `bindShapes` goes from base to derived: `PhysicsShape` first, a polygon before its box, an edge
 * polygon before its edge box, so keep a base above the classes that name it. The functions that
 * take or return whole lists of points are not declared here; `bindPointFunctions` adds them
 * afterwards. The material conversion serves `getMaterial`, `setMaterial` and the creators alike.
 */
#include "engine/physics/PhysicsShapeKinds.h"
#include "engine/scripting/modules/physics/Bindings.h"

namespace engine::lua {
namespace {

// Indices count from 0, unlike Lua's own lists: a polygon of four points takes 0 to 3, and 4 or -1
// fails.
Vec2 getPoint(PhysicsShapePolygon& polygon, Arguments& args) {
    args.expectCount(1, kMethodCountText);
    const int index = args.get<int>(1);
    // This test is the only thing between the script's index and the polygon, so it relies on
    // `failInvalid` not returning.
    if (index < 0 || index >= polygon.getPointsCount()) args.failInvalid();
    return polygon.getPoint(index);
}

}  // namespace

// Fills `material` before it tells whether there was a table, so on false the caller's earlier
// value is already gone. `PointCall::create` fits this: it gives up on false and never uses the
// material.
bool Convert<PhysicsMaterial>::read(lua_State* L, int index, PhysicsMaterial& material) {
    const Table table(L, index);
    // The values are matched by position, so density, restitution and friction must keep this
    // order.
    material = {table.get<float>("density"), table.get<float>("restitution"), table.get<float>("friction")};
    return table.exists();
}

// Uses the same three keys as `read`, so a table from `getMaterial` can be changed and given back
// to `setMaterial`.
void Convert<PhysicsMaterial>::push(lua_State* L, const PhysicsMaterial& material) {
    Table::create(L)
        .set("density", material.density)
        .set("restitution", material.restitution)
        .set("friction", material.friction);
}

void bindShapes(const Module& cc) {
    Class<PhysicsShape, Ref>(cc, "PhysicsShape")
        .method("getType", &PhysicsShape::getType)
        .method("getBody", &PhysicsShape::getBody)
        .method("getArea", &PhysicsShape::getArea)
        .method("getCenter", &PhysicsShape::getCenter)
        .method("getOffset", &PhysicsShape::getOffset)
        .method("containsPoint", &PhysicsShape::containsPoint)
        .method("calculateDefaultMoment", &PhysicsShape::calculateDefaultMoment)
        .method("getTag", &PhysicsShape::getTag)
        .method("setTag", &PhysicsShape::setTag)
        .method("getMass", &PhysicsShape::getMass)
        .method("setMass", &PhysicsShape::setMass)
        .method("getMoment", &PhysicsShape::getMoment)
        .method("setMoment", &PhysicsShape::setMoment)
        .method("getMaterial", &PhysicsShape::getMaterial)
        .method("setMaterial", &PhysicsShape::setMaterial)
        .method("getDensity", &PhysicsShape::getDensity)
        .method("setDensity", &PhysicsShape::setDensity)
        .method("getRestitution", &PhysicsShape::getRestitution)
        .method("setRestitution", &PhysicsShape::setRestitution)
        .method("getFriction", &PhysicsShape::getFriction)
        .method("setFriction", &PhysicsShape::setFriction)
        .method("getCategoryBitmask", &PhysicsShape::getCategoryBitmask)
        .method("setCategoryBitmask", &PhysicsShape::setCategoryBitmask)
        .method("getCollisionBitmask", &PhysicsShape::getCollisionBitmask)
        .method("setCollisionBitmask", &PhysicsShape::setCollisionBitmask)
        .method("getContactTestBitmask", &PhysicsShape::getContactTestBitmask)
        .method("setContactTestBitmask", &PhysicsShape::setContactTestBitmask)
        .method("getGroup", &PhysicsShape::getGroup)
        .method("setGroup", &PhysicsShape::setGroup);

    // A circle can be created without a material and an offset; the defaults stand in for the
    // trailing arguments.
    Class<PhysicsShapeCircle, PhysicsShape>(cc, "PhysicsShapeCircle")
        .function("create", &PhysicsShapeCircle::create, defaults(kDefaultShapeMaterial, Vec2::ZERO))
        .function("calculateArea", &PhysicsShapeCircle::calculateArea)
        .function("calculateMoment", &PhysicsShapeCircle::calculateMoment, defaults(Vec2::ZERO))
        .method("getRadius", &PhysicsShapeCircle::getRadius);
    // `getPoint` is bound to the function above instead of the class's own member, which brings in
    // the range check.
    Class<PhysicsShapePolygon, PhysicsShape>(cc, "PhysicsShapePolygon")
        .method("getPointsCount", &PhysicsShapePolygon::getPointsCount)
        .method("getPoint", &getPoint);
    // With the polygon as its base, a box also answers `getPoint` and `getPointsCount`.
    Class<PhysicsShapeBox, PhysicsShapePolygon>(cc, "PhysicsShapeBox")
        .function("create", &PhysicsShapeBox::create, defaults(kDefaultShapeMaterial, Vec2::ZERO))
        .method("getSize", &PhysicsShapeBox::getSize);

    // The default border of a segment is 1, whereas the edge box below starts from 0.
    Class<PhysicsShapeEdgeSegment, PhysicsShape>(cc, "PhysicsShapeEdgeSegment")
        .function("create", &PhysicsShapeEdgeSegment::create, defaults(kDefaultShapeMaterial, 1))
        .method("getPointA", &PhysicsShapeEdgeSegment::getPointA)
        .method("getPointB", &PhysicsShapeEdgeSegment::getPointB);
    Class<PhysicsShapeEdgePolygon, PhysicsShape>(cc, "PhysicsShapeEdgePolygon")
        .method("getPointsCount", &PhysicsShapeEdgePolygon::getPointsCount);
    Class<PhysicsShapeEdgeBox, PhysicsShapeEdgePolygon>(cc, "PhysicsShapeEdgeBox")
        // Without the border that the edge box of a body has.
        .function("create", &PhysicsShapeEdgeBox::create, defaults(kDefaultShapeMaterial, 0, Vec2::ZERO));
    Class<PhysicsShapeEdgeChain, PhysicsShape>(cc, "PhysicsShapeEdgeChain")
        .method("getPointsCount", &PhysicsShapeEdgeChain::getPointsCount);
}

}  // namespace engine::lua
