/*
 * Presents and dismisses logging controllers in a window and compares the calls they receive with
 * an expected order. The controllers, the custom presentation, the delegate and the noted
 * completions write to one shared log, so a single comparison proves order as well as presence.
 * The fixture makes a the window's root and leaves b to be presented; a test sets b's style and
 * delegates first, then presents. Animated tests move time on through OBTestPump, and the log is
 * cleared between the stages a test wants to judge apart.
 */
#include "platform/ui/UXPopoverPresentationController.h"

#include "platform/system/PSDevice.h"
#include "platform/ui/UXTestingControllers.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTransitionContext.h"
#include "platform/ui/UXViewControllerTransitioningDelegate.h"

#include <algorithm>

namespace {

using Log = std::vector<std::string>;

// A custom presentation that insets the presented view and logs its calls.
class TPresentation : public UXPresentationController {
public:
    TPresentation() = default;
    // Borrowed from the fixture. The steps below write through it unchecked, so it must be set
    // before a transition starts.
    Log* log = nullptr;
    // In the 320 by 480 window this leaves 20 points at each side (20 + 280 = 300) and 40 above
    // and below (40 + 400 = 440), so it cannot be mistaken for a full screen frame.
    GFRect impl_frame() { return {{20, 40}, {280, 400}}; }
    void impl_willBegin() { log->push_back("presentation willBegin"); }
    void impl_didEnd(bool done) { log->push_back(std::string("presentation didEnd ") + (done ? "YES" : "NO")); }
    void impl_dismissWillBegin() { log->push_back("dismissal willBegin"); }
    void impl_dismissDidEnd(bool done) { log->push_back(std::string("dismissal didEnd ") + (done ? "YES" : "NO")); }
};

// Plays two delegate roles: it supplies the custom presentation controller for b, and it answers
// the adaptive question for a popover. It gives no animator, so animated transitions that use it
// run the default animation.
class TTransitioning : public OBObject, public UXViewControllerTransitioningDelegate, public UXAdaptivePresentationControllerDelegate {
public:
    TTransitioning() = default;
    Log* log = nullptr;
    // The answer to the adaptive question; a test may change it before presenting.
    int64_t adaptTo = UXModalPresentationStyleOverFullScreen;
    Ref<UXPresentationController> presentationControllerForPresentedViewController_presentingViewController_sourceViewController(
        UXViewController* presented, UXViewController* presenting, UXViewController*) override {
        Ref<TPresentation> p = adopt(new TPresentation());
        p->initWithPresentedViewController_presentingViewController(presented, presenting);
        // Handed over before the controller is returned, because its transition steps use the log
        // without a null check.
        p->log = log;
        return p;
    }
    int64_t adaptivePresentationStyleForPresentationController_traitCollection(UXPresentationController*,
                                                                               UXTraitCollection* traits) override {
        // Only the width class is logged. A regular width over a compact height therefore reads
        // "adapt regular", which is how a test tells the two situations apart.
        log->push_back(traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact ? "adapt compact" : "adapt regular");
        return adaptTo;
    }
};

// The impl_ methods are not virtual: they are reached through the selectors registered here, so
// this has to run before a test presents anything. SetUp calls it for each test, and the static
// initializer makes the registration happen once per process.
void registerClasses() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TPresentation, UXPresentationController>("TPresentation")
            .dispatched("frameOfPresentedViewInContainerView", &TPresentation::impl_frame)
            .dispatched("presentationTransitionWillBegin", &TPresentation::impl_willBegin)
            .dispatched("presentationTransitionDidEnd:", &TPresentation::impl_didEnd)
            .dispatched("dismissalTransitionWillBegin", &TPresentation::impl_dismissWillBegin)
            .dispatched("dismissalTransitionDidEnd:", &TPresentation::impl_dismissDidEnd);
        OBRegistry::shared()
            .def<TTransitioning, OBObject>("TTransitioning")
            .adopts("UXViewControllerTransitioningDelegate")
            .adopts("UXAdaptivePresentationControllerDelegate")
            .exposed("presentationControllerForPresentedViewController:presentingViewController:sourceViewController:",
                     &TTransitioning::presentationControllerForPresentedViewController_presentingViewController_sourceViewController)
            .exposed("adaptivePresentationStyleForPresentationController:traitCollection:",
                     &TTransitioning::adaptivePresentationStyleForPresentationController_traitCollection);
        return true;
    }();
    (void)once;
}

class UXPresentationControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerClasses();
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        window = makeVisibleWindow({320, 480});
        a = UXLoggingController::make("a", &log);
        b = UXLoggingController::make("b", &log);
        window->setRootViewController(a.get());
        window->layoutIfNeeded();
        // Drops whatever a logged while becoming the root, so each test starts from an empty log.
        log.clear();
    }
    // Makes a completion that logs its name. The name is captured by value because an animated
    // completion runs after the presenting call has returned; the fixture is captured by pointer
    // and must still exist then.
    std::function<void()> noting(std::string what) {
        return [this, what] { log.push_back(what); };
    }
    // Declared first so that it is destroyed last: the controllers below hold its address.
    Log log;
    Ref<UXWindow> window;
    Ref<UXLoggingController> a, b;
};

TEST_F(UXPresentationControllerTest, FullScreenRemovesThePresentersViewAndCompletesOnTime) {
    a->presentViewController_animated_completion(b.get(), true, noting("presented"));
    EXPECT_EQ(a->presentedViewController(), b.get());
    EXPECT_EQ(b->presentingViewController(), a.get());
    // The "will" calls arrive before the presenting call returns; the "did" calls wait for the
    // animation.
    EXPECT_EQ(log, (Log{"a viewWillDisappear", "b viewWillAppear"}));
    // Stops 0.05 s short of the end, at 0.30 of 0.35 s: nothing new may be logged yet. The second
    // run of 0.05 s reaches the end and brings the remaining three entries.
    OBTestPump::runFor(UXTransitionContext::defaultDuration - 0.05);
    EXPECT_EQ(log.size(), 2u);
    OBTestPump::runFor(0.05);
    EXPECT_EQ(log, (Log{"a viewWillDisappear", "b viewWillAppear", "a viewDidDisappear", "b viewDidAppear", "presented"}));
    // The presenter's view has left the window while its controller still presents b.
    EXPECT_EQ(a->view()->window(), nullptr);
    EXPECT_EQ(b->view()->window(), window.get());
    EXPECT_TRUE(GFRectEqualToRect(b->view()->frame(), window->bounds()));
    log.clear();
    b->dismissViewControllerAnimated_completion(true, noting("dismissed"));
    // Checked before time moves: the presenter's view is back as soon as the dismissal starts, so
    // that it can be seen under the departing view.
    EXPECT_EQ(a->view()->window(), window.get());
    OBTestPump::runFor(UXTransitionContext::defaultDuration);
    EXPECT_EQ(log, (Log{"b viewWillDisappear", "a viewWillAppear", "b viewDidDisappear", "a viewDidAppear", "dismissed"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(b->view()->window(), nullptr);
    // Only a's view is left, so the container has gone along with b's view.
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(UXPresentationControllerTest, OverFullScreenKeepsThePresentersView) {
    b->setModalPresentationStyle(UXModalPresentationStyleOverFullScreen);
    a->presentViewController_animated_completion(b.get(), false, noting("presented"));
    // Without animation the whole sequence is logged before the call returns. There is no entry
    // from a, whose view stays where it was.
    EXPECT_EQ(log, (Log{"b viewWillAppear", "b viewDidAppear", "presented"}));
    EXPECT_EQ(a->view()->window(), window.get());
    EXPECT_TRUE(a->isVisible());
    log.clear();
    // Here the presenter is asked to dismiss, where the full screen test asks the presented
    // controller; both ways take b down.
    a->dismissViewControllerAnimated_completion(false, noting("dismissed"));
    EXPECT_EQ(log, (Log{"b viewWillDisappear", "b viewDidDisappear", "dismissed"}));
}

TEST_F(UXPresentationControllerTest, ACustomPresentationPlacesTheViewAndBracketsItsTransitions) {
    Ref<TTransitioning> delegate = adopt(new TTransitioning());
    delegate->log = &log;
    b->setModalPresentationStyle(UXModalPresentationStyleCustom);
    b->setTransitioningDelegate(delegate.get());
    a->presentViewController_animated_completion(b.get(), true, noting("presented"));
    // Shows that the controller came from the transitioning delegate; with any other class the log
    // and frame checks below would mean nothing.
    ASSERT_NE(dynamic_cast<TPresentation*>(b->presentationController()), nullptr);
    // One second is well past the 0.35 s of the default animation.
    OBTestPump::runFor(1);
    // The presentation's own steps enclose b's appearance calls, and the completion comes after
    // both. The presenter is absent because only style 0 removes its view.
    EXPECT_EQ(log, (Log{"presentation willBegin", "b viewWillAppear", "b viewDidAppear", "presentation didEnd YES", "presented"}));
    EXPECT_TRUE(GFRectEqualToRect(b->view()->frame(), GFRect({{20, 40}, {280, 400}})));
    EXPECT_EQ(b->view()->superview(), b->presentationController()->containerView());
    log.clear();
    b->dismissViewControllerAnimated_completion(true, noting("dismissed"));
    OBTestPump::runFor(1);
    EXPECT_EQ(log, (Log{"dismissal willBegin", "b viewWillDisappear", "b viewDidDisappear", "dismissal didEnd YES", "dismissed"}));
}

TEST_F(UXPresentationControllerTest, ASecondPresentationIsRefused) {
    Ref<UXLoggingController> c = UXLoggingController::make("c", &log);
    a->presentViewController_animated_completion(b.get(), false);
    log.clear();
    // Three refusals: a already presents b, b cannot present itself, and b is already presented
    // when c asks for it.
    a->presentViewController_animated_completion(c.get(), false, noting("second"));
    b->presentViewController_animated_completion(b.get(), false, noting("itself"));
    c->presentViewController_animated_completion(b.get(), false, noting("again"));  // c is not in a window either
    // An empty log means that neither appearance calls nor completions ran: a refused presentation
    // drops its completion.
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(a->presentedViewController(), b.get());
    EXPECT_EQ(c->presentingViewController(), nullptr);
}

TEST_F(UXPresentationControllerTest, APresentationAskedForDuringADismissalComesUpOnceItEnds) {
    // A menu that closes on its way to the screen it chose: the screen is not refused for the closing menu.
    Ref<UXLoggingController> c = UXLoggingController::make("c", &log);
    a->presentViewController_animated_completion(b.get(), false);
    log.clear();
    a->dismissViewControllerAnimated_completion(true, noting("dismissed"));
    // Asked for while b is still animating out, so the request is held and not refused. It is
    // unanimated, yet nothing of c shows until the dismissal has ended.
    a->presentViewController_animated_completion(c.get(), false, noting("presented"));
    EXPECT_EQ(a->presentedViewController(), b.get()) << "b is still on its way out";
    OBTestPump::runFor(UXTransitionContext::defaultDuration);
    EXPECT_EQ(a->presentedViewController(), c.get());
    EXPECT_EQ(c->presentingViewController(), a.get());
    EXPECT_EQ(b->presentingViewController(), nullptr);
    ASSERT_GE(log.size(), 2u);
    // The held presentation finishes last. The place of "dismissed" among the earlier entries is
    // left open; it only has to be there.
    EXPECT_EQ(log.back(), "presented");
    EXPECT_NE(std::find(log.begin(), log.end(), "dismissed"), log.end());
    // Outside a dismissal a second presentation is still refused.
    Ref<UXLoggingController> d = UXLoggingController::make("d", &log);
    a->presentViewController_animated_completion(d.get(), false, noting("second"));
    EXPECT_EQ(a->presentedViewController(), c.get());
}

TEST_F(UXPresentationControllerTest, APopoverInACompactWidthAsksTheDelegateAndAdapts) {
    // The presentation controller keeps its delegate weakly, so this local reference has to last
    // for the whole test.
    Ref<TTransitioning> delegate = adopt(new TTransitioning());
    delegate->log = &log;
    b->setModalPresentationStyle(UXModalPresentationStylePopover);
    // The popover controller exists before presenting, which lets the delegate be in place when
    // the adaptive question is asked.
    b->popoverPresentationController()->setDelegate(delegate.get());
    b->popoverPresentationController()->setSourceView(a->view());
    a->presentViewController_animated_completion(b.get(), false);
    // The question comes before any appearance call, as the style decides whether the presenter
    // disappears.
    EXPECT_EQ(log.front(), "adapt compact");
    EXPECT_TRUE(b->presentationController()->_isAdapted());
    // The style reported is the delegate's answer, 5, and no longer the popover's 7. Being other
    // than full screen, it also leaves a visible.
    EXPECT_EQ(b->presentationController()->presentationStyle(), UXModalPresentationStyleOverFullScreen);
    EXPECT_TRUE(a->isVisible());
}

}  // namespace

namespace {

TEST_F(UXPresentationControllerTest, ACompactHeightAloneAsksOnlyTheDelegateWithTheTraits) {
    Ref<TTransitioning> delegate = adopt(new TTransitioning());
    delegate->log = &log;
    // A wide phone turned: a regular width over a compact height.
    window->setFrame({{0, 0}, {926, 428}});
    window->layoutIfNeeded();
    // Preconditions of the test: if this size did not give a regular width and a compact height,
    // the popover would be adapted by another rule, or not at all.
    ASSERT_EQ(window->traitCollection()->horizontalSizeClass(), UXUserInterfaceSizeClassRegular);
    ASSERT_EQ(window->traitCollection()->verticalSizeClass(), UXUserInterfaceSizeClassCompact);
    b->setModalPresentationStyle(UXModalPresentationStylePopover);
    b->popoverPresentationController()->setDelegate(delegate.get());
    b->popoverPresentationController()->setSourceView(a->view());
    // Differs from the delegate's default answer, so the final check shows that this very answer
    // was used.
    delegate->adaptTo = UXModalPresentationStyleFormSheet;
    a->presentViewController_animated_completion(b.get(), false);
    ASSERT_FALSE(log.empty());
    // "regular" is the width class; the compact height is what caused the question.
    EXPECT_EQ(log.front(), "adapt regular");
    EXPECT_TRUE(b->presentationController()->_isAdapted());
    EXPECT_EQ(b->presentationController()->presentationStyle(), UXModalPresentationStyleFormSheet);
}

}  // namespace
