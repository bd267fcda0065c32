// What a whole frame of still sprites costs beyond moving and uploading their quads.

#include <vector>

#include "benchmarks/support/Targets.h"
#include "engine/renderer/GLObjects.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/Sprite.h"
#include "tests/support/EngineHarness.h"

namespace engine {
namespace {

Sprite* makeSprite(int index) {
    Sprite* sprite = Sprite::createWithTexture(nullptr, {0, 0, 2, 2});
    sprite->setPosition(index % 480, index / 480 % 320);
    return sprite;
}

// On a line of its own: where the linker happened to put this loop has moved its time by a quarter.
[[gnu::aligned(64)]] void bareLoop(benchmark::State& state) {
    const test::EngineHarness harness;
    std::vector<std::pair<TexturedQuad, Mat4>> items;
    for (int i = 0; i < state.range(0); ++i) {
        const Sprite* sprite = makeSprite(i);
        items.emplace_back(sprite->getQuad(), sprite->getNodeToParentTransform());
    }
    std::vector<TexturedQuad> staged(items.size());
    const GLBuffer buffer = GLBuffer::generate();
    glBindBuffer(GL_ARRAY_BUFFER, buffer.get());

    for (auto _ : state) {
        TexturedQuad* out = staged.data();
        for (const auto& [quad, transform] : items) {
            *out = quad;
            for (TexturedVertex* vertex : {&out->topLeft, &out->bottomLeft, &out->topRight, &out->bottomRight}) {
                transform.transformPoint(&vertex->position);
            }
            ++out;
        }
        glBufferData(GL_ARRAY_BUFFER, staged.size() * sizeof(TexturedQuad), staged.data(), GL_DYNAMIC_DRAW);
    }
}
BENCHMARK(bareLoop)->Arg(10'000)->Arg(100'000);

void stillSprites(benchmark::State& state) {
    test::EngineHarness harness;
    for (int i = 0; i < state.range(0); ++i) {
        harness.scene().addChild(makeSprite(i));
    }
    harness.advance(0.05f);

    bench::countAllocations(state, [&] { harness.step(); });
    state.counters["drawCalls"] = static_cast<double>(harness.director().getRenderer()->getDrawnBatches());
}
BENCHMARK(stillSprites)->Arg(10'000)->Arg(100'000);

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
    return bench::run(argc, argv,
                      {{"10,000 sprites against a bare loop", "stillSprites/10000", "bareLoop/10000", 3},
                       // A still scene queues again the commands of its last visit, and the renderer reads the first
                       // line of each: from the last cache for 10,000 sprites, from memory for the 90 MB of 100,000.
                       {"100,000 sprites against 10,000", "stillSprites/100000", "stillSprites/10000", 12}},
                      {{"draw calls for 10,000 sprites", "stillSprites/10000", "drawCalls", 1},
                       {"allocations in steady frames", "stillSprites/10000", "allocations", 0}});
}
