// The bookshelf of 5,000 books scrolled through its whole height one screen a frame (cells leaving
// pooled, those entering configured with their sash, cover source and shelf rows moved), beside a bare
// grid of as many plain cells of the same size scrolled the same way in the same run. The last entry
// prints the ratio (bookshelf over bare grid).
#include "app/library/bookshelf/FLBookshelfHostTesting.h"
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"
#include "app/library/gridview/VXGridView.h"
#include "app/library/gridview/VXGridViewCell.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

#include "bench/VynBenchLibrary.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// The mock library and the bare grid's data source both take their size from this, so the two
// scrolls cover the same number of cells.
constexpr int kBooks = 5000;

// The benchmarks hand results on through these variables. The bookshelf run has to come first,
// because it writes the geometry that the bare grid copies, and the ratio entry reads the times
// and frame counts of both. Google Benchmark runs entries in the order they are registered, which
// gives that order.
double shelfSeconds = 0, gridSeconds = 0;
int64_t shelfFrames = 0, gridFrames = 0, shownCells = 0;
// This start value is replaced by the shelf's real cell size once the shelf has been laid out. The
// frame, insets and spacing below start at zero and are filled at the same point.
GFSize coverSize{76, 109};
GFRect gridFrame{};
GFEdgeInsets insets{};
GFSize spacing{};

class PlainCells : public OBObject, public VXGridViewDataSource {
public:
    int64_t numberOfCellsInGridView(VXGridView*) override { return kBooks; }
    VXGridViewCell* gridView_cellForIndex(VXGridView* grid, int64_t index) override {
        // A cell that has scrolled out is reused when there is one. A new cell is made only when
        // the dequeue returns null, so after the first screens the scroll mostly recycles.
        VXGridViewCell* c = grid->dequeueReusableCell();
        if (!c) {
            Ref<VXGridViewCell> made = VXGridViewCell::make({{0, 0}, grid->cellSize()});
            // The local reference ends with this block while the raw pointer goes on to be
            // returned, so the cell relies on the grid holding it as a subview.
            grid->addSubview(made.get());
            c = made.get();
        }
        // The title is set on reused and new cells alike, otherwise a recycled cell would still
        // show its former index.
        c->setTitle(std::to_string(index));
        return c;
    }
};

void registerPlainCells() {
    // A static local is initialised once, so repeated calls register the class a single time.
    static bool once = [] {
        OBRegistry::shared()
            .def<PlainCells, OBObject>("BenchBookshelfPlainCells")
            .adopts("VXGridViewDataSource")
            .exposed("numberOfCellsInGridView:", &PlainCells::numberOfCellsInGridView)
            .exposed("gridView:cellForIndex:", &PlainCells::gridView_cellForIndex);
        return true;
    }();
    (void)once;
}

// 5,000 books: two thirds opened (a third are new and wear a sash), a seventh samples.
struct BenchLibrary : VynBenchLibrary {
    BenchLibrary()
        : VynBenchLibrary("bookshelf-bench", kBooks, [](int i) {
              OBDictionary extra;
              // Books 0, 3, 6 and so on get no open date and count as new: 1,667 of the 5,000,
              // leaving 3,333 opened.
              if (i % 3) extra.set("lastOpenDate", OBValue(OBDate::now()));
              // This is independent of the open date, so book 7 is an opened sample and book 21 is
              // a new one. Indices 0 to 4,999 hold 715 multiples of seven.
              if (i % 7 == 0) extra.set("sample", true);
              return extra;
          }, 300) {}
};

// Builds a whole shelf in a window, lets it settle, records its geometry for the bare grid, then
// times only the paging loop.
void Bookshelf5000BooksScreenAFrame(benchmark::State& state) {
    BenchLibrary books;
    Ref<bookshelftest::THost> host = bookshelftest::THost::make();
    for (auto _ : state) {
        Ref<FLLibraryBookshelfViewController> shelf =
            FLLibraryBookshelfViewController::makeWithCollectionID_library(std::string(kFLCollectionDefaultAll), books.library.get());
        shelf->setDelegate(host.get());
        Ref<UXWindow> window = UXWindow::make(UXScreen::mainScreen()->bounds());
        window->setRootViewController(shelf.get());
        window->makeKeyAndVisible();
        // The pump runs for 50 ms so that work queued by showing the window can finish before the
        // grid is measured and timed.
        OBTestPump::runFor(0.05);
        window->layoutIfNeeded();
        VXGridView* grid = shelf->gridView();
        // The geometry is read only after the layout pass above, when the grid has its final size.
        coverSize = grid->cellSize();
        // The bare grid is added straight to a window, so the frame is converted from the grid's
        // own coordinates to the window's.
        gridFrame = grid->convertRect_toView(grid->bounds(), window.get());
        insets = grid->gridInset();
        spacing = grid->minimumGridSpacing();
        shownCells = int64_t(grid->visibleCells().size());
        // The last offset that still shows a full page. With a content height of 10,000 and a page
        // of 800, end is 9,200, and the loop stops at 0, 800 and so on up to 8,800, which makes 12
        // frames.
        const GFFloat page = grid->bounds().size.height, end = grid->contentSize().height - page;
        shelfFrames = 0;
        auto start = std::chrono::steady_clock::now();
        for (GFFloat y = 0; y <= end; y += page, ++shelfFrames) {
            grid->setContentOffset({0, y});
            // Forcing layout here makes each step do its cell work at once, inside the timed span,
            // instead of leaving it for a later turn of the run loop.
            window->layoutIfNeeded();
        }
        shelfSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(grid->visibleCells().size());
        state.SetIterationTime(shelfSeconds);
        // This comes after the time has been taken, so putting the window away costs the result
        // nothing.
        window->setHidden(true);
    }
    state.counters["us_per_frame"] = shelfSeconds / double(shelfFrames) * 1e6;
    state.counters["cells"] = double(shownCells);
}
// With manual time the reported figure is what SetIterationTime was given, so building the shelf
// and the 50 ms wait are left out.
BENCHMARK(Bookshelf5000BooksScreenAFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The peer: a bare grid of the bookshelf's size, cell size, insets and spacing, with plain cells.
void BareGridSameScroll(benchmark::State& state) {
    // The class is registered before its first instance is created on the next line.
    registerPlainCells();
    // The source is held outside the loop, so it outlives each grid that is given its raw pointer.
    Ref<PlainCells> source = adopt(new PlainCells());
    for (auto _ : state) {
        Ref<UXWindow> window = UXWindow::make(UXScreen::mainScreen()->bounds());
        Ref<VXGridView> grid = VXGridView::make({gridFrame.origin, gridFrame.size});
        // The four settings are those measured on the shelf. They are in place before the first
        // layout, so the content height read below already reflects them.
        grid->setCellSize(coverSize);
        grid->setGridInset(insets);
        grid->setMinimumGridSpacing(spacing);
        grid->setDataSource(source.get());
        window->addSubview(grid.get());
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        // The same stepping rule as the shelf's, so equal content heights give equal frame counts.
        const GFFloat page = grid->bounds().size.height, end = grid->contentSize().height - page;
        gridFrames = 0;
        auto start = std::chrono::steady_clock::now();
        for (GFFloat y = 0; y <= end; y += page, ++gridFrames) {
            grid->setContentOffset({0, y});
            window->layoutIfNeeded();
        }
        gridSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(gridSeconds);
        window->setHidden(true);
    }
    state.counters["us_per_frame"] = gridSeconds / double(gridFrames) * 1e6;
}
BENCHMARK(BareGridSameScroll)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void Ratio(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(shelfSeconds);
    // Seconds per frame for each side, so the two still compare if their frame counts differ. A
    // side that never ran gives 0 instead of a division by zero.
    const double shelf = shelfFrames ? shelfSeconds / double(shelfFrames) : 0, grid = gridFrames ? gridSeconds / double(gridFrames) : 0;
    // For example, 300 us a frame on the shelf against 200 us on the bare grid gives 1.5. A grid
    // time of 0 gives 0.
    state.counters["bookshelf_over_bare_grid"] = grid > 0 ? shelf / grid : 0;
    std::printf("%lld and %lld frames of %lld cells: bookshelf %.1f us a frame, bare grid %.1f us a frame, bookshelf / bare grid = %.2f\n",
                (long long)shelfFrames, (long long)gridFrames, (long long)shownCells, shelf * 1e6, grid * 1e6, grid > 0 ? shelf / grid : 0);
}
// Registered last so that both timed runs have filled the shared results by now.
BENCHMARK(Ratio)->Iterations(1);

}  // namespace
