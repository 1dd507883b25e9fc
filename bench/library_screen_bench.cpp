// Select all on the library screen over a library of 5,000 books, then the toolbar rebuilt for the
// selection (the select-all button, the move and delete items and the count in the title), beside a plain
// loop over the same asset ids building the same set, in the same run. The report prints the ratio.
#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/library/screen/FLLibraryViewController.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/ui/UXWindow.h"

#include "bench/VynBenchLibrary.h"
#include "bench/VynRatioReport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr int kBooks = 5000;

// Made once; the last entry removes it with its folder, before the process's own teardown.
std::unique_ptr<VynBenchLibrary> sharedLibrary;
VynBenchLibrary& benchLibrary() {
    if (!sharedLibrary)
        sharedLibrary = std::make_unique<VynBenchLibrary>("library-screen-bench", kBooks, [](int) { return OBDictionary{}; }, 120);
    return *sharedLibrary;
}

struct Screen {
    Ref<FLLibraryViewController> screen;
    Ref<UXWindow> window;
    // The screen in edit mode over the grid of the library's books, in a tablet-sized window.
    Screen() {
        screen = FLLibraryViewController::initWithCollectionID_library_viewType(std::string(kFLCollectionDefaultAll),
                                                                               benchLibrary().library.get(), 0);
        window = UXWindow::make({{0, 0}, {768, 1024}});
        window->makeKeyAndVisible();
        window->setRootViewController(screen.get());
        OBTestPump::runFor(0.5);
        window->layoutIfNeeded();
        screen->editButtonPressed(nullptr);
    }
    ~Screen() {
        window->setHidden(true);
        window = nullptr;
        screen = nullptr;
    }
};

std::unique_ptr<Screen> sharedScreen;
Screen& editingScreen() {
    if (!sharedScreen) sharedScreen = std::make_unique<Screen>();
    return *sharedScreen;
}

void SelectAllAndToolbar5000(benchmark::State& state) {
    Screen& s = editingScreen();
    vynTimed(state, "screen_select_all", [&] {
        s.screen->selectAllButtonPressed(nullptr);
        benchmark::DoNotOptimize(s.screen->countOfBooksSelected());
    });
    state.counters["selected"] = double(s.screen->countOfBooksSelected());
}
BENCHMARK(SelectAllAndToolbar5000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The peer: the books view's objects walked once, each id put in a set.
void PlainLoopSameIds(benchmark::State& state) {
    Screen& s = editingScreen();
    const std::vector<Ref<FLLibraryAsset>> objects = s.screen->topViewController()->allObjects();
    vynTimed(state, "plain_set_of_ids", [&] {
        std::set<std::string> ids;
        for (const Ref<FLLibraryAsset>& asset : objects)
            if (!asset->isSeriesItem()) ids.insert(asset->assetID());
        benchmark::DoNotOptimize(ids.size());
    });
    state.counters["books"] = double(objects.size());
}
BENCHMARK(PlainLoopSameIds)->Unit(benchmark::kMillisecond)->Iterations(5);

void Finish(benchmark::State& state) {
    for (auto _ : state) {
        sharedScreen.reset();
        OBTestPump::drain();
        sharedLibrary.reset();
    }
}
BENCHMARK(Finish)->Iterations(1);

const bool compared = [] {
    VynRatioReport::shared().compare("screen_select_all", "plain_set_of_ids");
    return true;
}();
}  // namespace
