/*
 * Checks how the popover background picks, cuts and places its slices, using the night variant
 * because it comes with a theme. A second test covers the class values and a background without a
 * theme.
 */
#include "app/mediacore/controllers/VXPopoverBackgroundView.h"

#include "app/mediacore/controllers/VXNightPopoverBackgroundView.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"

class VXPopoverBackgroundViewTest : public UXToolkitTest {};

TEST_F(VXPopoverBackgroundViewTest, SlicesAreCutByArrowDirection) {
    struct Case {
        uint64_t direction;
        double offset;
        const char* name;
        GFRect noArrow, arrow;  // the slices' frames in a 300 × 200 view
        double arrowCap;        // the arrow slice's left cap (0: no slice)
    };
    // Directions are raw values: 1 up, 2 down, 4 left, 8 right. The side arrow splits the height:
    // 100 - 19 = 81 for the plain slice, 200 - 81 = 119 for the other.
    const Case cases[] = {
        {1, 0, "UXPopoverViewNightBackgroundArrowUp", {{0, 0}, {131, 200}}, {{131, 0}, {169, 200}}, 37},
        {2, 0, "UXPopoverViewNightBackgroundArrowDown", {{0, 0}, {131, 200}}, {{131, 0}, {169, 200}}, 37},
        // Near the right edge: the arrow's slice starts at the edge room and keeps a cap of 1.
        {1, 130, "UXPopoverViewNightBackgroundArrowUpRight", {{0, 0}, {256, 200}}, {{256, 0}, {44, 200}}, 1},
                // Near the left edge the split never goes past the edge.
        {2, -140, "UXPopoverViewNightBackgroundArrowDownRight", {{0, 0}, {0, 200}}, {{0, 0}, {300, 200}}, 37},
        {8, 0, "UXPopoverViewNightBackgroundArrowSide", {{0, 0}, {300, 81}}, {{0, 81}, {300, 119}}, 8},
        {4, 0, "UXPopoverViewNightBackgroundArrowSide", GFRectZero, GFRectZero, 0},
    };
    for (const Case& c : cases) {
        // A new view for each case, because a left arrow leaves earlier images and frames in place
        // and would otherwise show those of the case before.
        Ref<VXNightPopoverBackgroundView> view = VXNightPopoverBackgroundView::make({{0, 0}, {300, 200}});
        EXPECT_EQ(view->templateName(), "Night");
        view->setArrowDirection(c.direction);
        view->setArrowOffset(c.offset);
        // The setters only mark the view for layout; the slices are cut and placed here.
        view->layoutIfNeeded();
        EXPECT_EQ(view->backgroundImageName(), c.name) << c.name;
        EXPECT_EQ(view->backgroundSliceNoArrow()->frame(), c.noArrow) << c.name << " " << c.direction;
        EXPECT_EQ(view->backgroundSliceArrow()->frame(), c.arrow) << c.name << " " << c.direction;
        UXImage* arrow = view->backgroundSliceArrow()->image().get();
        // The left arrow ends here, before the checks that need an image.
        if (c.arrowCap == 0) {
            EXPECT_EQ(arrow, nullptr) << c.name;
            continue;
        }
        ASSERT_TRUE(arrow) << c.name;
        EXPECT_EQ(arrow->capInsets().left, c.arrowCap) << c.name;
        EXPECT_TRUE(view->backgroundSliceNoArrow()->image()) << c.name;
    }
}

TEST_F(VXPopoverBackgroundViewTest, ClassValuesAndTheNightVariant) {
    // Sent as class messages, so the registration is tested along with the values.
    EXPECT_EQ(obSend<GFFloat>(obClassOf<VXPopoverBackgroundView>(), OB_SEL("arrowHeight")), 18);
    EXPECT_EQ(obSend<GFFloat>(obClassOf<VXPopoverBackgroundView>(), OB_SEL("arrowBase")), 37);
    EXPECT_EQ(VXPopoverBackgroundView::contentViewInsets().left, 6);
    EXPECT_FALSE(obSend<bool>(obClassOf<VXNightPopoverBackgroundView>(), OB_SEL("wantsDefaultContentAppearance")));
    // The base class sets no theme of its own, so there is no template to name an image from.
    Ref<VXPopoverBackgroundView> plain = VXPopoverBackgroundView::make({{0, 0}, {300, 200}});
    EXPECT_EQ(plain->templateName(), "");
    EXPECT_EQ(plain->backgroundImageName(), "");
    // The arrow slice is added first, below the other.
    ASSERT_EQ(plain->subviews().size(), 2u);
    EXPECT_EQ(plain->subviews()[0].get(), plain->backgroundSliceArrow());
}
