// 1,000 child swaps of a kit view controller in a window, queued at once
// through its transition queue and played out on the manual clock (slides, and
// unanimated swaps; each outgoing child detached when its swap ends), beside
// the same swaps made with plain
// addChildViewController / removeFromParentViewController and the views moved
// by hand. The report prints each queue's time over the plain swaps'.
#include "app/mediacore/controllers/VXSlideTransition.h"
#include "app/mediacore/controllers/VXViewController.h"
#include "bench/VynRatioReport.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int swaps = 1000;

// A container in a shown window, its first child on screen, and the children to swap through.
struct Stage {
    OBManualClockScope clock{1000};
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    Ref<VXViewController> container = VXViewController::make();
    std::vector<Ref<UXViewController>> children;

    Stage() {
        window->makeKeyAndVisible();
        window->setRootViewController(container.get());
        for (int i = 0; i <= swaps; ++i) children.push_back(UXViewController::make());
        container->addChildViewController(children[0].get());
        container->view()->addSubview(children[0]->view());
        for (auto& c : children) c->view()->setFrame(container->view()->bounds());
        UXTransaction::flush();
        OBTestPump::drain();
    }
    ~Stage() {
        window->setHidden(true);
        UXTransaction::flush();
        OBTestPump::drain();
    }
};

// Times only the swaps: each iteration builds its stage first and takes it down after.
template <class Swaps>
void timedSwaps(benchmark::State& state, const char* name, Swaps run) {
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Stage stage;
            state.ResumeTiming();
            auto start = std::chrono::steady_clock::now();
            run(stage);
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    VynRatioReport::shared().record(name, total / double(state.iterations()));
}

void queued(benchmark::State& state, const char* name, bool animated) {
    timedSwaps(state, name, [&](Stage& stage) {
        double duration = 0;
        for (int i = 0; i < swaps; ++i) {
            Ref<UXViewController> from = stage.children[size_t(i)];
            Ref<VXViewControllerTransition> t =
                animated ? Ref<VXViewControllerTransition>(VXSlideTransition::make()) : VXViewControllerTransition::make();
            // As a container does: the outgoing child leaves once the swap is over.
            t->setCompletion([from](bool) { from->removeFromParentViewController(); });
            duration = t->duration();
            stage.container->transitionFromViewController_toViewController_transition_reverse(
                from.get(), stage.children[size_t(i) + 1].get(), t.get(), false);
        }
        while (stage.container->currentTransition()) OBTestPump::runFor(animated ? duration : 0);
        benchmark::DoNotOptimize(stage.container->childViewControllers().size());
    });
}

void QueuedSlides(benchmark::State& state) { queued(state, "QueuedSlides", true); }
void QueuedUnanimatedSwaps(benchmark::State& state) { queued(state, "QueuedUnanimatedSwaps", false); }

void PlainContainmentSwaps(benchmark::State& state) {
    timedSwaps(state, "PlainContainmentSwaps", [&](Stage& stage) {
        UXView* host = stage.container->view();
        for (int i = 0; i < swaps; ++i) {
            UXViewController* from = stage.children[size_t(i)].get();
            UXViewController* to = stage.children[size_t(i) + 1].get();
            stage.container->addChildViewController(to);
            host->addSubview(to->view());
            from->willMoveToParentViewController(nullptr);
            from->view()->removeFromSuperview();
            from->removeFromParentViewController();
            to->didMoveToParentViewController(stage.container.get());
        }
        UXTransaction::flush();
        OBTestPump::drain();
        benchmark::DoNotOptimize(stage.container->childViewControllers().size());
    });
}

}  // namespace

BENCHMARK(QueuedSlides)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(QueuedUnanimatedSwaps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainContainmentSwaps)->Unit(benchmark::kMillisecond)->Iterations(3);

// The pairs the report prints, set before any benchmark runs.
const bool pairs = [] {
    VynRatioReport::shared().compare("QueuedSlides", "PlainContainmentSwaps");
    VynRatioReport::shared().compare("QueuedUnanimatedSwaps", "PlainContainmentSwaps");
    return true;
}();
