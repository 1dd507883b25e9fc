// Searching the whole live manual for a common word through the reader's search controller, every batch
// loaded, with an empty index (every chapter is loaded and searched) and then with the index it filled (a
// rare word beside it, which the index lets skip most chapters). The peer is a plain loop loading each
// chapter into an off-screen web view and running the engine's find over it to the end.

#include "bench/VynBenchLiveManual.h"
#include "bench/VynRatioReport.h"

#include "app/reader/search/FLSearchController.h"
#include "app/reader/search/FLTextIndex.h"

#include "platform/web/view/WebView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kCommonWord = "the";
constexpr const char* kRareWord = "squashfs";

struct Bench : VynBenchLiveManual {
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
    uint64_t found = 0;
    vynTimed(state, "PlainLoopLoadingAndFinding", [&] {
        found = 0;
        for (const auto& document : b.book->linearDocuments()) {
            Ref<PaginatingWebView> view = b.loadOffscreen(document.get());
            WebView* inner = view->browserView();
            if (!inner) continue;
            inner->clearSelection();
            while (inner->searchFor_direction_caseSensitive_wrap(kCommonWord, true, false, false)) ++found;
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
