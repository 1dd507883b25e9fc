/*
 * Drives the widget popover, the toolkit's popover and the media core's popover through present
 * and dismiss, and checks modality, the link to the presenting view, animation and the return of
 * focus. The fixture builds a window with a page and a focusable button, and records the arguments
 * of screen change notifications. Most tests follow one path: set the focus, present, commit, move
 * the focus or dismiss, commit, then read the element kept for the next screen change. Focus and
 * screen reader state are shared by the process, so their order matters.
 */
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilityTesting.h"

#include "app/mediacore/controllers/VXPopoverController.h"
#include "app/textbook/widgets/RVWPopoverController.h"
#include "app/textbook/widgets/RVWPopoverControllerContentProvider.h"
#include "app/textbook/widgets/RVWPopoverTheme.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What a widget's pop-up gives its popover: a view of content at scale 1.
class TAXPopUpContent : public OBObject, public RVWPopoverControllerContentProvider {
public:
    // The provider owns its content and theme and hands them out as raw pointers, so it has to
    // outlive any use of them.
    Ref<UXView> content = UXView::make({{0, 0}, {200, 120}});
    Ref<RVWPopoverTheme> theme = RVWPopoverTheme::make();
    void teardown() override {}
    OBObject* popupInfo() override { return nullptr; }
    UXView* popoverContentView() override { return content.get(); }
    RVWPopoverTheme* popoverTheme() override { return theme.get(); }
    OBObject* popoverContentController() override { return nullptr; }
    double scale() override { return 1; }
    // The class is registered on the first call, before the first instance exists, and the static
    // keeps later calls from defining it again.
    static Ref<TAXPopUpContent> make() {
        static const bool registered = [] {
            OBRegistry::shared()
                .def<TAXPopUpContent, OBObject>("TAXPopUpContent")
                .adopts("RVWPopoverControllerContentProvider")
                .exposed("teardown", &TAXPopUpContent::teardown)
                .exposed("popupInfo", &TAXPopUpContent::popupInfo)
                .exposed("popoverContentView", &TAXPopUpContent::popoverContentView)
                .exposed("popoverTheme", &TAXPopUpContent::popoverTheme)
                .exposed("popoverContentController", &TAXPopUpContent::popoverContentController)
                .exposed("scale", &TAXPopUpContent::scale);
            return true;
        }();
        (void)registered;
        return adopt(new TAXPopUpContent());
    }
};

// Sets up window, root controller, page and button in that order, each inside the one before. The
// aliases below reuse it, so every suite in this file starts from the same tree.
class RVWPopoverControllerAccessibility : public UXToolkitTest {
protected:
    void SetUp() override {
        hxaxLoadTextbookSupportForTesting();
        window = makeVisibleWindow({768, 1024});
        root = UXViewController::make();
        window->setRootViewController(root.get());
        window->layoutIfNeeded();
        page = UXView::make(window->bounds());
        root->view()->addSubview(page.get());
        focusable = UXButton::buttonWithType(UXButtonTypeCustom);
        page->addSubview(focusable.get());
        // The observer captures the fixture, so the token is kept and TearDown removes it before
        // the fixture is gone.
        token = UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue& argument) {
            // Other notifications are ignored. The recorded strings let a test count the
            // announcements of one type.
            if (n == UXAccessibilityScreenChangedNotification) screenChanges.push_back(argument.stringValue());
        });
    }
    void TearDown() override {
        UXAccessibility::removeObserver(token);
        // The reader's status belongs to the process, so it is switched off here or a test that
        // turned it on would affect the next one.
        UXAccessibilityStatus::setScreenReaderRunning(false);
        UXToolkitTest::TearDown();
    }
    Ref<RVWPopoverController> present(bool animated) {
        // The fixture keeps each provider until the test is over, so the content is still there
        // when the returned popover is used or dismissed.
        providers.push_back(TAXPopUpContent::make());
        Ref<RVWPopoverController> c = RVWPopoverController::initWithContentProvider(providers.back().get());
        c->presentPopoverFromRect_inView_viewBounds_permittedArrowDirections_displayMode_animated(
            {{300, 300}, {40, 40}}, page.get(), page->bounds(), RVWPopoverController::ArrowAny, 1, animated);
        return c;
    }
    void focus(OBObject* element) { RVAccessibility::sharedInstance()->setCurrentlyFocusedElement(element); }
    // A fade shows as an animation on the layer of the popover's view, so this is asked right
    // after presenting, before a commit.
    bool fading(RVWPopoverController* c) { return !c->view()->layer()->animationKeys().empty(); }

    Ref<UXWindow> window;
    Ref<UXViewController> root;
    Ref<UXView> page;
    Ref<UXButton> focusable;
    std::vector<Ref<TAXPopUpContent>> providers;
    std::vector<std::string> screenChanges;
    int token = 0;
};

using HXUXViewAccessibility = RVWPopoverControllerAccessibility;
using HXUXPopoverControllerAccessibility = RVWPopoverControllerAccessibility;
using HXVXPopoverControllerAccessibility = RVWPopoverControllerAccessibility;

}  // namespace

TEST_F(RVWPopoverControllerAccessibility, ShowsWithoutAnimationOnlyWhileTheScreenReaderRuns) {
    struct Case {
        bool screenReader, animated, fades;
    };
    // All four combinations are run. Only the first, reader off and animation asked for, may fade;
    // in the second the category turns the request down.
    for (const Case c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}, Case{true, false, false}}) {
        UXAccessibilityStatus::setScreenReaderRunning(c.screenReader);
        Ref<RVWPopoverController> popover = present(c.animated);
        EXPECT_EQ(fading(popover.get()), c.fades) << c.screenReader << c.animated;
        // Each round closes its popover before the next one sets the reader's status and presents
        // in the same page.
        popover->dismissPopoverAnimated(false);
        commit();
    }
}

// The view it is presented in holds the popover and speaks as its dismiss region; dismissal gives focus back.
TEST_F(RVWPopoverControllerAccessibility, IsModalLinksItsViewAndGivesFocusBack) {
    // The focus is set before presenting, because the category records the focused element at the
    // start of the presentation.
    focus(focusable.get());
    Ref<RVWPopoverController> popover = present(false);
    commit();
    EXPECT_TRUE(UXAccessibility::viewIsModal(popover->view()));
    // The view may carry other traits as well, so only the container bit is compared. The page
    // further down must have exactly this trait and no other.
    EXPECT_EQ(UXAccessibility::traits(popover->view()) & RVAccessibilityTraitTouchContainer, RVAccessibilityTraitTouchContainer);
    // Both directions of the link are checked, from page to popover here and from popover to page
    // on the next line.
    EXPECT_EQ(obSend<Ref<OBObject>>(page.get(), obSel("hxaxPresentedWidgetPopoverController")).get(), popover.get());
    EXPECT_EQ(obSend<Ref<OBObject>>(popover.get(), obSel("hxaxPopoverParentView")).get(), page.get());
    EXPECT_EQ(UXAccessibility::label(page.get()), "dismiss popup");
    EXPECT_EQ(UXAccessibility::traits(page.get()), RVAccessibilityTraitTouchContainer);

    // The focus moves into the popover, so that finding the button again after dismissal proves
    // that the recorded element was used and not the current one.
    focus(popover->view());
    // The escape goes to the page, not to the popover. It has to find the popover through the
    // link, close it and report true.
    EXPECT_TRUE(obSend<bool>(page.get(), obSel("accessibilityPerformEscape")));
    commit();
    EXPECT_FALSE(obSend<Ref<OBObject>>(page.get(), obSel("hxaxPresentedWidgetPopoverController")));
    EXPECT_FALSE(obSend<Ref<OBObject>>(popover.get(), obSel("hxaxPopoverParentView")));
    EXPECT_EQ(RVAccessibility::sharedInstance()->firstElementForUpcomingScreenChange().get(), focusable.get());
    EXPECT_NE(UXAccessibility::label(page.get()), "dismiss popup");
    // With the link gone the same gesture has nothing to act on and returns false.
    EXPECT_FALSE(obSend<bool>(page.get(), obSel("accessibilityPerformEscape"))) << "nothing left to close";
}

TEST_F(HXUXViewAccessibility, ASecondPopoverInTheSameViewDetachesTheFirst) {
    Ref<RVWPopoverController> first = present(false);
    commit();
    ASSERT_EQ(obSend<Ref<OBObject>>(first.get(), obSel("hxaxPopoverParentView")).get(), page.get());
    // The second popover is never presented. It is put in by the page's setter alone, so what
    // follows tests the setter's handling of a popover already there.
    Ref<RVWPopoverController> second = RVWPopoverController::initWithContentProvider(TAXPopUpContent::make().get());
    obSend<void>(page.get(), obSel("hxaxSetPresentedWidgetPopoverController:"), static_cast<OBObject*>(second.get()));
    // Replacing the popover also clears the first one's parent, so the first cannot later undo a
    // link that now belongs to the second.
    EXPECT_FALSE(obSend<Ref<OBObject>>(first.get(), obSel("hxaxPopoverParentView")));
    EXPECT_EQ(obSend<Ref<OBObject>>(second.get(), obSel("hxaxPopoverParentView")).get(), page.get());
    // The view's going breaks the link the popover held.
    page->removeFromSuperview();
    // Two owners have to let go, the superview above and the fixture's own reference here, before
    // the page can go away and the second popover's parent reads as null.
    page = nullptr;
    EXPECT_FALSE(obSend<Ref<OBObject>>(second.get(), obSel("hxaxPopoverParentView")));
    // The first popover no longer has a parent view, so this runs the dismissal that skips the
    // unlinking.
    first->dismissPopoverAnimated(false);
    commit();
}

TEST_F(HXUXPopoverControllerAccessibility, FocusGoesBackOnDismissalAndAViewOutsideAWindowPresentsNothing) {
    Ref<UXViewController> content = UXViewController::make();
    content->setPreferredContentSize({200, 200});
    Ref<UXPopoverController> popover = UXPopoverController::makeWithContentViewController(content.get());
    Ref<UXView> loose = UXView::make({{0, 0}, {100, 100}});
    focus(focusable.get());
    // This view was never added to a window. The presentation must leave the popover hidden and
    // record no originating element.
    popover->presentPopoverFromRect_inView_permittedArrowDirections_animated({{0, 0}, {10, 10}}, loose.get(), 15, false);
    commit();
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_FALSE(obSend<Ref<OBObject>>(popover.get(), obSel("_hxaxOriginatingElement")));

    // The same popover is used again, which shows that the refused attempt left nothing behind
    // that stops a proper one.
    popover->presentPopoverFromRect_inView_permittedArrowDirections_animated({{10, 10}, {10, 10}}, page.get(), 15, false);
    commit();
    ASSERT_TRUE(popover->isPopoverVisible());
    // Focus is moved into the content first, so the button can only come back from what was
    // recorded on presenting.
    focus(content->view());
    popover->dismissPopoverAnimated(false);
    commit();
    EXPECT_EQ(RVAccessibility::sharedInstance()->firstElementForUpcomingScreenChange().get(), focusable.get());
    EXPECT_FALSE(obSend<Ref<OBObject>>(popover.get(), obSel("_hxaxOriginatingElement")));
}

// The media core's popover is the toolkit's here: its visible flag follows the toolkit's, its focus returns through
// the toolkit's category, and its panel is a touch container.
TEST_F(HXVXPopoverControllerAccessibility, TheMediaCorePopoverFollowsTheToolkitsPopover) {
    Ref<UXViewController> content = UXViewController::make();
    content->setPreferredContentSize({200, 200});
    Ref<VXPopoverController> popover = VXPopoverController::makeWithContentViewController(content.get());
    EXPECT_FALSE(obSend<bool>(popover.get(), obSel("_axIsCustomPopoverController")));
    // Loading is requested directly, so the panel can be looked at before anything is presented.
    obSend<void>(popover.get(), obSel("loadView"));
    Ref<OBObject> panel = rvaxValueForKey(popover.get(), "_vxPopoverView").object();
    // The trait is checked only if the popover has a panel of its own; without one the test goes
    // on with presenting.
    if (panel) {
        EXPECT_EQ(UXAccessibility::traits(panel.get()) & RVAccessibilityTraitTouchContainer, RVAccessibilityTraitTouchContainer);
    }
    UXAccessibilityStatus::setScreenReaderRunning(true);
    focus(focusable.get());
    popover->presentPopoverFromRect_inView_permittedArrowDirections_animated({{10, 10}, {10, 10}}, page.get(), 15, false);
    commit();
    EXPECT_TRUE(popover->isPopoverVisible());
    popover->dismissPopoverAnimated(false);
    commit();
    EXPECT_FALSE(popover->isPopoverVisible());
    // The button was focused before the presentation, so the media core's popover returns the
    // focus as the toolkit's does.
    EXPECT_EQ(RVAccessibility::sharedInstance()->firstElementForUpcomingScreenChange().get(), focusable.get());
    // The observer has been recording since SetUp, so the count covers both presenting and
    // dismissing.
    EXPECT_EQ(std::count(screenChanges.begin(), screenChanges.end(), std::string(RVAccessibilityScreenChangedNotificationTypePopup)), 0)
        << "a toolkit popover announces nothing of its own";
}
