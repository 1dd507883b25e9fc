// 10,000 page curls queued at once on the curl manager and run to their end on the manual clock (each a
// whole turn of 0.4 s drawn every 1/60 s, the page put into its container as it starts and taken out as
// it ends), beside 10,000 plain basic animations of 0.4 s run one after another on one layer in the same
// run. The report prints the curls' time over the animations'.
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "bench/VynRatioReport.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int curls = 10000;
constexpr double turn = FLPageCurlManager::defaultDuration;

// Hears the ends; the manager's own durations apply.
class BenchCurlDelegate : public OBObject, public FLPageCurlManagerDelegate {
public:
    BenchCurlDelegate() = default;
    int ended = 0;
    void pageCurlManager_willBeginCurl(FLPageCurlManager*, FLPageCurl*) override {}
    void pageCurlManager_didFinishCurl_transitionCompleted(FLPageCurlManager*, FLPageCurl*, bool) override { ++ended; }
};

struct Stage {
    OBManualClockScope clock{1000};
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    Ref<UXView> container = UXView::make({{0, 0}, {320, 400}});
    Ref<UXView> page = UXView::make({{160, 0}, {160, 400}});
    Stage() {
        window->makeKeyAndVisible();
        window->addSubview(container.get());
        UXTransaction::flush();
        OBTestPump::drain();
    }
    ~Stage() {
        window->setHidden(true);
        UXTransaction::flush();
        OBTestPump::drain();
    }
};

void QueuedPageCurls(benchmark::State& state) {
    static bool registered = [] {
        OBRegistry::shared()
            .def<BenchCurlDelegate, OBObject>("BenchCurlDelegate")
            .adopts("FLPageCurlManagerDelegate")
            .exposed("pageCurlManager:willBeginCurl:", &BenchCurlDelegate::pageCurlManager_willBeginCurl)
            .exposed("pageCurlManager:didFinishCurl:transitionCompleted:",
                     &BenchCurlDelegate::pageCurlManager_didFinishCurl_transitionCompleted);
        return true;
    }();
    (void)registered;
    Stage stage;
    Ref<BenchCurlDelegate> delegate = make<BenchCurlDelegate>();
    Ref<FLPageCurlManager> manager = FLPageCurlManager::makeWithContext(stage.window.get());
    manager->setDelegate(delegate.get());
    vynTimed(state, "QueuedPageCurls", [&] {
        for (int i = 0; i < curls; ++i) manager->curlPages_backPage_inContainer_curlPage({stage.page}, nullptr, stage.container.get(), true);
        while (manager->numberOfQueuedCurls() > 0) OBTestPump::runFor(turn + FLPageCurl::frameInterval);
    });
    if (delegate->ended != curls * int(state.iterations())) state.SkipWithError("not every curl ended");
}

void PlainBasicAnimations(benchmark::State& state) {
    Stage stage;
    UXLayer* layer = stage.page->layer();
    int stopped = 0;
    vynTimed(state, "PlainBasicAnimations", [&] {
        for (int i = 0; i < curls; ++i) {
            Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("position.x");
            a->setFromValue(OBValue(160.0));
            a->setToValue(OBValue(0.0));
            a->setDuration(turn);
            layer->addAnimation_forKey(a.get(), "turn");
            UXTransaction::flush();
            OBTestPump::runFor(turn + FLPageCurl::frameInterval);
            stopped += !layer->animationForKey("turn");
        }
    });
    if (stopped != curls * int(state.iterations())) state.SkipWithError("not every animation ended");
}

}  // namespace

BENCHMARK(QueuedPageCurls)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlainBasicAnimations)->Unit(benchmark::kMillisecond)->Iterations(1);

const bool pairs = [] {
    VynRatioReport::shared().compare("QueuedPageCurls", "PlainBasicAnimations");
    return true;
}();
