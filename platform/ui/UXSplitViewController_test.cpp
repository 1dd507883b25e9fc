/*
 * Drives a split view controller through real window layouts and checks its frames, containment
 * and delegate calls. The fixture builds a navigation controller holding "list" beside a plain
 * "detail" in a wide window; resizing the window to 320 points collapses the pair, and going back
 * to 812 separates it. A recording delegate shows what was asked and can claim the collapse for
 * itself.
 */
#include "platform/ui/UXSplitViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"

#include <cmath>

namespace {

// Logs each question with the secondary's title where there is one. By default it declines both,
// so the controller's own behaviour runs; handlesCollapse makes it claim the collapse.
class TSplitDelegate : public OBObject, public UXSplitViewControllerDelegate {
public:
    TSplitDelegate() = default;
    std::vector<std::string> log;
    bool handlesCollapse = false;
    bool splitViewController_collapseSecondaryViewController_ontoPrimaryViewController(UXSplitViewController*, UXViewController* s,
                                                                                    UXViewController*) override {
        log.push_back("collapse " + s->title());
        return handlesCollapse;
    }
    Ref<UXViewController> splitViewController_separateSecondaryViewControllerFromPrimaryViewController(UXSplitViewController*,
                                                                                                     UXViewController*) override {
        log.push_back("separate");
        // Null asks for the default, which pops the top of the primary's navigation stack when it
        // holds more than one controller.
        return nullptr;
    }
};

class UXSplitViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before every test, but the class is to be registered once per process; the
        // static initializer sees to that. The selector strings have to match those the controller
        // passes to uxAskDelegate.
        static bool once = [] {
            OBRegistry::shared()
                .def<TSplitDelegate, OBObject>("TSplitDelegate")
                .adopts("UXSplitViewControllerDelegate")
                .exposed("splitViewController:collapseSecondaryViewController:ontoPrimaryViewController:",
                         &TSplitDelegate::splitViewController_collapseSecondaryViewController_ontoPrimaryViewController)
                .exposed("splitViewController:separateSecondaryViewControllerFromPrimaryViewController:",
                         &TSplitDelegate::splitViewController_separateSecondaryViewControllerFromPrimaryViewController);
            return true;
        }();
        (void)once;
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        window = makeVisibleWindow({812, 375});  // a landscape phone this wide is regular in width
        list = UXViewController::make();
        list->setTitle("list");
        detail = UXViewController::make();
        detail->setTitle("detail");
        primary = UXNavigationController::makeWithRootViewController(list.get());
        split = UXSplitViewController::make();
        split->setViewControllers({primary, detail});
        split->setDelegate(delegate.get());
        window->setRootViewController(split.get());
        // Runs the first layout in the regular width, so each test starts separated and with an
        // empty delegate log.
        window->layoutIfNeeded();
    }
    // The layout is forced because collapsing and separating happen only inside a layout pass.
    void resize(GFSize size) {
        window->setFrame({{0, 0}, size});
        window->layoutIfNeeded();
    }
    // The fixture owns the delegate, as the split controller refers to it weakly.
    Ref<TSplitDelegate> delegate = adopt(new TSplitDelegate());
    Ref<UXWindow> window;
    Ref<UXViewController> list, detail;
    Ref<UXNavigationController> primary;
    Ref<UXSplitViewController> split;
};

TEST_F(UXSplitViewControllerTest, ACompactWidthCollapsesOntoTheNavigationAndARegularOneSeparates) {
    EXPECT_FALSE(split->isCollapsed());
    EXPECT_EQ(split->displayMode(), UXSplitViewControllerDisplayModeAllVisible);
    EXPECT_EQ(primary->view()->frame().size.width, UXSplitViewController::primaryColumnWidth);
    EXPECT_EQ(detail->view()->frame().origin.x, UXSplitViewController::primaryColumnWidth);
    resize({320, 480});
    EXPECT_TRUE(split->isCollapsed());
    // Compares the whole log, so it also proves that the delegate was asked once and that the
    // first wide layout asked nothing.
    EXPECT_EQ(delegate->log, std::vector<std::string>{"collapse detail"});
    EXPECT_EQ(primary->topViewController(), detail.get());
    EXPECT_EQ(split->viewControllers().size(), 1u);
    resize({812, 375});
    EXPECT_FALSE(split->isCollapsed());
    EXPECT_EQ(delegate->log.back(), "separate");
    // The default separation popped detail, so the navigation stack is back to its root.
    EXPECT_EQ(primary->topViewController(), list.get());
    ASSERT_EQ(split->viewControllers().size(), 2u);
    EXPECT_EQ(split->viewControllers()[1], detail);
    // Popping alone is not enough: the split controller must be the parent again.
    EXPECT_EQ(detail->parentViewController(), split.get());
}

TEST_F(UXSplitViewControllerTest, ADelegateThatCollapsesItselfKeepsTheDefaultOut) {
    // Set before the resize, as the answer is read during the collapsing layout.
    delegate->handlesCollapse = true;
    resize({320, 480});
    EXPECT_TRUE(split->isCollapsed());
    // Only list remains: the claimed collapse skipped the default push. The next line shows that
    // detail was let go by the split controller too.
    EXPECT_EQ(primary->viewControllers().size(), 1u);
    EXPECT_EQ(detail->parentViewController(), nullptr);
    // Changed while collapsed, when displayMode reads primary hidden whatever the preference. Only
    // the check after widening tells that the preference was kept.
    split->setPreferredDisplayMode(UXSplitViewControllerDisplayModePrimaryHidden);
    resize({812, 375});
    EXPECT_EQ(split->displayMode(), UXSplitViewControllerDisplayModePrimaryHidden);
}

}  // namespace

namespace {

// The display-mode button hides the primary column and brings it back, named for what a tap does; collapsed it is
// disabled and changes nothing. A wider minimum widens the column, never past the view.
TEST_F(UXSplitViewControllerTest, TheDisplayModeButtonHidesAndShowsThePrimaryColumn) {
    UXBarButtonItem* button = split->displayModeButtonItem();
    ASSERT_TRUE(button);
    EXPECT_EQ(button, split->displayModeButtonItem()) << "one button";
    detail->navigationItem()->setLeftBarButtonItem_animated(Ref<UXBarButtonItem>(button), false);
    EXPECT_EQ(button->title(), "Full Screen");
    // No window layout is needed before the frame checks, because the button's action lays the
    // view out itself.
    button->sendAction();
    EXPECT_EQ(split->displayMode(), UXSplitViewControllerDisplayModePrimaryHidden);
    EXPECT_TRUE(primary->view()->isHidden());
    EXPECT_EQ(detail->view()->frame(), (GFRect{{0, 0}, {812, 375}}));
    EXPECT_EQ(button->title(), "Exit Full Screen");
    button->sendAction();
    EXPECT_EQ(split->displayMode(), UXSplitViewControllerDisplayModeAllVisible);
    EXPECT_FALSE(primary->view()->isHidden());
    // The column returns to 320, not to the zero width it was given while hidden.
    EXPECT_EQ(detail->view()->frame().origin.x, UXSplitViewController::primaryColumnWidth);

    split->setMinimumPrimaryColumnWidth(400);
    // Unlike the button, the width setter only marks the view, so the pass is run by hand.
    window->layoutIfNeeded();
    EXPECT_EQ(primary->view()->frame().size.width, 400);
    EXPECT_EQ(detail->view()->frame().origin.x, 400);
    split->setMinimumPrimaryColumnWidth(5000);
    window->layoutIfNeeded();
    EXPECT_EQ(primary->view()->frame().size.width, 812) << "never past the view";
    // NaN is stored as 0, and the larger of 320 and 0 is used.
    split->setMinimumPrimaryColumnWidth(NAN);
    window->layoutIfNeeded();
    EXPECT_EQ(primary->view()->frame().size.width, UXSplitViewController::primaryColumnWidth) << "320 is the least";

    resize({320, 480});
    ASSERT_TRUE(split->isCollapsed());
    EXPECT_FALSE(button->isEnabled());
    button->sendAction();
    // All visible is what the second tap stored. A tap that got through here would have changed
    // it, since displayMode reads primary hidden while collapsed.
    EXPECT_EQ(split->preferredDisplayMode(), UXSplitViewControllerDisplayModeAllVisible) << "collapsed, nothing changes";
    resize({812, 375});
    // The layout that separates the pair also enables the button again.
    EXPECT_TRUE(button->isEnabled());
}

}  // namespace
