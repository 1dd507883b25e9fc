/*
 * Runs a transitioning container and its cross-fade, hard-cut and slide transitions on a pumped
 * clock, checking what shows, what is told and when. The container tests put the container in a
 * window, ask for swaps and step time by hand between checks, so a state halfway through a fade
 * can be seen as well as the end. A recording delegate writes down the swap messages in order,
 * while completion closures note when a swap is over. The slide test goes without a container and
 * hands the transition a context it filled itself. The last test covers the still picture of a
 * controller.
 */
#include "app/shell/flow/FLTransitioningViewController.h"

#include "app/mediacore/imaging/VXViewControllerOneToOneTransitionContext.h"
#include "app/shell/flow/FLCrossFadeTransition.h"
#include "app/shell/flow/FLHardCutTransition.h"
#include "app/shell/flow/FLSlideTransition.h"
#include "app/shell/flow/FLSnapshotViewController.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXTilehomeWallpaperManager.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

namespace {
// Records the swaps it hears of, by the controllers' titles ("-" for none).
class TSwapDelegate : public OBObject, public FLTransitioningViewControllerDelegate {
public:
    // Messages in the order they came. A swap from nothing to a controller titled A gives "will
    // ->A": "-" for the null side, then ">" and the title.
    std::vector<std::string> heard;
    static Ref<TSwapDelegate> make() {
        // Runs the registration once per process, before the first instance exists. Swap messages
        // go out when the delegate answers their selectors, so both are exposed under those names
        // here.
        static const bool once = [] {
            OBRegistry::shared()
                .def<TSwapDelegate, OBObject>("TSwapDelegate")
                .adopts("FLTransitioningViewControllerDelegate")
                .exposed("transitionController:willTransitionFromViewController:toViewController:",
                         &TSwapDelegate::transitionController_willTransitionFromViewController_toViewController)
                .exposed("transitionController:didTransitionFromViewController:toViewController:",
                         &TSwapDelegate::transitionController_didTransitionFromViewController_toViewController);
            return true;
        }();
        (void)once;
        return adopt(new TSwapDelegate());
    }
    static std::string name(UXViewController* c) { return c ? c->title() : "-"; }
    void transitionController_willTransitionFromViewController_toViewController(FLTransitioningViewController*,
                                                                               UXViewController* from, UXViewController* to) override {
        heard.push_back("will " + name(from) + ">" + name(to));
    }
    void transitionController_didTransitionFromViewController_toViewController(FLTransitioningViewController*,
                                                                              UXViewController* from, UXViewController* to) override {
        heard.push_back("did " + name(from) + ">" + name(to));
    }
};

// A controller whose status-bar style is light.
class TLightController : public UXViewController {
public:
    TLightController() = default;
    // Reached through the selector "preferredStatusBarStyle", which the snapshot test registers
    // for this class before it makes one.
    UXStatusBarStyle impl_style() { return UXStatusBarStyleLightContent; }
};

Ref<UXViewController> titled(const std::string& title) {
    Ref<UXViewController> c = UXViewController::make();
    c->setTitle(title);
    return c;
}

bool wallpaperPaused() { return VXTilehomeWallpaperManager::sharedManager()->isAnimationPaused(); }

class FLTransitioningViewControllerTest : public UXToolkitTest {
protected:
    // Content may be null for a container that starts empty. The window goes into the fixture's
    // member, which keeps it alive after this returns.
    Ref<FLTransitioningViewController> shownContainer(UXViewController* content) {
        Ref<FLTransitioningViewController> container = FLTransitioningViewController::initWithContentViewController(content);
        window = makeVisibleWindow({320, 480});
        window->setRootViewController(container.get());
        commit();
        return container;
    }
    Ref<UXWindow> window;
};
}  // namespace

TEST_F(FLTransitioningViewControllerTest, SwapsTellTheDelegateAndRunTheCompletionOnceTheNewContentShows) {
    Ref<UXViewController> a = titled("A"), b = titled("B"), c = titled("C");
    Ref<FLTransitioningViewController> container = shownContainer(nullptr);
    Ref<TSwapDelegate> delegate = TSwapDelegate::make();
    container->setDelegate(delegate.get());
    EXPECT_EQ(container->contentViewController(), nullptr);
    EXPECT_TRUE(container->navController()->isNavigationBarHidden());
    EXPECT_TRUE(container->navController()->isToolbarHidden());

    // The plain setter is a swap too: the delegate hears of it, from null to A, and it is over
    // after the commit with no time pumped.
    container->setContentViewController(a.get());
    commit();
    EXPECT_EQ(container->contentViewController(), a.get());
    EXPECT_FALSE(container->isTransitioning());
    EXPECT_FALSE(wallpaperPaused());

    // The cross-fade: transitioning, touches ignored and the wallpaper paused until it has ended.
    std::vector<bool> done;
    container->transitionToContentViewController_withTransition_completion(
        b.get(), FLCrossFadeTransition::transition().get(), [&](bool finished) { done.push_back(finished); });
    // These two hold straight after the call, before the clock has moved.
    EXPECT_TRUE(container->isTransitioning());
    EXPECT_TRUE(wallpaperPaused());
    // The fade takes 0.25 s, so 0.1 s lands inside it: the old view is hidden and the completion
    // has not run. The next 0.3 s bring the total to 0.4 s, past the end.
    OBTestPump::runFor(0.1);
    EXPECT_TRUE(isIgnoringInteractionEvents());
    EXPECT_TRUE(a->view()->isHidden());
    EXPECT_TRUE(done.empty());
    OBTestPump::runFor(0.3);
    EXPECT_FALSE(container->isTransitioning());
    EXPECT_FALSE(isIgnoringInteractionEvents());
    EXPECT_FALSE(wallpaperPaused());
    EXPECT_EQ(done, std::vector<bool>{true});
    EXPECT_EQ(container->contentViewController(), b.get());
    // The old view leaves the hierarchy and is no longer hidden, so controller A could be shown
    // again.
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_FALSE(a->view()->isHidden());

    // The hard cut swaps without the clock moving, and completes on a later main-queue turn.
    container->transitionToContentViewController_withTransition_completion(c.get(), FLHardCutTransition::transition().get(),
                                                                          [&](bool finished) { done.push_back(finished); });
    // Still the one entry from the cross-fade: the completion does not run inside the request, so
    // a caller must not count on it having run on return.
    EXPECT_EQ(done.size(), 1u);
    OBTestPump::drain();
    EXPECT_EQ(done, (std::vector<bool>{true, true}));
    EXPECT_NE(c->view()->superview(), nullptr);
    EXPECT_EQ(b->view()->superview(), nullptr);
    // Each will is followed by its did before the next swap begins, and the setter, the fade and
    // the cut all report alike.
    const std::vector<std::string> expected{"will ->A", "did ->A", "will A>B", "did A>B", "will B>C", "did B>C"};
    EXPECT_EQ(delegate->heard, expected);
}

TEST_F(FLTransitioningViewControllerTest, ASwapAskedDuringAnotherWaitsForIt) {
    Ref<UXViewController> a = titled("A"), b = titled("B"), c = titled("C");
    Ref<FLTransitioningViewController> container = shownContainer(a.get());
    int done = 0;
    container->transitionToContentViewController_withTransition_completion(b.get(), FLCrossFadeTransition::transition().get(),
                                                                          [&] { ++done; });
    // Asked while the fade to B runs, so it is held back; B's fade still plays out and its
    // completion still runs.
    container->transitionToContentViewController_withTransition_completion(c.get(), FLCrossFadeTransition::transition().get(),
                                                                          [&] { ++done; });
    EXPECT_EQ(container->contentViewController(), c.get());  // what was asked for last
    // Two fades of 0.25 s run one after the other. At 0.3 s the first is over and the second is
    // about 0.05 s in; at 0.6 s both are over.
    OBTestPump::runFor(0.3);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(container->isTransitioning());
    OBTestPump::runFor(0.3);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(container->contentViewController(), c.get());
    EXPECT_FALSE(container->isTransitioning());
}

TEST_F(FLTransitioningViewControllerTest, LoadedContentTakesTheContainersBoundsFirst) {
    Ref<UXViewController> a = titled("A"), b = titled("B");
    Ref<FLTransitioningViewController> container = shownContainer(a.get());
    // Calling view() loads it, and this frame differs from the container's bounds, so the match
    // below has to come from the swap resizing it.
    b->view()->setFrame({{5, 5}, {10, 10}});
    GFRect seen{};
    // The frame is read inside the completion, which shows that the new size is in place by the
    // time a caller is told.
    container->transitionToContentViewController_withTransition_completion(b.get(), FLHardCutTransition::transition().get(),
                                                                          [&] { seen = b->view()->frame(); });
    OBTestPump::drain();
    EXPECT_TRUE(GFRectEqualToRect(seen, container->view()->bounds()));
    // No coordinator of its own and no parent: none, without asking round in a circle.
    EXPECT_EQ(container->transitionCoordinator(), nullptr);
    // The navigation controller's preferred size becomes the container's.
    container->navController()->setPreferredContentSize({300, 200});
    EXPECT_EQ(container->preferredContentSize().width, 300);
    EXPECT_EQ(container->preferredContentSize().height, 200);
}

TEST_F(FLTransitioningViewControllerTest, SlidesMoveByDirection) {
    // Positions at half time in a 320 by 480 box. For direction 0 the new view runs from x -320 to
    // 0 and stands at -160, while the old one runs from 0 to 320 and stands at 160; direction 1
    // mirrors this. Direction 2 drops the old view by 480, so it is at y 240, in front of a new
    // view that stays at x 0. For 7 neither view is displaced.
    struct Case {
        uint64_t direction;
        GFFloat toMidX, fromMidX, fromMidY;
        // True when the new view must sit behind the old one, at index 0 of the box's subviews.
        bool toBelow;
    } cases[] = {
        {0, -160, 160, 0, false}, {1, 160, -160, 0, false}, {2, 0, 0, 240, true}, {7, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        Ref<UXView> box = UXView::make({{0, 0}, {320, 480}});
        window = makeVisibleWindow({320, 480});
        window->addSubview(box.get());
        Ref<UXViewController> from = titled("from"), to = titled("to");
        from->view()->setFrame({{0, 0}, {320, 480}});
        box->addSubview(from->view());
        // Supplies what the slide works with: the box, both controllers and the handler to be told
        // at the end.
        Ref<VXViewControllerOneToOneTransitionContext> context = VXViewControllerOneToOneTransitionContext::make();
        context->setContainerView(box.get());
        context->setFromViewController(from.get());
        context->setToViewController(to.get());
        bool completed = false;
        context->setCompletionHandler([&](bool ok) { completed = ok; });
        Ref<FLSlideTransition> slide = FLSlideTransition::transitionWithDirection(c.direction);
        slide->animateTransition(context.get());
        commit();
        const auto& subviews = box->subviews();
        // Both views are in the box while the slide runs; stopping here on a wrong count also
        // keeps the index below in range.
        ASSERT_EQ(subviews.size(), 2u);
        EXPECT_EQ(subviews[0].get() == to->view(), c.toBelow) << c.direction;
        // The default curve is symmetric: half the time is half the way.
        OBTestPump::runFor(FLSlideTransition::kDuration / 2);
        // The presentation layer gives the place on screen mid-animation, where the view's own
        // frame may already hold the end value.
        auto at = [](UXView* v) { return v->layer()->presentationLayer()->frame().origin; };
        EXPECT_NEAR(at(to->view()).x, c.toMidX, 0.5) << c.direction;
        EXPECT_NEAR(at(from->view()).x, c.fromMidX, 0.5) << c.direction;
        EXPECT_NEAR(at(from->view()).y, c.fromMidY, 0.5) << c.direction;
        EXPECT_TRUE(isIgnoringInteractionEvents());
        // Adds a whole duration to the half already run, so the slide is past its end by half a
        // duration.
        OBTestPump::runFor(FLSlideTransition::kDuration);
        EXPECT_TRUE(completed);
        EXPECT_EQ(from->view()->superview(), nullptr);
        EXPECT_TRUE(GFRectEqualToRect(to->view()->frame(), {{0, 0}, {320, 480}}));
        EXPECT_FALSE(isIgnoringInteractionEvents());
    }
}

TEST_F(FLTransitioningViewControllerTest, TransitionObjectsCarryTheirDurationsAndTheSlideNeedsItsDirection) {
    // A null context will do here: the durations come from the transition objects themselves.
    EXPECT_DOUBLE_EQ(FLCrossFadeTransition::transition()->transitionDuration(nullptr), 0.25);
    EXPECT_DOUBLE_EQ(FLCrossFadeTransition::transitionWithDuration(0.1)->transitionDuration(nullptr), 0.1);
    Ref<FLSlideTransition> left = FLSlideTransition::transitionWithDirection(0);
    // The float 0.3 widened to a double, compared exactly; the double 0.3 would not be equal.
    EXPECT_EQ(left->transitionDuration(nullptr), 0.30000001192092896);
    EXPECT_EQ(FLSlideTransition::transitionWithDirection(2)->direction(), 2u);
    EXPECT_EQ(FLHardCutTransition::transition()->transitionDuration(nullptr), 0);
    // Sent by selector to an existing slide; the plain init takes no direction and throws rather
    // than pick one.
    EXPECT_THROW(obSend<void>(left.get(), OB_SEL("init")), OBException);
}

TEST_F(FLTransitioningViewControllerTest, ASnapshotKeepsItsSourcesLookAndDoesNotRotate) {
    // Registered before the instance below is made, so that asking it for its style by selector
    // reaches impl_style.
    static bool once = [] {
        OBRegistry::shared().def<TLightController, UXViewController>("TLightController").dispatched("preferredStatusBarStyle",
                                                                                                   &TLightController::impl_style);
        return true;
    }();
    (void)once;
    Ref<TLightController> source = UXViewController::makeController<TLightController>();
    window = makeVisibleWindow({320, 480});
    window->setRootViewController(source.get());
    commit();
    Ref<FLSnapshotViewController> snapshot = FLSnapshotViewController::initWithViewController(source.get());
    // The source's light style can be read both as the stored integer and as the snapshot
    // controller's own answer.
    EXPECT_EQ(snapshot->statusBarStyle(), int64_t(UXStatusBarStyleLightContent));
    EXPECT_EQ(snapshot->preferredStatusBarStyle(), UXStatusBarStyleLightContent);
    EXPECT_FALSE(snapshot->shouldAutorotate());
    ASSERT_TRUE(snapshot->snapshotView());
    // The picture is the controller's view itself, with no wrapper around it.
    EXPECT_EQ(snapshot->view(), snapshot->snapshotView());
    // A source whose view never loaded gives no picture; an empty view stands in.
    Ref<FLSnapshotViewController> blank = FLSnapshotViewController::initWithViewController(UXViewController::make().get());
    // Null is an allowed result here, so callers must check snapshotView() before using it, while
    // view() still gives a view.
    EXPECT_EQ(blank->snapshotView(), nullptr);
    EXPECT_TRUE(blank->view());
}
