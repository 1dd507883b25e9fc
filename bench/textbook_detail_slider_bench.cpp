// Scrubbing a movie's transport bar: 10,000 moves of one finger across the detail slider (style 2, a
// ten-minute movie, both time displays), sweeping the track while moving up and down away from it so
// the scrub speed and the pull towards the finger change all the time, its delegate hearing the
// throttled commits; against the same moves on a plain toolkit slider of the same frame whose target
// hears each value. Both in windows of the same size on the manual clock, turn about in one run.
// Prints "ours", "peer" (milliseconds per 10,000 moves) and "ratio".

#include "bench/VynPeerTimer.h"

#include "app/textbook/widgets/media/HXWDetailSlider.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kMoves = 10000;
const GFRect kFrame{{10, 200}, {300, HXWDetailSlider::defaultHeight()}};

class TSliderListener : public OBObject, public HXWDetailSliderDelegate {
public:
    size_t commits = 0, values = 0;
    void detailSlider_didChangeValue(HXWDetailSlider*, float) override { ++commits; }
    void changed(OBObject*) { ++values; }
    static void registerClass() {
        static const bool once = [] {
            OBRegistry::shared()
                .def<TSliderListener, OBObject>("TDetailSliderBenchListener")
                .adopts("HXWDetailSliderDelegate")
                .exposed("detailSlider:didChangeValue:", &TSliderListener::detailSlider_didChangeValue)
                .exposed("changed:", &TSliderListener::changed);
            return true;
        }();
        (void)once;
    }
};

// One finger down on the thumb, sweeping the middle of the track back and forth (clear of the
// screen's edge zones) while drifting up to 150 points above and below it, then up.
void sweep(UXWindow* window, UXSlider* slider) {
    window->layoutIfNeeded();
    const GFRect bounds = slider->bounds(), track = slider->trackRectForBounds(bounds);
    const GFRect thumb = slider->thumbRectForBounds_trackRect_value(bounds, track, slider->value());
    auto at = [&](double x, double dy) { return slider->convertPoint_toView({x, GFRectGetMidY(bounds) + dy}, nullptr); };
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window);
    const size_t touch = finger->touchDown(at(GFRectGetMidX(thumb), 0));
    for (int i = 0; i < kMoves; ++i) {
        const double f = 0.1 + 0.8 * double(i % 200) / 199;
        const double dy = 150 * std::sin(double(i) / 300);
        finger->touchMove(touch, at(track.origin.x + (i / 200 % 2 ? 1 - f : f) * track.size.width, dy));
        if (i % 100 == 99) OBTestPump::drain();
    }
    finger->touchUp(touch);
    OBTestPump::drain();
}

void BM_DetailSliderScrub10000Moves(benchmark::State& state) {
    OBTemporaryDeviceRoot root;
    OBManualClockScope clock(1000);
    TSliderListener::registerClass();
    Ref<TSliderListener> listener = adopt(new TSliderListener);

    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    window->makeKeyAndVisible();
    Ref<HXWDetailSlider> slider = HXWDetailSlider::make(kFrame, 2);
    slider->setDelegate(listener.get());
    window->addSubview(slider.get());
    slider->setDuration(600);
    slider->setValue_animated(300, false);

    Ref<UXWindow> peerWindow = UXWindow::make({{0, 0}, {320, 480}});
    peerWindow->makeKeyAndVisible();
    Ref<UXSlider> plain = UXSlider::make(kFrame);
    plain->setValue(0.5f);
    plain->addTarget_action_forControlEvents(listener.get(), obSel("changed:"), UXControlEventValueChanged);
    peerWindow->addSubview(plain.get());
    OBTestPump::drain();

    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    for (auto _ : state) {
        timer.ours([&] { sweep(window.get(), slider.get()); });
        timer.peer([&] { sweep(peerWindow.get(), plain.get()); });
    }
    if (listener->commits == 0 || listener->values < size_t(kMoves / 2) * state.iterations())
        state.SkipWithError("the moves did not reach the sliders");
    state.counters["commits"] = double(listener->commits) / double(state.iterations());
    timer.report(state, 1, 1e3);
    window->setHidden(true);
    peerWindow->setHidden(true);
    OBTestPump::drain();
}
BENCHMARK(BM_DetailSliderScrub10000Moves)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
