#include "app/accessibility/textbook/widgets/HXAXWidgetTesting.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutRep.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImagePageTesting.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetRep.h"

#include <gtest/gtest.h>

namespace {

class HXWInteractiveImageCalloutRepAccessibilityTest : public hxwtest::InteractiveImageOnPageTest {
protected:
    void SetUp() override {
        (void)hxaxWidgetSupportReports();
        reader = UXAccessibilityStatus::isScreenReaderRunning();
        UXAccessibilityStatus::setScreenReaderRunning(true);
        hxwtest::InteractiveImageOnPageTest::SetUp();
    }
    void TearDown() override {
        hxwtest::InteractiveImageOnPageTest::TearDown();
        UXAccessibilityStatus::setScreenReaderRunning(reader);
    }
    void settle() {
        for (int i = 0; i < 2; ++i) {
            icc->layoutIfNeeded();
            OBTestPump::drain();
            OBTestPump::runFor(1);
        }
    }
    bool reader = false;
};

}  // namespace

// Usable on the page: the widget is no element of its own, its callouts are; a callout not shown reads its title
// with the unselected hint, once shown its title and description with the selected hint, and activating it
// again closes it.
TEST_F(HXWInteractiveImageCalloutRepAccessibilityTest, ACalloutOpensAndClosesAndReadsItsDescriptionOnlyWhenShown) {
    ASSERT_NE(showQuadrants(), nullptr);
    settle();
    EXPECT_FALSE(obSend<bool>(rep, obSel("_hxaxWidgetInteractionDisabledOnPage")));
    EXPECT_FALSE(UXAccessibility::isElement(rep)) << "its callouts are the elements";
    EXPECT_FALSE(obSend<bool>(rep, obSel("hxaxShouldHideChildReps")));
    std::vector<HXWInteractiveImageCalloutRep*> callouts = rep->calloutReps();
    ASSERT_GE(callouts.size(), 1u);
    HXWInteractiveImageCalloutRep* first = nullptr;
    for (HXWInteractiveImageCalloutRep* c : callouts)
        if (UXAccessibility::label(c) == "Top left") first = c;
    ASSERT_NE(first, nullptr) << "the first callout by its title";
    EXPECT_TRUE(UXAccessibility::isElement(first));
    EXPECT_EQ(UXAccessibility::hint(first), "Double-tap to open this callout.");
    EXPECT_FALSE(obSend<bool>(first, obSel("rvaxIsSelected")));

    EXPECT_TRUE(obSend<bool>(first, obSel("accessibilityActivate")));
    settle();
    EXPECT_TRUE(obSend<bool>(first, obSel("rvaxIsSelected")));
    EXPECT_EQ(UXAccessibility::label(first), "Top left, Description");
    EXPECT_EQ(UXAccessibility::hint(first), "Double-tap to close this callout.");

    EXPECT_TRUE(obSend<bool>(first, obSel("accessibilityActivate")));
    settle();
    EXPECT_FALSE(obSend<bool>(first, obSel("rvaxIsSelected"))) << "activated again, it closes";
    EXPECT_EQ(UXAccessibility::label(first), "Top left");
}

// The picture's canvas is hit-tested over the area the widget chooses only while the reader runs; otherwise the
// stage answers as it always does (not at all for the picture's canvas).
TEST_F(HXWInteractiveImageCalloutRepAccessibilityTest, ThePictureIsHitTestedOverTheWidgetsAreaOnlyWithTheReaderOn) {
    ASSERT_NE(showQuadrants(), nullptr);
    settle();
    HXWOverlayableZoomableCanvasController* zoom = stage();
    ASSERT_NE(zoom, nullptr);
    const GFRect bounds{{10, 10}, {100, 80}};
    auto expanded = [&](OBObject* canvasController) {
        return obSend<GFRect>(zoom, obSel("interactiveCanvasController:expandBoundsForHitTesting:"), canvasController, bounds);
    };
    OBObject* picture = zoom->scrollContainerICC();
    UXAccessibilityStatus::setScreenReaderRunning(false);
    EXPECT_TRUE(GFRectIsNull(expanded(picture))) << "the stage's own answer";
    UXAccessibilityStatus::setScreenReaderRunning(true);
    EXPECT_TRUE(GFRectEqualToRect(expanded(picture), bounds)) << "the widget's area";
    EXPECT_TRUE(GFRectEqualToRect(expanded(zoom->scrollContentICC()), bounds)) << "the callouts' canvas as ever";
}
