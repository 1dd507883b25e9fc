/*
 * Drives a page host by hand through its preview states, its geometry and its picture lookup. The
 * tests call previewDidLoad themselves with a plain object in place of a decoded picture, so each
 * state change happens at a known point and not when a queue finishes. What is checked is the
 * state value and whether the layers are hidden, not what is drawn. Each host is torn down before
 * its test ends.
 */
#include "HXPageLayerAndSubviewHost.h"

#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class HXPageLayerAndSubviewHostTest : public UXToolkitTest {
protected:
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXModelPageInfo> page = HXModelPageInfo::makeWithContext(context.get());
    Ref<OBObject> picture = adopt(new OBObject());
};

}  // namespace

TEST_F(HXPageLayerAndSubviewHostTest, APreviewIsShownUntilUnloadedAndALateOneIsDropped) {
    Ref<HXPageLayerAndSubviewHost> host = HXPageLayerAndSubviewHost::makeWithPageInfo_scrimEnabled_delegate(page.get(), true, nullptr);
    // The host is given a real queue, so loads may run there while the test goes on; the barrier
    // at the end waits for them.
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("test.previews", OBDispatchQueueConcurrent);
    EXPECT_EQ(host->previewState(), HXPageLayerAndSubviewHost::PreviewNone);
    host->loadPreviewOnQueue(queue.get());
    EXPECT_EQ(host->previewState(), HXPageLayerAndSubviewHost::PreviewLoading);
    host->previewDidLoad(picture);
    EXPECT_EQ(host->previewState(), HXPageLayerAndSubviewHost::PreviewShown);
    EXPECT_FALSE(host->previewLayer()->isHidden());
    EXPECT_FALSE(host->scrimLayer()->isHidden());
    // A fade, then a load while it runs: the picture stays and nothing is read again.
    host->unloadPreviewAnimated(true);
    EXPECT_EQ(host->previewState(), HXPageLayerAndSubviewHost::PreviewFadingOut);
    host->loadPreviewOnQueue(queue.get());
    EXPECT_EQ(host->previewState(), HXPageLayerAndSubviewHost::PreviewShown);
    host->unloadPreviewAnimated(false);
    EXPECT_EQ(host->previewState(), HXPageLayerAndSubviewHost::PreviewNone);
    EXPECT_TRUE(host->previewLayer()->isHidden());
    // Unloaded while loading: the picture that arrives later is dropped.
    host->loadPreviewOnQueue(queue.get());
    // Going from PreviewLoading straight to PreviewNone is what marks the picture as no longer
    // awaited.
    host->unloadPreviewAnimated(false);
    host->previewDidLoad(picture);
    EXPECT_EQ(host->previewState(), HXPageLayerAndSubviewHost::PreviewNone);
    EXPECT_TRUE(host->previewLayer()->isHidden());
    // After teardown nothing is shown or read.
    host->teardown();
    host->loadPreviewOnQueue(queue.get());
    host->previewDidLoad(picture);
    EXPECT_EQ(host->previewState(), HXPageLayerAndSubviewHost::PreviewNone);
    obDispatchBarrierSync(queue.get(), [] {});
}

// With scale 2 the unscaled frame {100, 0, 50, 80} becomes {200, 0, 100, 160}, and the same values
// given again leave viewLayouts at 1.
TEST_F(HXPageLayerAndSubviewHostTest, GeometryIsLaidOutOnceForTheSameFrameAndNoScrimMeansNone) {
    Ref<HXPageLayerAndSubviewHost> host = HXPageLayerAndSubviewHost::makeWithPageInfo_scrimEnabled_delegate(page.get(), false, nullptr);
    EXPECT_EQ(host->scrimLayer(), nullptr);
    host->setUnscaledFrame_unscaledLayerOffset_viewScale({{100, 0}, {50, 80}}, {0, 0}, 2);
    EXPECT_TRUE(GFRectEqualToRect(host->canvasBoundsFrame(), {{200, 0}, {100, 160}}));
    EXPECT_TRUE(GFRectEqualToRect(host->view()->frame(), {{200, 0}, {100, 160}}));
    host->setUnscaledFrame_unscaledLayerOffset_viewScale({{100, 0}, {50, 80}}, {0, 0}, 2);
    EXPECT_EQ(host->viewLayouts(), 1u);
    // NaN is tried besides 0 and -1 because it compares false with every number, so a plain test
    // for scale <= 0 would let it through.
    for (double bad : {0.0, -1.0, double(NAN)}) host->setUnscaledFrame_unscaledLayerOffset_viewScale({{1, 1}, {1, 1}}, {0, 0}, bad);
    EXPECT_EQ(host->viewLayouts(), 1u) << "no scale: nothing divided or laid out";
    host->previewDidLoad(picture);  // not awaited: ignored
    EXPECT_EQ(host->previewState(), HXPageLayerAndSubviewHost::PreviewNone);
    // Touches pass through the host's own views.
    EXPECT_EQ(host->view()->hitTest_withEvent({10, 10}, nullptr), nullptr);
    host->teardown();
}

// A null page and a page without a chapter both answer null, so callers need no check of their own
// first.
TEST_F(HXPageLayerAndSubviewHostTest, APageWithoutAChapterHasNoPreviewPicture) {
    EXPECT_EQ(HXPageLayerAndSubviewHost::previewPictureForPageInfo(page.get()), nullptr);
    EXPECT_EQ(HXPageLayerAndSubviewHost::previewPictureForPageInfo(nullptr), nullptr);
}
