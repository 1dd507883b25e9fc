/*
 * Checks the info's lookups, its setup without a list, and its cleaning of sidebar widths. The
 * callouts and most of the widget infos come from shared helpers; the test without a list calls
 * the maker and setup directly, since it needs to pass null.
 */
#include "HXWInteractiveImageWidgetInfo.h"

#include "HXWInteractiveImageRadioPanelInfo.h"
#include "HXWInteractiveImageTesting.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

#include <cmath>

// Covers the copy of the list, the bounds, lookup by identity and the strip's model in one widget.
TEST(HXWInteractiveImageWidgetInfo, ViewportsAreACopyFoundByIdentityAndBounded) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    auto a = hxwTestCallout(context.get(), 2, {0, 0}, {{10, 10}, {100, 60}}, {50, 50});
    auto b = hxwTestCallout(context.get(), 3, {10, 10}, {{200, 10}, {100, 60}}, {250, 50});
    std::vector<Ref<HXWInteractiveImageCalloutInfo>> list{a, b};
    Ref<HXWInteractiveImageWidgetInfo> info = hxwTestInteractiveImage(context.get(), {400, 300}, {{0, 20}, {400, 300}}, list);
    // Emptying the caller's list must not touch the info, which holds its own copy.
    list.clear();
    // Two callouts were passed, yet three viewports are expected: the helper's result has an
    // undrawn one at index 0, which moves a to 1 and b to 2.
    ASSERT_EQ(info->calloutCount(), 3u);
    EXPECT_FALSE(info->calloutAtIndex(0)->shouldDraw());
    EXPECT_EQ(info->calloutAtIndex(2), b.get());
    EXPECT_EQ(info->calloutAtIndex(3), nullptr);
    // The cast gives the largest unsigned value, which must be refused like any index past the
    // end.
    EXPECT_EQ(info->calloutAtIndex(uint64_t(-1)), nullptr);
    EXPECT_EQ(info->indexOfCallout(a.get()), 1u);
    // Built from the same values as a, so only a comparison by pointer tells them apart.
    auto twin = hxwTestCallout(context.get(), 2, {0, 0}, {{10, 10}, {100, 60}}, {50, 50});
    EXPECT_EQ(info->indexOfCallout(twin.get()), HXWInteractiveImageWidgetInfo::kNotFound);
    EXPECT_EQ(info->indexOfCallout(nullptr), uint64_t(INT64_MAX));
    EXPECT_EQ(info->stageCornerRadius(), 3);
    EXPECT_TRUE(info->childInfos().empty());
    // The strip's model exists whether or not it is shown; its width is the stage's.
    ASSERT_NE(info->transportControlsInfo(), nullptr);
    // 400 is the width of the stage frame passed to the helper, and 44 is the fixed strip height.
    EXPECT_EQ(info->transportControlsInfo()->geometry()->size(), (GFSize{400, 44}));
    EXPECT_EQ(info->transportControlsInfo()->widgetInfo(), info.get());
}

TEST(HXWInteractiveImageWidgetInfo, SetupWithoutAListIsReportedAndLeavesNoViewports) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    // Null geometry and null style are passed on purpose; the maker has to cope with both.
    Ref<HXWInteractiveImageWidgetInfo> info = HXWInteractiveImageWidgetInfo::makeWithContext_geometry_style_stageGeometry(
        context.get(), nullptr, nullptr, HXWStageGeometry::makeWithFrame_cornerRadius({{0, 0}, {200, 100}}, 0));
    // Has to exist before setup is called, so that the report lands in it.
    OBAssertionCapture capture;
    info->setupWithCallouts_backgroundSize_backgroundImageInfo_useSidebar_showTransportControls(nullptr, {200, 100}, nullptr, true,
                                                                                               false);
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].message, "invalid nil value for '_callouts'");
    EXPECT_EQ(info->calloutCount(), 0u);
    EXPECT_EQ(info->calloutAtIndex(0), nullptr);
    // The remaining arguments must still be stored although the list was missing.
    EXPECT_TRUE(info->useSidebar());
    EXPECT_EQ(info->backgroundSize(), (GFSize{200, 100}));
    EXPECT_NE(info->transportControlsInfo(), nullptr);
}

TEST(HXWInteractiveImageWidgetInfo, ASidebarWidthThatIsNotFiniteReadsAsNone) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWInteractiveImageWidgetInfo> info = hxwTestInteractiveImage(context.get(), {400, 300}, {{0, 0}, {400, 300}}, {});
    // NaN and both infinities, the values that std::isfinite refuses.
    for (double w : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        info->setSidebarWidth(w);
        EXPECT_EQ(info->sidebarWidth(), 0) << w;
    }
    // An ordinary width must still be kept after the refused ones.
    info->setSidebarWidth(120);
    EXPECT_EQ(info->sidebarWidth(), 120);
}
