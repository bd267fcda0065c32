// What the renderer costs for each quad, with the driver told to discard the drawing.

#include <vector>

#include "benchmarks/support/Targets.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/commands/QuadCommand.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "tests/support/EngineHarness.h"

using namespace engine;

namespace {

constexpr std::size_t kQuadCount = 10'000;

// The command is given a pointer to the quad beside it, so items must stay in place from init
// until the renderer has run. The vector is therefore sized once and never grown.
struct Item {
    TexturedQuad quad;
    Mat4 modelView;
    QuadCommand command;
};

/// The argument is the number of different global orders.
void renderCommands(benchmark::State& state) {
    const test::EngineHarness harness;
    Renderer& renderer = *harness.director().getRenderer();
    GLProgramState* program = GLProgramState::getOrCreateWithGLProgramName(GLProgram::kPositionTextureColorNoMVP);
    std::vector<Item> items(kQuadCount);
    const auto orders = static_cast<float>(state.range(0));
    const auto renderFrame = [&] {
        float order = 0;
        for (Item& item : items) {
            item.command.init(order, 0, program, BlendFunc::ALPHA_PREMULTIPLIED, &item.quad, 1, item.modelView);
            renderer.addCommand(&item.command);
            // Orders cycle through the range: with 16 they run 0 to 15 and start again, so
            // neighbouring commands differ and need sorting, while with 1 they all stay 0.
            order = order + 1 < orders ? order + 1 : 0;
        }
        // Clearing the statistics in each frame makes the drawCalls counter describe the last
        // frame alone.
        renderer.clearDrawStats();
        renderer.render();
    };

    // One uncounted frame comes first, so that storage the renderer sets up on first use is not
    // counted as a steady allocation.
    renderFrame();
    bench::countAllocations(state, renderFrame);
    state.counters["drawCalls"] = static_cast<double>(renderer.getDrawnBatches());
}
BENCHMARK(renderCommands)->Arg(1)->Arg(16);

}  // namespace

int main(int argc, char** argv) {
    return bench::run(argc, argv, {},
                      {{"draw calls for one material", "renderCommands/1", "drawCalls", 1},
                       {"allocations in steady frames", "renderCommands/1", "allocations", 0},
                       {"allocations in steady sorted frames", "renderCommands/16", "allocations", 0}});
}
