// The canvas read by the screen reader beside a plain walk of the same reps:
// a page of 500 images laid out by the engine, walked in reading order the
// first time (the element tree built) and again (from the cached tree), each
// against a plain C++ loop over the reps' screen frames. Only the ratios hold.
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "bench/VynPeerTimer.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kReps = 500, kColumns = 20;

struct Page {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {1000, 1000}});
    Ref<RVDInteractiveCanvasController> icc = RVDInteractiveCanvasController::make();

    Page() {
        static bool installed = [] {
            RVAccessibilityInstallSafeCategories({"RVDRepAccessibility", "RVDCanvasAccessibility", "RVDCanvasViewAccessibility",
                                                  "RVDInteractiveCanvasControllerAccessibility", "RVDImageRepAccessibility",
                                                  "RVDDrawableInfoAccessibility", "RVDImageInfoAccessibility",
                                                  "RVDLayoutAccessibility", "RVDInfoGeometryAccessibility"});
            return true;
        }();
        (void)installed;
        UXAccessibilityStatus::setScreenReaderRunning(true);
        window->makeKeyAndVisible();
        icc->scrollView()->setFrame(window->bounds());
        window->addSubview(icc->scrollView());
        std::vector<Ref<RVDInfo>> infos;
        for (int i = 0; i < kReps; ++i) {
            const GFPoint at{double(i % kColumns) * 40, double(i / kColumns) * 40};
            Ref<RVDImageInfo> image = RVDImageInfo::makeWithContext_geometry_imageData(
                context.get(), RVDInfoGeometry::makeWithPosition_size_angle(at, {30, 30}),
                RVPData::makeWithData_filename_context(OBData::fromString("-"), "figure.png", context.get()));
            image->setAccessibilityDescription("Figure " + std::to_string(i));
            infos.push_back(image);
        }
        icc->setInfosToDisplay(std::move(infos));
        icc->layoutIfNeeded();
    }
    ~Page() { icc->teardown(); }

    size_t walk() { return UXAccessibility::elementsInReadingOrder(icc->canvasView()).size(); }
    // The peer: every rep's frame in screen points, straight from the engine.
    size_t plainWalk() {
        size_t n = 0;
        double sum = 0;
        for (const Ref<RVDRep>& rep : icc->canvas()->topLevelReps()) {
            const GFRect bounds = icc->convertUnscaledToBoundsRect(rep->frameInUnscaledCanvas());
            sum += icc->canvasView()->convertRect_toView(bounds, nullptr).origin.y;
            ++n;
        }
        benchmark::DoNotOptimize(sum);
        return n;
    }
};

// The reading-order walk against the plain one, turn about; with rebuild, the tree is built afresh each time.
void walkAgainstPlainFrames(benchmark::State& state, bool rebuild) {
    Page page;
    page.walk();
    VynPeerTimer timer(VynPeerTimer::Clock::ThreadCPU);
    size_t found = 0;
    for (auto _ : state) {
        if (rebuild) rvaxInvalidateChildrenImmediately(page.icc->canvasView());
        timer.ours([&] { found = page.walk(); });
        timer.peer([&] { benchmark::DoNotOptimize(page.plainWalk()); });
    }
    if (found != size_t(kReps)) state.SkipWithError("the walk did not find every rep");
    timer.report(state, 1, 1e3);
}

void FirstWalkAgainstPlainFrames(benchmark::State& state) { walkAgainstPlainFrames(state, true); }
void CachedWalkAgainstPlainFrames(benchmark::State& state) { walkAgainstPlainFrames(state, false); }

}  // namespace

BENCHMARK(FirstWalkAgainstPlainFrames)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(CachedWalkAgainstPlainFrames)->Unit(benchmark::kMillisecond)->Iterations(20);
