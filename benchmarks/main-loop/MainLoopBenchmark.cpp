/*
 * Measures what frames cost around the drawing itself: adding and removing many nodes with
 * listeners and timers, allocations in frames where little changes, and the processor time of a
 * loop that mostly waits. The benchmarks drive an EngineHarness one step at a time and report
 * through counters, which main picks out by name. Those that count allocations first run some
 * frames uncounted, so that work done once is not charged to the steady state.
 */
#include <chrono>
#include <ctime>

#include "benchmarks/support/Targets.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/main-loop/DisplayLink.h"
#include "engine/scene/Scene.h"
#include "engine/scene/clipping/ClippingRectangleNode.h"
#include "engine/scene/drawing/RenderTexture.h"
#include "engine/scene/layers/LayerColor.h"
#include "tests/support/EngineHarness.h"

namespace engine {
namespace {

/// A node with a touch listener and a timer.
struct BusyNode : Node {
    BusyNode() {
        auto* listener = EventListenerTouchOneByOne::create();
        // Refusing the touch leaves it unclaimed, so a single tap goes on from listener to
        // listener instead of ending at the first.
        listener->onTouchBegan = [](Touch*, Event*) { return false; };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        schedule(&BusyNode::tick, 1);
        scheduleUpdate();
    }
    void tick(float) {}
};

Node* addBusyNodes(Node& scene, int count) {
    Node* parent = Node::create();
    scene.addChild(parent);
    for (int i = 0; i < count; ++i) {
        parent->addChild(makeAutoreleased<BusyNode>());
    }
    return parent;
}

void addAndRemove(benchmark::State& state) {
    test::EngineHarness engine(Size(16, 16));
    for (auto _ : state) {
        Node* parent = addBusyNodes(engine.scene(), state.range(0));
        // The tap and the step make the dispatcher and the scheduler work with the new nodes
        // before they are removed; otherwise only the bookkeeping of adding would be timed.
        engine.tap({1, 1});
        engine.step();
        parent->removeFromParent();
    }
}
BENCHMARK(addAndRemove)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

void steadyFrame(benchmark::State& state) {
    test::EngineHarness engine(Size(16, 16));
    addBusyNodes(engine.scene(), 1'000);
    engine.dispatcher().addCustomEventListener(Director::kAfterDrawEvent, [](EventCustom*) {});
    engine.advance(0.1f);
    // Read after the setup, so the difference covers the loop alone.
    const size_t before = bench::allocationCount();
    for (auto _ : state) {
        engine.step();
    }
    state.counters["allocations"] = bench::allocationCount() - before;
}
BENCHMARK(steadyFrame)->Unit(benchmark::kMicrosecond);

// A script that captures nested clips into a render texture in every frame, at one place, and shows them at another.
void capturedClips(benchmark::State& state) {
    test::EngineHarness engine(Size(64, 64));
    Node* holder = Node::create();
    // The clips overlap from x = 10 to x = 30, and the layer is larger than both, so the visible
    // part depends on both clips at once.
    ClippingRectangleNode* outer = ClippingRectangleNode::create({0, 0, 30, 20});
    ClippingRectangleNode* inner = ClippingRectangleNode::create({10, 0, 30, 20});
    inner->addChild(LayerColor::create(Color4B::GREEN, 64, 64));
    outer->addChild(inner);
    holder->addChild(outer);
    engine.scene().addChild(holder);
    RenderTexture* texture = RenderTexture::create(32, 32);
    engine.scene().addChild(texture);
    const auto frame = [&] {
        // The holder is visited at the origin for the texture and then moved before the step draws
        // it in the scene, so its position changes twice in each frame.
        holder->setPosition(0, 0);
        texture->beginWithClear(0, 0, 0, 1);
        holder->visit();
        texture->end();
        holder->setPosition(20, 20);
        engine.step();
    };
    engine.advance(0.1f);
    for (int i = 0; i < 10; ++i)
        frame();
    bench::countAllocations(state, frame);
}
BENCHMARK(capturedClips)->Unit(benchmark::kMicrosecond);

void idleLoop(benchmark::State& state) {
    test::EngineHarness engine;
    DisplayLink link;
    link.startMainLoop();
    // The clock function counts the processor time of the whole process, the steady clock real
    // time. Their ratio is a share of one core: 0.05 s of work in 0.5 s gives 10 percent.
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (link.waitForRefresh()) engine.step();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["busyPercent"] = 100.0 * (std::clock() - cpuStart) / CLOCKS_PER_SEC / elapsed.count();
}
BENCHMARK(idleLoop)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
    // Ten times the nodes at a constant cost each would give a ratio of 10, and a quadratic cost
    // one near 100; the figure of 15 lies between them.
    return bench::run(
        argc, argv,
        {{"Ten times the nodes, each with a listener and a timer", "addAndRemove/10000", "addAndRemove/1000", 15}},
        {{"Allocations in steady frames", "steadyFrame", "allocations", 0},
         {"Allocations in steady frames that capture clips by hand", "capturedClips", "allocations", 0},
         {"Share of a core that an idle client uses", "idleLoop", "busyPercent", 10}});
}
