/*
 * Times filling a list view with touchable items and laying it out, where time in proportion to
 * the items gives a ratio near 10 between the two lengths and quadratic time one near 100.
 */
#include "benchmarks/support/Targets.h"
#include "engine/scene/Scene.h"
#include "engine/ui/scrolling/ListView.h"
#include "tests/support/EngineHarness.h"

namespace {

using namespace engine;

void fillList(benchmark::State& state) {
    test::EngineHarness harness;
    for (auto _ : state) {
        ui::ListView* list = ui::ListView::create();
        list->setContentSize({300, 300});
        harness.scene().addChild(list);
        for (int i = 0; i < state.range(0); ++i) {
            ui::Layout* item = ui::Layout::create();
            item->setContentSize({300, 40});
            item->setTouchEnabled(true);
            list->pushBackCustomItem(item);
        }
        // Both layouts are asked for here, so that their cost falls inside the timed part.
        list->doLayout();
        list->getInnerContainer()->doLayout();

        // Removing the list is not timed, and it keeps lists from piling up in the scene.
        state.PauseTiming();
        list->removeFromParent();
        harness.step();
        state.ResumeTiming();
    }
}
BENCHMARK(fillList)->Arg(500)->Arg(5000);

}  // namespace

int main(int argc, char** argv) {
    return bench::run(argc, argv, {{"filling a list ten times as long", "fillList/5000", "fillList/500", 15}});
}
