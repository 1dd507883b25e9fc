/*
 * Drives the callout bar by a manual clock to check the delayed focus move and the flag that keeps
 * the bar up. Showing the bar queues the move, and the notifications heard before and after the
 * deadline tell when it runs. The flag is global, so the fixture clears it after each test.
 */
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/reader/FLReaderControlAccessibilityTesting.h"
#include "platform/dispatch/OBClock.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

class FLUXCalloutBarAccessibility : public FLReaderControlAccessibilityTest {
protected:
    // Time moves only by the test's own advances, which lets the 0.75 second delay be checked to
    // the millisecond.
    OBManualClockScope clock{100};
    void TearDown() override {
        FLAXDontHideCalloutBar = false;
        FLReaderControlAccessibilityTest::TearDown();
    }
};

TEST_F(FLUXCalloutBarAccessibility, TheReaderMovesToTheLastButtonOnceTheBarHasShown) {
    Ref<UXCalloutBar> bar = UXCalloutBar::make();
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    window->addSubview(bar.get());
    record();
    bar->appear();
    ASSERT_FALSE(bar->subviews().empty());
    Ref<UXView> last = bar->subviews().back();
    // One millisecond short of the delay; the later advance of 0.001 completes the 0.75 seconds.
    OBClock::shared().advance(0.749);
    auto moves = [&] {
        std::vector<OBObject*> out;
        for (const Heard& h : heard)
            if (h.number == UXAccessibilityMoveToElementNotification) out.push_back(h.argument.objectPointer());
        return out;
    };
    EXPECT_TRUE(moves().empty());
    OBClock::shared().advance(0.001);
    EXPECT_EQ(moves(), std::vector<OBObject*>{last.get()});
}

TEST_F(FLUXCalloutBarAccessibility, TheBarStaysWhileTheSelectionMenuIsBuiltForTheReader) {
    Ref<UXCalloutBar> bar = UXCalloutBar::make();
    // The blocked pass comes first: fade leaves the bar showing, and the second pass hides it.
    for (bool building : {true, false}) {
        bar->appear();
        FLAXDontHideCalloutBar = building;
        bar->fade();
        EXPECT_EQ(bar->isHidden(), !building) << building;
    }
    // Each appear may have queued a focus move, so the clock is run past the delay while the
    // fixture is still alive.
    OBClock::shared().advance(1);
}
