// What a frame of playing armatures costs beyond one of as many moving sprites. Run it with GALLIUM_NOOP=1.

#include <string>
#include <vector>

#include "benchmarks/support/Targets.h"
#include "engine/editor-support/studio/armature/Armature.h"
#include "engine/editor-support/studio/armature/ArmatureDataManager.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/Sprite.h"
#include "tests/support/EngineHarness.h"

namespace engine {
namespace {

// Multiplied by the bones, this gives the 4,000 sprites of the other benchmark, a number that main
// repeats in its text.
constexpr int kArmatures = 200;
constexpr int kBones = 20;

Sprite* makeSprite() {
    return Sprite::createWithTexture(nullptr, {0, 0, 2, 2});
}

/// A binary tree of bones that all turn, with a key every ten frames.
std::string rigText() {
    std::string bones;
    std::string tracks;
    for (int i = 0; i < kBones; ++i) {
        const std::string start = std::string(i ? "," : "") + R"({"name": ")" + std::to_string(i) + R"(", )";
        // Bone 0 has an empty parent and is the root; 1 and 2 hang from 0, 3 and 4 from 1, and 19
        // from 9. A parent is thus listed before its children.
        bones += start + R"("x": 3, "parent": ")" + (i ? std::to_string((i - 1) / 2) : "") +
                 R"(", "display_data": [{"name": "dot"}]})";
        // The keys at 0 and 30 carry no values of their own, so the sway ends in the pose in which
        // it began.
        tracks += start + R"("frame_data": [{"fi": 0}, {"fi": 10, "x": 2, "kX": 0.5, "kY": -0.5},
                             {"fi": 20, "y": 2, "kX": -0.5, "kY": 0.5}, {"fi": 30}]})";
    }
    return R"({"armature_data": [{"name": "rig", "version": 1.2, "bone_data": [)" + bones +
           R"(]}], "animation_data": [{"name": "rig", "mov_data": [{"name": "sway", "dr": 31, "mov_bone_data": [)" +
           tracks + "]}]}]}";
}

void movingSprites(benchmark::State& state) {
    test::EngineHarness harness;
    std::vector<Sprite*> sprites;
    for (int i = 0; i < kArmatures * kBones; ++i) {
        // The scene keeps the sprites alive; the vector holds plain pointers for the loop below.
        harness.scene().addChild(sprites.emplace_back(makeSprite()));
    }
    int frame = 0;
    for (auto _ : state) {
        // The start moves on by one each frame, so each sprite gets a new position and no call
        // repeats the last one. In frame 1 the first sprite has place 2 and goes to (2, 0), and
        // the one with place 481 goes to (1, 1).
        int place = ++frame;
        for (Sprite* sprite : sprites) {
            ++place;
            sprite->setPosition(place % 480, place / 480 % 320);
        }
        harness.step();
    }
}
BENCHMARK(movingSprites);

void playingArmatures(benchmark::State& state) {
    test::EngineHarness harness;
    // The frame is in the cache before the rig that shows a dot is loaded and any armature is
    // created.
    SpriteFrameCache::getInstance()->addSpriteFrame(makeSprite()->getSpriteFrame(), "dot.png");
    studio::ArmatureDataManager::getInstance()->addArmatureFileInfo(harness.writeFile("rig.json", rigText()));
    for (int i = 0; i < kArmatures; ++i) {
        studio::Armature* armature = studio::Armature::create("rig");
        // Twenty to a row: armature 45 stands at (130, 76), and the last, 199, at (438, 272).
        armature->setPosition(20 + i % 20 * 22, 20 + i / 20 * 28);
        armature->getAnimation()->play("sway");
        harness.scene().addChild(armature);
    }
    // Plays for a second first, so that what is allocated only at the start is not counted.
    harness.advance(1);

    bench::countAllocations(state, [&] { harness.step(); });
}
BENCHMARK(playingArmatures);

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
    return bench::run(argc, argv,
                      {{"200 armatures of 20 bones against 4,000 sprites", "playingArmatures", "movingSprites", 3}},
                      {{"allocations in steady frames", "playingArmatures", "allocations", 0}});
}
