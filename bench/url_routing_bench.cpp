// Routing 10,000 mixed incoming URLs through the root tab controller (each parsed from its text, then
// routed over a real library of 200 books; the book and store flows record where each URL ends instead
// of presenting), against uriparser parsing the same URLs in a plain loop.

#include "bench/VynRatioReport.h"

#include "app/shell/presenting/FLPresentingBookSource.h"
#include "app/shell/root/FLMainViewController.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <benchmark/benchmark.h>
#include <uriparser/Uri.h>

#include <string>
#include <vector>

namespace {

constexpr size_t kURLs = 10000;
constexpr size_t kBooks = 200;

// The mix: the app's own links by store and book identifier (with paths, CFIs, anchors and annotation
// fragments), store links with and without a fragment, store pages, and URLs that are declined.
std::vector<std::string> mixedURLs() {
    std::vector<std::string> urls;
    urls.reserve(kURLs);
    for (size_t i = 0; urls.size() < kURLs; ++i) {
        const std::string id = std::to_string(100000 + i % kBooks);
        switch (i % 10) {
        case 0: urls.push_back("folians://storeid/" + id + "/OEBPS/chapter" + std::to_string(i % 12) + ".xhtml#p" + std::to_string(i % 40)); break;
        case 1: urls.push_back("folians://storeid/" + id + "#epubcfi(/6/" + std::to_string(2 + 2 * (i % 8)) + "!/4/2/1:0)"); break;
        case 2: urls.push_back("FOLIANS://bookid/urn%3Auuid%3Abook-" + id + "/text/c.xhtml#n" + std::to_string(i)); break;
        case 3: urls.push_back("folians://bookid/urn:uuid:book-" + id + "#annotationID(0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0)"); break;
        case 4: urls.push_back("https://bazaro.orivane.com/book/title-" + id + "?id=" + id + "&mt=11#epubcfi(/6/4!/4/2)"); break;
        case 5: urls.push_back("https://bazaro.orivane.com/book/title-" + id + "?id=" + id + "&mt=11"); break;
        case 6: urls.push_back("MDXS-BOOKS://bazaro.orivane.com/book/x?action=product&id=" + id); break;
        case 7: urls.push_back("https://bazaro.orivane.com/genre/fiction-" + std::to_string(i % 30)); break;
        case 8: urls.push_back("folians://anything?assetid=" + std::to_string(i % kBooks) + "&reason=other"); break;
        default: urls.push_back("https://example.com/articles/" + std::to_string(i) + "?ref=mail#top"); break;
        }
    }
    return urls;
}

struct Bench {
    OBTemporaryDeviceRoot root;
    Ref<FLLibrary> library;
    Ref<presentingtest::TBookSource> source;
    Ref<FLMainViewController> main;
    std::vector<std::string> urls = mixedURLs();
    size_t opened = 0, stores = 0;
    bool ready = false;

    Bench() {
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        if (!library) return;
        FLLibrary::setDefaultLibrary(library.get());
        source = presentingtest::TBookSource::make("com.orivane.folians.plist.bench", 250);
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
        std::vector<Ref<fltest::TRecord>> records;
        for (size_t i = 0; i < kBooks; ++i)
            records.push_back(source->record(std::to_string(i), "Book " + std::to_string(i), {{"storeID", OBValue(std::to_string(100000 + i))}}));
        source->add(records);
        bool done = false;
        library->reloadDataSource_completion(source.get(), [&] { done = true; });
        OBTestPump::runUntil([&] { return done && !library->isProcessing() && library->libraryAssetOnMainQueueWithAssetID("0"); }, 120);
        main = FLMainViewController::make();
        main->prepareWithApplicationController_tabBarQuery(nullptr, nullptr);
        OBTestPump::drain();
        FLMainViewController::URLRoutingTargets targets;
        targets.openBook = [this](const std::string&, Ref<OBObject>, const OBDictionary*) { ++opened; };
        targets.showStore = [this](OBURL*) { ++stores; };
        targets.storeHandleURL = [this](OBURL*, bool) { return ++stores > 0; };
        main->setURLRoutingTargets(targets);
        ready = library->libraryAssetOnMainQueueWithAssetID(std::to_string(kBooks - 1)) != nullptr;
    }
};

Bench& bench() {
    static Bench shared;
    return shared;
}

void RouteThroughRootTabController(benchmark::State& state) {
    Bench& b = bench();
    if (!b.ready) return state.SkipWithError("the library did not load");
    size_t taken = 0;
    vynTimed(state, "RouteThroughRootTabController", [&] {
        for (const std::string& text : b.urls) {
            Ref<OBURL> url = OBURL::URLWithString(text);
            taken += b.main->handleURL_sourceApplication_annotation_isLaunch_transaction(url.get(), "com.example.mail", OBValue(), false, nullptr);
        }
    });
    state.counters["taken"] = double(taken) / double(state.iterations());
    state.counters["opened"] = double(b.opened) / double(state.iterations());
}

void ParseWithUriparser(benchmark::State& state) {
    const std::vector<std::string>& urls = bench().urls;
    size_t parsed = 0;
    vynTimed(state, "ParseWithUriparser", [&] {
        for (const std::string& text : urls) {
            UriUriA uri;
            const char* error = nullptr;
            if (uriParseSingleUriA(&uri, text.c_str(), &error) == URI_SUCCESS) ++parsed;
            uriFreeUriMembersA(&uri);
        }
    });
    benchmark::DoNotOptimize(parsed);
    VynRatioReport::shared().compare("RouteThroughRootTabController", "ParseWithUriparser");
}

}  // namespace

BENCHMARK(RouteThroughRootTabController)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ParseWithUriparser)->Unit(benchmark::kMillisecond)->Iterations(1);
