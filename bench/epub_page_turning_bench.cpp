// Turning the whole live manual page by page through the flowing-book reader (not animated, each page
// painted), against a plain loop that steps the laid-out paginating web view of each chapter through
// its pages and paints each at the same size. The reader's run includes laying out each chapter as it
// comes; the loop's chapters are laid out before it is timed.

#include "bench/VynRatioReport.h"
#include "bench/VynBenchEpubReader.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/bookweb/PaginatingWebView.h"
#include "app/reader/epub/FLEPubContentViewController.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXWindow.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* kBook = "/usr/share/doc/live-manual/epub/live-manual.en.epub";
constexpr GFFloat kWidth = 320, kHeight = 480;

// One page painted, as a screen shows it.
void paint(UXView* view) {
    UXGraphicsBeginImageContextWithOptions({kWidth, kHeight}, true, 1);
    if (GFContext* context = UXGraphicsGetCurrentContext()) view->layer()->renderInContext(context);
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    benchmark::DoNotOptimize(image);
    UXGraphicsEndImageContext();
}

struct Bench {
    OBTemporaryDeviceRoot root;
    Ref<UXWindow> window = UXWindow::make(GFRectMake(0, 0, kWidth, kHeight));
    Ref<DXEpubInfoSource> database;
    Ref<FLFlowingBookViewController> reader;
    int64_t readerPages = 0;

    Bench() { window->makeKeyAndVisible(); }

    bool open() {
        Ref<OBError> error;
        database = DXEpubInfoSource::makeInMemory(&error);
        reader = database ? vynOpenEpubReader(kBook, database.get()) : nullptr;
        if (!reader) return false;
        window->setRootViewController(reader.get());
        window->layoutIfNeeded();
        return waitForFirst();
    }
    bool waitForFirst() {
        vynPumpUntil([&] { return reader->firstContent() && reader->firstContent()->isContentLoaded(); });
        return reader->firstContent() && reader->firstContent()->isContentLoaded();
    }
};

Bench& bench() {
    static Bench shared;
    return shared;
}

void TurnThroughReader(benchmark::State& state) {
    if (!OBFileManager::defaultManager()->fileExistsAtPath(kBook)) return state.SkipWithError("live-manual-epub is not installed");
    Bench& b = bench();
    if (!b.reader && !b.open()) return state.SkipWithError("the book did not open");
    const int64_t first = b.reader->book()->linearDocuments().front()->documentOrdinal();
    vynTimed(state, "TurnThroughReader", [&] {
        b.reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(first, 0).get(), false);
        b.waitForFirst();
        int64_t pages = 1;
        paint(b.window.get());
        while (b.reader->turnPages_animated(1, false)) {
            b.waitForFirst();
            paint(b.window.get());
            ++pages;
        }
        b.readerPages = pages;
    });
    state.counters["pages"] = double(b.readerPages);
}

void StepPaginatingWebViews(benchmark::State& state) {
    Bench& b = bench();
    if (!b.reader) return state.SkipWithError("the reader's run comes first");
    // Every chapter laid out at the reader's page size before the loop is timed.
    std::vector<Ref<FLEPubContentViewController>> chapters;
    for (const Ref<FLDocument>& document : b.reader->book()->linearDocuments()) {
        b.reader->jumpToLocation_animated(FLLocation::makeWithOrdinal(document->documentOrdinal()).get(), false);
        b.waitForFirst();
        if (auto* chapter = dynamic_cast<FLEPubContentViewController*>(b.reader->firstContent())) chapters.emplace_back(chapter);
    }
    b.window->setRootViewController(nullptr);
    int64_t pages = 0;
    vynTimed(state, "StepPaginatingWebViews", [&] {
        pages = 0;
        for (const Ref<FLEPubContentViewController>& chapter : chapters) {
            PaginatingWebView* web = chapter->webView();
            if (!web) continue;
            const GFFloat step = web->scroller()->bounds().size.width;
            for (int64_t page = 0; page < chapter->totalPages(); ++page) {
                web->scroller()->setContentOffset_animated({GFFloat(page) * step, 0}, false);
                paint(web);
                ++pages;
            }
        }
    });
    state.counters["pages"] = double(pages);
    if (pages != b.readerPages) state.counters["readerPages"] = double(b.readerPages);
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("TurnThroughReader", "StepPaginatingWebViews");
    // The reader and its window go while the toolkit is still there.
    Bench& b = bench();
    if (b.window) b.window->setRootViewController(nullptr);
    b.reader = nullptr;
    b.window = nullptr;
    b.database = nullptr;
}

}  // namespace

BENCHMARK(TurnThroughReader)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(StepPaginatingWebViews)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Ratios)->Iterations(1);
