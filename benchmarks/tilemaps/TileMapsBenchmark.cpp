// Scrolling a fast layer should cost what the window shows, not what the map holds. Against a plain layer of the same
// cells, which draws its whole map from one buffer and only moves its matrix, it chooses the cells in view again
// whenever the view crosses a tile: that costs the CPU a few times more and spares the GPU all but the cells shown.

#include "benchmarks/support/Targets.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/tilemaps/TMXLayer.h"
#include "engine/tilemaps/fast/FastTMXLayer.h"
#include "engine/tilemaps/format/TMXMapInfo.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/EngineHarness.h"

namespace engine {
namespace {

constexpr int kTileSide = 16;

/// Scrolls a layer of `state.range(0)` squared cells of one tile by a tile in each frame, so that every frame shows
/// other cells.
template <class Layer>
void scrollLayer(benchmark::State& state) {
    test::EngineHarness harness;
    const auto tileset = makeRef<TMXTilesetInfo>();
    tileset->firstGid = 1;
    tileset->tileSize = Size(kTileSide, kTileSide);
    tileset->sourceImage = harness.writeFile("tile.png", asText(test::solidPng(kTileSide, kTileSide, Color4B::RED)));
    const auto cells = makeRef<TMXLayerInfo>();
    cells->layerSize = Size(1, 1) * static_cast<float>(state.range(0));
    cells->tiles.assign(state.range(0) * state.range(0), 1);
    const auto map = makeRef<TMXMapInfo>();
    map->setTileSize(tileset->tileSize);

    Layer* layer = Layer::create(tileset, cells, map);
    layer->setupTiles();
    harness.scene().addChild(layer);
    harness.step();

    int frame = 0;
    for (auto _ : state) {
        const auto distance = static_cast<float>(++frame % 30 * kTileSide);
        layer->setPosition(-distance, -distance);
        harness.step();
    }
    state.counters["indices"] = static_cast<double>(harness.director().getRenderer()->getDrawnVertices());
}

void scrollFastLayer(benchmark::State& state) {
    scrollLayer<experimental::TMXLayer>(state);
}
BENCHMARK(scrollFastLayer)->Arg(64)->Arg(200)->Arg(512);

void scrollPlainLayer(benchmark::State& state) {
    scrollLayer<TMXLayer>(state);
}
BENCHMARK(scrollPlainLayer)->Arg(200);

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
    // The window shows 31 by 21 cells at most, 651 quads of 6 indices; the plain layer draws all 40,000 of its own.
    return bench::run(
        argc, argv,
        {{"512 by 512 cells against 64 by 64", "scrollFastLayer/512", "scrollFastLayer/64", 2},
         {"a fast layer of 200 by 200 cells against a plain one", "scrollFastLayer/200", "scrollPlainLayer/200", 5}},
        {{"indices a fast layer of 200 by 200 cells draws a frame", "scrollFastLayer/200", "indices", 3906}});
}
