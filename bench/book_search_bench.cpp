// Searching the whole live manual for a common word through the reader's search controller, every batch
// loaded, with an empty index (every chapter is loaded and searched) and then with the index it filled (a
// rare word beside it, which the index lets skip most chapters). The peer is a plain loop loading each
// chapter into an off-screen web view and running the engine's find over it to the end.

#include "bench/VynRatioReport.h"
#include "bench/VynWebLayoutPeer.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/bookweb/FLStyleManager.h"
#include "app/reader/bookweb/PaginatingWebView.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"
#include "app/reader/search/FLSearchController.h"
#include "app/reader/search/FLTextIndex.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFFont.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/web/view/WebView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kBook = "/usr/share/doc/live-manual/epub/live-manual.en.epub";
constexpr const char* kCommonWord = "the";
constexpr const char* kRareWord = "squashfs";

class Loaded : public OBObject, public PaginatingWebViewDelegate {
public:
    bool done = false;
    void webViewDidFinishLoad(FLWebView*) override { done = true; }
    void webView_didFailLoadWithError(FLWebView*, OBError*) override { done = true; }
    static void obRegister(OBRegistry& r) {
        r.def<Loaded, OBObject>("BookSearchBenchLoaded")
            .adopts("PaginatingWebViewDelegate")
            .exposed("webViewDidFinishLoad:", &Loaded::webViewDidFinishLoad)
            .exposed("webView:didFailLoadWithError:", &Loaded::webView_didFailLoadWithError);
    }
};

struct Bench {
    OBTemporaryDeviceRoot root;
    Ref<DXEpubInfoSource> database;
    Ref<OBManagedObjectContext> context;
    Ref<DXBookInfo> book;
    Ref<FLFlowingBookPlistConfiguration> configuration = FLFlowingBookPlistConfiguration::make();
    Bench() {
        static bool once = [] {
            Loaded::obRegister(OBRegistry::shared());
            return true;
        }();
        (void)once;
        setenv("VYN_BUNDLES_DIR", VYN_BIN_DIR_FOR_BENCH, 0);
        GFFont::setUsesTestMetrics(false);
        Ref<OBError> error;
        database = DXEpubInfoSource::makeWithStorePath(root.path() + "/db/FLBookDatabase.sqlite", &error);
        if (!database || !OBFileManager::defaultManager()->fileExistsAtPath(kBook)) return;
        context = database->newManagedObjectContext();
        book = database->bookInfoForURL_fromManagedObjectContext_error(OBURL::fileURLWithPath(kBook).get(), context.get(), &error);
        if (!book) return;
        FLBookProtocolCache::sharedInstance()->noteOpenBook(book.get());
        configuration->setLayout(1);
        Ref<ContentStyle> style(FLStyleManager::sharedInstance()->style());
        configuration->setStyle(style ? style.get() : ContentStyle::make().get());
    }
    // Every batch of the word's results through a fresh controller; answers the result count.
    uint64_t search(const char* word) {
        Ref<FLSearchController> controller = FLSearchController::make();
        controller->setSearchBook(book.get());
        controller->setConfiguration(configuration.get());
        controller->setSearchString(word);
        controller->beginSearch();
        auto idle = [&] { return !controller->isSearching() && (controller->hasPartialResults() || controller->searchWasCompleted()); };
        vynPumpUntil(idle);
        while (controller->hasPartialResults()) {
            controller->loadMore();
            vynPumpUntil(idle);
        }
        const uint64_t found = controller->results().size();
        controller = nullptr;
        vynPumpUntil([] { return true; });
        return found;
    }
    void forgetIndex() {
        VXTextIndex::removeTextIndexWithName(book->databaseKey());
        std::error_code ignored;
        std::filesystem::remove(FLTextIndex::_cachedIndexFileNameForName(book->databaseKey()), ignored);
    }
};

Bench& bench() {
    static Bench shared;
    return shared;
}

void SearchingACommonWordWithoutAnIndex(benchmark::State& state) {
    Bench& b = bench();
    if (!b.book) return state.SkipWithError("live-manual-epub is not installed");
    uint64_t found = 0;
    vynTimed(state, "SearchingACommonWordWithoutAnIndex", [&] {
        state.PauseTiming();
        b.forgetIndex();
        state.ResumeTiming();
        found = b.search(kCommonWord);
    });
    state.counters["results"] = double(found);
}

void SearchingACommonWordWithTheIndex(benchmark::State& state) {
    Bench& b = bench();
    if (!b.book) return state.SkipWithError("live-manual-epub is not installed");
    uint64_t found = 0;
    vynTimed(state, "SearchingACommonWordWithTheIndex", [&] { found = b.search(kCommonWord); });
    state.counters["results"] = double(found);
}

void SearchingARareWordWithTheIndex(benchmark::State& state) {
    Bench& b = bench();
    if (!b.book) return state.SkipWithError("live-manual-epub is not installed");
    uint64_t found = 0;
    vynTimed(state, "SearchingARareWordWithTheIndex", [&] { found = b.search(kRareWord); });
    state.counters["results"] = double(found);
}

// Each linear chapter into an off-screen view, then the engine's find from its start to its end.
void PlainLoopLoadingAndFinding(benchmark::State& state) {
    Bench& b = bench();
    if (!b.book) return state.SkipWithError("live-manual-epub is not installed");
    const GFSize page = b.configuration->layoutSize();
    uint64_t found = 0;
    vynTimed(state, "PlainLoopLoadingAndFinding", [&] {
        found = 0;
        for (const auto& document : b.book->linearDocuments()) {
            Ref<PaginatingWebView> view =
                PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRectMake(0, 0, page.width, page.height), true);
            Ref<Loaded> loaded = make<Loaded>();
            view->setFlWebViewDelegate(loaded.get());
            view->setConfiguration(b.configuration.get());
            view->loadUrl(b.book->urlForDocument(document.get()).get());
            vynPumpUntil([&] { return loaded->done; });
            WebView* inner = view->browserView();
            if (!inner) continue;
            inner->clearSelection();
            while (inner->searchFor_direction_caseSensitive_wrap(kCommonWord, true, false, false)) ++found;
            view->setFlWebViewDelegate(nullptr);
        }
    });
    state.counters["results"] = double(found);
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("SearchingACommonWordWithoutAnIndex", "PlainLoopLoadingAndFinding");
    VynRatioReport::shared().compare("SearchingACommonWordWithTheIndex", "PlainLoopLoadingAndFinding");
    VynRatioReport::shared().compare("SearchingARareWordWithTheIndex", "PlainLoopLoadingAndFinding");
}

}  // namespace

BENCHMARK(SearchingACommonWordWithoutAnIndex)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SearchingACommonWordWithTheIndex)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SearchingARareWordWithTheIndex)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlainLoopLoadingAndFinding)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Ratios)->Iterations(1);
