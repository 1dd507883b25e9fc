// Opening the live manual through the EPUB plug-in to its first laid-out chapter (a fresh book
// database each time, so the book is parsed too), against what vyn-web layout does with the same
// chapter's bytes: one web view of the same page, gap and user sheet, real fonts.

#include "bench/VynRatioReport.h"
#include "bench/VynBenchEpubReader.h"
#include "bench/VynWebLayoutPeer.h"

#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "app/reader/epub/FLEPubContentViewController.h"
#include "app/reader/epub/FLFlowingBookViewController.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXWindow.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* kBook = "/usr/share/doc/live-manual/epub/live-manual.en.epub";

// What the reader laid out, for the peer to lay out the same way.
struct Chapter {
    std::string href, sheet;
    GFSize page{};
    double gap = 0;
    int64_t pages = 0;
};

Chapter openThroughPlugin(UXWindow* window) {
    Ref<OBError> error;
    Ref<DXEpubInfoSource> database = DXEpubInfoSource::makeInMemory(&error);
    Ref<FLFlowingBookViewController> reader = database ? vynOpenEpubReader(kBook, database.get()) : nullptr;
    if (!reader) return {};
    window->setRootViewController(reader.get());
    window->layoutIfNeeded();
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(reader->primaryContentController());
    vynPumpUntil([&] { return !chapter || chapter->isContentLoaded() || chapter->loadError(); });
    Chapter out;
    if (!chapter || !chapter->isContentLoaded()) return out;
    out.href = chapter->document() ? chapter->document()->href() : std::string();
    out.sheet = chapter->webView()->userStyleSheet();
    out.page = reader->configuration()->contentLayoutSize();
    out.gap = reader->configuration()->gutterWidth();
    out.pages = chapter->totalPages();
    window->setRootViewController(nullptr);
    return out;
}

int64_t layOutLikeVynWeb(const OBData& bytes, const Chapter& c) { return vynWebLayoutPages(bytes, c.sheet, c.page, c.gap); }

struct Bench {
    OBTemporaryDeviceRoot root;
    Ref<UXWindow> window = UXWindow::make(GFRectMake(0, 0, 768, 1024));
    Chapter chapter;
    OBData bytes;
    Bench() {
        window->makeKeyAndVisible();
    }
};

// Made once for the run and destroyed at its end, which removes the temporary device root.
Bench& bench() {
    static Bench shared;
    return shared;
}

void OpenThroughPlugin(benchmark::State& state) {
    if (!OBFileManager::defaultManager()->fileExistsAtPath(kBook)) return state.SkipWithError("live-manual-epub is not installed");
    int64_t pages = 0;
    vynTimed(state, "OpenThroughPlugin", [&] {
        bench().chapter = openThroughPlugin(bench().window.get());
        pages = bench().chapter.pages;
    });
    if (pages <= 0) state.SkipWithError("the chapter did not lay out");
    state.counters["pages"] = double(pages);
}

void VynWebLayout(benchmark::State& state) {
    Bench& b = bench();
    if (b.chapter.href.empty()) return state.SkipWithError("the plug-in's run comes first");
    Ref<OBError> error;
    Ref<FLEpubBookFolder> folder = FLEpubBookFolder::makeWithPath(kBook, &error);
    std::optional<OBData> bytes = folder ? folder->readFile(b.chapter.href, &error) : std::nullopt;
    if (!bytes) return state.SkipWithError("the chapter cannot be read");
    int64_t pages = 0;
    vynTimed(state, "VynWebLayout", [&] { pages = layOutLikeVynWeb(*bytes, b.chapter); });
    state.counters["pages"] = double(pages);
    if (pages != b.chapter.pages) state.SkipWithError("the page counts differ");
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("OpenThroughPlugin", "VynWebLayout");
}

}  // namespace

BENCHMARK(OpenThroughPlugin)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(VynWebLayout)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Ratios)->Iterations(1);
