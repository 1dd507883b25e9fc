// Opening the live manual through the book flow, from the open request to the reader's report that its
// content has loaded (what the cover animation waits for), against the EPUB plug-in's helper making its
// view controller and loading that chapter directly. The manual is unpacked into the device's books folder
// first (an installed book is a folder); both open the same unpacked book over the same book database.

#include "bench/VynRatioReport.h"
#include "bench/VynBenchReader.h"

#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/epub/FLEPubContentViewController.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLBookFlowController.h"
#include "app/shell/presenting/FLBookSlideOpenAnimator.h"
#include "app/shell/presenting/navigation/FLNavigationPresenter.h"
#include "app/shell/presenting/FLPresentingBookSource.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

constexpr const char* kBook = "/usr/share/doc/live-manual/epub/live-manual.en.epub";

double seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The setting that both ways of opening share. Members are built in the order written, so the
// temporary device root is in place before the window and the plug-in, and goes away last. Any
// early return in the constructor leaves ready false, which makes timed() skip the benchmark.
struct Bench {
    OBTemporaryDeviceRoot root;
    Ref<UXWindow> window = UXWindow::make(GFRectMake(0, 0, 768, 1024));
    std::string folder;
    Ref<DXEpubPlugin> plugin = DXEpubPlugin::make();
    Ref<FLLibrary> library;
    Ref<presentingtest::TBookSource> source;
    bool ready = false;

    Bench() {
        window->makeKeyAndVisible();
        // Despite its .epub ending this is a folder; the archive is unpacked into it, under the
        // temporary root.
        folder = OBDeviceRoot::hostPath("/var/mobile/Media/Books/live-manual.epub");
        const std::string unpack = "/usr/bin/python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' " +
                                   std::string(kBook) + " '" + folder + "'";
        if (std::system(unpack.c_str()) != 0) return;
        plugin->setBookDatabase(DXEpubInfoSource::makeInMemory(nullptr));
        DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin(plugin.get());
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        if (!library) return;
        FLLibrary::setDefaultLibrary(library.get());
        source = presentingtest::TBookSource::make("com.orivane.folians.plist.bench", 250);
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
        source->paths["manual"] = folder;
        source->add({source->record("manual", "Live manual")});
        bool done = false;
        library->reloadDataSource_completion(source.get(), [&] { done = true; });
        // The wait is for both the reload's completion and the asset being found by id, since the
        // flow later opens it by that id. The completion writes to the local done, so the
        // constructor must not move on before it has run.
        vynPumpUntil([&] { return done && library->libraryAssetOnMainQueueWithAssetID("manual"); });
        ready = true;
    }
};

// Built on first use and then kept, so unpacking and library set-up happen once for both
// benchmarks and never inside a timed open.
Bench& bench() {
    static Bench shared;
    return shared;
}

// The casts give null for any other controller, so this is simply false until the reader has a
// chapter as its primary content. A chapter that ended with a load error also counts, which lets
// the wait finish.
bool chapterLoaded(UXViewController* controller) {
    auto* reader = dynamic_cast<FLFlowingBookViewController*>(controller);
    auto* chapter = reader ? dynamic_cast<FLEPubContentViewController*>(reader->primaryContentController()) : nullptr;
    return chapter && (chapter->isContentLoaded() || chapter->loadError());
}

// One open through the flow: timed to the reader's report; then closed, untimed.
double openThroughFlow() {
    Bench& b = bench();
    // Shelf, presenter and flow are new for each open, so no state of an earlier open is carried
    // over.
    Ref<UXViewController> shelf = UXViewController::make();
    Ref<FLNavigationPresenter> presenter = FLNavigationPresenter::makeWithRoot(shelf.get());
    Ref<FLBookFlowController> flow = FLBookFlowController::initWithLibraryAssetProvider(b.library.get());
    flow->setDelegate(presenter.get());
    b.window->setRootViewController(presenter.get());
    b.window->layoutIfNeeded();
    // Until the flow has put its container on top of the stack, the top controller is something
    // else, the cast gives null and the answer is false.
    auto reported = [&] {
        auto* container = dynamic_cast<FLAssetPresentingViewController*>(presenter->navigationStack()->topViewController());
        auto* animator = container ? dynamic_cast<FLBookSlideOpenAnimator*>(container->assetPresenterAnimator().get()) : nullptr;
        return animator && animator->contentLoaded();
    };
    // The clock starts only once the presenter is in the window and laid out, so building that
    // surrounding is not counted.
    const auto start = std::chrono::steady_clock::now();
    flow->showAssetWithTransaction_assetID_location_options_completion(nullptr, "manual", nullptr, {}, nullptr);
    vynPumpUntil(reported);
    // The condition is asked again because the pump may come back without it. The result is then
    // -1, which timed() takes as a failed open.
    const double took = reported() ? seconds(start) : -1;
    bool closed = false;
    // The opening transition has to be over before the book is closed; the time has already been
    // taken, so this wait costs nothing in the result.
    vynPumpUntil([&] { return !presenter->navigationStack()->isTransitioning(); });
    flow->closeAssetWithAssetID_animated_completion("manual", false, [&] { closed = true; });
    // The completion writes to a local by reference, so the function must wait for it before
    // returning. The window's root is removed only when the closing transition is over too.
    vynPumpUntil([&] { return closed && !presenter->navigationStack()->isTransitioning(); });
    b.window->setRootViewController(nullptr);
    return took;
}

// The helper's own view controller for the same book, shown and loaded directly.
double openThroughHelper() {
    Bench& b = bench();
    // Here the clock starts before the helper is made, so making the helper and its view
    // controller counts along with loading the chapter.
    const auto start = std::chrono::steady_clock::now();
    Ref<OBURL> url = OBURL::fileURLWithPath(b.folder);
    Ref<OBObject> helper = b.plugin->helperForURL_withOptions(url.get(), {});
    Ref<OBObject> controller = vynHelperViewController(helper.get());
    // The pointer is a plain one; controller holds the reference that keeps the reader alive until
    // the function returns.
    auto* reader = dynamic_cast<UXViewController*>(controller.get());
    if (!reader) return -1;
    b.window->setRootViewController(reader);
    b.window->layoutIfNeeded();
    vynPumpUntil([&] { return chapterLoaded(reader); });
    const double took = chapterLoaded(reader) ? seconds(start) : -1;
    b.window->setRootViewController(nullptr);
    return took;
}

// Runs one way of opening a book. open returns the seconds it took, or a negative number on
// failure, and that time is handed to the framework by hand. The mean is recorded for the ratio:
// opens of 0.2, 0.3 and 0.4 seconds give 0.9 / 3 = 0.3. A failed open returns early, so nothing is
// recorded under that name.
template <class F>
void timed(benchmark::State& state, const char* name, F open) {
    // This test comes first because bench() would otherwise try to unpack a file that is not
    // there.
    if (!OBFileManager::defaultManager()->fileExistsAtPath(kBook)) return state.SkipWithError("live-manual-epub is not installed");
    if (!bench().ready) return state.SkipWithError("the manual could not be unpacked into a library");
    open();  // the book database learns the book once, for both
    double total = 0;
    for (auto _ : state) {
        const double took = open();
        if (took < 0) return state.SkipWithError("the book did not open");
        state.SetIterationTime(took);
        total += took;
    }
    VynRatioReport::shared().record(name, total / double(state.iterations()));
}

void OpenThroughBookFlow(benchmark::State& state) { timed(state, "OpenThroughBookFlow", openThroughFlow); }
void OpenThroughHelper(benchmark::State& state) { timed(state, "OpenThroughHelper", openThroughHelper); }

void Ratios(benchmark::State& state) {
    // The loop has no work to do, but the framework expects each benchmark to run its iterations.
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("OpenThroughBookFlow", "OpenThroughHelper");
}

}  // namespace

// With manual time only the seconds passed to SetIterationTime count, so closing the book between
// opens stays out of the result.
BENCHMARK(OpenThroughBookFlow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(OpenThroughHelper)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
// Registered last because benchmarks run in the order of registration, and the ratio needs both
// means recorded before it.
BENCHMARK(Ratios)->Iterations(1);
