#include "HXWInteractiveImageCalloutLayout.h"

#include "HXWInteractiveImageCalloutLayoutDelegate.h"
#include "HXWInteractiveImageTesting.h"

#include <gtest/gtest.h>

namespace {

// The widget's layout as a placard sees it: a font scale and the overlay shifted by 10 points.
class TPlacardHost : public HXWInteractiveImageCalloutLayoutDelegate {
public:
    double scale = 1;
    GFPoint interactiveImageCallout_convertContentPointToUnscaledOverlayPoint(OBObject*, GFPoint p) override {
        return {p.x + 10, p.y + 10};
    }
    double interactiveImageCalloutFontScale(OBObject*) override { return scale; }
};

// A box 200 wide whose title sits 6 below its top and whose description starts 9 below the title.
Ref<HXWInteractiveImageCalloutInfo> callout(RVPObjectContext* context, std::string_view title = "Title") {
    return HXWInteractiveImageCalloutInfo::
        makeWithViewScale_contentOffset_groupShape_titleStorage_titleGeometry_descriptionStorage_descriptionGeometry_lineShape(
            2, {0, 0}, hxwTestBox(context, {{100, 40}, {200, 80}}), hxwTestStorage(context, title),
            RVDInfoGeometry::makeWithPosition_size_angle({10, 6}, {180, 20}), hxwTestStorage(context, "Description"),
            RVDInfoGeometry::makeWithPosition_size_angle({10, 35}, {180, 30}), hxwTestLine(context, {200, 80}, {300, 200}));
}

}  // namespace

// The placard's measures follow the font scale, rounded; at scale 1 the authored insets stand unrounded.
TEST(HXWInteractiveImageCalloutLayout, PlacardMeasuresFollowTheFontScale) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    struct Case {
        double scale, width, inset, paddingAfter;
    } cases[] = {{0.8, 160, 5, 7}, {1, 200, 6, 9}, {1.5, 300, 9, 14}, {0.001, 1, 0, 0}};
    TPlacardHost host;
    Ref<HXWInteractiveImageCalloutLayout> placard = HXWInteractiveImageCalloutLayout::makeWithInfo(nullptr);
    placard->setCalloutInfo(callout(context.get()).get());
    placard->setDelegate(&host);
    for (const Case& c : cases) {
        host.scale = c.scale;
        EXPECT_EQ(placard->stackedControlContainerWidth(nullptr), c.width) << c.scale;
        const GFEdgeInsets in = placard->stackedControlContainerInsets(nullptr);
        EXPECT_EQ(in.top, c.inset) << c.scale;
        EXPECT_EQ(in.left, c.inset) << c.scale;
        EXPECT_EQ(placard->stackedControlContainer_verticalPaddingAfter(nullptr, nullptr), c.paddingAfter) << c.scale;
        EXPECT_EQ(placard->stackedControlContainer_verticalSpacingBefore(nullptr, nullptr), 0) << "none before the first child";
    }
}

// The title alone when title-only; nothing without a title, whatever the description; the box's size centred on
// the anchor at a scale.
TEST(HXWInteractiveImageCalloutLayout, ChildrenAndTheGroupFrame) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    TPlacardHost host;
    Ref<HXWInteractiveImageCalloutLayout> placard = HXWInteractiveImageCalloutLayout::makeWithInfo(nullptr);
    placard->setDelegate(&host);
    placard->setCalloutInfo(callout(context.get()).get());
    EXPECT_EQ(placard->controlContainerChildrenForLayout(nullptr).size(), 2u);
    placard->setTitleOnly(true);
    EXPECT_EQ(placard->controlContainerChildrenForLayout(nullptr).size(), 1u);
    placard->setTitleOnly(false);
    placard->setCalloutInfo(callout(context.get(), "").get());
    EXPECT_TRUE(placard->controlContainerChildrenForLayout(nullptr).empty()) << "a description without a title is not shown";

    const GFPoint anchor = placard->calloutInfo()->placardFixedPoint();
    EXPECT_EQ(anchor, (GFPoint{200, 80}));
    EXPECT_EQ(placard->groupFrameWithViewScale(2), (GFRect{{300, 120}, {200, 80}}));
}
