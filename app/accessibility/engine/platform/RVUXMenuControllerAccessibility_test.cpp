/*
 * Checks the two kinds of prevention on the shared edit menu: blocks that keep it from showing,
 * and blocks that divert new items to the caller. The fixture gives the menu a target view that
 * answers copy:, since a menu with no usable command has nothing to show. Tests start the blocks
 * by selector and then look at the menu's visible state, its items or the flags. As the menu is a
 * single object for the process, each test must leave it hidden and without custom items.
 */
#include "app/accessibility/engine/platform/RVUXPlatformAccessibilityTesting.h"
#include "app/accessibility/engine/platform/UXMenuController+RVAccessibility.h"
#include "app/accessibility/engine/platform/UXMenuController+RVAccessibility_Private.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXMenuItem.h"

#include <functional>

namespace {

// A view whose chain takes copy, so the menu has something to show.
class TAXCopyingView : public UXView {
public:
    void copy(OBObject*) {}
};

class RVUXMenuControllerAccessibility : public RVUXPlatformAccessibilityTest {
protected:
    void SetUp() override {
        RVUXPlatformAccessibilityTest::SetUp();
        // The registry outlives a test, so the view class is defined in it just once.
        static bool once = [] {
            OBRegistry::shared().def<TAXCopyingView, UXView>("TAXCopyingView").exposed("copy:", &TAXCopyingView::copy);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({320, 480});
        target = UXView::makeWithFrame<TAXCopyingView>({{50, 200}, {100, 40}});
        window->addSubview(target.get());
        menu->setTargetRect_inView({{0, 0}, {100, 40}}, target.get());
    }
    // Hides the menu before its items are cleared, and does both before the base class cleans up.
    void TearDown() override {
        menu->setMenuVisible(false);
        menu->setMenuItems({});
        RVUXPlatformAccessibilityTest::TearDown();
    }
    void preventingVisible(const std::function<void()>& block) {
        obSend<void>(menu, obSel("rvaxPerformBlockPreventingMakingVisible:"), block);
    }
    // Returns what the block tried to set as an array, or null when it set nothing.
    OBValue preventingMutation(const std::function<void()>& block) {
        return obSend<OBValue>(menu, obSel("rvaxPerformBlockPreventingMutatingMenuItems:"), block);
    }
    UXMenuController* menu = UXMenuController::sharedMenuController();
    Ref<UXWindow> window;
    Ref<TAXCopyingView> target;
};

}  // namespace

TEST_F(RVUXMenuControllerAccessibility, TheMenuStaysHiddenWhilePreventedOnlyWithTheScreenReaderRunning) {
    // Each row gives the state before the block, the change made inside it and the state expected
    // after. Together they cover both setters, and show that hiding still works and that the flag
    // has no effect without the screen reader.
    struct Case {
        const char* name;
        bool screenReader;
        bool startVisible;
        std::function<void(UXMenuController*)> change;
        bool visibleAfter;
    } cases[] = {
        {"shown from C++ while prevented", true, false, [](UXMenuController* m) { m->setMenuVisible_animated(true, true); }, false},
        {"shown by name while prevented", true, false,
         [](UXMenuController* m) { obSend<void>(m, obSel("setMenuVisible:"), true); }, false},
        {"hidden while prevented", true, true, [](UXMenuController* m) { m->setMenuVisible(false); }, false},
        {"shown with the screen reader off", false, false, [](UXMenuController* m) { m->setMenuVisible(true); }, true},
    };
    for (const Case& c : cases) {
        // The starting state is set outside the block and with the screen reader off, so nothing
        // can hold it back; the reader's state for the row follows.
        UXAccessibilityStatus::setScreenReaderRunning(false);
        menu->setMenuVisible(c.startVisible);
        ASSERT_EQ(menu->isMenuVisible(), c.startVisible) << c.name;
        UXAccessibilityStatus::setScreenReaderRunning(c.screenReader);
        preventingVisible([&] { c.change(menu); });
        EXPECT_EQ(menu->isMenuVisible(), c.visibleAfter) << c.name;
    }
    // The reader stays on here, so what lets the menu show is that the block has ended.
    UXAccessibilityStatus::setScreenReaderRunning(true);
    menu->setMenuVisible(false);
    menu->setMenuVisible(true);
    EXPECT_TRUE(menu->isMenuVisible()) << "outside the block the menu shows";
    EXPECT_FALSE(obSend<bool>(menu, obSel("_rvaxShouldActuallyPreventMakingVisible")));
}

TEST_F(RVUXMenuControllerAccessibility, NestedBlocksKeepTheFlagUntilTheOutermostEnds) {
    std::vector<bool> seen;
    // Records the raw flag, which does not depend on the screen reader.
    auto flag = [&] { seen.push_back(rvaxMenuShouldPreventMakingVisible(menu)); };
    preventingVisible([&] {
        flag();
        preventingVisible([&] {
            flag();
            preventingVisible(flag);
            flag();
        });
        flag();
    });
    flag();
    // The five true values are depth one, two, three, then two and one on the way out; the last is
    // read after the end. A flag cleared by the innermost block would already make the fourth
    // false.
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true, true, true, false}));
    // The exception must reach the caller as well as end the prevention.
    EXPECT_THROW(preventingVisible([] { throw std::runtime_error("raised"); }), std::runtime_error);
    EXPECT_FALSE(rvaxMenuShouldPreventMakingVisible(menu)) << "a block that raises clears the flag";
}

TEST_F(RVUXMenuControllerAccessibility, ItemsSetWhileMutationIsPreventedGoToTheCallerAndTheMenuKeepsItsOwn) {
    Ref<UXMenuItem> own = UXMenuItem::makeWithTitle_action("Look Up", obSel("copy:"));
    Ref<UXMenuItem> tried = UXMenuItem::makeWithTitle_action("Highlight", obSel("copy:"));
    // Set before the block, so there is an earlier list that the diverted call could wrongly
    // replace.
    menu->setMenuItems({own});
    OBValue items = preventingMutation([&] {
        menu->setMenuItems({tried});
        EXPECT_TRUE(obSend<bool>(menu, obSel("_rvaxShouldPreventMutatingItems")));
    });
    ASSERT_TRUE(items.isArray());
    ASSERT_EQ(items.array().size(), 1u);
    // Compares object identity: the caller gets the item itself, not a copy with the same title.
    EXPECT_EQ(items.array()[0].object().get(), tried.get());
    ASSERT_EQ(menu->menuItems().size(), 1u);
    EXPECT_EQ(menu->menuItems()[0].get(), own.get());
    // Shows too that the items kept by the first run are not handed out again.
    EXPECT_TRUE(preventingMutation([] {}).isNull()) << "a second run with no items set";
    menu->setMenuItems({tried});
    EXPECT_EQ(menu->menuItems()[0].get(), tried.get()) << "outside the block the items change";
}
