/*
 * Checks the grouping and the grown frames that marked views answer, and one override of the
 * reader's scroll view. Grouping and growth depend on different sets of marks, so the first test
 * runs both questions over the same views. The second changes the device and the orientation,
 * which together decide how far a frame grows.
 */
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/reader/FLReaderControlAccessibilityTesting.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

class FLViewAccessibility : public FLReaderControlAccessibilityTest {};

TEST_F(FLViewAccessibility, MarkedViewsAreGroupsAndTheTopLabelsAreEasierToTouch) {
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    struct Case {
        const char* mark;
        bool group;
        GFRect frame;  // on the screen, for a view at (10, 40) of 100 by 20 on a phone
    };
    // BookTopLabel grows without being a group, ContainerParent is a group without growing, and
    // TableSwitchSegment is both. Growth is 10 on the top and 10 on the bottom, so y goes from 40
    // to 30 and the height from 20 to 40, with the width unchanged.
    for (const Case& c : {Case{"", false, {{10, 40}, {100, 20}}}, Case{"BookTopLabel", false, {{10, 30}, {100, 40}}},
                          Case{"TableSwitchSegment", true, {{10, 30}, {100, 40}}}, Case{"ContainerParent", true, {{10, 40}, {100, 20}}},
                          Case{"PageCountLabel", false, {{10, 40}, {100, 20}}}}) {
        Ref<UXView> view = UXView::make({{10, 40}, {100, 20}});
        window->addSubview(view.get());
        vxaxSetIdentification(view.get(), c.mark);
        EXPECT_EQ(obSend<bool>(view.get(), obSel("_accessibilityServesAsContainingParentForOrdering")), c.group) << c.mark;
        EXPECT_EQ(UXAccessibility::frame(view.get()), c.frame) << c.mark;
        view->removeFromSuperview();
    }
}

TEST_F(FLViewAccessibility, OnAnUprightTabletTheTopLabelsGrowTwiceAsMuch) {
    struct Case {
        UXInterfaceOrientation orientation;
        GFFloat grown;
    };
    // Set up before the window and view are made, because the growth is chosen from the view's own
    // idiom.
    PSDeviceModelScope tablet(PSDeviceModel::tablet());
    // The main screen is shared, so its orientation is kept here and put back at the end for the
    // tests that follow.
    const UXInterfaceOrientation before = UXScreen::mainScreen()->interfaceOrientation();
    for (const Case& c : {Case{UXInterfaceOrientationPortrait, 20}, Case{UXInterfaceOrientationPortraitUpsideDown, 20},
                          Case{UXInterfaceOrientationLandscapeLeft, 10}}) {
        UXScreen::mainScreen()->setInterfaceOrientation(c.orientation);
        Ref<UXWindow> window = UXWindow::make({{0, 0}, {768, 1024}});
        Ref<UXView> view = UXView::make({{10, 40}, {100, 20}});
        window->addSubview(view.get());
        vxaxSetIdentification(view.get(), "BookTopLabel");
        // Upright, the view starts at 40 - 20 = 20 and is 20 + 2 * 20 = 60 high. In landscape the
        // tablet gets the phone's growth of 10, which gives 30 and 40.
        EXPECT_EQ(UXAccessibility::frame(view.get()), (GFRect{{10, 40 - c.grown}, {100, 20 + 2 * c.grown}})) << int(c.orientation);
    }
    UXScreen::mainScreen()->setInterfaceOrientation(before);
}

class FLTappyScrollViewAccessibility : public FLReaderControlAccessibilityTest {};

// The override answers true whatever the view holds, so an empty scroll view outside a window is
// enough.
TEST_F(FLTappyScrollViewAccessibility, TheReaderStillReachesTheViewsBesideIt) {
    Ref<FLTappyScrollView> scroll = UXView::makeWithFrame<FLTappyScrollView>({{0, 0}, {320, 480}});
    EXPECT_TRUE(obSend<bool>(scroll.get(), obSel("_accessibilityAllowsSiblingsWhenOvergrown")));
}
