// A table read by the screen reader beside a plain walk of the same cells: a
// 100 × 20 table of text cells laid out by the engine, its cell elements built
// afresh and each asked for its screen frame and spoken value, against a plain
// C++ loop over the same cells' canvas frames and texts. Only the ratio holds.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "bench/VynPeerTimer.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/canvas/RVTTableRep.h"
#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"
#include "platform/frameworks/rvreading/layout/RVTTableLayout.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <benchmark/benchmark.h>

namespace {

// A table is built once and laid out in a window, then each iteration reads it twice: through the
// accessibility elements its rep hands out, and through the layout and model directly. Both reads
// add up vertical positions and text lengths and return a cell count, so they do comparable work
// on the same cells. The rep is reached through the canvas controller, so layout has to come
// before either walk. The constants fix the table's geometry as well as the count the benchmark
// checks.
constexpr uint16_t kRows = 100, kColumns = 20;

struct Table {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {1000, 1000}});
    Ref<RVDInteractiveCanvasController> icc = RVDInteractiveCanvasController::make();
    Ref<RVTWPTableInfo> info;

    Table() {
        // A function-local static runs its initialiser once per process, so building another Table
        // does not install the categories again.
        static bool installed = [] {
            RVAccessibilityInstallSafeCategories({"RVDRepAccessibility", "RVDCanvasAccessibility", "RVDCanvasViewAccessibility",
                                                  "RVDInteractiveCanvasControllerAccessibility", "RVTTableRepAccessibility",
                                                  "RVTCellAccessibility", "RVTCellRegionAccessibility", "RVTTableSelectionAccessibility"});
            return true;
        }();
        (void)installed;
        // The reader is reported as running before the canvas is filled and laid out, so code that
        // asks during layout already sees it on.
        UXAccessibilityStatus::setScreenReaderRunning(true);
        window->makeKeyAndVisible();
        icc->scrollView()->setFrame(window->bounds());
        window->addSubview(icc->scrollView());
        // The geometry agrees with the row and column sizes: 20 columns of 40 make 800 wide, 100
        // rows of 20 make 2,000 high. That is twice the window's height, so the lower rows lie
        // outside it.
        info = RVTWPTableInfo::makeWithContext_geometry_rowHeights_columnWidths(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {40.0 * kColumns, 20.0 * kRows}),
            std::vector<double>(kRows, 20), std::vector<double>(kColumns, 40));
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
        for (uint16_t r = 0; r < kRows; ++r)
            for (uint8_t c = 0; c < kColumns; ++c) {
                // Each cell gets a text storage of its own, with its place as text: row 3, column
                // 7 reads "r3c7".
                RVTCell cell;
                cell.setRichTextPayload(RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
                    context.get(), "r" + std::to_string(r) + "c" + std::to_string(c), RVWPStorageKindTextBox, sheet.get()));
                // The row is passed first, in the same order as the {r, c, 0} ids in plainWalk.
                info->tableModel()->setCell_atCellID(cell, RVUColumnRowCoordinate::make(r, c));
            }
        icc->setInfosToDisplay({info});
        // Layout is forced here so that rep() has something to find and its cost stays out of the
        // timings.
        icc->layoutIfNeeded();
    }
    // A destructor's body runs before the members are released, so the controller is torn down
    // while the info, window and context still exist.
    ~Table() { icc->teardown(); }
    // The rep is looked up on each call instead of being kept, so the table holds no pointer to an
    // object the canvas owns.
    RVTTableRep* rep() const { return dynamic_cast<RVTTableRep*>(icc->repForInfo(info.get())); }

    // Ours: the cell elements made again, then each one's frame and value as the screen reader asks.
    size_t walk() {
        // Without this the second and later iterations could be handed the elements built by the
        // first, and would measure only the reading.
        obSend<void>(rep(), obSel("_rvaxCleanupChildren"));
        size_t n = 0, letters = 0;
        double sum = 0;
        for (const Ref<OBObject>& e : obSend<std::vector<Ref<OBObject>>>(rep(), obSel("accessibilityContainerElements"))) {
            sum += UXAccessibility::frame(e.get()).origin.y;
            letters += UXAccessibility::value(e.get()).size();
            ++n;
        }
        // The totals have no other use, so they are passed on here to keep the compiler from
        // dropping the frame and value calls.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(letters);
        return n;
    }
    // The peer: each cell's frame on screen and its text, straight from the engine.
    size_t plainWalk() {
        RVTTableLayout* layout = rep()->tableLayout();
        RVTTableModel* model = info->tableModel();
        size_t n = 0, letters = 0;
        double sum = 0;
        for (uint16_t r = 0; r < kRows; ++r)
            for (uint8_t c = 0; c < kColumns; ++c) {
                // The range starts at this cell and spans one row and one column, so the answer is
                // the frame of a single cell.
                const GFRect canvas = RVTLayoutGetCanvasFrameForRange(layout, {{r, c, 0}, {1, 1}});
                // The frame goes from unscaled canvas units to the canvas view's bounds, and from
                // there out of the view, matching the coordinates the elements report.
                sum += icc->canvasView()->convertRect_toView(icc->convertUnscaledToBoundsRect(canvas), nullptr).origin.y;
                letters += RVTTableStringForCellAtCellID(model, {r, c, 0}, nullptr).size();
                ++n;
            }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(letters);
        return n;
    }
};

void CellElementsAgainstPlainCells(benchmark::State& state) {
    Table table;
    // Thread CPU time leaves out the time this thread spends waiting or switched out, which would
    // otherwise blur the ratio.
    VynPeerTimer timer(VynPeerTimer::Clock::ThreadCPU);
    size_t found = 0;
    for (auto _ : state) {
        timer.ours([&] { found = table.walk(); });
        timer.peer([&] { benchmark::DoNotOptimize(table.plainWalk()); });
    }
    // The product is 100 × 20 = 2,000. Only our walk is checked, because the plain walk's loop
    // bounds already fix its count.
    if (found != size_t(kRows) * kColumns) state.SkipWithError("the walk did not find every cell");
    timer.report(state, 1, 1e3);
}

}  // namespace

BENCHMARK(CellElementsAgainstPlainCells)->Unit(benchmark::kMillisecond)->Iterations(10);
