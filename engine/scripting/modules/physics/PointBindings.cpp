/*
 * Implements the Lua functions that build bodies and shapes from a list of points, or compute
 * something over one. Each of them makes a short-lived `PointCall`, whose `begin` checks the
 * argument count and reads the points; further arguments are read after that, and the engine
 * function runs last. The six creators share `PointCall::create` and differ in the function called
 * and the defaults. `bindPointFunctions` hangs the results on classes that must have been declared
 * already, since it extends them and declares none.
 */
#include "engine/foundation/Log.h"
#include "engine/physics/PhysicsShapeKinds.h"
#include "engine/scripting/modules/physics/Bindings.h"

// An argument that does not convert ends these functions without a result, and raises nothing.

namespace engine::lua {
namespace {

using Points = std::vector<Vec2>;

/// A call of a class function that takes points.
class PointCall {
public:
    // Keeps a reference and two bare pointers, so it must not outlive the arguments or the names.
    // The functions below pass string literals and drop the object before they return.
    PointCall(Arguments& args, const char* className, const char* name)
        : _args(args), _className(className), _name(name) {}

    /// Checks the count, and reads the points: the last of the required arguments.
    std::optional<Points> begin(int required, int optional) const {
        // With one required and two optional arguments, 1 to 3 are accepted; 0 or 4 fail with a
        // reported count of 2.
        if (_args.count() < required || _args.count() > required + optional) {
            _args.failCount(required + 1, bareCountText(_name, kStaticCountText).c_str());
        }
        // `required` doubles as the position of the points: 1 for the creators, 2 for
        // `calculateMoment`, where the mass comes first.
        std::optional<Points> points = _args.find<Points>(required);
        // An empty list is logged like an unreadable one but is still returned as a value, so
        // callers that test only the optional go on with zero points.
        if (!points || points->empty()) {
            log("lua: ERROR: File %s: Line: %d, Function: lua_engine_physics_%s_%s", __FILE__, __LINE__, _className,
                _name);
            log("Invalid Native Object");
        }
        return points;
    }

    /// Leaves `value` alone when the argument is absent, and answers false when it does not fit.
    template <class T>
    bool readOptional(int position, T& value) const {
        return position > _args.count() || _args.read(position, value);
    }

    /// Runs a creator that takes points, a material and an offset or border; those given here are the defaults.
    template <class Creator, class Last>
    Results create(Creator creator, PhysicsMaterial material, Last last) const {
        // Points sit at 1, the material at 2 and the offset or border at 3. Both by-value
        // parameters start as defaults and are overwritten in place, so a call with two arguments
        // keeps the default `last`.
        const std::optional<Points> points = begin(1, 2);
        if (!points || !readOptional(2, material) || !readOptional(3, last)) return {};
        return _args.results(creator(*points, material, last));
    }

private:
    Arguments& _args;
    const char* _className;
    const char* _name;
};

Results createPolygonBody(Arguments& args) {
    return PointCall(args, "PhysicsBody", "createPolygon")
        .create(PhysicsBody::createPolygon, kDefaultMaterial, Vec2::ZERO);
}

// The type of the last default decides how argument 3 is read: `1.0f` makes it a float, while a
// plain `1` would make it an int and `Vec2::ZERO` makes it a vector.
Results createEdgePolygonBody(Arguments& args) {
    return PointCall(args, "PhysicsBody", "createEdgePolygon")
        .create(PhysicsBody::createEdgePolygon, kDefaultMaterial, 1.0f);
}

Results createEdgeChainBody(Arguments& args) {
    return PointCall(args, "PhysicsBody", "createEdgeChain")
        .create(PhysicsBody::createEdgeChain, kDefaultMaterial, 1.0f);
}

// The shape creators start from `kDefaultShapeMaterial`, the body creators above from
// `kDefaultMaterial`.
Results createPolygon(Arguments& args) {
    return PointCall(args, "PhysicsShapePolygon", "create")
        .create(PhysicsShapePolygon::create, kDefaultShapeMaterial, Vec2::ZERO);
}

Results createEdgePolygon(Arguments& args) {
    return PointCall(args, "PhysicsShapeEdgePolygon", "create")
        .create(PhysicsShapeEdgePolygon::create, kDefaultShapeMaterial, 1.0f);
}

Results createEdgeChain(Arguments& args) {
    return PointCall(args, "PhysicsShapeEdgeChain", "create")
        .create(PhysicsShapeEdgeChain::create, kDefaultShapeMaterial, 1.0f);
}

Results recenterPoints(Arguments& args) {
    const PointCall call(args, "PhysicsShape", "recenterPoints");
    std::optional<Points> points = call.begin(1, 1);
    Vec2 center;
    if (!points || !call.readOptional(2, center)) return {};
    // Changes the vector that was read from the arguments, in place, which is why the points are
    // not const here and the moved list is handed back as the result.
    PhysicsShape::recenterPoints(*points, center);
    return args.results(*points);
}

// The spelling `getPolyonCenter` is also the name scripts call, so it has to stay the same in the
// binding.
Results getPolyonCenter(Arguments& args) {
    const std::optional<Points> points = PointCall(args, "PhysicsShape", "getPolyonCenter").begin(1, 0);
    return points ? args.results(PhysicsShape::getPolyonCenter(*points)) : Results{};
}

Results calculateArea(Arguments& args) {
    const std::optional<Points> points = PointCall(args, "PhysicsShapePolygon", "calculateArea").begin(1, 0);
    return points ? args.results(PhysicsShapePolygon::calculateArea(*points)) : Results{};
}

Results calculateMoment(Arguments& args) {
    // `begin` goes first so that a wrong count is reported before the mass is looked at.
    const std::optional<Points> points = PointCall(args, "PhysicsShapePolygon", "calculateMoment").begin(2, 0);
    const std::optional<float> mass = args.find<float>(1);
    return points && mass ? args.results(PhysicsShapePolygon::calculateMoment(*mass, *points)) : Results{};
}

// Adds `getPoints` and returns the class, so that the caller can chain its own functions onto it.
template <class Shape>
Class<Shape> withGetPoints(const Module& cc) {
    return Class<Shape>::extend(cc).method("getPoints", &Shape::getPoints, reportedCount(1),
                                           countText(bareCountText("getPoints").c_str()));
}

}  // namespace

void bindPointFunctions(const Module& cc) {
    // The three body creators are class functions, called without a body.
    Class<PhysicsBody>::extend(cc)
        .function("createPolygon", &createPolygonBody)
        .function("createEdgePolygon", &createEdgePolygonBody)
        .function("createEdgeChain", &createEdgeChainBody);
    Class<PhysicsShape>::extend(cc)
        .function("recenterPoints", &recenterPoints)
        .function("getPolyonCenter", &getPolyonCenter);
    withGetPoints<PhysicsShapePolygon>(cc)
        .function("create", &createPolygon)
        .function("calculateArea", &calculateArea)
        .function("calculateMoment", &calculateMoment);
    withGetPoints<PhysicsShapeEdgePolygon>(cc).function("create", &createEdgePolygon);
    withGetPoints<PhysicsShapeEdgeChain>(cc).function("create", &createEdgeChain);
}

}  // namespace engine::lua
