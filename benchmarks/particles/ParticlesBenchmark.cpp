// What a frame of a large emitter costs, with particles being born and dying throughout.

#include "benchmarks/support/Targets.h"
#include "engine/particles/ParticlePresets.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineHarness.h"

namespace engine {
namespace {

void liveParticles(benchmark::State& state) {
    test::EngineHarness harness;
    ParticleSun* sun = ParticleSun::createWithTotalParticles(static_cast<int>(state.range(0)));
    sun->setStartSize(1);
    sun->setEmissionRate(sun->getEmissionRate() * 2);
    harness.scene().addChild(sun);
    harness.advance(2);

    bench::countAllocations(state, [&] { harness.step(); });
    state.counters["particles"] = sun->getParticleCount();
}
BENCHMARK(liveParticles)->Arg(10'000);

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
    return bench::run(argc, argv, {}, {{"allocations with 10,000 particles", "liveParticles/10000", "allocations", 0}});
}
