#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench {

/// A speed target: one iteration of `measured` costs at most `limit` times one of `baseline`. Both are the full names
/// of benchmarks of the same program, such as "drawSprites/10000", or sides of one that `alternate` measures, such as
/// "labelFrames:still", which compare by their median iterations.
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

/// Runs `baseline` and then `measured` once an iteration, on the same state, and reports in counters of those names
/// the median seconds of each: whatever else the machine does then falls on both sides alike, and the median leaves
/// out the rare iteration that waits for it. Counts allocations as `countAllocations` does.
template <class Baseline, class Measured>
void alternate(benchmark::State& state, const char* baselineName, Baseline baseline, const char* measuredName,
               Measured measured) {
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::duration> baselineTimes, measuredTimes;
    baselineTimes.reserve(static_cast<size_t>(state.max_iterations));
    measuredTimes.reserve(static_cast<size_t>(state.max_iterations));
    countAllocations(state, [&] {
        const Clock::time_point start = Clock::now();
        baseline();
        const Clock::time_point middle = Clock::now();
        measured();
        measuredTimes.push_back(Clock::now() - middle);
        baselineTimes.push_back(middle - start);
    });
    if (baselineTimes.empty()) return;
    const auto median = [](std::vector<Clock::duration>& times) {
        const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
        std::ranges::nth_element(times, middle);
        return std::chrono::duration<double>(*middle).count();
    };
    state.counters[baselineName] = median(baselineTimes);
    state.counters[measuredName] = median(measuredTimes);
}

}  // namespace bench
