/*
 * Drives the menu controller through its public interface, first as a view on its own and then
 * presented in a window. A recording owner acts as the delegate: it logs the calls it receives and
 * supplies the answer that enables the contents button. Choices are made by sending touch-up
 * events to the buttons, so the wiring from button to action to delegate is covered too.
 */
#include "app/textbook/search/HXTOCGlossaryMenuPopoverViewController.h"

#include "app/reader/shell/controls/BEHairlineDividerView.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXControl.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Calls are kept in arrival order, so a test can check their sequence as well as their presence.
class TMenuOwner : public OBObject, public HXTOCGlossaryMenuPopoverViewControllerDelegate {
public:
    void willJumpToTOC() override { heard.push_back("willJumpToTOC"); }
    void showTOC() override { heard.push_back("showTOC"); }
    void showGlossary(OBObject* sender) override {
        heard.push_back("showGlossary");
        glossarySender = sender;
    }
    bool isTOCButtonApplicable() override { return applicable; }
    std::vector<std::string> heard;
    OBObject* glossarySender = nullptr;
    bool applicable = true;
};

}  // namespace

TEST(HXTOCGlossaryMenuPopoverViewController, TwoButtonsAHairlineAndTheChoicesReachTheOwner) {
    Ref<TMenuOwner> owner = adopt(new TMenuOwner());
    Ref<HXTOCGlossaryMenuPopoverViewController> menu = HXTOCGlossaryMenuPopoverViewController::make();
    // The menu holds its delegate weakly, so the local Ref has to outlive the events sent below.
    menu->setDelegate(owner.get());
    menu->loadViewIfNeeded();
    menu->view()->layoutIfNeeded();
    ASSERT_TRUE(menu->TOCButton() && menu->glossaryButton() && menu->dividerView());
    EXPECT_EQ(menu->TOCButton()->titleForState(UXControlStateNormal), "Table of Contents");
    EXPECT_EQ(menu->glossaryButton()->titleForState(UXControlStateNormal), "Glossary");
    // 284 points wide whatever the titles; two 44-point rows and the hairline.
    const GFSize size = menu->preferredContentSize();
    EXPECT_EQ(size.width, 284);
    EXPECT_GT(size.height, 88);
    // Together with the line above this bounds the hairline: thicker than 0 and at most one point.
    EXPECT_LE(size.height, 89);
    EXPECT_EQ(menu->TOCButton()->frame(), (GFRect{{0, 0}, {284, 44}}));
    // The glossary row ends exactly at the bottom: with a hairline of 0.5 it starts at 44.5, and
    // 44.5 + 44 = 88.5.
    EXPECT_DOUBLE_EQ(menu->glossaryButton()->frame().origin.y + 44, size.height);
    EXPECT_EQ(menu->dividerView()->frame().origin.y, 44);
    EXPECT_TRUE(menu->dividerView()->isHorizontal());

    // The contents button follows whether the contents can open now; the glossary works either way.
    for (bool applicable : {false, true}) {
        // The order matters: ending on true leaves the contents button enabled for the touch sent
        // after the loop.
        owner->applicable = applicable;
        menu->viewWillAppear(false);
        EXPECT_EQ(menu->TOCButton()->isEnabled(), applicable);
        EXPECT_TRUE(menu->glossaryButton()->isEnabled());
    }
    menu->TOCButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    menu->glossaryButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    EXPECT_EQ(owner->heard, (std::vector<std::string>{"willJumpToTOC", "showTOC", "showGlossary"})) << "the jump is recorded first";
    EXPECT_EQ(owner->glossarySender, menu->glossaryButton());
}

TEST(HXTOCGlossaryMenuPopoverViewController, ItReportsThePopoverVisibleWhilePresented) {
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {768, 1024}});
    Ref<UXViewController> root = UXViewController::make();
    window->setRootViewController(root.get());
    window->makeKeyAndVisible();
    Ref<HXTOCGlossaryMenuPopoverViewController> menu = HXTOCGlossaryMenuPopoverViewController::make();
    // Sent by selector rather than called directly, so the method's registration with the runtime
    // is checked along with its value.
    EXPECT_FALSE(obSend<bool>(menu.get(), obSel("isPopoverVisible")));
    root->presentViewController_animated_completion(menu.get(), false, nullptr);
    EXPECT_TRUE(obSend<bool>(menu.get(), obSel("isPopoverVisible")));
    root->dismissViewControllerAnimated_completion(false, nullptr);
    // Runs the work the dismissal may have queued before the state is read again.
    OBTestPump::drain();
    EXPECT_FALSE(obSend<bool>(menu.get(), obSel("isPopoverVisible")));
    window->setHidden(true);
}
