/*
 * Simulates the same heap of 1,000 balls with Chipmunk alone and through the engine's scene, nodes
 * and bodies, to show what the engine adds to a step. The shared constants, starting places and
 * material keep the two simulations alike, so a change to one setup needs its match in the other.
 * In both, measure lets the heap settle for 400 steps before the timed ones start.
 */
#include <chipmunk/chipmunk.h>

#include "benchmarks/support/Targets.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineHarness.h"

// A heap of balls that has settled in a box, so that each touches several others.

namespace engine {
namespace {

constexpr int kBalls = 1000;
constexpr int kColumns = 40;
constexpr float kRadius = 5;
constexpr float kHalfBox = 220;
constexpr float kBorder = 10;
constexpr float kStep = 1.0f / 60;
constexpr int kSettlingSteps = 400;
constexpr int kMeasuredSteps = 1000;

// Balls 10 wide stand 10.2 apart, and odd rows are shifted by 5 so that they drop between those
// below. Ball 0 starts at (-202, -200), and ball 41, the second of the second row, at (-186.8,
// -189.8).
Vec2 startOf(int ball) {
    const int row = ball / kColumns;
    return {ball % kColumns * 10.2f + row % 2 * 5 - 202, row * 10.2f - 200};
}

template <class Step>
void measure(benchmark::State& state, Step step) {
    for (int i = 0; i < kSettlingSteps; ++i) {
        step();
    }
    bench::countAllocations(state, step);
}

void bareLibrary(benchmark::State& state) {
    cpSpace* space = cpSpaceNew();
    cpSpaceSetGravity(space, cpv(0, -98));
    std::vector<cpBody*> bodies{cpSpaceAddBody(space, cpBodyNewKinematic())};
    std::vector<cpShape*> shapes;
    const auto add = [&](cpShape* shape) {
        cpShapeSetElasticity(shape, kDefaultMaterial.restitution);
        cpShapeSetFriction(shape, kDefaultMaterial.friction);
        shapes.push_back(cpSpaceAddShape(space, shape));
    };
    // A quarter turn takes each corner to the next, from (-220, -220) to (220, -220) and on around
    // the box. The loop counts shapes to stop after four walls, so it must run before the balls
    // are added.
    for (cpVect corner = cpv(-kHalfBox, -kHalfBox); shapes.size() < 4; corner = cpvperp(corner)) {
        add(cpSegmentShapeNew(bodies.front(), corner, cpvperp(corner), kBorder));
    }
    const cpFloat mass = cpAreaForCircle(0, kRadius) * kDefaultMaterial.density;
    for (int i = 0; i < kBalls; ++i) {
        bodies.push_back(cpSpaceAddBody(space, cpBodyNew(mass, cpMomentForCircle(mass, 0, kRadius, cpvzero))));
        cpBodySetPosition(bodies.back(), cpv(startOf(i).x, startOf(i).y));
        add(cpCircleShapeNew(bodies.back(), kRadius, cpvzero));
    }

    measure(state, [&] { cpSpaceStep(space, kStep); });

    // Freeing a space does not free what was added to it, which is why the shapes and bodies are
    // kept in lists of their own.
    cpSpaceFree(space);
    std::ranges::for_each(shapes, cpShapeFree);
    std::ranges::for_each(bodies, cpBodyFree);
}
// A fixed count makes both benchmarks time the same stretch of the simulation, steps 401 to 1,400.
BENCHMARK(bareLibrary)->Iterations(kMeasuredSteps);

void worldWithNodes(benchmark::State& state) {
    test::EngineHarness harness;
    const RefPtr<Scene> scene = Scene::createWithPhysics(PhysicsWorld::construct);
    const auto add = [&](PhysicsBody* body, const Vec2& position) {
        Node* node = Node::create();
        node->setPosition(position);
        node->setPhysicsBody(body);
        scene->addChild(node);
    };
    // The box is 440 on each side, the same walls as the four segments of the bare version.
    add(PhysicsBody::createEdgeBox({2 * kHalfBox, 2 * kHalfBox}, kDefaultMaterial, kBorder), Vec2::ZERO);
    for (int i = 0; i < kBalls; ++i) {
        add(PhysicsBody::createCircle(kRadius), startOf(i));
    }

    // The scene is updated directly and not run by the director, so no drawing is timed.
    measure(state, [&] { scene->update(kStep); });
}
BENCHMARK(worldWithNodes)->Iterations(kMeasuredSteps);

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
    return bench::run(argc, argv,
                      {{"1,000 colliding bodies against the bare library", "worldWithNodes", "bareLibrary", 1.3}},
                      {{"allocations in steady steps", "worldWithNodes", "allocations", 0}});
}
