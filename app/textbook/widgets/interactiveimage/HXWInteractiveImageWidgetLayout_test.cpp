/*
 * Checks the layout's geometry and its placards against a fake host, without a canvas or a rep.
 * Tests build an info, lay it out through laidOut and compare frames and scales with numbers
 * worked out by hand. The host supplies the mode and the bounds, so one layout can be taken from
 * the page to the expanded view by changing the host and validating again.
 */
#include "HXWInteractiveImageWidgetLayout.h"

#include "HXWInteractiveImageCalloutLayout.h"
#include "HXWInteractiveImageRadioPanelLayout.h"
#include "HXWInteractiveImageTesting.h"

#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

#include <gtest/gtest.h>

namespace {

// The widget's host: page (0) or expanded (1) mode, and the expanded view's bounds.
class TWidgetHost : public OBObject, public HXWWidgetLayoutDelegate {
public:
    // Public, so a test can flip it on a live layout; the new frames are read after an invalidate
    // and a validate.
    int64_t mode = 0;
    GFRect bounds{{0, 0}, {1024, 768}};
    int64_t widgetLayoutMode(OBObject*) override { return mode; }
    bool widgetLayoutIsCompactFlow(OBObject*) override { return false; }
    bool widgetLayoutIsReflowablePresentation(OBObject*) override { return false; }
    GFRect widgetLayoutBounds() override { return bounds; }
};

// The host goes in before validate, because the frames depend on its answers. The layout holds its
// delegate weakly, so the caller has to keep the host alive while it uses the result.
Ref<HXWInteractiveImageWidgetLayout> laidOut(HXWInteractiveImageWidgetInfo* info, TWidgetHost* host) {
    Ref<HXWInteractiveImageWidgetLayout> layout = HXWInteractiveImageWidgetLayout::makeWithInfo(info);
    layout->setDelegate(host);
    layout->validate();
    return layout;
}

}  // namespace

// On the page the stage is where the book put it and the strip right under it; expanded the stage fills the
// host's bounds less the strip's 44 points at the bottom, the strip at its top, and every zoom is scaled to fit.
TEST(HXWInteractiveImageWidgetLayout, StageAndStripOnThePageAndExpanded) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWInteractiveImageWidgetInfo> info = hxwTestInteractiveImage(context.get(), {400, 300}, {{0, 20}, {400, 300}}, {});
    Ref<TWidgetHost> host = adopt(new TWidgetHost());
    Ref<HXWInteractiveImageWidgetLayout> layout = laidOut(info.get(), host.get());
    EXPECT_EQ(layout->stageFrame(), (GFRect{{0, 20}, {400, 300}}));
    EXPECT_EQ(layout->stageCornerRadius(), 6);
    // The strip starts at the stage's lower edge: 20 + 300 = 320.
    EXPECT_EQ(layout->transportControlsFrame(), (GFRect{{0, 320}, {400, 44}}));
    EXPECT_EQ(layout->baseViewScale(), 1);

    host->mode = 1;
    layout->invalidate();
    layout->validate();
    EXPECT_TRUE(layout->isExpanded());
    EXPECT_EQ(layout->stageFrame(), (GFRect{{0, 0}, {1024, 724}}));
    EXPECT_EQ(layout->stageCornerRadius(), 0);
    EXPECT_EQ(layout->transportControlsFrame(), (GFRect{{0, 0}, {1024, 44}}));
    // The height decides: 724 / 300 is about 2.41, less than 1024 / 400 = 2.56.
    EXPECT_DOUBLE_EQ(layout->baseViewScale(), 724.0 / 300);
    EXPECT_TRUE(layout->additionalLayoutsForPanel(2).size() == 1) << "the strip goes to the control panel";
}

// The smaller of the two ratios wins: for 1024 by 600 these are 2.56 and 2, giving 2, and for 200
// by 600 they are 0.5 and 2, giving 0.5. An authored width of zero cannot be divided by and gives
// 1.
TEST(HXWInteractiveImageWidgetLayout, BaseViewScaleFitsTheAuthoredStage) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    struct Case {
        GFSize authored, given;
        double expected;
    } cases[] = {{{400, 300}, {1024, 600}, 2}, {{400, 300}, {400, 300}, 1}, {{0, 300}, {1024, 600}, 1}, {{400, 300}, {200, 600}, 0.5}};
    Ref<TWidgetHost> host = adopt(new TWidgetHost());
    for (const Case& c : cases) {
        Ref<HXWInteractiveImageWidgetInfo> info = hxwTestInteractiveImage(context.get(), c.authored, {{0, 0}, c.authored}, {});
        EXPECT_DOUBLE_EQ(laidOut(info.get(), host.get())->baseViewScaleForStageSize(c.given), c.expected) << c.given.width;
    }
}

// Placards only for callouts that draw one; without any there is no overlay to show, sidebar or not.
TEST(HXWInteractiveImageWidgetLayout, NoPlacardsNoOverlay) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<TWidgetHost> host = adopt(new TWidgetHost());
    // Made from a scale and an offset alone, this callout has nothing to draw.
    std::vector<Ref<HXWInteractiveImageCalloutInfo>> plain{HXWInteractiveImageCalloutInfo::makeWithViewScale_contentOffset(2, {0, 0})};
    Ref<HXWInteractiveImageWidgetInfo> info = hxwTestInteractiveImage(context.get(), {400, 300}, {{0, 0}, {400, 300}}, plain, true);
    Ref<HXWInteractiveImageWidgetLayout> layout = laidOut(info.get(), host.get());
    EXPECT_TRUE(layout->calloutLayouts().empty());
    EXPECT_TRUE(layout->sidebarLayout());
    EXPECT_TRUE(layout->infosForContainer().empty());
    // A null rectangle, not an empty one, means no placards; the rep's inset calculation tests for
    // exactly that.
    EXPECT_TRUE(GFRectIsNull(layout->calloutFrameWithViewScale(1)));

    auto a = hxwTestCallout(context.get(), 2, {0, 0}, {{20, 20}, {100, 50}}, {100, 75});
    Ref<HXWInteractiveImageWidgetInfo> drawn = hxwTestInteractiveImage(context.get(), {400, 300}, {{0, 0}, {400, 300}}, {a}, true);
    Ref<HXWInteractiveImageWidgetLayout> withPlacards = laidOut(drawn.get(), host.get());
    ASSERT_EQ(withPlacards->calloutLayouts().size(), 1u);
    EXPECT_EQ(withPlacards->infosForContainer().size(), 2u);
    withPlacards->updateSelectedCallout(a.get());
    EXPECT_TRUE(withPlacards->calloutLayouts()[0]->selected());
    // Passing null clears the selection.
    withPlacards->updateSelectedCallout(nullptr);
    EXPECT_FALSE(withPlacards->calloutLayouts()[0]->selected());
}
