// The book list of 10,000 books: a whole reload (the data source read again, the table reloaded and its
// visible rows filled) and one change batch of 100 rows (moved in place: deleted and inserted), beside a
// plain table of as many rows whose cells show the same two labels, reloaded and given the same batch,
// in the same run. The last entry prints the ratios (book list over plain table).
#include "app/library/bookshelf/FLBookshelfHostTesting.h"
#include "app/library/booksviews/FLLibraryBooksListViewController.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXWindow.h"

#include "bench/VynBenchLibrary.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// Measures the app's book list and a bare table over the same number of rows, both driven through
// the same rounds of one full reload and one batch of row changes. Each benchmark times these
// steps itself and adds them to a global, leaving window and library setup out of the reported
// time. The list benchmark also leaves its row height for the plain table to use. The ratio entry
// reads both globals, so the three must run in the order in which they are registered.
constexpr int kBooks = 10000;
constexpr int kBatch = 100;
constexpr int kRounds = 5;

// Both fields are sums in seconds over the rounds of a run, not averages. The counters divide by
// kRounds and multiply by 1e3, so a sum of 0.05 s over 5 rounds is shown as 10 ms.
struct Timing {
    double reload = 0, batch = 0;
};
Timing listTime, plainTime;
// The list benchmark replaces this with its table's real height; 60 stays in use if only the plain
// table is run.
GFFloat rowHeight = 60;

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The plain peer: as many rows, each a standard cell with the book's title and author.
class PlainRows : public OBObject, public UXTableViewDataSource {
public:
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return kBooks; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override {
        // A cell is built only when none is waiting for reuse. A reused cell still shows its
        // former row, so both labels are set every time.
        Ref<UXTableViewCell> cell = table->dequeueReusableCellWithIdentifier("plain");
        if (!cell) cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle, "plain");
        cell->textLabel()->setText("Book " + std::to_string(path->row()));
        cell->detailTextLabel()->setText("Author " + std::to_string(path->row() % 97));
        return cell;
    }
};

void registerPlainRows() {
    // The static's initializer runs on the first call only, so a repeated benchmark does not
    // define the class twice.
    static bool once = [] {
        OBRegistry::shared()
            .def<PlainRows, OBObject>("BenchBookListPlainRows")
            .adopts("UXTableViewDataSource")
            .exposed("tableView:numberOfRowsInSection:", &PlainRows::tableView_numberOfRowsInSection)
            .exposed("tableView:cellForRowAtIndexPath:", &PlainRows::tableView_cellForRowAtIndexPath);
        return true;
    }();
    (void)once;
}

// 10,000 books: a seventh of them samples.
struct BenchLibrary : VynBenchLibrary {
    BenchLibrary()
        : VynBenchLibrary("booklist-bench", kBooks, [](int i) {
              // Authors repeat every 97 books, as in the plain rows: book 100 has "Author 3" in
              // both. Book 0 counts as a sample, which makes 1,429 samples in all.
              return OBDictionary{{"author", "Author " + std::to_string(i % 97)}, {"sample", i % 7 == 0}};
          }, 600) {}
};

// The 100 rows of a batch: spread over the list, each moved onto itself.
std::vector<Ref<OBIndexPath>> batchRows() {
    std::vector<Ref<OBIndexPath>> rows;
    // The step is 10000 / 100 = 100, giving rows 0, 100 and so on up to 9900. They are distinct
    // and within the table as long as kBatch is not larger than kBooks.
    for (int i = 0; i < kBatch; ++i) rows.push_back(OBIndexPath::indexPathForRow_inSection(i * (kBooks / kBatch), 0));
    return rows;
}

void BookList10000Books(benchmark::State& state) {
    // The books views' pictures come from their bundle beside the other programs'.
    setenv("VYN_BUNDLES_DIR", (fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin").c_str(), 0);
    BenchLibrary books;
    // Set before the list is made, so that the run does not depend on a sort choice stored
    // earlier.
    OBUserDefaults::standardUserDefaults()->setInteger(0, FLLibraryBooksListSortTypeKey);
    Ref<bookshelftest::THost> host = bookshelftest::THost::make();
    for (auto _ : state) {
        Ref<FLLibraryBooksListViewController> list =
            FLLibraryBooksListViewController::makeWithCollectionID_library(std::string(kFLCollectionDefaultAll), books.library.get());
        list->setDelegate(host.get());
        Ref<UXWindow> window = UXWindow::make(UXScreen::mainScreen()->bounds());
        window->setRootViewController(list.get());
        window->makeKeyAndVisible();
        // Lets work queued by showing the window run before the first clock is started.
        OBTestPump::runFor(0.05);
        window->layoutIfNeeded();
        rowHeight = list->tableView()->rowHeight();
        // Cleared for each iteration, since the rounds below only add to it.
        listTime = {};
        for (int round = 0; round < kRounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            list->repopulateDisplay();
            // Layout is forced before the clock is read, so that the filling of the visible rows
            // is counted with the reload that asked for it.
            window->layoutIfNeeded();
            listTime.reload += since(start);
            FLLibraryTableDataSource* data = list->dataSource();
            start = std::chrono::steady_clock::now();
            // The controller is told of the changes directly, as its data source would do it,
            // while the data stays as it is. The moves must stand between the will-change and
            // did-change calls to form one batch, and since each row moves onto itself the row
            // count still agrees with the data.
            list->dataSourceWillChangeContent(data);
            for (const Ref<OBIndexPath>& row : batchRows())
                list->dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath(data, nullptr, row.get(), FLLibraryTableChangeMove,
                                                                                       row.get());
            list->dataSourceDidChangeContent(data);
            window->layoutIfNeeded();
            listTime.batch += since(start);
        }
        benchmark::DoNotOptimize(list->tableView()->numberOfRowsInSection(0));
        // With manual time, only this sum is reported; making the window, the pump and the first
        // layout are left out.
        state.SetIterationTime(listTime.reload + listTime.batch);
        window->setHidden(true);
    }
    state.counters["reload_ms"] = listTime.reload / kRounds * 1e3;
    state.counters["batch_ms"] = listTime.batch / kRounds * 1e3;
}
BENCHMARK(BookList10000Books)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The peer: a plain table of as many rows, reloaded and given the same batch in the same way.
void PlainTable10000Rows(benchmark::State& state) {
    registerPlainRows();
    Ref<PlainRows> rows = adopt(new PlainRows());
    for (auto _ : state) {
        Ref<UXWindow> window = UXWindow::make(UXScreen::mainScreen()->bounds());
        Ref<UXTableView> table = UXTableView::makeWithFrame_style(window->bounds(), UXTableViewStylePlain);
        // The same row height on windows of the same size puts about as many rows on screen as in
        // the book list, so both sides fill a like number of cells.
        table->setRowHeight(rowHeight);
        table->setDataSource(rows.get());
        window->addSubview(table.get());
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        plainTime = {};
        for (int round = 0; round < kRounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            table->reloadData();
            window->layoutIfNeeded();
            plainTime.reload += since(start);
            start = std::chrono::steady_clock::now();
            // Inside one update block the deletions refer to the old rows and the insertions to
            // the new ones, so the same index can be used for both. The count comes out as 10,000
            // - 100 + 100, which is what the data source still answers when the block ends.
            table->beginUpdates();
            for (const Ref<OBIndexPath>& row : batchRows()) {
                table->deleteRowsAtIndexPaths_withRowAnimation({row}, UXTableViewRowAnimationFade);
                table->insertRowsAtIndexPaths_withRowAnimation({row}, UXTableViewRowAnimationFade);
            }
            table->endUpdates();
            window->layoutIfNeeded();
            plainTime.batch += since(start);
        }
        state.SetIterationTime(plainTime.reload + plainTime.batch);
        window->setHidden(true);
    }
    state.counters["reload_ms"] = plainTime.reload / kRounds * 1e3;
    state.counters["batch_ms"] = plainTime.batch / kRounds * 1e3;
}
BENCHMARK(PlainTable10000Rows)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void Ratio(benchmark::State& state) {
    for (auto _ : state) {
        double seen = listTime.reload;
        benchmark::DoNotOptimize(seen);
    }
    // A zero peer time means that the plain table has not run; the ratio is then 0 instead of a
    // division by zero. Both sums cover the same number of rounds, so they can be divided without
    // averaging.
    const double reload = plainTime.reload > 0 ? listTime.reload / plainTime.reload : 0;
    const double batch = plainTime.batch > 0 ? listTime.batch / plainTime.batch : 0;
    state.counters["reload_list_over_plain"] = reload;
    state.counters["batch_list_over_plain"] = batch;
    std::printf("%d rows: reload %.2f ms vs %.2f ms, list / plain table = %.2f; batch of %d: %.2f ms vs %.2f ms, list / plain table = %.2f\n",
                kBooks, listTime.reload / kRounds * 1e3, plainTime.reload / kRounds * 1e3, reload, kBatch, listTime.batch / kRounds * 1e3,
                plainTime.batch / kRounds * 1e3, batch);
}
BENCHMARK(Ratio)->Iterations(1);

}  // namespace
