// A hundred package updates at once in the real client, and the longest frame meanwhile.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "benchmarks/support/Targets.h"
#include "tests/support/FileServer.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ZipBytes.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kManagers = 100;

/// Starts every update in its first frame and leaves, printing the longest frame in seconds, two frames after the last
/// has succeeded: the cost of a frame shows in the step of the one after it.
constexpr const char* kScript = R"(
local server, count = "%s", %d
local managers, left, after, longest = {}, count, nil, 0
local function succeeded()
    left = left - 1
    if left == 0 then after = 2 end
end
local function start()
    for index = 1, count do
        local manager = cc.AssetsManager:new(server .. "/package/" .. index, server .. "/version", "updates/" .. index)
        manager:retain()
        manager:setDelegate(succeeded, 1)
        manager:setDelegate(function(code) io.write("error ", code, "\n") os.exit(1) end, 2)
        manager:update()
        managers[index] = manager
    end
end
cc.Director:getInstance():getScheduler():scheduleScriptFunc(function(dt)
    if start then start, dt = start(), 0 end
    longest = math.max(longest, dt)
    if after then
        after = after - 1
        if after == 0 then
            io.write(string.format("%%.4f\n", longest))
            os.exit(0)
        end
    end
end, 0, false)
)";

/// A package of 12 scripts in three folders.
std::string package() {
    std::map<std::string, std::string> files;
    for (int index = 0; index < 12; ++index) {
        std::string script;
        for (int line = 0; line < 40; ++line)
            script += "local value" + std::to_string(line) + " = " + std::to_string(index * 7919 + line) + "\n";
        files.emplace("src/part" + std::to_string(index % 3) + "/module" + std::to_string(index) + ".lua", script);
    }
    return test::zipBytes(files);
}

/// The longest frame of one run of the client over a new data folder, in seconds; nothing when the run failed.
std::optional<double> runUpdates(const test::FileServer& server) {
    const test::TemporaryFolder folder;
    const fs::path bundle = folder.path() / "game";
    fs::create_directories(bundle / "src");
    std::string script(std::string_view(kScript).size() + 256, '\0');
    script.resize(std::snprintf(script.data(), script.size(), kScript, server.url("").c_str(), kManagers));
    if (!replaceFile(bundle / "src" / "main.lua", asBytes(script))) return std::nullopt;

    setenv("XDG_DATA_HOME", (folder.path() / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder.path() / "cache").c_str(), 1);
    const std::string command = std::string(CLIENT) + " '" + bundle.string() + "'";
    const std::unique_ptr<FILE, int (*)(FILE*)> client(popen(command.c_str(), "r"), pclose);
    if (!client) return std::nullopt;
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, client.get()) != nullptr;
    char* end = nullptr;
    const double seconds = std::strtod(line, &end);
    return read && end != line ? std::optional(seconds) : std::nullopt;
}

void hundredUpdates(benchmark::State& state) {
    test::FileServer server;
    server.put("/version", "2\n");
    const std::string bytes = package();
    for (int index = 1; index <= kManagers; ++index)
        server.put("/package/" + std::to_string(index), bytes);
    double longest = 0;
    for (auto _ : state) {
        const std::optional<double> seconds = runUpdates(server);
        if (!seconds) return state.SkipWithError("the client did not finish the updates");
        longest = std::max(longest, *seconds);
        state.counters["longestFrame"] = longest;
    }
}
BENCHMARK(hundredUpdates)->Iterations(4)->Repetitions(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
    return bench::run(argc, argv, {},
                      {{"seconds of the longest frame of 100 package updates at once, over 4 runs", "hundredUpdates",
                        "longestFrame", 0.25}});
}
