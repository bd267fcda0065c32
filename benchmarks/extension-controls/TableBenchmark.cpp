/*
 * Times scroll steps of one row in a table view of 100 rows and in one of 100,000, to show whether
 * a step costs more in a longer table. Rows serves as the data source and offers the table its own
 * used cells again, so creation is left to the moments when none is free.
 */
#include "benchmarks/support/Targets.h"
#include "engine/extension-controls/scrolling/TableView.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineHarness.h"

namespace {

using namespace engine;
using namespace engine::extension;

constexpr float kRowHeight = 32;

struct Rows : TableViewDataSource {
    explicit Rows(std::ptrdiff_t rows) : count(rows) {}

    std::ptrdiff_t numberOfCellsInTableView(TableView*) override { return count; }
    Size defaultCellSize(TableView*) override { return {300, kRowHeight}; }
    TableViewCell* tableCellAtIndex(TableView* table, std::ptrdiff_t) override {
        // A null result means that no used cell is waiting, and only then is a new one created.
        TableViewCell* cell = table->dequeueCell();
        return cell ? cell : TableViewCell::create();
    }

    std::ptrdiff_t count;
};

/// Scrolls up and down in the middle of the table, a row at a time.
void scrollStep(benchmark::State& state) {
    constexpr int kSweep = 40;
    test::EngineHarness harness;
    Rows rows(state.range(0));
    TableView* table = TableView::create(&rows, {300, 300});
    harness.scene().addChild(table);
    const float middle = table->minContainerOffset().y / 2;
    int step = 0;
    for (auto _ : state) {
        // The step runs from 0 to 79 and its distance from 40 falls to 0 and rises again, so the
        // offset moves by exactly one row each time, even at the wrap: step 79 gives 39 rows, step
        // 0 gives 40.
        step = (step + 1) % (2 * kSweep);
        table->setContentOffset({0, middle + kRowHeight * static_cast<float>(std::abs(step - kSweep))});
    }
}
BENCHMARK(scrollStep)->Arg(100)->Arg(100000);

}  // namespace

int main(int argc, char** argv) {
    return bench::run(
        argc, argv, {{"a scroll step in a table a thousand times as long", "scrollStep/100000", "scrollStep/100", 2}});
}
