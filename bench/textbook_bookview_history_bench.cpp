// 1,000 page jumps across a generated 200-chapter textbook through the book view
// controller's history-keeping jump (recorded in the page history, told to the
// widgets, posted as a history change, the overlay shown). The peer is the document
// navigator's own jump to the same pages, in a plain loop on the same open book.
// The last entry prints the ratio (book view over navigator).
#include "bench/VynBenchTextbookChapters.h"
#include "bench/VynRatioReport.h"

#include "app/import/textbook/PFQWTesting.h"
#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXPageLocation.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "app/textbook/navigator/HXDocumentNavigator.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXWindow.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kJumps = 1000;


// One open book for both loops, on its first page; it stays open for the process (its window and device root too),
// so nothing of it is torn down while the run's report prints.
HXBookViewController* openBook() {
    // The book's annotation store reads its model from the engine's bundle.
    setenv("VYN_BUNDLES_DIR", VYN_BIN_DIR_FOR_BENCH, 0);
    static OBTemporaryDeviceRoot* root = new OBTemporaryDeviceRoot();
    (void)root;
    static Ref<UXWindow>& window = *new Ref<UXWindow>([] {
        Ref<UXWindow> made = UXWindow::make({{0, 0}, {768, 1024}});
        made->makeKeyAndVisible();
        return made;
    }());
    static Ref<HXBookViewController>& controller = *new Ref<HXBookViewController>([] {
        Ref<HXBookDescription> description = HXBookDescription::makeWithAsset_summary(
            HXAsset::assetWithURL_assetID(OBURL::fileURLWithPath(vynBenchTextbookChaptersPackage()), "BENCH-HISTORY"), {});
        Ref<HXBookViewController> made = HXBookViewController::makeWithBookDescription(description);
        made->setOpeningAbsolutePageIndexOverride(0);
        made->view()->setFrame(window->bounds());
        window->addSubview(made->view());
        made->open(false);
        if (!OBTestPump::runUntil([&] { return made->documentViewController() != nullptr; })) return Ref<HXBookViewController>();
        return made;
    }());
    return controller.get();
}

// Pages spread over the whole book, each jump to another chapter.
uint64_t pageOfJump(int i) { return uint64_t((i * 37) % kVynBenchTextbookChapters); }

void BookViewHistoryJumps(benchmark::State& state) {
    HXBookViewController* controller = openBook();
    if (!controller) return state.SkipWithError("the book did not open");
    bool landed = true;
    vynTimed(state, "BookViewJumps", [&] {
        for (int i = 0; i < kJumps; ++i)
            landed = controller->jumpToPageLocation_touchHistory_minor(HXPageLocation::makeWithAbsolutePageIndex(pageOfJump(i)).get(),
                                                                       true, false) &&
                     landed;
        OBTestPump::drain();
    });
    if (!landed) state.SkipWithError("a jump did not land");
}

void NavigatorJumps(benchmark::State& state) {
    HXBookViewController* controller = openBook();
    auto* navigator = controller ? dynamic_cast<HXDocumentNavigator*>(controller->documentViewController()->documentNavigator()) : nullptr;
    if (!navigator) return state.SkipWithError("the book has no navigator");
    bool landed = true;
    vynTimed(state, "NavigatorJumps", [&] {
        for (int i = 0; i < kJumps; ++i)
            landed = navigator->jumpToPageLocation_touchHistory_minor(HXPageLocation::makeWithAbsolutePageIndex(pageOfJump(i)).get(), true,
                                                                      false) &&
                     landed;
        OBTestPump::drain();
    });
    if (!landed) state.SkipWithError("a jump did not land");
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("BookViewJumps", "NavigatorJumps");
}

}  // namespace

BENCHMARK(BookViewHistoryJumps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(NavigatorJumps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Ratios)->Iterations(1);
