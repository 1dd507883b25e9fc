// The real expanded view over a drawables widget with a caption: while an assistive technology runs its panels
// stay up once presented and go back to tap-to-toggle once it is dismissed.
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetTesting.h"

#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetTextTesting.h"
#include "app/textbook/widgets/HXWAdornmentCloseButton.h"
#include "app/textbook/widgets/drawables/HXWAdornmentController.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetRep.h"
#include "app/textbook/widgets/drawables/HXWExpandedHostTesting.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedView.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

using namespace hxwtest;

namespace {

// Presents a drawables widget full screen and checks what assistive technologies change about its
// panels, close button and modal view. present() builds the widget, lays out the page, hands the
// page rep to the host and runs the presentation to its end; the tests then work on the adornment
// controller it returns. The assistive scope has to be set up before present(), because the
// category looks at it when the presentation finishes.
class HXWVynExpandedViewControllerAccessibility : public ExpandedHostCanvasTest {
protected:
    void SetUp() override {
        // Loaded ahead of the base fixture, so the accessibility categories are in place before it
        // sets up its canvas.
        hxaxLoadWidgetSupportForTesting();
        ExpandedHostCanvasTest::SetUp();
    }
    void TearDown() override {
        // Emptying the canvas and laying it out lets go of the reps, and the drain runs queued
        // work before the base fixture takes its own objects down.
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        ExpandedHostCanvasTest::TearDown();
    }
    // A drawables widget with a caption, on the page and then presented full screen.
    HXWAdornmentController* present() {
        // The first test calls present() three times in one fixture, so the controller of the
        // round before is torn down here unless that has already happened.
        if (expanded && !expanded->wasTornDown()) expanded->teardown();
        Ref<HXWDrawablesWidgetInfo> w = HXWDrawablesWidgetInfo::makeWithContext_geometry(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({50, 50}, {200, 150}));
        w->setStageDrawable(shape({{20, 20}, {100, 80}}, "RVDShapeRep"));
        Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
        adornment->setCaption(hxwTestTextBox(context.get(), "A caption"));
        w->setAdornmentInfo(adornment);
        widget = w;
        icc->canvas()->setUnscaledSize({400, 300});
        icc->setInfosToDisplay({Ref<RVDInfo>(widget)});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        // The rep can be fetched only after the layout above, and it must be set before the next
        // line, which builds the expanded controller from it.
        host->pageRep = icc->repForInfo(widget.get());
        expanded = HXWVynExpandedViewController::makeWithDocumentRoot_expandableRep_delegate(nullptr, host->pageRep, host.get());
        expanded->presentExpandedAnimatedWithCompletionBlock([] {});
        settle();
        // The same value the category compares with before it holds the panels. As an EXPECT it
        // reports a wrong state but still lets the function return.
        EXPECT_EQ(expanded->expandedRepControllerState32(), 2);
        return expanded->adornmentController();
    }
    // Gives timed work such as animations a second to finish, then empties the queue of what that
    // left behind.
    void settle() {
        OBTestPump::runFor(1.0);
        OBTestPump::drain();
    }
    static bool held(OBObject* adornments) { return obSend<bool>(adornments, obSel("hxaxAlwaysShowPanels")); }
    Ref<HXWDrawablesWidgetInfo> widget;
};

}  // namespace

TEST_F(HXWVynExpandedViewControllerAccessibility, PanelsAreHeldUpWhilePresentedAndReleasedWhenDismissed) {
    const struct {
        // Either technology alone is enough to hold the panels up; the third row shows that
        // without one they hide as usual.
        const char* name;
        bool reader, switchAccess, held;
    } cases[] = {{"screen reader", true, false, true}, {"switch control", false, true, true}, {"neither", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HXAXAssistiveScope scope(c.reader, c.switchAccess);
        int screenChanges = 0;
        // The lambda refers to this round's counter, so the observer is removed before the round
        // ends.
        const int token = UXAccessibility::addObserver([&](UXAccessibilityNotifications n, const OBValue&) {
            if (n == UXAccessibilityScreenChangedNotification) ++screenChanges;
        });
        Ref<HXWAdornmentController> adornments(present());
        ASSERT_TRUE(adornments && adornments->bottomPanel());
        EXPECT_EQ(held(adornments.get()), c.held);
        EXPECT_EQ(screenChanges > 0, c.held);
        // Shows the panels first, so that the hide request below has something to hide in the
        // third row too.
        adornments->setAdornmentsVisible_animated_completionBlock(true, false, nullptr);
        OBTestPump::drain();

        // Asked to hide, animated: held panels stay, the button too, and nothing animates.
        adornments->setAdornmentsVisible_animated_completionBlock(false, true, nullptr);
        // Checked before settle(): a held panel never starts to animate, so the count is 0, while
        // in the third row the hide is still under way and the count is not 0.
        EXPECT_EQ(adornments->animatingVisibilityCount() == 0, c.held);
        settle();
        EXPECT_EQ(adornments->adornmentsVisible(), c.held);
        EXPECT_EQ(adornments->buttonVisible(), c.held);
        // The plain setter has to respect the hold as well as the animated call does. It is
        // checked at once, with no settle() between.
        adornments->setAdornmentsVisible(false);
        EXPECT_EQ(adornments->adornmentsVisible(), c.held);

        expanded->dismissExpandedAnimatedWithCompletionBlock([] {});
        settle();
        EXPECT_EQ(expanded->expandedRepControllerState32(), 4);
        // In the first two rows this proves a release, since the hold was true above; in the third
        // it was never set.
        EXPECT_FALSE(held(adornments.get())) << "released once dismissed";
        UXAccessibility::removeObserver(token);
    }
}

TEST_F(HXWVynExpandedViewControllerAccessibility, TheFullScreenViewIsModalAndItsCloseButtonSpeaks) {
    HXAXAssistiveScope scope(true, false);
    Ref<HXWAdornmentController> adornments(present());
    ASSERT_TRUE(adornments && adornments->closeButton());
    EXPECT_TRUE(UXAccessibility::viewIsModal(expanded->expandedView()));
    EXPECT_EQ(UXAccessibility::label(adornments->closeButton()), "close");
    EXPECT_EQ(UXAccessibility::hint(adornments->closeButton()), "Double tap to close the full-screen view.");
    // Dismisses through the category's selector, which sends dismiss to the controller, and must
    // end in the same state 4 as the direct call in the other test.
    obSend<void>(expanded.get(), obSel("hxaxDismiss"));
    settle();
    EXPECT_EQ(expanded->expandedRepControllerState32(), 4);
}
