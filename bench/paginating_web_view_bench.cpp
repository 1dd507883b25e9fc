// Loading, styling and paginating every chapter of the live manual in the reader's paginating web
// view (the book scheme, the inline sheet, the fix-ups, the page count), against what vyn-web layout
// does with the same chapter's bytes: one web view of the same page, gap and user sheet, real fonts.
// The ratio is the reader's own overhead over laying the bytes out.

#include "bench/VynRatioReport.h"
#include "bench/VynWebLayoutPeer.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/bookweb/FLStyleManager.h"
#include "app/reader/bookweb/FLWebViewIndirector.h"
#include "app/reader/bookweb/PaginatingWebView.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"

#include "app/mediacore/imaging/VXPerformSelectorProxy.h"
#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* kBook = "/usr/share/doc/live-manual/epub/live-manual.en.epub";

class Finished : public OBObject, public PaginatingWebViewDelegate {
public:
    // Set by either end of a load, so a chapter that fails still ends the wait in
    // PaginatingEveryChapter.
    bool done = false;
    void webViewDidFinishLoad(FLWebView*) override { done = true; }
    void webView_didFailLoadWithError(FLWebView*, OBError*) override { done = true; }
    static void obRegister(OBRegistry& r) {
        r.def<Finished, OBObject>("PaginatingBenchFinished")
            .adopts("PaginatingWebViewDelegate")
            .exposed("webViewDidFinishLoad:", &Finished::webViewDidFinishLoad)
            .exposed("webView:didFailLoadWithError:", &Finished::webView_didFailLoadWithError);
    }
};

// Bench fills url and bytes; the reader's run fills sheet and pages, and the peer then lays the
// same bytes out with that sheet.
struct Chapter {
    Ref<OBURL> url;
    OBData bytes;
    std::string sheet;
    int64_t pages = 0;
};

// The book and its chapters, shared by both benchmarks. root is declared first, so it is made
// before the database and destroyed after the book, the configuration and the chapters.
struct Bench {
    OBTemporaryDeviceRoot root;
    Ref<DXEpubInfoSource> database;
    Ref<DXBookInfo> book;
    Ref<FLFlowingBookPlistConfiguration> configuration = FLFlowingBookPlistConfiguration::make();
    std::vector<Chapter> chapters;
    Bench() {
        static bool once = [] {
            Finished::obRegister(OBRegistry::shared());
            return true;
        }();
        (void)once;
        Ref<OBError> error;
        database = DXEpubInfoSource::makeInMemory(&error);
        // Each early return leaves chapters empty, which the benchmarks take as the sign to skip.
        if (!database || !OBFileManager::defaultManager()->fileExistsAtPath(kBook)) return;
        Ref<OBManagedObjectContext> context = database->newManagedObjectContext();
        book = database->bookInfoForURL_fromManagedObjectContext_error(OBURL::fileURLWithPath(kBook).get(), context.get(), &error);
        if (!book) return;
        FLBookProtocolCache::sharedInstance()->noteOpenBook(book.get());
        configuration->setLayout(1);
        ContentStyle* style = FLStyleManager::sharedInstance()->style();
        configuration->setStyle(style ? style : ContentStyle::make().get());
        Ref<FLEpubBookFolder> folder = FLEpubBookFolder::makeWithPath(kBook, &error);
        // A null folder ends the loop before its first pass. A document that is missing or cannot
        // be read is left out, so both benchmarks walk the same list of chapters.
        for (int64_t i = 0; folder && i < book->readingDocumentCount(); ++i) {
            Ref<FLDocument> document = book->documentWithOrdinal(i);
            std::optional<OBData> bytes = document ? folder->readFile(document->href(), &error) : std::nullopt;
            if (bytes) chapters.push_back({book->urlForDocument(document.get()), *bytes, {}, 0});
        }
    }
};

// Built on the first call, which comes before the timed part in both benchmarks, so opening the
// book is not measured. The one instance also carries the sheets from the reader's run to the
// peer's.
Bench& bench() {
    static Bench shared;
    return shared;
}

void PaginatingEveryChapter(benchmark::State& state) {
    Bench& b = bench();
    if (b.chapters.empty()) return state.SkipWithError("live-manual-epub is not installed");
    const GFSize page = b.configuration->contentLayoutSize();
    int64_t pages = 0;
    vynTimed(state, "PaginatingEveryChapter", [&] {
        // Reset on each pass, so the counter shows one pass: three passes of 400 pages report 400,
        // not 1,200.
        pages = 0;
        for (Chapter& c : b.chapters) {
            Ref<PaginatingWebView> view =
                PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRectMake(0, 0, page.width, page.height), true);
            Ref<Finished> finished = make<Finished>();
            // The delegate is in place before loadUrl, so an end reported while that call runs is
            // heard as well.
            view->setFlWebViewDelegate(finished.get());
            // Set before the load, so that the layout is made with real font metrics, not the test
            // ones.
            view->browserView()->setUsesTestMetrics(false);
            view->setLanguage(b.book->bookLanguage());
            view->setConfiguration(b.configuration.get());
            view->loadUrl(c.url.get());
            // The sheet and the page count are read only after this wait, and the next chapter's
            // view is made only then.
            vynPumpUntil([&] { return finished->done; });
            c.sheet = view->userStyleSheet();
            c.pages = int64_t(view->pageCount());
            pages += c.pages;
        }
    });
    state.counters["chapters"] = double(b.chapters.size());
    state.counters["pages"] = double(pages);
}

// What vyn-web layout does with a chapter's bytes and the sheet the reader used.
void VynWebLayoutEveryChapter(benchmark::State& state) {
    Bench& b = bench();
    // The first chapter's sheet stays empty until the reader's run has stored it, so this catches
    // the peer running alone.
    if (b.chapters.empty() || b.chapters.front().sheet.empty()) return state.SkipWithError("the reader's run comes first");
    const GFSize page = b.configuration->contentLayoutSize();
    const double gap = b.configuration->gutterWidth();
    int64_t pages = 0;
    vynTimed(state, "VynWebLayoutEveryChapter", [&] {
        pages = 0;
        for (const Chapter& c : b.chapters) pages += vynWebLayoutPages(c.bytes, c.sheet, page, gap);
    });
    state.counters["pages"] = double(pages);
}

void Ratios(benchmark::State& state) {
    // Google Benchmark expects each benchmark to run through its state, hence the empty loop; the
    // work is the comparison after it, by the names given to vynTimed.
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("PaginatingEveryChapter", "VynWebLayoutEveryChapter");
}

}  // namespace

// Google Benchmark runs these in the order of registration, which matters here: the reader's run
// stores the sheets, the peer uses them, and Ratios compares the two.
BENCHMARK(PaginatingEveryChapter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(VynWebLayoutEveryChapter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Ratios)->Iterations(1);
