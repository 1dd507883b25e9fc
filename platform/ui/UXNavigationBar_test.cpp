/*
 * Checks the navigation bar's delegate calls, back titles and exact frames, and the basic layout
 * and selection of the toolbar and tab bar. One recording delegate serves both the navigation bar
 * and the tab bar. The expected widths rest on the test font metrics that SetUp switches on and
 * TearDown switches off. Each test forces a layout before it reads frames or taps, because
 * positions are set there.
 */
#include "platform/ui/UXNavigationBar.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFFont.h"
#include "platform/ui/UXTabBar.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXToolbar.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTouchDriver.h"

namespace {

// Writes each callback as a verb and the item's title into one list, so a test can compare the
// whole order at once. The should questions are recorded before they are answered, so refused ones
// show up too.
class TBarDelegate : public OBObject, public UXNavigationBarDelegate, public UXTabBarDelegate {
public:
    bool allowPush = true, allowPop = true;
    std::vector<std::string> calls;
    bool navigationBar_shouldPushItem(UXNavigationBar*, UXNavigationItem* i) override {
        calls.push_back("shouldPush " + i->title());
        return allowPush;
    }
    void navigationBar_didPushItem(UXNavigationBar*, UXNavigationItem* i) override { calls.push_back("didPush " + i->title()); }
    bool navigationBar_shouldPopItem(UXNavigationBar*, UXNavigationItem* i) override {
        calls.push_back("shouldPop " + i->title());
        return allowPop;
    }
    void navigationBar_didPopItem(UXNavigationBar*, UXNavigationItem* i) override { calls.push_back("didPop " + i->title()); }
    void tabBar_didSelectItem(UXTabBar*, UXTabBarItem* i) override { calls.push_back("tab " + i->title()); }
};

class UXNavigationBarTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The registry is shared between tests, so the static initialiser registers the type and
        // its selectors on the first SetUp alone.
        static bool once = [] {
            OBRegistry::shared()
                .def<TBarDelegate, OBObject>("TBarDelegate")
                .exposed("navigationBar:shouldPushItem:", &TBarDelegate::navigationBar_shouldPushItem)
                .exposed("navigationBar:didPushItem:", &TBarDelegate::navigationBar_didPushItem)
                .exposed("navigationBar:shouldPopItem:", &TBarDelegate::navigationBar_shouldPopItem)
                .exposed("navigationBar:didPopItem:", &TBarDelegate::navigationBar_didPopItem)
                .exposed("tabBar:didSelectItem:", &TBarDelegate::tabBar_didSelectItem);
            return true;
        }();
        (void)once;
        // Switched on before any view is made, so that all text in a test is measured the same
        // way.
        GFFont::setUsesTestMetrics(true);
        window = makeVisibleWindow({320, 480});
        delegate = adopt(new TBarDelegate());
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    void TearDown() override {
        // The switch is a static one, so it is put back for tests that run later with other fonts.
        GFFont::setUsesTestMetrics(false);
        UXToolkitTest::TearDown();
    }
    Ref<UXWindow> window;
    Ref<TBarDelegate> delegate;
    Ref<UXTouchDriver> driver;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(UXNavigationBarTest, NavigationItemsPushAndPopAskingTheDelegate) {
    Ref<UXNavigationBar> bar = UXNavigationBar::make({{0, 0}, {320, 44}});
    window->addSubview(bar.get());
    bar->setDelegate(delegate.get());
    // Even the first push onto an empty stack asks the delegate, as the list of calls below shows.
    EXPECT_TRUE(bar->pushNavigationItem_animated(UXNavigationItem::makeWithTitle("Library"), false));
    EXPECT_TRUE(bar->pushNavigationItem_animated(UXNavigationItem::makeWithTitle("Book"), false));
    EXPECT_EQ(bar->backButtonTitle(), "Library");
    delegate->allowPush = false;
    EXPECT_FALSE(bar->pushNavigationItem_animated(UXNavigationItem::makeWithTitle("Notes"), false));
    delegate->allowPop = false;
    EXPECT_FALSE(bar->popNavigationItemAnimated(false));
    EXPECT_EQ(bar->topItem()->title(), "Book");
    // A refusal leaves a should entry with no did entry after it. The pop is asked about Book, not
    // Notes, because the refused push never reached the stack.
    EXPECT_EQ(delegate->calls, (Strings{"shouldPush Library", "didPush Library", "shouldPush Book", "didPush Book",
                                         "shouldPush Notes", "shouldPop Book"}));
    delegate->allowPop = true;
    // The back button gets its frame in this layout. It starts at x 8 and is 44 high, so the tap
    // at (20, 22) falls inside it.
    bar->layoutIfNeeded();
    driver->tap({20, 22});  // the back button
    EXPECT_EQ(bar->topItem()->title(), "Library");
    EXPECT_EQ(delegate->calls.back(), "didPop Book");
    EXPECT_FALSE(bar->popNavigationItemAnimated(false));  // the last item stays
    // The item is still linked to this bar, so the push is refused whatever the delegate would
    // say.
    EXPECT_FALSE(bar->pushNavigationItem_animated(Ref<UXNavigationItem>(bar->topItem()), false));
}

TEST_F(UXNavigationBarTest, BackTitlesComeFromTheItemBelow) {
    // The cases take the title in turn from the item below, from its back bar button item and from
    // the fallback; the last one hides the button. An empty backItemTitle means that no back item
    // is set at all.
    struct Case {
        std::string belowTitle, backItemTitle;
        bool hides;
        std::string shown;
    } cases[] = {{"Library", "", false, "Library"}, {"Library", "Shelf", false, "Shelf"}, {"", "", false, "Back"},
                 {"Library", "", true, ""}};
    for (const auto& c : cases) {
        Ref<UXNavigationBar> bar = UXNavigationBar::make({{0, 0}, {320, 44}});
        Ref<UXNavigationItem> below = UXNavigationItem::makeWithTitle(c.belowTitle);
        if (!c.backItemTitle.empty())
            below->setBackBarButtonItem(UXBarButtonItem::makeWithTitle_style_target_action(c.backItemTitle, UXBarButtonItemStylePlain, nullptr, {}));
        Ref<UXNavigationItem> top = UXNavigationItem::makeWithTitle("Book");
        top->setHidesBackButton(c.hides);
        bar->setItems_animated({below, top}, false);
        bar->layoutIfNeeded();
        EXPECT_EQ(bar->backButtonTitle(), c.shown);
        // An empty expected title stands for no button, so the same column also tells whether it
        // must be hidden.
        EXPECT_EQ(bar->backButton()->isHidden(), c.shown.empty());
    }
}

TEST_F(UXNavigationBarTest, NavigationBarItemFramesAreAsDocumented) {
    Ref<UXNavigationBar> bar = UXNavigationBar::make({{0, 0}, {320, 44}});
    Ref<UXNavigationItem> item = UXNavigationItem::makeWithTitle("Book");
    Ref<UXBarButtonItem> edit = UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemEdit, nullptr, {});
    Ref<UXBarButtonItem> add = UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemAdd, nullptr, {});
    Ref<UXBarButtonItem> cancel = UXBarButtonItem::makeWithTitle_style_target_action("Cancel", UXBarButtonItemStylePlain, nullptr, {});
    // The first right item is the rightmost, so Edit stands at the edge and Add to its left.
    item->setRightBarButtonItems_animated({edit, add}, false);
    item->setLeftBarButtonItem_animated(cancel, false);
    bar->setItems_animated({item}, false);
    bar->layoutIfNeeded();
    // The test font: 8.5 points a character at 17.
    EXPECT_TRUE(GFRectEqualToRect(edit->view()->frame(), GFRectMake(278, 0, 34, 44)));
    // Edit has four characters, 34 points, and ends at 320 - 8 = 312, so it starts at 278. Add
    // ends one gap further in, at 270, and is one character wide: 270 - 8.5 = 261.5.
    EXPECT_TRUE(GFRectEqualToRect(add->view()->frame(), GFRectMake(261.5, 0, 8.5, 44)));
    EXPECT_TRUE(GFRectEqualToRect(cancel->view()->frame(), GFRectMake(8, 0, 51, 44)));
    // The title is also 34 wide and starts at 143, well inside the free room from 67 to 253.5, so
    // it stays centred.
    EXPECT_DOUBLE_EQ(bar->titleLabel()->frame().origin.x, (320 - 34) / 2.0);
    item->setTitle("A title long enough to reach the buttons");
    bar->layoutIfNeeded();
    // Forty characters want 340 points but only 186.5 are free, so the title narrows to that.
    // Centring would put it at 66.75, which the left group pushes to 67.
    EXPECT_DOUBLE_EQ(bar->titleLabel()->frame().origin.x, 8 + 51 + 8);
    EXPECT_DOUBLE_EQ(GFRectGetMaxX(bar->titleLabel()->frame()), 261.5 - 8);
}

TEST_F(UXNavigationBarTest, ToolbarSpacesShareTheRoomLeft) {
    Ref<UXToolbar> bar = UXToolbar::make({{0, 436}, {320, 44}});
    Ref<UXBarButtonItem> one = UXBarButtonItem::makeWithTitle_style_target_action("One", UXBarButtonItemStylePlain, nullptr, {});
    Ref<UXBarButtonItem> two = UXBarButtonItem::makeWithTitle_style_target_action("Two", UXBarButtonItemStylePlain, nullptr, {});
    bar->setItems({UXBarButtonItem::fixedSpace(20), one, UXBarButtonItem::flexibleSpace(), two});
    bar->layoutIfNeeded();
    // The fixed space starts at the 8 point margin and takes 20, so One follows at 28 with no
    // further gap.
    EXPECT_DOUBLE_EQ(one->view()->frame().origin.x, 28);
    // Two is three characters, 25.5 points, and ends at the right margin. The flexible space takes
    // up what is left, which puts 233 points between the two titles.
    EXPECT_DOUBLE_EQ(two->view()->frame().origin.x, 320 - 8 - 25.5);
    EXPECT_DOUBLE_EQ(bar->hairline()->frame().origin.y, 0);  // at the bottom: the hairline on top
    // No delegate is set here, so this is the toolbar's own answer; the navigation bar's would be
    // Top.
    EXPECT_EQ(bar->barPosition(), UXBarPositionAny);
}

TEST_F(UXNavigationBarTest, TabBarSelectsOnATapAndShowsBadges) {
    Ref<UXTabBar> bar = UXTabBar::make({{0, 431}, {320, 49}});
    window->addSubview(bar.get());
    bar->setDelegate(delegate.get());
    Ref<UXTabBarItem> library = UXTabBarItem::makeWithTitle_image_tag("Library", nullptr, 1);
    Ref<UXTabBarItem> store = UXTabBarItem::makeWithTitle_image_tag("Store", nullptr, 2);
    store->setBadgeValue("3");
    bar->setItems({library, store, UXTabBarItem::makeWithTabBarSystemItem_tag(UXTabBarSystemItemSearch, 3)});
    bar->setSelectedItem(library.get());
    bar->layoutIfNeeded();
    auto* storeButton = static_cast<UXTabBarButton*>(store->view());
    EXPECT_FALSE(storeButton->badgeLabel()->isHidden());
    EXPECT_EQ(storeButton->badgeLabel()->text(), "3");
    // Three items share 320 points evenly, so Store spans about 106.7 to 213.3. The tap below at x
    // 160 hits it, and y 455 is 24 points below the bar's top at 431.
    EXPECT_DOUBLE_EQ(storeButton->frame().origin.x, 320.0 / 3);
    driver->tap({160, 455});
    EXPECT_EQ(bar->selectedItem(), store.get());
    // Only the tap is reported: setSelectedItem above chose Library without a call to the
    // delegate.
    EXPECT_EQ(delegate->calls, Strings{"tab Store"});
    // This item was made without a title, so the text comes from the system item itself.
    EXPECT_EQ(bar->items()[2]->title(), "Search");
}
