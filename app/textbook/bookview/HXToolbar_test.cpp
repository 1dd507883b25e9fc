/*
 * Lays out toolbars of set widths in a window and checks the items, spaces and frames that result.
 * Small helpers make items of known width, and shape turns the finished item list into a short
 * string, so a whole layout can be compared at a glance. Layout is forced before the frames are
 * read, because setting items or asking for layout need not move anything at once.
 */
#include "HXToolbar.h"

#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTesting.h"

namespace {

// The custom view's width is the item's natural width, and the style decides the margin the bar
// keeps beside it.
Ref<UXBarButtonItem> viewItem(GFFloat width, UXBarButtonItemStyle style = UXBarButtonItemStylePlain) {
    Ref<UXBarButtonItem> item = UXBarButtonItem::makeWithCustomView(UXView::make({{0, 0}, {width, 44}}));
    item->setStyle(style);
    return item;
}

Ref<UXBarButtonItem> titleItem(GFFloat width) {
    Ref<UXLabel> label = UXLabel::make({{0, 0}, {width, 24}});
    label->setText("Chapter");
    return UXBarButtonItem::makeWithCustomView(label);
}

// The bar's items in a short form: "|n" a fixed space of width n, "~" a flexible space,
// "L"/"R"/"C" the left, right and centre items.
std::string shape(HXToolbar* bar) {
    // Spaces are recognised before the items are compared. Only the first left item reads as "L",
    // so a second one would show as "R". Widths lose their fraction, so "|223" stands for anything
    // from 223 up to, but not including, 224.
    std::string out;
    for (const auto& item : bar->items()) {
        if (!out.empty()) out += " ";
        if (item->isFixedSpace()) out += "|" + std::to_string(int(item->width()));
        else if (item->isFlexibleSpace()) out += "~";
        else if (item == bar->centerItem()) out += "C";
        else if (!bar->leftItems().empty() && item == bar->leftItems().front()) out += "L";
        else out += "R";
    }
    return out;
}

}  // namespace

class HXToolbarTest : public UXToolkitTest {
protected:
    // Sets all three groups before the one forced layout, so callers see the finished arrangement.
    // A null centre item or an empty group is allowed.
    Ref<HXToolbar> layOut(GFFloat width, HXToolbar::Items left, Ref<UXBarButtonItem> center, HXToolbar::Items right) {
        Ref<HXToolbar> bar = HXToolbar::make({{0, 0}, {width, 44}});
        window->addSubview(bar.get());
        bar->setLeftItems(std::move(left));
        bar->setCenterItem(std::move(center));
        bar->setRightItems(std::move(right));
        bar->layoutIfNeeded();
        return bar;
    }
    Ref<UXWindow> window = makeVisibleWindow({1024, 200});
};

TEST_F(HXToolbarTest, TheTitleIsCutAndCentredBetweenTheGroups) {
    // The style applies to the left item alone. In the last case the 400-point title is cut to
    // 306, which leaves 14 of the bar's 320 points for the two margins.
    struct Case {
        GFFloat width;
        UXBarButtonItemStyle leftStyle;
        bool withSides;
        GFFloat title;
        GFFloat titleWidth;
        std::string shape;
    };
    const Case cases[] = {
        // 320 wide, two plain 44-point items, a 200-point title: cut to 198, and the total of
        // 322 takes the right gap below zero, so no spaces go round the title.
        {320, UXBarButtonItemStylePlain, true, 200, 198, "|0 L C R"},
        // Wide enough: the title keeps its width and equal gaps centre it.
        {768, UXBarButtonItemStylePlain, true, 200, 200, "|0 L |223 C |223 R"},
        // A bordered left item keeps 20 points: the left gap narrows by 13.
        {768, UXBarButtonItemStyleBordered, true, 200, 200, "|0 L |210 C |223 R"},
        // No groups: the title alone, its margins from its own plain style.
        {320, UXBarButtonItemStylePlain, false, 400, 306, "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        HXToolbar::Items left, right;
        if (c.withSides) {
            left.push_back(viewItem(44, c.leftStyle));
            right.push_back(viewItem(44));
        }
        Ref<UXBarButtonItem> center = titleItem(c.title);
        Ref<HXToolbar> bar = layOut(c.width, left, center, right);
        EXPECT_EQ(center->width(), c.titleWidth);
        EXPECT_EQ(shape(bar.get()), c.shape);
        // The width on the item and the width of the laid-out view must agree, or the title would
        // be drawn at a size the spaces were not worked out for.
        EXPECT_EQ(center->customView()->frame().size.width, c.titleWidth);
        // Takes the bar out so that those of earlier cases do not pile up in the shared window.
        bar->removeFromSuperview();
    }
}

TEST_F(HXToolbarTest, WithoutATitleAFlexibleSpaceSeparatesTheGroupsAndALaterLayoutChangesNothing) {
    Ref<UXBarButtonItem> left = viewItem(44), right = viewItem(30);
    Ref<HXToolbar> bar = layOut(320, {left}, nullptr, {right});
    EXPECT_EQ(shape(bar.get()), "|0 L ~ R");
    EXPECT_EQ(GFRectGetMaxX(right->customView()->frame()), 320 - UXToolbar::margin);
    // A copy of the list, so that the comparison below is with the items as they were and not with
    // the bar's current ones.
    const auto before = bar->items();
    // Without this the layout call could return at once and the test would prove nothing about a
    // second pass.
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->items(), before);
}

TEST_F(HXToolbarTest, TheWidthOfItemsCountsGapsBetweenNeighboursAndFixedSpaces) {
    Ref<HXToolbar> bar = HXToolbar::make({{0, 0}, {320, 44}});
    struct Case { HXToolbar::Items items; GFFloat width; };
    // Neighbours are 10 points apart: 44 + 10 + 30 is 84, and a third item of 20 makes 84 + 10 +
    // 20, or 114.
    const Case cases[] = {
        {{}, 0},
        {{viewItem(44)}, 44},
        {{viewItem(44), viewItem(30)}, 84},
        // The space breaks the run (no gap) and adds its width plus 10.
        {{viewItem(44), UXBarButtonItem::fixedSpace(5), viewItem(30)}, 89},
        {{viewItem(44), viewItem(30), viewItem(20)}, 114},
    };
    for (const Case& c : cases) EXPECT_EQ(bar->_widthOfItems(c.items), c.width) << c.items.size();
    // An item with a title has no custom view to measure, and its width depends on the font, so it
    // is only required to be positive.
    Ref<UXBarButtonItem> titled = UXBarButtonItem::makeWithTitle_style_target_action("Done", UXBarButtonItemStyleDone, nullptr, {});
    EXPECT_GT(bar->_widthOfItems({titled}), 0);
}

TEST_F(HXToolbarTest, HeightFrameOverrideAndTheRoomLeftForTheTitle) {
    Ref<UXBarButtonItem> left = viewItem(44), right = viewItem(44);
    Ref<UXBarButtonItem> center = titleItem(100);
    Ref<HXToolbar> bar = layOut(320, {left}, center, {right});
    // Differs from the frame's height of 44, so the result can only come from the override.
    bar->setContentHeightOverride(50);
    EXPECT_EQ(bar->intrinsicContentSize().height, 50);
    const GFRect room = bar->rectAvailableToCenterItem();
    // The gap on either side of the title's room depends on the size class, so the expected value
    // is chosen from the bar's own traits.
    const GFFloat inset = bar->traitCollection()->horizontalSizeClass() == UXUserInterfaceSizeClassCompact ? 6 : 7;
    EXPECT_EQ(room.origin.x, GFRectGetMaxX(left->customView()->frame()) + inset);
    EXPECT_EQ(GFRectGetMaxX(room), right->customView()->frame().origin.x - inset);

    const GFRect pinned{{10, 2}, {50, 40}};
    // The override takes effect at once, with no layout pass, and the forced pass that follows
    // must not undo it.
    bar->setCenterItemFrameOverride(pinned);
    EXPECT_EQ(center->customView()->frame(), pinned);
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    EXPECT_EQ(center->customView()->frame(), pinned);
    // The null rectangle lifts the override, and the next layout gives the title its computed
    // frame again.
    bar->setCenterItemFrameOverride(GFRectNull);
    bar->layoutIfNeeded();
    EXPECT_NE(center->customView()->frame(), pinned);

    bar->setSeparatorsVisible(false);
    EXPECT_TRUE(bar->hairline()->isHidden());
    bar->setSeparatorsVisible(true);
    EXPECT_FALSE(bar->hairline()->isHidden());
}
