// What a frame of playing skeletons drawn with weighted meshes costs beyond one of skeletons drawn with regions
// alone, and how the time to read a skeleton file grows with the file. Run it with GALLIUM_NOOP=1.

#include <string>

#include "benchmarks/support/Targets.h"
#include "engine/foundation/Data.h"
#include "engine/foundation/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/skeletons/spine/SkeletonAnimation.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/EngineHarness.h"

namespace engine {
namespace {

constexpr int kSkeletons = 100;
constexpr int kBones = 30;

/// A binary tree of bones that all turn and stretch, each with a slot that shows a region or a mesh of nine
/// vertices, weighted between the bone and its parent.
std::string rigText(bool meshes) {
    std::string bones = R"({"name": "b0"})";
    std::string slots;
    std::string attachments;
    std::string timelines;
    for (int i = 0; i < kBones; ++i) {
        const std::string name = "b" + std::to_string(i);
        const int parent = i ? (i - 1) / 2 : 0;
        if (i) bones += R"(, {"name": ")" + name + R"(", "parent": "b)" + std::to_string(parent) + R"(", "x": 4})";
        const std::string comma = i ? ", " : "";
        slots += comma + R"({"name": ")" + name + R"(", "bone": ")" + name + R"(", "attachment": "dot"})";
        std::string attachment = R"({"path": "dot", "width": 4, "height": 4})";
        if (meshes) {
            std::string uvs;
            std::string vertices;
            for (int v = 0; v < 9; ++v) {
                const int column = v % 3;
                const int row = v / 3;
                uvs += (v ? ", " : "") + std::to_string(column * 0.5) + ", " + std::to_string(row * 0.5);
                const std::string x = std::to_string(column * 2 - 2);
                const std::string y = std::to_string(2 - row * 2);
                vertices += (v ? ", " : "") + std::string("2, ") + std::to_string(i) + ", " + x + ", " + y + ", 0.5, " +
                            std::to_string(parent) + ", " + x + ", " + y + ", 0.5";
            }
            attachment = R"({"type": "mesh", "path": "dot", "uvs": [)" + uvs + R"(], "vertices": [)" + vertices +
                         R"(], "triangles": [0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 3, 4, 7, 3, 7, 6, 4, 5, 8, 4, 8, 7],
                         "hull": 8})";
        }
        attachments += comma + "\"" + name + R"(": {"dot": )" + attachment + "}";
        timelines += comma + "\"" + name + R"(": {"rotate": [{"angle": 0}, {"time": 0.5, "angle": 20, "curve": 0.25,
            "c3": 0.75}, {"time": 1, "angle": 0}], "scale": [{}, {"time": 0.5, "x": 1.2}, {"time": 1}]})";
    }
    return R"({"skeleton": {"spine": "3.8.99"}, "bones": [)" + bones + R"(], "slots": [)" + slots +
           R"(], "skins": [{"name": "default", "attachments": {)" + attachments +
           R"(}}], "animations": {"sway": {"bones": {)" + timelines + "}}}}";
}

void playingSkeletons(benchmark::State& state, bool meshes) {
    test::EngineHarness harness;
    harness.writeFile("dot.png", asText(test::solidPng(8, 8, Color4B::WHITE)));
    const std::string atlas = harness.writeFile("rig.atlas", "\ndot.png\nsize: 8,8\ndot\n  xy: 0, 0\n  size: 8, 8\n");
    const std::string skeleton = harness.writeFile("rig.json", rigText(meshes));
    for (int i = 0; i < kSkeletons; ++i) {
        auto* node = spine::SkeletonAnimation::createWithFile(skeleton, atlas);
        node->setPosition(20 + i % 10 * 45, 20 + i / 10 * 30);
        node->setAnimation(0, "sway", true);
        harness.scene().addChild(node);
    }
    harness.advance(1);

    bench::countAllocations(state, [&] { harness.step(); });
}

void regionSkeletons(benchmark::State& state) {
    playingSkeletons(state, false);
}
BENCHMARK(regionSkeletons);

void meshSkeletons(benchmark::State& state) {
    playingSkeletons(state, true);
}
BENCHMARK(meshSkeletons);

/// A chain of bones, each one unit along its parent, with a slot and a timeline on the last: every bone is looked up
/// by name as the file is read.
std::string chainText(int bones) {
    std::string json = R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "b0"})";
    for (int i = 1; i < bones; ++i)
        json += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(i - 1) + R"(", "x": 1})";
    const std::string last = "b" + std::to_string(bones - 1);
    return json + R"(], "slots": [{"name": "s", "bone": ")" + last + R"("}], "animations": {"a": {"bones": {")" + last +
           R"(": {"rotate": [{"angle": 1}]}}}}})";
}

void loadChain(benchmark::State& state) {
    test::EngineHarness harness;
    harness.writeFile("dot.png", asText(test::solidPng(8, 8, Color4B::WHITE)));
    const std::string atlas = harness.writeFile("rig.atlas", "\ndot.png\nsize: 8,8\ndot\n  xy: 0, 0\n  size: 8, 8\n");
    const std::string skeleton = harness.writeFile("chain.json", chainText(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const RefPtr<spine::SkeletonAnimation> node(spine::SkeletonAnimation::createWithFile(skeleton, atlas));
        if (!node) state.SkipWithError("the chain was not read");
    }
}
BENCHMARK(loadChain)->Arg(10'000)->Arg(40'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
    return bench::run(
        argc, argv,
        {{"100 mesh skeletons of 30 bones against 100 of regions", "meshSkeletons", "regionSkeletons", 2.0},
         // Four times the bones in a time that grows with the file alone; a name search for each bone makes it 16.
         {"reading a chain of 40,000 bones against one of 10,000", "loadChain/40000", "loadChain/10000", 8}},
        {{"allocations in steady frames of meshes", "meshSkeletons", "allocations", 0},
         {"allocations in steady frames of regions", "regionSkeletons", "allocations", 0}});
}
