/*
 * Checks all five layout values for four pairs of device and window size, with a real view in a
 * visible window as the context. The pairs cover compact width, both regular orientations and a
 * tablet window narrow enough to count as compact.
 */
#include "app/reader/shell/controls/FLThumbnailBookViewConfiguration.h"

#include "app/reader/registry/UXView+VXFrameEnvironment.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTraitCollection.h"

class FLThumbnailBookViewConfigurationTest : public UXToolkitTest {};

TEST_F(FLThumbnailBookViewConfigurationTest, ValuesFollowTheWidthClassAndOrientation) {
    struct Case {
        PSDeviceModel device;
        GFSize window;
        GFFloat tapToTurn, padding, sideInset;
        GFEdgeInsets toc, resume;
    };
    // The two full-size tablet rows share a device, so only the window's shape can move the tap
    // width from 110 to 82. The last row expects the phone's values on a tablet, which shows that
    // width decides and not the device.
    const Case cases[] = {
        {PSDeviceModel::phone(), {375, 812}, 80, 30, 16, {0, 0, 0, 8}, {0, 8, 0, 0}},
        {PSDeviceModel::tablet(), {768, 1024}, 110, 60, 40, {0, 0, 0, 12}, {0, 12, 0, 0}},
        {PSDeviceModel::tablet(), {1024, 768}, 82, 60, 40, {0, 0, 0, 12}, {0, 12, 0, 0}},
        {PSDeviceModel::tablet(), {320, 1024}, 80, 30, 16, {0, 0, 0, 8}, {0, 8, 0, 0}},  // a narrow split
    };
    for (const Case& c : cases) {
        // Declared first in the loop body, so it is destroyed last, after the window, page and
        // configuration of this round.
        PSDeviceModelScope device(c.device);
        Ref<UXWindow> window = makeVisibleWindow(c.window);
        Ref<UXView> page = UXView::make({{0, 0}, c.window});
        window->addSubview(page.get());
        commit();
        // The orientation comes from the context's frame environment, which views answer by name.
        ASSERT_EQ(vx_frameEnvironmentBounds(page.get()), page->bounds());
        Ref<FLThumbnailBookViewConfiguration> config = FLThumbnailBookViewConfiguration::makeWithContext(page.get());
        // The window size, such as 320x1024, is added to failure messages, since the cases share
        // the same expectation lines.
        const std::string what = std::to_string(int(c.window.width)) + "x" + std::to_string(int(c.window.height));
        EXPECT_EQ(config->tapToTurnWidth(), c.tapToTurn) << what;
        EXPECT_EQ(config->singlePagePadding(), c.padding) << what;
        EXPECT_EQ(config->sideContentInset(), c.sideInset) << what;
        EXPECT_EQ(config->tocButtonImageEdgeInsets(), c.toc) << what;
        EXPECT_EQ(config->resumeButtonTitleEdgeInsets(), c.resume) << what;
        window->setHidden(true);
    }
}
