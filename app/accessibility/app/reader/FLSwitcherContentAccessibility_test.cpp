/*
 * Builds a switcher of three titled pages in a window and checks the marks its accessibility
 * category puts on its parts. The marks come from the switcher's own overrides, while the grouping
 * answer comes from the UXView override that recognises them, so the test needs both installed. It
 * then presses the switch as a user would and looks at the last notification heard.
 */
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/reader/FLReaderControlAccessibilityTesting.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

class FLSwitcherContentAccessibility : public FLReaderControlAccessibilityTest {
protected:
    static Ref<UXViewController> page(const std::string& title) {
        Ref<UXViewController> controller = UXViewController::make();
        controller->setTitle(title);
        return controller;
    }
};

TEST_F(FLSwitcherContentAccessibility, ItsPartsAreMarkedAsGroupsAndASwitchReReadsTheScreen) {
    Ref<FLSwitcherContent> switcher = FLSwitcherContent::make();
    // The order of the pages fixes their indexes: Contents is 0, Bookmarks 1 and Notes 2.
    switcher->setViewControllers(OBArray{OBValue(Ref<OBObject>(page("Contents"))), OBValue(Ref<OBObject>(page("Bookmarks"))),
                                         OBValue(Ref<OBObject>(page("Notes")))});
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    window->setRootViewController(switcher.get());
    window->layoutIfNeeded();
    struct Case {
        const char* field;
        const char* mark;
    };
    for (const Case& c : {Case{"view", "ContainerParent"}, Case{"_switcherToolbar", "SwitcherToolbar"},
                          Case{"_contentView", "SwitchContentView"}, Case{"_tableSwitch", "TableSwitchSegment"}}) {
        // The parts are read by key, the same names that the loadView override uses for the first
        // three.
        Ref<OBObject> part = obValueForKey(switcher.get(), c.field).object();
        ASSERT_NE(part, nullptr) << c.field;
        EXPECT_EQ(vxaxIdentification(part.get()), c.mark) << c.field;
        EXPECT_TRUE(obSend<bool>(part.get(), obSel("_accessibilityServesAsContainingParentForOrdering"))) << c.field;
    }
    UXSegmentedControl* control = switcher->tableSwitch();
    record();
    // The index is set before the event goes out, so the handler finds segment 1, Bookmarks,
    // already chosen.
    control->setSelectedSegmentIndex(1);
    control->sendActionsForControlEvents(UXControlEventValueChanged);
    EXPECT_EQ(switcher->selectedIndex(), 1);
    ASSERT_FALSE(heard.empty());
    // Just the last notification is compared, so others may come before it.
    EXPECT_EQ(heard.back().number, UXAccessibilityLayoutChangedNotification);
    window->setRootViewController(nullptr);
}
