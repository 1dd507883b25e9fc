// Pinching an open book: when the pinch may begin, how its scale becomes the close's progress, and what a
// release does, with real touches on the open EPUB reader in a headless window on the manual clock.

#include "app/shell/presenting/FLAssetPresentingViewController.h"

#include "app/shell/presenting/FLPresentingTesting.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXPercentDrivenInteractiveTransition.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouchDriver.h"

#include <algorithm>
#include <cmath>

namespace {

using C = FLAssetPresentingViewController;

class FLAssetPresentingViewControllerPinchToCloseTest : public presentingtest::PresentingTest {
protected:
    // The book open on the presenter's stack, its view loaded and settled.
    Ref<C> openBook(const std::string& id) {
        addBook(id, writeBook(id + ".epub"));
        showPresenter();
        Ref<C> container = lookedUpContainer(id);
        EXPECT_TRUE(container);
        if (!container) return nullptr;
        presenter->presenterPushViewController_animated_completion(container.get(), false, nullptr);
        EXPECT_TRUE(OBTestPump::runUntil([&] { return container->assetState() == C::Open; }));
        OBTestPump::runFor(0.5);
        return container;
    }
    static void post(std::string_view name) { OBNotificationCenter::defaultCenter()->postNotificationName_object(name, nullptr); }
};

}  // namespace

TEST(FLAssetPresentingViewControllerPinchToClose, ScaleToProgress) {
    struct Case {
        double scale, minimum, dampening;
        std::optional<double> progress;
    };
    const Case cases[] = {
        {1, 0, 1, 0},              // fingers where they landed
        {0.75, 0.5, 2, 0.5},       // dampened
        {0.4, 0.5, 2, 1.0},        // the scale stops at the minimum
        {0.3, 0, 3, 1.0},          // never past 1
        {1.4, 0, 1, 0},            // fingers opening: never below 0
        {0.8, 0, -5, 0},           // a reader's negative dampening
        {NAN, 0, 1, std::nullopt},
        {0.5, 0, INFINITY, std::nullopt},
        {0.5, NAN, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> p = C::pinchToCloseProgress(c.scale, c.minimum, c.dampening);
        ASSERT_EQ(p.has_value(), c.progress.has_value()) << c.scale << " " << c.minimum << " " << c.dampening;
        if (p) {
            EXPECT_DOUBLE_EQ(*p, *c.progress) << c.scale << " " << c.minimum << " " << c.dampening;
        }
    }
}

TEST(FLAssetPresentingViewControllerPinchToClose, ReleaseRules) {
    struct Case {
        double velocity, scale;
        bool finishes;
    };
    const Case cases[] = {
        {0.5, 0.3, false},   // fingers opening again
        {0.21, 0.5, false},
        {0.2, 0.5, true},    // slow, and closed far enough
        {-1, 0.7, false},    // slow, not far enough: springs back
        {-1, 0.6, true},
        {-1, 0.66, false},
        {-3, 0.9, true},     // fast closing
        {-2.5, 0.9, false},
        {NAN, 0.5, false},
        {-3, NAN, false},
        {-INFINITY, 0.5, false},
        {0, INFINITY, false},
    };
    for (const Case& c : cases) EXPECT_EQ(C::pinchToCloseReleaseFinishes(c.velocity, c.scale), c.finishes) << c.velocity << " " << c.scale;
}

TEST_F(FLAssetPresentingViewControllerPinchToCloseTest, ThePinchBeginsOnlyOverALoadedSettledActiveBook) {
    Ref<C> container = openBook("P1");
    ASSERT_TRUE(container);
    UXPinchGestureRecognizer* pinch = container->pinchToCloseGR();
    ASSERT_TRUE(pinch);
    ASSERT_TRUE(container->isViewLoaded());
    EXPECT_EQ(pinch->view(), container->view());
    EXPECT_EQ(pinch->delegate(), static_cast<UXGestureRecognizerDelegate*>(container.get()));
    EXPECT_TRUE(container->gestureRecognizerShouldBegin(pinch));

    Ref<UXTapGestureRecognizer> other = UXTapGestureRecognizer::make();
    post(UXApplicationWillResignActiveNotification);
    EXPECT_FALSE(container->gestureRecognizerShouldBegin(pinch)) << "resigning active";
    EXPECT_TRUE(container->gestureRecognizerShouldBegin(other.get())) << "other recognizers are not the container's to stop";
    post(UXApplicationDidBecomeActiveNotification);
    EXPECT_TRUE(container->gestureRecognizerShouldBegin(pinch));
    EXPECT_FALSE(container->gestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(other.get(), pinch))
        << "only the pinch asks the reader";

    // While a transition runs over the container (here the pop that closes it).
    container->vx_dismissAnimated(true);
    ASSERT_TRUE(container->transitionCoordinator());
    EXPECT_FALSE(container->gestureRecognizerShouldBegin(pinch));
    OBTestPump::runFor(2);

    // Before the reader loaded: a container behind its cover.
    Ref<C> behindCover = C::makeWithAssetID_placeholder("P1", UXViewController::make().get());
    behindCover->loadViewIfNeeded();
    ASSERT_TRUE(behindCover->pinchToCloseGR());
    EXPECT_FALSE(behindCover->gestureRecognizerShouldBegin(behindCover->pinchToCloseGR()));
}

TEST_F(FLAssetPresentingViewControllerPinchToCloseTest, WithoutAnInteractiveDismissalThePinchEndsAndTheBookStaysOpen) {
    Ref<C> container = openBook("P2");
    ASSERT_TRUE(container);
    std::vector<int64_t> states;
    struct Recorder : OBObject {
        std::vector<int64_t>* states = nullptr;
        void heard(UXGestureRecognizer* r) { states->push_back(r->state()); }
    };
    static const bool once = [] {
        OBRegistry::shared().def<Recorder, OBObject>("FLPinchTestRecorder").exposed("heard:", &Recorder::heard);
        return true;
    }();
    (void)once;
    Ref<Recorder> recorder = make<Recorder>();
    recorder->states = &states;
    container->pinchToCloseGR()->addTarget_action(recorder.get(), OB_SEL("heard:"));

    // The presenter stack here has no book presenter to pop the book interactively.
    UXTouchDriver::driverForWindow(window.get())->pinch({384, 512}, 300, 150);
    OBTestPump::runFor(0.5);
    EXPECT_NE(std::find(states.begin(), states.end(), UXGestureRecognizerStateCancelled), states.end())
        << "the pinch ends when the close cannot start";
    EXPECT_EQ(std::find(states.begin(), states.end(), UXGestureRecognizerStateEnded), states.end());
    EXPECT_TRUE(C::interactiveCloseStarted());
    EXPECT_FALSE(container->percentDrivenTransition());
    EXPECT_FALSE(container->pinchToCloseDelegate());
    EXPECT_EQ(presenter->navigationStack()->topViewController(), container.get());
    EXPECT_EQ(container->assetState(), C::Open);
    EXPECT_FALSE(isIgnoringInteractionEvents());
}
