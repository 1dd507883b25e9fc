/*
 * Runs the navigation container in a visible 320 by 480 window and compares its child list, its
 * bar's items, its view hierarchy and its completion calls around pushes and pops. The fixture
 * puts a subclass on screen whose registered presentation hook records each controller it is
 * handed. Stack and bar are read straight after a call, while the end of a slide is read only
 * after the test pump has run time forward. State checked before the pump is therefore state
 * during a transition.
 */
#include "app/textbook/navigation/HXNavigationViewController.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A container that notes what it presented, as the search screen built on it does.
class TSearchScreen : public HXNavigationViewController {
public:
    // Unowned pointers, compared for identity only; the container and the fixtures hold the
    // references.
    std::vector<UXViewController*> presented;
    void noted(UXViewController* c) { presented.push_back(c); }
};

Ref<UXViewController> screen(const char* title) {
    Ref<UXViewController> c = UXViewController::make();
    c->navigationItem()->setTitle(title);
    return c;
}

class HXNavigationViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The registry is shared by the whole process while SetUp runs for every test, so the
        // definition sits in a static initialiser that runs on the first SetUp only.
        static bool once = [] {
            OBRegistry::shared()
                .def<TSearchScreen, HXNavigationViewController>("THXSearchScreen")
                .function("didPresentViewController:", +[](OBObject* self, OBSel, UXViewController* c) {
                    // The cast holds because this function is registered for TSearchScreen alone.
                    // The container sends the hook by selector, so this runs although noted is not
                    // a virtual method.
                    static_cast<TSearchScreen*>(self)->noted(c);
                });
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({320, 480});
        root = screen("Recent");
        results = screen("Results");
        all = screen("All results");
        // Built with new because make() is declared to answer the base class, and the test needs
        // the subclass that records.
        nav = adopt(new TSearchScreen());
        nav->initWithRootViewController(root.get());
        // Frame and layout come before any test, so that the content container has its real bounds
        // when a test compares against them or starts a slide.
        nav->view()->setFrame({{0, 0}, {320, 480}});
        window->addSubview(nav->view());
        nav->view()->layoutIfNeeded();
    }
    std::vector<std::string> barTitles() const {
        std::vector<std::string> out;
        for (const Ref<UXNavigationItem>& i : nav->navigationBar()->items()) out.push_back(i->title());
        return out;
    }

    Ref<UXWindow> window;
    Ref<UXViewController> root, results, all;
    Ref<TSearchScreen> nav;
};

TEST_F(HXNavigationViewControllerTest, TheRootShowsAtOnceInTheContentContainer) {
    EXPECT_EQ(nav->topViewController(), root.get());
    EXPECT_EQ(root->view()->superview(), nav->contentContainerView());
    EXPECT_EQ(root->parentViewController(), nav.get());
    EXPECT_EQ(root->view()->frame(), nav->contentContainerView()->bounds());
    EXPECT_EQ(barTitles(), std::vector<std::string>{"Recent"});
    // The root goes through an ordinary push during initialisation, so the hook has already fired
    // once here. Later tests look at the back of the list for that reason.
    EXPECT_EQ(nav->presented, std::vector<UXViewController*>{root.get()});
    EXPECT_EQ(nav->navigationState(), HXNavigationViewController::StateIdle);
}

TEST_F(HXNavigationViewControllerTest, APushSlidesInFromTheRightAndIgnoresPushesMeanwhile) {
    const GFFloat W = nav->contentContainerView()->bounds().size.width;
    nav->pushViewController_animated(results.get(), true);
    // The state leaves idle inside the push call itself, before any time has passed; this is what
    // makes the next two pushes do nothing.
    EXPECT_EQ(nav->navigationState(), HXNavigationViewController::StateByCall);
    nav->pushViewController_animated(all.get(), true);  // while the slide runs: nothing
    // Asking without animation does not get past a running slide either. The stack stays at two:
    // the root and the first push.
    nav->pushViewController_animated(root.get(), false);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // Half of the 0.3 second transition. The further 0.3 seconds below bring the total to 0.45,
    // past its end.
    OBTestPump::runFor(0.15);
    EXPECT_GT(results->view()->layer()->presentationLayer()->position().x, 0) << "mid-slide";
    OBTestPump::runFor(0.3);
    EXPECT_EQ(nav->navigationState(), HXNavigationViewController::StateIdle);
    EXPECT_EQ(results->view()->frame().origin.x, 0);
    // The covered controller stays in the stack but loses both its view's superview and its parent
    // link once the slide is over.
    EXPECT_EQ(root->view()->superview(), nullptr);
    EXPECT_EQ(root->parentViewController(), nullptr);
    EXPECT_EQ(root->view()->frame().origin.x, 0) << "the old top's frame is put back";
    EXPECT_EQ(barTitles(), (std::vector<std::string>{"Recent", "Results"}));
    EXPECT_EQ(nav->presented.back(), results.get());
    (void)W;
}

TEST_F(HXNavigationViewControllerTest, PopsAnswerWhatTheyTookOff) {
    nav->pushViewController_animated(results.get(), false);
    nav->pushViewController_animated(all.get(), false);
    EXPECT_EQ(nav->popViewControllerAnimated(false).get(), all.get());
    EXPECT_EQ(nav->topViewController(), results.get());
    // Puts the third controller back, so the stack is Recent, Results, All results for the pops
    // below.
    nav->pushViewController_animated(all.get(), false);

    // The count runs through the whole test: 1 after the pop to the current top, still 1 when the
    // sliding pop returns, 2 after the pop to root asked for during the slide, and 3 once the
    // slide has ended.
    int completions = 0;
    bool finished = false;
    // To the current top: the completion at once with YES, nothing popped.
    OBValue none = obSend<OBValue>(nav.get(), obSel("popToViewController:animated:completion:"), all.get(), true,
                                   std::function<void(bool)>([&](bool f) { ++completions, finished = f; }));
    // Sent by selector, a pop that takes nothing off answers a null value; the direct C++ call
    // further down answers an empty vector.
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finished);

    const std::vector<Ref<UXViewController>> popped =
        nav->popToRootViewControllerAnimated_completion(true, [&](bool f) { ++completions, finished = f; });
    // One slide takes off both controllers above the root. They come lowest first, so Results
    // precedes All results, and the bar has dropped both items before the slide has run.
    ASSERT_EQ(popped.size(), 2u);
    EXPECT_EQ(popped[0].get(), results.get());
    EXPECT_EQ(popped[1].get(), all.get());
    EXPECT_EQ(barTitles(), std::vector<std::string>{"Recent"});
    EXPECT_EQ(completions, 1) << "after the slide";
    // A push while the pop slides is ignored, and popping to root again answers nothing at once.
    nav->pushViewController_animated(results.get(), false);
    // This completion has run by the time the call returns, while the one from the first pop is
    // still waiting for its slide.
    EXPECT_TRUE(nav->popToRootViewControllerAnimated_completion(false, [&](bool) { ++completions; }).empty());
    EXPECT_EQ(completions, 2);
    OBTestPump::runFor(0.5);
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(nav->topViewController(), root.get());
    EXPECT_EQ(root->view()->superview(), nav->contentContainerView());
    EXPECT_EQ(all->view()->superview(), nullptr);
}

TEST_F(HXNavigationViewControllerTest, TheBarsBackButtonPopsThroughTheContainer) {
    nav->pushViewController_animated(results.get(), false);
    // An item no controller owns is refused.
    Ref<UXNavigationItem> stray = UXNavigationItem::makeWithTitle("Stray");
    EXPECT_FALSE(nav->navigationBar_shouldPushItem(nav->navigationBar(), stray.get()));
    // The bar's own pop: the container pops with a slide and the bar takes its item off.
    nav->navigationBar()->popNavigationItemAnimated(false);
    // The stack and the bar are already short here. Only the slide remains, so the idle state and
    // the root's superview are checked after 0.5 seconds of pumping, longer than the 0.3 second
    // slide.
    EXPECT_EQ(nav->topViewController(), root.get());
    EXPECT_EQ(barTitles(), std::vector<std::string>{"Recent"});
    OBTestPump::runFor(0.5);
    EXPECT_EQ(nav->navigationState(), HXNavigationViewController::StateIdle);
    EXPECT_EQ(root->view()->superview(), nav->contentContainerView());
}

TEST_F(HXNavigationViewControllerTest, AMisplacedViewIsReportedAndTheRunGoesOn) {
    Ref<UXViewController> stray = screen("Stray");
    window->addSubview(stray->view());
    // The capture has to exist before the push, since it collects what is reported while it is
    // alive. The pushed view already sits in the window, which breaks the rule that an incoming
    // view has no superview.
    OBAssertionCapture capture;
    nav->pushViewController_animated(stray.get(), false);
    EXPECT_TRUE(capture.contains("expected nil value for 'toVC.view.superview'"));
    // The report does not stop the push: the controller becomes the top and the state returns to
    // idle.
    EXPECT_EQ(nav->topViewController(), stray.get());
    EXPECT_EQ(nav->navigationState(), HXNavigationViewController::StateIdle);
}

TEST_F(HXNavigationViewControllerTest, ReleasingViewsClearsTheOutlets) {
    nav->releaseViews();
    EXPECT_FALSE(nav->headerView());
    EXPECT_FALSE(nav->footerView());
    EXPECT_FALSE(nav->contentContainerView());
    EXPECT_FALSE(nav->navigationBar());
}

TEST_F(HXNavigationViewControllerTest, RegistersItsMembersByName) {
    std::vector<OBValidationRow> rows = {{OBValidationRow::KindOf, "HXNavigationViewController", "UXViewController"},
                                         {OBValidationRow::Ivar, "HXNavigationViewController", "mViewControllers", ""}};
    for (const char* sel : {"initWithNibName:bundle:", "initWithRootViewController:", "viewDidLoad", "releaseViews", "topViewController", "pushViewController:animated:",
                            "popViewControllerAnimated:", "popToViewController:animated:completion:",
                            "popToRootViewControllerAnimated:completion:", "viewControllerWithNavigationItem:", "navigationBar:shouldPushItem:",
                            "navigationBar:shouldPopItem:", "didPresentViewController:", "p_pushViewController:animated:",
                            "p_popViewControllerAnimated:", "p_animateFromVC:toVC:transition:completion:"})
        rows.push_back({OBValidationRow::OwnMethod, "HXNavigationViewController", sel});
    // Comparing with an empty list instead of testing for emptiness makes the test print the rows
    // that failed.
    EXPECT_EQ(obValidationFailures(rows), std::vector<std::string>{});
}

}  // namespace
