// Stepping through a 200-chapter textbook by overscroll: past each chapter's only
// page the canvas reports a released overscroll and the document view runs its
// chapter transition without animation (as while the screen reader runs): the
// neighbour's side view taken as the cover, the next chapter made current and
// laid out, its side views built, the cover faded. The peer makes the same
// units current with setCurrentNavigationUnit:withRelativePageIndex:animated: NO
// in a plain loop. Counter: overscroll ÷ plain unit changes.
#include "app/textbook/documentview/HXDocumentViewTestBook.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include "bench/VynRatioReport.h"

#include <benchmark/benchmark.h>

namespace {

using namespace hxdocumentviewtest;

constexpr uint64_t kChapters = 200;
// Past the cover's fade, so the next transition may start.
constexpr double kFade = 0.3;

struct Shown {
    PSDeviceModelScope tablet{PSDeviceModel::tablet()};
    OBManualClockScope clock;
    Book book{BookSpec{false, true, false, std::vector<std::vector<uint64_t>>(kChapters, {1}), kPageSize}};
    Ref<UXWindow> window = UXWindow::make({{0, 0}, UXScreen::mainScreen()->bounds().size});
    Ref<HXDocumentViewController> vc = HXDocumentViewController::makeWithDocument(book.document.get());
    Shown() {
        UXAccessibilityStatus::setScreenReaderRunning(true);
        window->makeKeyAndVisible();
        vc->ensureDocumentIsLoaded();
        window->setRootViewController(vc.get());
        window->layoutIfNeeded();
        vc->interactiveCanvasController()->setAllowLayoutAndRenderOnThread(false);
    }
    ~Shown() {
        vc->teardown();
        UXAccessibilityStatus::setScreenReaderRunning(false);
    }
    void first() {
        vc->setCurrentNavigationUnit_withRelativePageIndex_animated(vc->navigationUnitForChapterIndex(0), 0, false);
        settle();
    }
    void settle() {
        UXTransaction::flush();
        OBTestPump::runFor(kFade);
    }
};

void BM_OverscrollChapterSteps(benchmark::State& state) {
    Shown shown;
    RVAInteractiveCanvasController* icc = shown.vc->interactiveCanvasController();
    vynTimed(state, "overscroll", [&] {
        shown.first();
        for (uint64_t chapter = 1; chapter < kChapters; ++chapter) {
            shown.vc->interactiveCanvasController_didOverscrollRight_state(icc, 80, 2);
            shown.settle();
        }
        benchmark::DoNotOptimize(shown.vc->currentChapter());
    });
    state.counters["lastChapter"] = double(shown.vc->currentChapter());
}

void BM_PlainUnitChanges(benchmark::State& state) {
    Shown shown;
    RVAInteractiveCanvasController* icc = shown.vc->interactiveCanvasController();
    vynTimed(state, "plainunits", [&] {
        shown.first();
        for (uint64_t chapter = 1; chapter < kChapters; ++chapter) {
            shown.vc->setCurrentNavigationUnit_withRelativePageIndex_animated(shown.vc->navigationUnitForChapterIndex(chapter), 0,
                                                                             false);
            icc->layoutIfNeeded();
            shown.settle();
        }
        benchmark::DoNotOptimize(shown.vc->currentChapter());
    });
    state.counters["lastChapter"] = double(shown.vc->currentChapter());
}

BENCHMARK(BM_OverscrollChapterSteps)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainUnitChanges)->Iterations(3)->Unit(benchmark::kMillisecond);

const bool kCompared = (VynRatioReport::shared().compare("overscroll", "plainunits"), true);

}  // namespace
