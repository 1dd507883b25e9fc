/*
 * Checks the popover's image names, slice geometry, content inset, arrow hiding and shadow on a
 * 300 by 200 view. Setters only mark the view for layout, so each test changes state, calls
 * layoutIfNeeded and then reads the slices, the content frame or the layer. The expected numbers
 * follow from the default padding of 6, border of 2 and arrow height of 18.
 */
#include "app/mediacore/views/VXPopoverView.h"

#include "platform/draw/GFPath.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

class VXPopoverViewTest : public UXToolkitTest {
protected:
    // The width fixes the limits used below: an arrow centre under 25 or over 275 is near an edge,
    // and the split never passes 256.
    Ref<VXPopoverView> popover = UXView::makeWithFrame<VXPopoverView>({{0, 0}, {300, 200}});
};

TEST_F(VXPopoverViewTest, StartsWithItsPaddingsAndNoBackground) {
    EXPECT_DOUBLE_EQ(popover->internalPadding(), 6);
    EXPECT_DOUBLE_EQ(popover->borderWidth(), 2);
    EXPECT_DOUBLE_EQ(popover->screenPadding(), 12);
    EXPECT_EQ(popover->arrowDirection(), UXPopoverArrowDirectionUnknown);
    EXPECT_EQ(popover->backgroundImageName(), "");
    popover->layoutIfNeeded();
    // The slice view itself is there even without a template, since the layout creates both views
    // before it assigns the missing image.
    EXPECT_FALSE(popover->backgroundSliceLeft()->image());
    EXPECT_DOUBLE_EQ(VXPopoverView::arrowHeight(), 18);
}

TEST_F(VXPopoverViewTest, ImageNamesAndSliceCutsByArrow) {
    struct Case {
        uint64_t direction;
        GFFloat arrowX;
        const char* name;
        GFFloat split;        // where the left slice ends
        GFFloat rightWidth;   // the right piece's width (the template less x0)
    };
    popover->setTemplateName("White");
    // The split is the smaller of arrowX - 19 and 300 - 44: 150 gives 131, 20 gives 1, and 290
    // gives 256 because 271 is too far right.
    const Case cases[] = {
        {UXPopoverArrowDirectionUp, 150, "UXPopoverViewWhiteBackgroundArrowUp", 131, 0},
        {UXPopoverArrowDirectionDown, 150, "UXPopoverViewWhiteBackgroundArrowDown", 131, 0},
        {UXPopoverArrowDirectionLeft, 150, "UXPopoverViewWhiteBackgroundArrowSide", 131, 0},
        {UXPopoverArrowDirectionRight, 150, "UXPopoverViewWhiteBackgroundArrowSide", 131, 0},
        {UXPopoverArrowDirectionUp, 20, "UXPopoverViewWhiteBackgroundArrowUpRight", 1, 0},      // near the left edge
        {UXPopoverArrowDirectionDown, 290, "UXPopoverViewWhiteBackgroundArrowDownRight", 256, 0},  // near the right
    };
    // One popover goes through all the rows, so a stale slice from the row before would show up.
    // The left and right rows share the "Side" name and thus the same slices.
    for (const Case& c : cases) {
        popover->setArrowDirection(c.direction);
        popover->setArrowX(c.arrowX);
        EXPECT_EQ(popover->backgroundImageName(), c.name);
        popover->layoutIfNeeded();
        Ref<UXImage> art = UXImage::imageNamed(c.name);
        ASSERT_TRUE(art) << c.name;
        EXPECT_DOUBLE_EQ(popover->backgroundSliceLeft()->frame().size.width, c.split) << c.name;
        EXPECT_DOUBLE_EQ(popover->backgroundSliceRight()->frame().origin.x, c.split) << c.name;
        EXPECT_DOUBLE_EQ(popover->backgroundSliceRight()->frame().size.width, 300 - c.split) << c.name;
        ASSERT_TRUE(popover->backgroundSliceLeft()->image()) << c.name;
        EXPECT_DOUBLE_EQ(popover->backgroundSliceLeft()->image()->size().width, 10);
        // Repeats the cut's own rule: only the last row, with 290 - 19 = 271 above 256, starts the
        // right strip at column 9.
        const GFFloat x0 = c.arrowX - 19 > 300 - 44 ? 9 : 10;
        EXPECT_DOUBLE_EQ(popover->backgroundSliceRight()->image()->size().width, art->size().width - x0) << c.name;
        EXPECT_DOUBLE_EQ(popover->backgroundSliceLeft()->image()->capInsets().top,
                         c.direction == UXPopoverArrowDirectionDown ? 24 : 42);
    }
}

TEST_F(VXPopoverViewTest, ContentLeavesRoomForTheArrowAndOnlyAnUpArrowMovesItDown) {
    Ref<UXView> content = UXView::make();
    popover->setContentView(content);
    popover->setArrowDirection(UXPopoverArrowDirectionUp);
    popover->layoutIfNeeded();
    // The inset is 6 + 2 = 8 and the up arrow adds 18 to the top, giving 26. The width is 300 - 16
    // = 284 and the height 200 - 16 - 18 = 166.
    EXPECT_EQ(content->frame(), (GFRect{{8, 26}, {284, 166}}));
    popover->setArrowDirection(UXPopoverArrowDirectionDown);
    popover->setArrowHidden(true);
    popover->layoutIfNeeded();
    // Hiding the arrow gives no height back: it stays at 166, and only the top returns to 8.
    EXPECT_EQ(content->frame(), (GFRect{{8, 8}, {284, 166}}));
    // The slices were created during layout, after the content was added, so this proves that the
    // content was brought forward again.
    EXPECT_EQ(popover->subviews().back().get(), content.get());
    Ref<UXView> other = UXView::make();
    popover->setContentView(other);
    // The replaced view leaves at once, without waiting for a layout.
    EXPECT_EQ(content->superview(), nullptr);
}

TEST_F(VXPopoverViewTest, HidingTheArrowAlwaysCrossFadesAndRebuildsTheSlices) {
    popover->setTemplateName("Night");
    popover->setArrowDirection(UXPopoverArrowDirectionUp);
    popover->setArrowX(150);
    popover->layoutIfNeeded();
    Ref<UXImage> withArrow = popover->backgroundSliceRight()->image();
    popover->setArrowHidden_animated(true, false);
    // The transition is present although the call passed false for animated.
    EXPECT_TRUE(popover->layer()->animationForKey("transition"));
    popover->layoutIfNeeded();
    // Template, direction and position are unchanged, so the image name is too. New slices appear
    // only because hiding the arrow clears the remembered name.
    EXPECT_NE(popover->backgroundSliceRight()->image(), withArrow);
    // With the arrow visible at 150 this cap would be 37.
    EXPECT_DOUBLE_EQ(popover->backgroundSliceRight()->image()->capInsets().left, 1);
}

TEST_F(VXPopoverViewTest, ShadowFollowsTheBody) {
    struct Case { uint64_t direction; GFRect body; };
    // The body starts 2 points in and 8 down, with the arrow's 18 taken from one dimension: 200 -
    // 24 - 4 = 172 high for up and down, 300 - 18 - 4 = 278 wide for the side arrow. An unknown
    // direction loses nothing to an arrow.
    const Case cases[] = {
        {UXPopoverArrowDirectionUp, {{2, 26}, {296, 172}}},
        {UXPopoverArrowDirectionDown, {{2, 8}, {296, 172}}},
        {UXPopoverArrowDirectionLeft, {{2, 8}, {278, 190}}},
        {UXPopoverArrowDirectionUnknown, {{2, 8}, {296, 190}}},
    };
    for (const Case& c : cases) {
        Ref<GFPath> path = VXPopoverView::_shadowPathForRect_arrowDirection({{0, 0}, {300, 200}}, c.direction);
        EXPECT_EQ(path->boundingBox(), c.body) << c.direction;
    }
    // The path function is static and touches no layer; the layer's shadow values and animation
    // appear only once a layout has run.
    popover->layoutIfNeeded();
    EXPECT_FLOAT_EQ(popover->layer()->shadowOpacity(), 1);
    EXPECT_DOUBLE_EQ(popover->layer()->shadowRadius(), 23);
    EXPECT_TRUE(popover->layer()->animationForKey("animateShadowPath"));
}
