// From launch to the first frame, in whole processes.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "benchmarks/support/Targets.h"

namespace {

/// Runs a program to its end, and answers the most megabytes that it held; nothing when it failed.
std::optional<double> runProgram(const char* path, const char* argument = nullptr) {
    // The list ends at its first null, so without an argument the program receives its own path
    // alone.
    const char* arguments[] = {path, argument, nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, path, nullptr, nullptr, const_cast<char**>(arguments), environ) != 0) return std::nullopt;
    int status = 0;
    rusage usage{};
    // Waits without a time limit, so the program must end by itself. A status other than 0 covers
    // both an error exit and death by a signal.
    if (wait4(child, &status, 0, &usage) != child || status != 0) return std::nullopt;
    // Linux gives ru_maxrss in kilobytes: 51,200 becomes 50 megabytes.
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

void bareWindow(benchmark::State& state) {
    for (auto _ : state) {
        if (!runProgram(BARE_WINDOW)) state.SkipWithError("the bare program failed");
    }
}
BENCHMARK(bareWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void client(benchmark::State& state) {
    // Run once ahead of the loop, so that its time is not counted as the client's.
    const std::optional<double> bare = runProgram(BARE_WINDOW);
    for (auto _ : state) {
        const std::optional<double> megabytes = runProgram(CLIENT, BUNDLE);
        if (!bare || !megabytes) return state.SkipWithError("a program failed");
        // Overwritten in each iteration, so the last run's figure is the one reported.
        state.counters["extraMegabytes"] = *megabytes - *bare;
    }
}
BENCHMARK(client)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::run(argc, argv, {{"start-up against a bare window", "client", "bareWindow", 2.5}},
                      {{"megabytes more than a bare window", "client", "extraMegabytes", 50}});
}
