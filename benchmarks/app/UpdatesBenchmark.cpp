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

/// Starts every update in its first frame and leaves two frames after the last has succeeded, printing in seconds the
/// frame that started them and the longest of the others: the cost of a frame shows in the step of the one after it.
constexpr const char* kScript = R"(
local server, count = "%s", %d
local managers, left, after, frames, longest, starting = {}, count, nil, 0, 0, 0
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
    frames = frames + 1
    if frames == 1 then start() return end
    if frames == 2 then starting = dt else longest = math.max(longest, dt) end
    if after then
        after = after - 1
        if after == 0 then
            io.write(string.format("%%.4f %%.4f\n", starting, longest))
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

struct Frames {
    double starting;  ///< The frame that started the updates.
    double longest;   ///< Of those that followed.
};

/// One run of the client over a new data folder; nothing when the run failed.
std::optional<Frames> runUpdates(const test::FileServer& server) {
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
    Frames frames{};
    if (!client || std::fscanf(client.get(), "%lf %lf", &frames.starting, &frames.longest) != 2) return std::nullopt;
    return frames;
}

void hundredUpdates(benchmark::State& state) {
    test::FileServer server;
    server.put("/version", "2\n");
    const std::string bytes = package();
    for (int index = 1; index <= kManagers; ++index)
        server.put("/package/" + std::to_string(index), bytes);
    Frames worst{};
    for (auto _ : state) {
        const std::optional<Frames> frames = runUpdates(server);
        if (!frames) return state.SkipWithError("the client did not finish the updates");
        worst = {std::max(worst.starting, frames->starting), std::max(worst.longest, frames->longest)};
        state.counters["startingFrame"] = worst.starting;
        state.counters["longestFrame"] = worst.longest;
    }
}
BENCHMARK(hundredUpdates)->Iterations(4)->Repetitions(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
    return bench::run(argc, argv, {},
                      {{"seconds of the frame that starts 100 package updates, the longest of 4 runs", "hundredUpdates",
                        "startingFrame", 0.25},
                       {"seconds of the longest frame while 100 package updates run, over 4 runs", "hundredUpdates",
                        "longestFrame", 0.25}});
}
