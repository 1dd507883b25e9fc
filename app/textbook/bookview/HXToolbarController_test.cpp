/*
 * Runs a toolbar controller inside a visible window and checks both the state of the bar and what
 * its delegate hears. One object serves as delegate and theme, and logs the steps of a show or
 * hide as strings. Fades, slides and the auto-hide time-out need time to pass, so the tests run
 * the pump or the touch driver before looking at the result. Asking to hide a hidden bar does
 * nothing, so tests bring the bar to a known state and clear the log before the change they
 * measure.
 */
#include "HXToolbarController.h"

#include "HXToolbar.h"
#include "HXToolbarButton.h"
#include "HXToolbarThemeDelegate.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <algorithm>
#include <vector>

namespace {

// Plays both roles at once. The two flags are read when the controller asks, so a test can flip
// them between steps. The theme's answers are fixed, which gives the title test known colours and
// a height of 52 to compare with.
class TToolbarOwner : public OBObject, public HXToolbarControllerDelegate, public HXToolbarThemeDelegate {
public:
    bool autohide = true;
    bool showTitle = true;
    std::vector<std::string> steps;

    bool shouldAutohideToolbar() override { return autohide; }
    bool shouldShowChapterTitle() override { return showTitle; }
    void willSetToolbarHidden_animated(bool h, bool a) override { note("will", h, a); }
    void settingToolbarHidden_animated(bool h, bool a) override { note("setting", h, a); }
    void didSetToolbarHidden_animated(bool h, bool a) override { note("did", h, a); }

    Ref<UXColor> foregroundTintColorForToolbar(HXToolbar*) override { return UXColor::redColor(); }
    Ref<UXColor> backgroundColorForToolbar(HXToolbar*) override { return UXColor::blackColor(); }
    Ref<UXColor> titleColorForToolbar(HXToolbar*) override { return UXColor::whiteColor(); }
    bool toolbarIsTranslucent(HXToolbar*) override { return false; }
    GFFloat contentHeightForToolbar(HXToolbar*) override { return 52; }

    // SetUp calls this for each test, but the static local makes the registration run once per
    // process.
    static void registerOnce() {
        static bool once = [] {
            using C = TToolbarOwner;
            // The optional delegate operations are exposed one by one under their selector names,
            // while the theme protocol is declared by adoption alone.
            OBRegistry::shared()
                .def<C, OBObject>("THXToolbarOwner")
                .adopts("HXToolbarControllerDelegate")
                .adopts("HXToolbarThemeDelegate")
                .exposed("shouldAutohideToolbar", &C::shouldAutohideToolbar)
                .exposed("shouldShowChapterTitle", &C::shouldShowChapterTitle)
                .exposed("willSetToolbarHidden:animated:", &C::willSetToolbarHidden_animated)
                .exposed("settingToolbarHidden:animated:", &C::settingToolbarHidden_animated)
                .exposed("didSetToolbarHidden:animated:", &C::didSetToolbarHidden_animated);
            return true;
        }();
        (void)once;
    }

private:
    // Builds the strings the tests compare: "will" with both flags set gives "will hide animated",
    // and "did" with both clear gives "did show". The words and spaces must match the expected
    // lists exactly.
    void note(const char* what, bool h, bool a) {
        steps.push_back(std::string(what) + (h ? " hide" : " show") + (a ? " animated" : ""));
    }
};

// Where a shown toolbar rests: below the status bar, but at most 20 points down. A status bar 44
// high gives 20, and one of height 0 gives 0. The screen's own figure is used when there is no
// shared application.
GFFloat restingY() {
    if (UXApplication* app = UXApplication::sharedApplication())
        return std::min<GFFloat>(app->statusBarFrame().size.height, 20);
    return std::min<GFFloat>(UXScreen::mainScreen()->statusBarHeight(), 20);
}

}  // namespace

// Members are built in declaration order before SetUp runs and released in reverse, so the owner's
// reference goes before the controller's. The fixture's reference keeps the owner alive for the
// whole test.
class HXToolbarControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        TToolbarOwner::registerOnce();
        // The slide tests count on this height: a bar slid out of sight is moved up by exactly 44
        // points.
        controller->toolbar()->setFrame({{0, 0}, {320, 44}});
        window->addSubview(controller->view());
        controller->setDelegate(owner.get());
    }
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<HXToolbarController> controller = HXToolbarController::make();
    Ref<TToolbarOwner> owner = make<TToolbarOwner>();
};

// Covers the four combinations of fade or slide with and without animation. The same controller
// goes through all of them, so each round must leave the bar shown and in place for the next.
TEST_F(HXToolbarControllerTest, ShowingAndHidingFadeOrSlideAndTellTheDelegate) {
    struct Case { bool sliding; bool animated; };
    const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sliding) + std::to_string(c.animated));
        controller->setShowHideBySliding(c.sliding);
        // The bar has to be showing first, or the hide below would change nothing and report no
        // steps. Clearing the log then drops whatever this call added.
        controller->setToolbarHidden(false);
        owner->steps.clear();
        int completions = 0;
        controller->setToolbarHidden_animated_completion(true, c.animated, [&] { ++completions; });
        // One second is well beyond the default show and hide duration of 0.2 seconds, so an
        // animated change has finished before the checks.
        OBTestPump::runFor(1);
        const std::string a = c.animated ? " animated" : "";
        EXPECT_EQ(owner->steps, (std::vector<std::string>{"will hide" + a, "setting hide" + a, "did hide" + a}));
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(controller->toolbarHidden());
        EXPECT_TRUE(controller->toolbar()->isHidden());
        // The two styles leave different traces: sliding moves the bar up by its height, fading
        // takes its alpha to 0. Both also set the hidden flag checked above.
        if (c.sliding) EXPECT_EQ(controller->toolbar()->transform().ty, -44);
        else EXPECT_EQ(controller->toolbar()->alpha(), 0);

        // Hiding what is hidden does nothing at all, not even the completion.
        owner->steps.clear();
        // The counter is not reset, so a completion run by this second request would raise it to
        // 2.
        controller->setToolbarHidden_animated_completion(true, c.animated, [&] { ++completions; });
        OBTestPump::runFor(1);
        EXPECT_TRUE(owner->steps.empty());
        EXPECT_EQ(completions, 1);

        // Showing must undo either style, so alpha and position are both checked whichever was
        // used to hide.
        controller->setToolbarHidden_animated(false, c.animated);
        OBTestPump::runFor(1);
        EXPECT_FALSE(controller->toolbarHidden());
        EXPECT_FALSE(controller->toolbar()->isHidden());
        EXPECT_EQ(controller->toolbar()->alpha(), 1);
        EXPECT_EQ(controller->toolbar()->transform().ty, restingY());
    }
}

TEST_F(HXToolbarControllerTest, TheToolbarHidesItselfSixSecondsAfterItWasLastShownOrTouched) {
    controller->setToolbarHidden(false);
    controller->setAutohideTimeout(6);
    // Time in this test passes through the driver's waits, which add up across the steps below.
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    driver->wait(5);
    // A touch in the toolbar starts the time again, as the owner does on interaction.
    controller->resetAutohideTimer();
    // By now 10.5 seconds have passed since the bar was shown but 5.5 since the reset, so a
    // time-out still counted from the show would already have hidden it.
    driver->wait(5.5);
    EXPECT_FALSE(controller->toolbarHidden());
    // This brings the time since the reset to 6.5 seconds: the timer fires at 6, and the remaining
    // half second lets the fade finish.
    driver->wait(1);
    EXPECT_TRUE(controller->toolbarHidden());
    EXPECT_EQ(controller->autohideTimer(), nullptr);
    EXPECT_EQ(owner->steps.back(), "did hide animated");

    // Declined, the timer starts over instead of hiding.
    owner->autohide = false;
    controller->setToolbarHidden(false);
    // The timer fires at 6 seconds, is declined, and starts again. Half a second into the new
    // period the bar is still up and a valid timer is waiting.
    driver->wait(6.5);
    EXPECT_FALSE(controller->toolbarHidden());
    ASSERT_NE(controller->autohideTimer(), nullptr);
    EXPECT_TRUE(controller->autohideTimer()->isValid());
    owner->autohide = true;
    // The second period ends 12 seconds after the show, and the waits now total 12.5, so the hide
    // has been allowed and completed.
    driver->wait(6);
    EXPECT_TRUE(controller->toolbarHidden());

    // A new delegate, or no time-out, leaves no timer behind.
    controller->setToolbarHidden(false);
    ASSERT_NE(controller->autohideTimer(), nullptr);
    // Setting the delegate clears a running timer even when the object is the same one as before.
    controller->setDelegate(owner.get());
    EXPECT_EQ(controller->autohideTimer(), nullptr);
    controller->setAutohideTimeout(0);
    // The bar is still showing here, so it is hidden first to make the next show a real change.
    // With a time-out of 0 that show starts no timer.
    controller->setToolbarHidden(true);
    controller->setToolbarHidden(false);
    EXPECT_EQ(controller->autohideTimer(), nullptr);
}

TEST_F(HXToolbarControllerTest, TheCentreTitleFollowsTheDelegateAndTheTheme) {
    controller->setCenterTitle("Chapter 1");
    // The title is a label wrapped as the custom view of a bar item, so its text, font and colour
    // are read through the item.
    auto* label = dynamic_cast<UXLabel*>(controller->centerItem()->customView());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Chapter 1");
    // Before a theme has been applied the title is 20 points; the one made after the theme update
    // below is 17.
    EXPECT_EQ(label->font()->pointSize(), 20);
    controller->setCenterTitle("");
    EXPECT_EQ(controller->centerItem(), nullptr);
    owner->showTitle = false;  // compact width
    controller->setCenterTitle("Chapter 2");
    EXPECT_EQ(controller->centerItem(), nullptr);

    owner->showTitle = true;
    controller->setCenterTitle("Chapter 3");
    controller->updateViewStateWithThemeDelegate(owner.get());
    // The label is fetched again after the update, so the check holds whether the title was
    // recoloured or replaced.
    label = dynamic_cast<UXLabel*>(controller->centerItem()->customView());
    EXPECT_TRUE(label->textColor()->isEqual(UXColor::whiteColor().get()));
    EXPECT_TRUE(controller->toolbar()->barTintColor()->isEqual(UXColor::blackColor().get()));
    EXPECT_FALSE(controller->toolbar()->isTranslucent());
    EXPECT_EQ(controller->toolbar()->contentHeightOverride(), 52);
    // A title set later must take the theme's colour without another update, which shows that the
    // controller remembers it.
    controller->setCenterTitle("Chapter 4");
    label = dynamic_cast<UXLabel*>(controller->centerItem()->customView());
    EXPECT_TRUE(label->textColor()->isEqual(UXColor::whiteColor().get()));
    EXPECT_EQ(label->font()->pointSize(), 17);
    EXPECT_EQ(controller->positionForBar(controller->toolbar()), UXBarPositionTopAttached);
}

TEST_F(HXToolbarControllerTest, UpdatesWithTheSameButtonKeepItsBarItem) {
    Ref<HXToolbarButton> close = HXToolbarButton::make({{0, 0}, {44, 44}});
    Ref<HXToolbarButton> search = HXToolbarButton::make({{0, 0}, {44, 44}});
    // This entry is already a bar item, so it must come back as itself instead of being wrapped.
    Ref<UXBarButtonItem> given = UXBarButtonItem::flexibleSpace();
    controller->updateLeftButtons({close});
    // Holding a reference keeps this item alive, so the later inequality cannot be upset by a new
    // item reusing its address.
    Ref<UXBarButtonItem> first = controller->leftItems().at(0);
    controller->updateLeftButtons({close, given, search});
    ASSERT_EQ(controller->leftItems().size(), 3u);
    EXPECT_EQ(controller->leftItems()[0], first);
    EXPECT_EQ(controller->leftItems()[1], given);
    EXPECT_EQ(controller->leftItems()[2]->customView(), search.get());
    // The set form always wraps anew, and the right group is kept apart from the left.
    controller->setLeftButtons({close});
    EXPECT_NE(controller->leftItems()[0], first);
    controller->updateRightButtons({close});
    // The left group already has an item for this button, yet the right group makes its own: an
    // update looks for reusable items in its own group.
    EXPECT_NE(controller->rightItems()[0], controller->leftItems()[0]);
}

TEST_F(HXToolbarControllerTest, DrivesTheToolbarItIsGivenAndRefusesNone) {
    Ref<HXToolbar> given = HXToolbar::make();
    controller->setToolbar(given.get());
    EXPECT_EQ(controller->view(), given.get());
    // Collects the assertion raised by the null toolbar so that the test can read its message and
    // then check that the earlier bar is still in use.
    OBAssertionCapture capture;
    controller->setToolbar(nullptr);
    EXPECT_TRUE(capture.contains("invalid nil value"));
    EXPECT_EQ(controller->toolbar(), given.get());
}

TEST_F(HXToolbarControllerTest, TheClosingFadeEndsHiddenAtFullAlpha) {
    controller->setToolbarHidden(false);
    // The first half takes alpha to 0. The second restores it to 1 and hides the bar by its flag
    // instead, so the alpha checks must stay in this order.
    controller->startToolbarFade();
    EXPECT_EQ(controller->toolbar()->alpha(), 0);
    controller->completeToolbarFade();
    EXPECT_EQ(controller->toolbar()->alpha(), 1);
    EXPECT_TRUE(controller->toolbar()->isHidden());
    EXPECT_TRUE(controller->toolbarHidden());
}

TEST_F(HXToolbarControllerTest, ASlidingToolbarFollowsTheStatusBarAndAFadingOneStays) {
    // The full height, not capped at 20 as in restingY. With a status bar of 44, a sliding bar
    // follows it to 44 while a fading one stays at 20.
    const GFFloat full = UXScreen::mainScreen()->statusBarHeight();
    struct Case { bool sliding; bool statusBarHidden; GFFloat y; };
    const Case cases[] = {{true, true, 0}, {true, false, full}, {false, true, restingY()}, {false, false, restingY()}};
    for (const Case& c : cases) {
        controller->setShowHideBySliding(c.sliding);
        controller->setToolbarHidden(false);
        // Puts the bar back at rest, since the round before may have left it elsewhere and showing
        // a shown bar need not move it.
        controller->updateToolbarPosition();
        controller->statusBarVisiblityWillChangeTo(c.statusBarHidden);
        EXPECT_EQ(controller->toolbar()->transform().ty, c.y) << c.sliding << c.statusBarHidden;
    }
    // Hidden, it is left where it is.
    controller->setShowHideBySliding(true);
    controller->setToolbarHidden(true);
    controller->statusBarVisiblityWillChangeTo(false);
    EXPECT_EQ(controller->toolbar()->transform().ty, -44);
}

TEST_F(HXToolbarControllerTest, AControllerFreedWithAPendingHideLeavesNothingToRun) {
    Ref<HXToolbarController> other = HXToolbarController::make();
    window->addSubview(other->view());
    other->setDelegate(owner.get());
    other->setToolbarHidden(false);
    other->setAutohideTimeout(6);
    // The test's own references to the timer and the bar let both be examined after the controller
    // is gone.
    Ref<OBTimer> timer(other->autohideTimer());
    ASSERT_TRUE(timer->isValid());
    Ref<HXToolbar> bar(other->toolbar());
    other = nullptr;
    EXPECT_FALSE(timer->isValid());
    owner->steps.clear();
    // Seven seconds passes the 6-second time-out. The fixture's controller shares this owner but
    // has no time-out set, so it adds no steps of its own.
    UXTouchDriver::driverForWindow(window.get())->wait(7);
    EXPECT_TRUE(owner->steps.empty());
    EXPECT_EQ(bar->alpha(), 1);
}

TEST_F(HXToolbarControllerTest, EveryClassIsFoundByNameWithItsMembers) {
    struct Case { const char* name; const char* superclass; std::vector<const char*> selectors; };
    const Case cases[] = {
        {"HXToolbarController", "OBObject",
         {"setToolbarHidden:animated:duration:completion:", "setCenterTitle:", "toolbar", "delegate",
          "updateLeftButtons:", "positionForBar:", "p_autohideTimerAction", "updateViewStateWithThemeDelegate:"}},
        {"HXToolbar", "UXToolbar", {"_widthOfItems:", "rectAvailableToCenterItem", "centerItem", "setLeftItems:"}},
        {"HXToolbarButton", "RVASingleTouchButton", {"touchPadding", "setTouchPadding:", "pointInside:withEvent:"}},
        {"HXBookViewControllerAnimatedTransitionCoordinator", "VXViewControllerNullAnimationTransitionCoordinator",
         {"isAnimated"}},
        {"HXNavigationController", "UXNavigationController", {"childViewControllerForStatusBarStyle"}},
        {"HXTOCViewController", "VXViewController",
         {"delegate", "introMediaControllerIsActive", "setShroudedFraction:animated:duration:",
          "rectForPageThumbnailAtIndex:chapterIndex:inLayer:", "prefersStatusBarHidden"}},
    };
    // A missing class ends the test at once, as nothing more could be asked of it, while a missing
    // selector is recorded and the loop goes on.
    for (const Case& c : cases) {
        OBClass* cls = obClassNamed(c.name);
        ASSERT_NE(cls, nullptr) << c.name;
        ASSERT_NE(cls->superclass(), nullptr);
        EXPECT_EQ(cls->superclass()->name(), c.superclass);
        for (const char* s : c.selectors) EXPECT_TRUE(cls->instancesRespondToSelector(obSel(s))) << c.name << " " << s;
    }
    OBClass* controllerClass = obClassNamed("HXToolbarController");
    for (const char* ivar : {"mToolbar", "mAutohideTimer", "mAutohideTimeout", "mAccountForStatusBarHeight"})
        EXPECT_NE(controllerClass->ivarNamed(ivar), nullptr) << ivar;
}
