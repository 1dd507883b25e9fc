/*
 * Checks the toolbar controller's hide policy with no assistive technology, with the screen reader
 * and with switch control, then the forced route around that policy, and last the label, traits
 * and reading order of the toolbar itself. The controller tests need an open book, and running()
 * sets which technology appears to be on.
 */
#include "app/accessibility/textbook/bookview/HXBookViewAccessibilityTesting.h"

#include "app/accessibility/engine/RVAccessibility.h"
#include "app/textbook/bookview/HXToolbar.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

class HXToolbarControllerAccessibility : public HXBookViewAccessibilityTest {};
class HXToolbarAccessibility : public HXBookViewAccessibilityTest {};

TEST_F(HXToolbarControllerAccessibility, HideAndShowRequestsUnderEachAssistiveTechnology) {
    struct Case { const char* name; bool reader, switchAccess, hidden, carriedOut; };
    const Case cases[] = {
        {"hide, nothing runs", false, false, true, true},
        {"hide, screen reader", true, false, true, false},
        {"hide, switch control", false, true, true, false},
        {"show, switch control", false, true, false, true},
        {"show, screen reader", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        HXToolbarController* controller = toolbar();
        // Starts from the opposite state so that a request carried out is visible as a change. For
        // "hide, screen reader" the bar is forced to shown, the hide is dropped, and
        // toolbarHidden() must still be false.
        obSend<void>(controller, obSel("hxaxForceSetToolbarHidden:"), !c.hidden);
        ASSERT_EQ(controller->toolbarHidden(), !c.hidden) << "the forced change passes whatever runs";
        running(c.reader, c.switchAccess);
        controller->setToolbarHidden_animated(c.hidden, false);
        EXPECT_EQ(controller->toolbarHidden(), c.carriedOut ? c.hidden : !c.hidden);
        // A dropped request returns before the elements flag is set, so the flag says something
        // about the request only when it was carried out.
        if (c.carriedOut) {
            EXPECT_EQ(UXAccessibility::elementsHidden(controller->toolbar()), c.hidden);
        }
        // Turned off again so the next case opens its book with neither technology running.
        running(false, false);
    }
}

TEST_F(HXToolbarControllerAccessibility, TheForcedHideBypassesThePolicy) {
    open();
    running(true, false);
    HXToolbarController* controller = toolbar();
    // Showing is permitted under the screen reader, so this gives a known visible start for the
    // forced hide.
    controller->setToolbarHidden_animated(false, false);
    obSend<void>(controller, obSel("hxaxForceSetToolbarHidden:"), true);
    EXPECT_TRUE(controller->toolbarHidden());
}

TEST_F(HXToolbarAccessibility, TheToolbarIsANamedTouchContainerReadFirst) {
    // A toolbar made on its own is enough here, because these answers come from its class and need
    // no book.
    Ref<HXToolbar> bar = HXToolbar::make();
    EXPECT_EQ(UXAccessibility::label(bar.get()), "toolbar");
    EXPECT_NE(UXAccessibility::traits(bar.get()) & RVAccessibilityTraitTouchContainer, 0u);
    EXPECT_TRUE(obSend<bool>(bar.get(), obSel("_accessibilityAlwaysOrderedFirst")));
}

}  // namespace
