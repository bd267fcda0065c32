/*
 * Runs a program's benchmarks with default repetition settings and prints each ratio and count
 * beside its limit. The reporter receives the repetitions while the benchmarks run and keeps the
 * fastest under its name; only afterwards can the targets be looked up in it. A figure that isn't
 * found is NaN, which survives the division and prints as MISSED. A missed target changes the
 * printed line, not the exit code.
 */
#include "benchmarks/support/Targets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace bench {
namespace {

/// Keeps each benchmark's fastest repetition: other work on the machine only ever adds time.
class FastestRuns : public benchmark::ConsoleReporter {
public:
    FastestRuns() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        const auto fastest = std::ranges::min_element(runs, {}, secondsPerIteration);
        // The library reports mean, median and the like in a batch of their own, which must not
        // replace the repetition kept before.
        if (fastest->run_type != Run::RT_Iteration) return;
        ConsoleReporter::ReportRuns({*fastest});
        const benchmark::BenchmarkName& name = fastest->run_name;
        if (!fastest->error_occurred) _runs[name.function_name + (name.args.empty() ? "" : "/" + name.args)] = *fastest;
    }

    double seconds(const std::string& name) const {
        // "labelFrames:still" becomes benchmark "labelFrames" and its counter "still", which
        // already holds seconds.
        if (const size_t side = name.find(':'); side != std::string::npos) {
            return counter(name.substr(0, side), name.substr(side + 1));
        }
        return _runs.contains(name) ? secondsPerIteration(_runs.at(name)) : NAN;
    }

    double counter(const std::string& name, const std::string& counter) const {
        if (!_runs.contains(name) || !_runs.at(name).counters.contains(counter)) return NAN;
        return _runs.at(name).counters.at(counter);
    }

private:
    static double secondsPerIteration(const Run& run) { return run.real_accumulated_time / run.iterations; }

    std::map<std::string, Run> _runs;
};

void print(const std::string& what, double figure, double limit, const char* unit) {
    std::printf("%-6s %8.2f%1s  at most %4g%1s  %s\n", figure <= limit ? "met" : "MISSED", figure, unit, limit, unit,
                what.c_str());
}

}  // namespace

int run(int argc, char** argv, const std::vector<Ratio>& ratios, const std::vector<Count>& counts) {
    // No display or sound device, and a driver that discards the drawing, which leaves the engine's own cost.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The last argument 0 keeps a value that the environment already sets.
    setenv("GALLIUM_NOOP", "1", 0);

    char repetitions[] = "--benchmark_repetitions=5";
    char minimumTime[] = "--benchmark_min_time=0.1";
    std::vector<char*> arguments{argv[0], repetitions, minimumTime};
    // The caller's flags come after the defaults, so a repeated flag overrides them.
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return EXIT_FAILURE;

    FastestRuns runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    for (const Ratio& ratio : ratios) {
        print(ratio.what, runs.seconds(ratio.measured) / runs.seconds(ratio.baseline), ratio.limit, "x");
    }
    for (const Count& target : counts) {
        print(target.what, runs.counter(target.measured, target.counter), target.limit, "");
    }
    return EXIT_SUCCESS;
}

}  // namespace bench
