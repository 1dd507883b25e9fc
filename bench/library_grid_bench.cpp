// A 10,000-item grid scrolled through one screen a frame, each frame laid out
// (cells leaving the range pooled, the ones entering dequeued and filled),
// beside a plain view tree with as many views as the grid shows at once that
// are moved by hand to the same places each frame. The last entry prints the
// ratio (grid over plain tree).
#include "app/library/gridview/VXGridView.h"
#include "app/library/gridview/VXGridViewCell.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLabel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr int64_t items = 10000;
constexpr GFSize viewport{320, 480};
constexpr GFSize cell{75, 75};

double gridSeconds = 0, treeSeconds = 0;
int64_t gridFrames = 0, visibleCells = 0;

class BenchCovers : public OBObject, public VXGridViewDataSource {
public:
    int64_t numberOfCellsInGridView(VXGridView*) override { return items; }
    VXGridViewCell* gridView_cellForIndex(VXGridView* grid, int64_t index) override {
        VXGridViewCell* c = grid->dequeueReusableCell();
        if (!c) {
            Ref<VXGridViewCell> made = VXGridViewCell::make({{0, 0}, cell});
            grid->addSubview(made.get());
            c = made.get();
        }
        c->setTitle(std::to_string(index));
        return c;
    }
};

void registerCovers() {
    static bool once = [] {
        OBRegistry::shared()
            .def<BenchCovers, OBObject>("BenchCovers")
            .adopts("VXGridViewDataSource")
            .exposed("numberOfCellsInGridView:", &BenchCovers::numberOfCellsInGridView)
            .exposed("gridView:cellForIndex:", &BenchCovers::gridView_cellForIndex);
        return true;
    }();
    (void)once;
}

void Grid10000ItemsScreenAFrame(benchmark::State& state) {
    registerCovers();
    Ref<BenchCovers> source = adopt(new BenchCovers());
    for (auto _ : state) {
        Ref<VXGridView> grid = VXGridView::make({{0, 0}, viewport});
        grid->setDataSource(source.get());
        grid->layoutIfNeeded();
        visibleCells = int64_t(grid->visibleCells().size());
        const GFFloat end = grid->contentSize().height - viewport.height;
        gridFrames = 0;
        auto start = std::chrono::steady_clock::now();
        for (GFFloat y = 0; y <= end; y += viewport.height, ++gridFrames) {
            grid->setContentOffset({0, y});
            grid->layoutIfNeeded();
        }
        gridSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(grid->visibleCells().size());
        state.SetIterationTime(gridSeconds);
    }
    state.counters["us_per_frame"] = gridSeconds / double(gridFrames) * 1e6;
    state.counters["cells"] = double(visibleCells);
}
BENCHMARK(Grid10000ItemsScreenAFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The same frames by hand: as many views as the grid shows, each put where the grid's cell of that
// place would be and given its item's title.
void PlainTreeSameCellsMovedByHand(benchmark::State& state) {
    for (auto _ : state) {
        Ref<UXView> root = UXView::make({{0, 0}, viewport});
        std::vector<Ref<UXLabel>> views;
        for (int64_t i = 0; i < visibleCells; ++i) {
            views.push_back(UXLabel::make({{0, 0}, cell}));
            root->addSubview(views.back().get());
        }
        const GFFloat gap = (viewport.width - 4 * cell.width) / 3, pitch = cell.height + 4;
        auto start = std::chrono::steady_clock::now();
        for (int64_t f = 0; f < gridFrames; ++f) {
            const GFFloat y = GFFloat(f) * viewport.height;
            const int64_t first = std::max<int64_t>(0, int64_t((y - 30) / pitch)) * 4;
            root->setBounds({{0, y}, viewport});
            for (int64_t i = 0; i < visibleCells; ++i) {
                const int64_t index = first + i;
                views[size_t(i)]->setFrame({{GFFloat(index % 4) * (cell.width + gap), GFFloat(index / 4) * pitch}, cell});
                views[size_t(i)]->setText(std::to_string(index));
            }
            root->layoutIfNeeded();
        }
        treeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(treeSeconds);
    }
    state.counters["us_per_frame"] = treeSeconds / double(gridFrames) * 1e6;
}
BENCHMARK(PlainTreeSameCellsMovedByHand)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void Ratio(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(gridSeconds);
    state.counters["grid_over_plain_tree"] = treeSeconds > 0 ? gridSeconds / treeSeconds : 0;
    std::printf("%lld frames of %lld cells: grid %.1f us a frame, plain tree %.1f us a frame, grid / plain tree = %.2f\n",
                (long long)gridFrames, (long long)visibleCells, gridSeconds / double(gridFrames) * 1e6,
                treeSeconds / double(gridFrames) * 1e6, treeSeconds > 0 ? gridSeconds / treeSeconds : 0);
}
BENCHMARK(Ratio)->Iterations(1);

}  // namespace
