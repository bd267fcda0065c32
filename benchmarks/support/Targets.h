#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench {

/// A speed target: one iteration of `measured` costs at most `limit` times one of `baseline`. Both are the full names
/// of benchmarks of the same program, such as "drawSprites/10000".
struct Ratio {
    std::string what;
    std::string measured;
    std::string baseline;
    double limit;
};

/// A target on a count: the counter `counter` that benchmark `measured` reports is at most `limit`.
struct Count {
    std::string what;
    std::string measured;
    std::string counter;
    double limit;
};

/// The body of a benchmark program's `main`: runs its benchmarks, then prints each figure beside its target.
int run(int argc, char** argv, const std::vector<Ratio>& ratios, const std::vector<Count>& counts = {});

/// How often this thread has called `operator new`. The GL driver is C, so its own allocations are not counted.
size_t allocationCount();

/// Runs `frame` once an iteration and reports in the counter "allocations" how often the iterations allocated.
template <class Frame>
void countAllocations(benchmark::State& state, Frame frame) {
    const size_t before = allocationCount();
    for (auto _ : state) {
        frame();
    }
    state.counters["allocations"] = static_cast<double>(allocationCount() - before);
}

}  // namespace bench
