/*
 * Measures a steady frame of a hundred animated, lit 3D models, each with a billboard on its hand,
 * and counts the allocations made during those frames. The scene is built and warmed up before the
 * measured loop, so only stepping it is timed.
 */
#include "benchmarks/support/Targets.h"
#include "engine/3d/BillBoard.h"
#include "engine/3d/Lights.h"
#include "engine/3d/Sprite3D.h"
#include "engine/3d/animation/Animate3D.h"
#include "engine/actions/composite/Repeat.h"
#include "tests/3d/SampleModel.h"
#include "tests/support/EngineHarness.h"

namespace engine {
namespace {

constexpr int kModels = 100;

void animatedModels(benchmark::State& state) {
    test::EngineHarness harness(Size(480, 320), Director::Projection::Perspective);
    harness.writeFile("skin.png", test::plainImage(16, 16, 200, 100, 0));
    harness.writeFile("model.c3b", test::binaryModel(5));
    harness.scene().addChild(PointLight::create({240, 160, 60}, Color3B(255, 255, 255), 400));
    for (int i = 0; i < kModels; ++i) {
        Sprite3D* sprite = Sprite3D::create("model.c3b");
        // Ten models to a row, 45 apart, by whole division: model 37 stands at (315, 135).
        sprite->setPosition(static_cast<float>(i % 10 * 45), static_cast<float>(i / 10 * 45));
        sprite->getAttachNode("hand")->addChild(BillBoard::create("skin.png"));
        sprite->runAction(RepeatForever::create(Animate3D::create(Animation3D::create("model.c3b"))));
        harness.scene().addChild(sprite);
    }
    // Lets work done only in the first frames happen before counting begins.
    harness.advance(0.1f);

    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = bench::allocationCount();
        harness.step();
        allocations += bench::allocationCount() - before;
    }
    // A sum over all iterations, not a mean, so a single allocation in one frame is enough to miss
    // the 0 asked for in main.
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(animatedModels);

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
    return bench::run(argc, argv, {}, {{"allocations in steady frames", "animatedModels", "allocations", 0}});
}
