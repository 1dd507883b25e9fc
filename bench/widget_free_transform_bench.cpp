// A free transform of a widget against its peer, in one run: two fingers on a
// window make 600 recognizer steps (spreading and turning) that the free
// transform controller applies to a lifted layer, from set-up to the
// spring-back; the peer applies the same 600 transforms to a plain layer in a
// loop. Time is the manual clock's, so only the work counts.
#include "VynRatioReport.h"
#include "app/textbook/widgets/HXWFreeTransformController.h"
#include "app/textbook/widgets/HXWFreeTransformGestureRecognizer.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kSteps = 600;

// Stands in for the app's side of the transform: the answers are fixed and the begin and end
// notices do nothing, so the delegate adds almost no work of its own to the timed run.
class BenchDelegate : public OBObject, public HXWFreeTransformControllerDelegate {
public:
    Weak<UXView> unmoving;
    bool freeTransformControllerWantsCurtainFadeOut(HXWFreeTransformController*) override { return true; }
    Ref<UXColor> curtainColorForFreeTransformController(HXWFreeTransformController*) override { return UXColor::blackColor(); }
    GFSize curtainSizeForFreeTransformController(HXWFreeTransformController*) override { return {}; }
    void freeTransformControllerDidBegin(HXWFreeTransformController*) override {}
    GFRect freeTransformControllerRectForCompletionAnimation(HXWFreeTransformController*) override {
        return {{0, 0}, {400, 400}};
    }
    void freeTransformControllerDidEnd_passedThreshold(HXWFreeTransformController*, bool) override {}
    // The strong reference from lock() ends with this statement, so the raw pointer handed back
    // stays good only because Scene::host keeps the view alive.
    UXView* unmovingParentViewForFreeTransformController(HXWFreeTransformController*) override { return unmoving.lock().get(); }
    HXWFreeTransformShadowProperties shadowPropertiesForFreeTransformController_defaults(
        HXWFreeTransformController*, HXWFreeTransformShadowProperties d) override {
        return d;
    }
    bool freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar(HXWFreeTransformController*) override { return false; }
};

struct Scene {
    // Declared first, so the manual clock is in force before the window is made and is released
    // last, after the destructor's final flush and drain.
    OBManualClockScope clock{1000};
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {400, 600}});
    Ref<UXView> host = UXView::make({{0, 0}, {400, 600}});
    Ref<UXLayer> target = UXLayer::make();
    Ref<BenchDelegate> delegate = [] {
        // A function-local static, so the class is registered once however many scenes are built;
        // both benchmarks build one.
        static bool registered = [] {
            OBRegistry::shared()
                .def<BenchDelegate, OBObject>("BenchFreeTransformDelegate")
                .adopts("HXWFreeTransformControllerDelegate")
                .exposed("freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar:",
                         &BenchDelegate::freeTransformControllerShouldMoveFreeTransformViewAboveStatusBar);
            return true;
        }();
        (void)registered;
        return adopt(new BenchDelegate());
    }();
    Scene() {
        window->makeKeyAndVisible();
        window->addSubview(host.get());
        target->setFrame({{100, 100}, {200, 200}});
        target->setBackgroundColor(UXColor::redColor()->gfColor());
        host->layer()->addSublayer(target.get());
        delegate->unmoving = Weak<UXView>(host.get());
        // Flushes and drains the set-up's pending work here, so that it does not fall into the
        // first timed pass.
        UXTransaction::flush();
        OBTestPump::drain();
    }
    ~Scene() {
        window->setHidden(true);
        UXTransaction::flush();
        OBTestPump::drain();
    }
};

// Where the fingers are at a step: spreading from 100 to 300 points apart while turning a quarter.
GFPoint finger(int step, int side) {
    // The fingers sit opposite each other about (200, 300), with side -1 or 1 choosing the end.
    // Step 0 gives (150, 300) and (250, 300); step 300 has span 200 and turn 45 degrees, so side 1
    // is near (270.7, 370.7); step 600 gives (200, 150) and (200, 450), still inside the 400 by
    // 600 window.
    const double k = double(step) / kSteps, span = 100 + 200 * k, turn = M_PI / 2 * k;
    return {200 + side * span / 2 * std::cos(turn), 300 + side * span / 2 * std::sin(turn)};
}

// Carries the transforms from the first benchmark to the second, which replays them. It is cleared
// at the start of each pass, so it ends up holding those of the last one.
std::vector<GFAffineTransform> gApplied;

void FreeTransformOfAWidget600Steps(benchmark::State& state) {
    Scene scene;
    Ref<HXWFreeTransformController> controller = HXWFreeTransformController::make();
    controller->setDelegate(scene.delegate.get());
    controller->setTargetLayer(scene.target.get());
    controller->setScaleThreshold(1.0);  // never commits: the whole gesture ends in a spring-back
    controller->recreateGestureRecognizerOnView(scene.host.get());
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(scene.window.get());
    vynTimed(state, "free transform", [&] {
        gApplied.clear();
        const size_t a = driver->touchDown(finger(0, -1)), b = driver->touchDown(finger(0, 1));
        // One finger moves per step, odd steps the first and even steps the second, so 600 steps
        // are 300 moves each and the fingers are always one step apart after a move.
        for (int i = 1; i <= kSteps; ++i) {
            if (i % 2) driver->touchMove(a, finger(i, -1));
            else driver->touchMove(b, finger(i, 1));
            // Steps at which no layer is lifted record nothing, so the list can be shorter than
            // kSteps.
            if (UXLayer* lifted = controller->freeTransformLayer()) gApplied.push_back(lifted->affineTransform());
        }
        driver->touchUp(a);
        driver->touchUp(b);
        // The spring-back comes after the last finger lifts; without this run of the pump it would
        // fall outside the timed body.
        OBTestPump::runFor(0.6);
        UXTransaction::flush();
    });
}

void SameTransformsOnAPlainLayer(benchmark::State& state) {
    Scene scene;
    std::vector<GFAffineTransform> transforms = gApplied;
    // Nothing is recorded when the first benchmark was filtered out; 600 equal rotations then keep
    // the loop the same length.
    if (transforms.empty()) transforms.assign(kSteps, GFAffineTransformMakeRotation(0.1));
    // Set as the controller sets its wrapper's: without implicit animations.
    vynTimed(state, "plain layer", [&] {
        UXTransaction::begin();
        UXTransaction::setDisableActions(true);
        for (const GFAffineTransform& t : transforms) scene.target->setAffineTransform(t);
        // Returns the layer to its starting state for the next pass, at the cost of one set more
        // than there are transforms.
        scene.target->setAffineTransform(GFAffineTransformIdentity);
        UXTransaction::commit();
        UXTransaction::flush();
    });
    state.counters["transforms"] = double(transforms.size());
    VynRatioReport::shared().compare("free transform", "plain layer");
}

}  // namespace

// Must stay registered ahead of the plain layer: benchmarks run in registration order by default,
// and the second reads what this one recorded.
BENCHMARK(FreeTransformOfAWidget600Steps)->Unit(benchmark::kMillisecond);
BENCHMARK(SameTransformsOnAPlainLayer)->Unit(benchmark::kMillisecond);
