/*
 * Keeps one engine alive over many inputs, since starting it for each would be slow. The first
 * stage starts it and fills its bundle; later stages find it through the shared pointer `running`
 * and only tidy up when they end. The engine is replaced when a reader has ended the Director or
 * when `stopEngine` is called. `write` and `show` rely on `running`, so they need a live stage.
 */
#include "fuzz/Stage.h"

#include <chrono>
#include <thread>
#include <utility>

#include "engine/foundation/AutoreleasePool.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/text/fonts/FontFNT.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/EngineHarness.h"

namespace engine::fuzz {
namespace {

constexpr std::string_view kSheet = R"(<?xml version="1.0"?><plist><dict><key>frames</key><dict><key>f.png</key><dict>
    <key>frame</key><string>{{0,0},{8,8}}</string><key>sourceSize</key><string>{8,8}</string></dict></dict>
    <key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>)";

constexpr std::string_view kFont =
    "common lineHeight=8 scaleW=16 scaleH=16 pages=1\npage id=0 file=\"a.png\"\n"
    "char id=65 x=0 y=0 width=6 height=8 xoffset=0 yoffset=0 xadvance=8\n";

// Not destroyed at exit, when the engine's own statics may be gone already.
test::EngineHarness* running = nullptr;

test::EngineHarness* startEngine() {
    auto* started = new test::EngineHarness(Size(32, 32));
    started->writeFile("a.png", asText(test::solidPng(16, 16, Color4B::RED)));
    started->writeFile("a.plist", kSheet);
    started->writeFile("a.fnt", kFont);
    return started;
}

}  // namespace

Stage::Stage() {
    if (!running) running = startEngine();
}

Stage::~Stage() {
    // Without a Director there is no scene left to tidy, so the whole engine goes.
    if (!Director::getExistingInstance()) {
        stopEngine();
        return;
    }
    running->scene().removeAllChildren();
    // Nodes leave the scene first; then the pool lets go of what a reader made but never attached.
    // The caches follow, when their users are gone.
    PoolManager::getInstance()->getCurrentPool()->clear();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    FontFNT::purgeCachedData();
}

void Stage::stopEngine() {
    // The pointer is null before the engine is deleted, and a second call deletes nothing.
    delete std::exchange(running, nullptr);
}

std::string Stage::write(const std::string& name, ByteSpan input) const {
    return running->writeFile(name, asText(input));
}

void Stage::show(Node* node) const {
    if (!node) return;
    running->scene().addChild(node);
    running->step();
    // A longer step, so that actions and animations move on from their first frame.
    running->step(0.1f);
}

bool Stage::stepUntil(const std::function<bool()>& done, float seconds) const {
    // Not the tests' wait, which is minutes long: a reply this late is taken as lost; a hang is libFuzzer's to tell.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
    // The condition is tested before the clock, so one that already holds succeeds even with zero
    // seconds.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        running->step();
    }
    return true;
}

}  // namespace engine::fuzz
