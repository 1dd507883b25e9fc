/*
 * Checks the toolbar on a phone bar of 320 by 44 points, from the order of its combined items to
 * the width, place and hiding of its title. The fixture sets the device model and makes a new bar
 * for each test, since edge inset and text nudge depend on the device. Later tests go beyond the
 * toolbar itself: a display-only bar that lets taps through, free functions for separators and
 * background, and the lookup of a preceding table row. Helper classes are registered with the
 * runtime inside the tests that need them.
 */
#include "app/mediacore/views/VXToolbar.h"

#include "app/mediacore/views/UXTableView+VXAdditions.h"
#include "app/mediacore/views/UXToolbar+VXAdditions.h"
#include "app/mediacore/views/UXView+VXToolbar.h"
#include "app/mediacore/views/VXDisplayOnlyToolbar.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

namespace {
// Counts the taps it is sent; two instances show which of two overlapping buttons took a touch.
class TTapCount : public OBObject {
public:
    int taps = 0;
    void tapped(OBObject*) { ++taps; }
};

// Section i has rows[i] rows. The index is not checked, so rows has to be filled before the table
// loads.
class TSections : public OBObject, public UXTableViewDataSource {
public:
    std::vector<int64_t> rows;
    int64_t numberOfSectionsInTableView(UXTableView*) override { return int64_t(rows.size()); }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t section) override { return rows[size_t(section)]; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath*) override {
        return UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "c");
    }
};

// At 30 points high the button is neither a hairline nor as large as the bar, so centerFrame()
// counts it as a side item.
Ref<UXBarButtonItem> buttonItem(GFFloat width) {
    Ref<UXButton> b = UXButton::buttonWithType(UXButtonTypeCustom);
    b->setFrame({{0, 0}, {width, 30}});
    return UXBarButtonItem::makeWithCustomView(b);
}

// The width of 10 is only a start that layout replaces with the fitted width. The height of 30
// stays, and the vertical check relies on it.
Ref<UXLabel> titleLabel(const std::string& text) {
    Ref<UXLabel> l = UXLabel::make({{0, 7}, {10, 30}});
    l->setText(text);
    return l;
}
}  // namespace

class VXToolbarTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The phone model gives the 6-point inset and the half-point text nudge that the expected
        // numbers contain.
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        toolbar = UXView::makeWithFrame<VXToolbar>({{0, 0}, {320, 44}});
    }
    Ref<VXToolbar> toolbar;
};

TEST_F(VXToolbarTest, CombinedItemsInOrderWithTheLeftMarginOnlyBeforeLeftItems) {
    Ref<UXBarButtonItem> a = buttonItem(40), b = buttonItem(40);
    Ref<UXBarButtonItem> title = UXBarButtonItem::makeWithCustomView(titleLabel("T"));
    toolbar->setLeftMarginOverride(20);
    auto all = toolbar->_allItemsWithLeftItems_rightItems_titleItem({a}, {b}, title);
    // The six are margin space, a, flexible space, title, flexible space and b.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_TRUE(all[0]->isFixedSpace());
    EXPECT_DOUBLE_EQ(all[0]->width(), 20 - UXToolbar::margin);
    EXPECT_EQ(all[1], a);
    EXPECT_TRUE(all[2]->isFlexibleSpace());
    EXPECT_EQ(all[3], title);
    // One flexible space object stands on both sides of the title.
    EXPECT_EQ(all[4], all[2]);
    EXPECT_EQ(all[5], b);
    // The override of 20 is still set, yet without left items no margin space is added: only
    // flexible space and b remain.
    auto noLeft = toolbar->_allItemsWithLeftItems_rightItems_titleItem({}, {b}, nullptr);
    ASSERT_EQ(noLeft.size(), 2u);
    EXPECT_TRUE(noLeft[0]->isFlexibleSpace());
}

TEST_F(VXToolbarTest, TitleItemWithoutAViewGetsAPlaceholderOnTheLeft) {
    Ref<UXBarButtonItem> a = buttonItem(40);
    Ref<UXBarButtonItem> title = UXBarButtonItem::makeWithTitle_style_target_action("Done", UXBarButtonItemStylePlain,
                                                                                     nullptr, {});
    toolbar->setLeftItems_rightItems_titleItem_animated({a}, {}, title, false);
    // The five are a, the empty placeholder, flexible space, title and flexible space. The margin
    // override is unset, so no fixed space comes first.
    ASSERT_EQ(toolbar->items().size(), 5u);
    EXPECT_EQ(toolbar->items()[0], a);
    ASSERT_TRUE(toolbar->items()[1]->customView());
    EXPECT_EQ(toolbar->items()[1]->customView()->frame().size, (GFSize{0, 0}));
    // The item brought no view of its own, so there is no title view to report.
    EXPECT_EQ(toolbar->titleView(), nullptr);
}

TEST_F(VXToolbarTest, TitleViewIsCentredInTheFreeRoomAndHiddenWithoutRoom) {
    Ref<UXLabel> title = titleLabel("Library");
    toolbar->setLeftItems_rightItems_titleView_animated({buttonItem(60)}, {buttonItem(60)}, title, false);
    toolbar->layoutIfNeeded();
    GFRect centre = toolbar->centerFrame();
    ASSERT_FALSE(GFRectIsNull(centre));
    // The left button ends at 8 + 60 = 68 and the inset moves the room to 74. The right side
    // mirrors it, which leaves 320 - 148 = 172 points.
    EXPECT_DOUBLE_EQ(centre.origin.x, 8 + 60 + 6);
    EXPECT_DOUBLE_EQ(centre.size.width, 320 - 2 * (8 + 60 + 6));
    EXPECT_FALSE(title->isHidden());
    // A width of 0 asks for the natural width, just as the toolbar's layout does.
    GFFloat fitted = title->sizeThatFits({0, 0}).width;
    EXPECT_DOUBLE_EQ(title->frame().size.width, fitted);
    // Equal side items put the title's middle at 160, half of 320, give or take a point.
    EXPECT_NEAR(title->frame().origin.x + fitted / 2, 160, 1);
    EXPECT_DOUBLE_EQ(title->frame().origin.y, (44 - 30) / 2 - 0.5);  // the phone's text nudge

    title = titleLabel("Crowded");  // a new title view starts 1 point wide between side items
    toolbar->setLeftItems_rightItems_titleView_animated({buttonItem(150)}, {buttonItem(150)}, title, false);
    toolbar->layoutIfNeeded();
    // The buttons end at 158 and start at 162. Of the 4 points between them two insets of 6 leave
    // -8, so the room is null.
    EXPECT_TRUE(GFRectIsNull(toolbar->centerFrame()));
    EXPECT_TRUE(title->isHidden());
    EXPECT_DOUBLE_EQ(toolbar->titleViewBarButtonItem()->width(), 0);
    // The same title view comes back with narrower neighbours, so its item is kept and layout
    // itself has to undo the hiding and the width of 0.
    toolbar->setLeftItems_rightItems_titleView_animated({buttonItem(40)}, {buttonItem(40)}, title, false);
    toolbar->layoutIfNeeded();
    EXPECT_FALSE(title->isHidden());
}

TEST_F(VXToolbarTest, FixedHeightReplacesTheBaseHeightFromZeroUp) {
    // Pairs of fixed height and expected height: a negative value leaves the base height of 44,
    // while 0 is taken as a real height.
    const std::pair<GFFloat, GFFloat> cases[] = {{-1, 44}, {-5, 44}, {0, 0}, {30, 30}};
    for (auto [fixed, height] : cases) {
        toolbar->setFixedHeight(fixed);
        EXPECT_DOUBLE_EQ(toolbar->sizeThatFits({320, 100}).height, height) << fixed;
    }
}

TEST_F(VXToolbarTest, DisplayOnlyToolbarLetsTapsThroughItsButtons) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<TTapCount> behind = make<TTapCount>(), onBar = make<TTapCount>();
    // A function-local static runs its initialiser once per process, so repeating the test does
    // not register the class again.
    static bool once = [] {
        OBRegistry::shared().def<TTapCount, OBObject>("TToolbarTapCount").exposed("tapped:", &TTapCount::tapped);
        return true;
    }();
    (void)once;
    Ref<UXButton> back = UXButton::buttonWithType(UXButtonTypeCustom);
    back->setFrame({{0, 0}, {320, 100}});
    back->addTarget_action_forControlEvents(behind.get(), OB_SEL("tapped:"), UXControlEventTouchUpInside);
    // Added before the bar, so the bar lies on top and would get the tap first if it took touches.
    window->addSubview(back.get());
    Ref<VXDisplayOnlyToolbar> bar = UXView::makeWithFrame<VXDisplayOnlyToolbar>({{0, 0}, {320, 44}});
    Ref<UXBarButtonItem> item = buttonItem(60);
    static_cast<UXButton*>(item->customView())->addTarget_action_forControlEvents(onBar.get(), OB_SEL("tapped:"),
                                                                                   UXControlEventTouchUpInside);
    bar->setLeftItems_rightItems_titleView_animated({item}, {}, nullptr, false);
    window->addSubview(bar.get());
    commit();
    // The point lies inside the bar and also inside the 100-point-high button behind it.
    UXTouchDriver::driverForWindow(window.get())->tap({30, 22});
    EXPECT_EQ(onBar->taps, 0);
    EXPECT_EQ(behind->taps, 1);
}

TEST_F(VXToolbarTest, ToolbarAndViewAdditions) {
    // One device pixel in points, for instance 0.5 at a scale of 2.
    EXPECT_DOUBLE_EQ(separatorLineHeight(), 1 / UXScreen::mainScreen()->scale());
    setSeparatorsVisible(toolbar.get(), false);
    EXPECT_TRUE(toolbar->hairline()->isHidden());
    setSeparatorsVisible(toolbar.get(), true);
    EXPECT_FALSE(toolbar->hairline()->isHidden());
    setBackgroundColor(toolbar.get(), UXColor::redColor().get());
    EXPECT_TRUE(toolbar->barTintColor()->isEqual(UXColor::redColor().get()));
    // Setting the background also has to leave the bar opaque, not just tinted.
    EXPECT_FALSE(toolbar->isTranslucent());
    Ref<UXView> plain = UXView::make();
    VXToolbarUpdateForMiniBarState(plain.get(), true);  // a plain view answers and does nothing
    EXPECT_TRUE(obRespondsToSelector(plain.get(), OB_SEL("VXToolbarUpdateForMiniBarState:")));
}

TEST_F(VXToolbarTest, PrecedingRowCrossesSectionsButNotEmptyOnes) {
    static bool once = [] {
        OBRegistry::shared()
            .def<TSections, OBObject>("TToolbarSections")
            .adopts("UXTableViewDataSource")
            .exposed("numberOfSectionsInTableView:", &TSections::numberOfSectionsInTableView);
        return true;
    }();
    (void)once;
    Ref<TSections> source = make<TSections>();
    // Section 1 is empty on purpose, between sections of two and three rows.
    source->rows = {2, 0, 3};
    Ref<UXTableView> table = UXTableView::makeWithFrame_style({{0, 0}, {320, 400}}, UXTableViewStylePlain);
    table->setDataSource(source.get());
    table->reloadData();
    auto before = [&](int64_t row, int64_t section) {
        return indexPathForRowPreceedingIndexPath(table.get(), OBIndexPath::indexPathForRow_inSection(row, section).get());
    };
    // The very first row has nothing before it.
    EXPECT_EQ(before(0, 0), nullptr);
    EXPECT_TRUE(before(1, 0)->isEqual(OBIndexPath::indexPathForRow_inSection(0, 0).get()));
    // Row 0 of a section leads back to the last row of the section before: section 0 has two rows,
    // so that is row 1.
    EXPECT_TRUE(before(0, 1)->isEqual(OBIndexPath::indexPathForRow_inSection(1, 0).get()));
    EXPECT_EQ(before(0, 2), nullptr);  // the section before is empty
}
