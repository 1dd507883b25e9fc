// A 10,000-row table scrolled through at 60 frames a second, each frame laid
// out and rendered, beside the same frames of a plain view tree that holds all
// the same rows (a view and a label each) and only moves its bounds. The last
// entry prints the ratio (table over plain tree); the table makes about a
// screenful of cells and reuses them, the tree carries every row all along.
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTouch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr int64_t rows = 10000;
constexpr GFFloat rowHeight = 44;
constexpr GFSize viewport{320, 480};
// Crossing the whole table in 25 seconds: about 293 points a frame at 60 a second.
constexpr int frames = 25 * 60;

double tableSeconds = 0, treeSeconds = 0;

class BenchRows : public OBObject, public UXTableViewDataSource {
public:
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return rows; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* t, OBIndexPath* p) override {
        Ref<UXTableViewCell> cell = t->dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "row");
        cell->textLabel()->setText("Row " + std::to_string(p->row()));
        return cell;
    }
};

void registerRows() {
    static bool once = [] {
        OBRegistry::shared()
            .def<BenchRows, OBObject>("BenchRows")
            .exposed("tableView:numberOfRowsInSection:", &BenchRows::tableView_numberOfRowsInSection)
            .exposed("tableView:cellForRowAtIndexPath:", &BenchRows::tableView_cellForRowAtIndexPath);
        return true;
    }();
    (void)once;
}

GFFloat offsetAt(int frame) {
    return (rows * rowHeight - viewport.height) * GFFloat(frame) / GFFloat(frames);
}

// Each frame: move, lay out, render into a fresh bitmap of the viewport.
template <class Move>
double scrollThrough(UXView* root, Move move) {
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f <= frames; ++f) {
        move(offsetAt(f));
        root->layoutIfNeeded();
        Ref<GFContext> c = GFContext::makeBitmap(viewport, 1, GFBitmapFormat::RGBA, true);
        root->layer()->renderInContext(c.get());
        benchmark::DoNotOptimize(c->data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Table10000RowsScrolledThrough(benchmark::State& state) {
    registerRows();
    Ref<BenchRows> source = adopt(new BenchRows());
    for (auto _ : state) {
        Ref<UXTableView> table = UXTableView::makeWithFrame_style({{0, 0}, viewport}, UXTableViewStylePlain);
        table->setDataSource(source.get());
        tableSeconds = scrollThrough(table.get(), [&](GFFloat y) { table->setContentOffset({0, y}); });
        state.SetIterationTime(tableSeconds);
    }
    state.counters["ms_per_frame"] = tableSeconds / (frames + 1) * 1000;
}
BENCHMARK(Table10000RowsScrolledThrough)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void PlainTree10000RowsScrolledThrough(benchmark::State& state) {
    for (auto _ : state) {
        Ref<UXView> root = UXView::make({{0, 0}, viewport});
        root->setClipsToBounds(true);
        for (int64_t r = 0; r < rows; ++r) {
            Ref<UXView> row = UXView::make({{0, GFFloat(r) * rowHeight}, {viewport.width, rowHeight}});
            row->setBackgroundColor(UXColor::whiteColor());
            Ref<UXLabel> label = UXLabel::make({{15, 11}, {viewport.width - 30, 22}});
            label->setText("Row " + std::to_string(r));
            row->addSubview(label.get());
            root->addSubview(row.get());
        }
        treeSeconds = scrollThrough(root.get(), [&](GFFloat y) { root->setBounds({{0, y}, viewport}); });
        state.SetIterationTime(treeSeconds);
    }
    state.counters["ms_per_frame"] = treeSeconds / (frames + 1) * 1000;
}
BENCHMARK(PlainTree10000RowsScrolledThrough)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void Ratio(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(tableSeconds);
    state.counters["table_over_plain_tree"] = treeSeconds > 0 ? tableSeconds / treeSeconds : 0;
    std::printf("%d frames: table %.2f ms a frame, plain tree %.2f ms a frame, table / plain tree = %.2f\n", frames + 1,
                tableSeconds / (frames + 1) * 1000, treeSeconds / (frames + 1) * 1000,
                treeSeconds > 0 ? tableSeconds / treeSeconds : 0);
}
BENCHMARK(Ratio)->Iterations(1);

}  // namespace
