/*
 * Sets the cost of stepping 10,000 move actions beside that of a bare loop that computes and sets
 * the same kind of positions. Both sides use the same nodes, duration, distance and frame time, so
 * the difference between them is the price of the action machinery. The stepping side also counts
 * its allocations.
 */
#include "benchmarks/support/Targets.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/MoveActions.h"
#include "engine/scene/Node.h"
#include "tests/support/EngineHarness.h"

namespace {

using namespace engine;

constexpr int kNodeCount = 10'000;
constexpr float kDuration = 1e4f;  // No move ends during the run.
constexpr Vec2 kDistance(1e5f, 5e4f);

Vector<Node*> makeNodes() {
    Vector<Node*> nodes;
    for (int i = 0; i < kNodeCount; ++i)
        nodes.pushBack(Node::create());
    return nodes;
}

void setPositions(benchmark::State& state) {
    const test::EngineHarness harness;
    const Vector<Node*> nodes = makeNodes();
    float elapsed = 0;
    for (auto _ : state) {
        elapsed += test::EngineHarness::kFrameTime;
        // Works out by hand what a linear move gives: after 1 second, 1/10,000 of the distance,
        // which is (10, 5).
        for (Node* node : nodes)
            node->setPosition(kDistance * (elapsed / kDuration));
    }
}
BENCHMARK(setPositions);

void stepMoves(benchmark::State& state) {
    const test::EngineHarness harness;
    const auto manager = makeRef<ActionManager>();
    for (Node* node : makeNodes())
        manager->addAction(MoveBy::create(kDuration, kDistance), node, /*paused*/ false);

    size_t allocations = 0;
    for (auto _ : state) {
        // Read right around update, so that allocations of the benchmark library stay out of the
        // sum.
        const size_t before = bench::allocationCount();
        manager->update(test::EngineHarness::kFrameTime);
        allocations += bench::allocationCount() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(stepMoves);

}  // namespace

int main(int argc, char** argv) {
    return bench::run(argc, argv, {{"10,000 moves against a plain loop", "stepMoves", "setPositions", 5}},
                      {{"allocations while stepping moves", "stepMoves", "allocations", 0}});
}
