/*
 * Opens a flowing book, brings up its contents list and checks that the button behind the list is
 * hidden from assistive technologies.
 */
#include "app/accessibility/textbook/navigation/HXChapterBrowserAccessibilityTesting.h"

#include "app/textbook/navigation/HXFlowTOCViewController.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

using HXFlowTOCViewControllerAccessibility = HXChapterBrowserAccessibilityTest;

// A flowing book's contents: the background button behind the list is no element once the list appears.
TEST_F(HXFlowTOCViewControllerAccessibility, TheBackgroundButtonIsNoElement) {
    // The static initialiser installs the two categories once per process, however often the test
    // is repeated; the comma expression only supplies a value to store.
    static const bool installed =
        (RVAccessibilityInstallSafeCategories({"HXFlowTOCViewControllerAccessibility", "HXFlowTOCTableViewCellAccessibility"}), true);
    (void)installed;
    hxdocumentviewtest::BookSpec shape;
    // Without pagination the contents are shown as a list, not as the chapter browser.
    shape.paginated = false;
    open(shape);
    bvc->showTOC();
    auto* flow = dynamic_cast<HXFlowTOCViewController*>(bvc->flowTocViewController());
    ASSERT_TRUE(flow) << "a flowing book's contents are the list";
    OBTestPump::runUntil([&] { return bvc->visibleViewController() == flow; }, 10);
    // Called directly, so the override that marks the button has surely run before the check.
    flow->viewWillAppear(false);
    UXButton* background = flow->backgroundButton();
    ASSERT_TRUE(background);
    EXPECT_FALSE(UXAccessibility::isElement(background));
}
