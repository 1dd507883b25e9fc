/*
 * Opens a document in the shared view controller fixture and checks the link between a page's rep
 * and its host from both ends. One test follows a host from taking over the page's layers to being
 * torn down after paging away; the other follows a preview through its fade. Both drive time
 * through settle(), so state can be checked before and after an animation.
 */
#include "HXHostingPageRep.h"

#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/documentview/HXPageViewProvider.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace hxdocumentviewtest;

namespace {

class HXHostingPageRepTest : public DocumentViewTest {
protected:
    RVAInteractiveCanvasController* icc() { return vc->interactiveCanvasController(); }
    // Goes through the canvas's own lookup by page info, not through host->rep(), so the tests can
    // compare the two links. Null when the canvas has no rep of this class for the page.
    HXHostingPageRep* repOf(HXPageLayerAndSubviewHost* host) {
        return dynamic_cast<HXHostingPageRep*>(icc()->canvas()->repForInfo(host->pageInfo()));
    }
    // Whether the tiling layer shows the layer, tiled or as a layer of its own.
    static bool shows(RVDTilingHostingLayer* tiling, UXLayer* layer) {
        const auto has = [&](const std::vector<Ref<UXLayer>>& ls) {
            return std::any_of(ls.begin(), ls.end(), [&](const Ref<UXLayer>& l) { return l.get() == layer; });
        };
        return has(tiling->tiledLayers()) || has(tiling->sublayers());
    }
    // The clock moves before the commit. The preview test relies on this half second being long
    // enough to end the fade.
    void settle() {
        OBClock::shared().advance(0.5);
        commit();
    }
};

}  // namespace

TEST_F(HXHostingPageRepTest, APageRepShowsInItsPagesHostAndHandsItBackWhenRemoved) {
    open({false, true, false, {{40}}, kPageSize});
    HXPageViewProvider* provider = vc->pageViewProvider();
    ASSERT_TRUE(provider);
    // Held by reference because the host is still inspected after the provider has let it go.
    Ref<HXPageLayerAndSubviewHost> first(provider->pageHostForAbsolutePageIndex(0));
    ASSERT_TRUE(first);
    HXHostingPageRep* rep = repOf(first.get());
    ASSERT_TRUE(rep) << "the page layout finds the provider through the canvas's delegate";
    EXPECT_EQ(rep->layerAndSubviewHost(), first.get());
    EXPECT_EQ(first->rep(), rep);
    EXPECT_FALSE(rep->drawsPageBackground());
    // The page's layers show in its host, not on the canvas under it, and the host follows the rep's frame.
    EXPECT_TRUE(shows(first->topLevelTilingLayer(), rep->layer()));
    // Checked in both directions: a layer shown by the host and by the canvas too would pass the
    // first check alone.
    EXPECT_FALSE(shows(icc()->canvas()->tilingLayer(), rep->layer()));
    // The host's frame is in the canvas's bounds space, so the rep's unscaled frame is converted
    // before comparing.
    EXPECT_TRUE(GFRectEqualToRect(first->canvasBoundsFrame(),
                                  icc()->canvas()->convertUnscaledToBoundsRect(rep->frameInUnscaledCanvas())));
    EXPECT_TRUE(rep->isVisibleOnCanvas());
    first->setVisible(false);
    EXPECT_FALSE(rep->isVisibleOnCanvas());
    first->setVisible(true);
    // Paged well away: the rep goes, hands its host back and the provider tears it down.
    auto* canvas = dynamic_cast<HXInteractiveCanvasController*>(icc());
    // Six turns from index 0 match index 6 asked for below. Each turn settles before the next one
    // starts.
    for (int turn = 0; turn < 6; ++turn) {
        canvas->pageRight();
        settle();
    }
    // The rep cleared this link on removal; the empty tiling layer and the missing superview show
    // that the host was taken down as well.
    EXPECT_EQ(first->rep(), nullptr);
    EXPECT_TRUE(first->topLevelTilingLayer()->tiledLayers().empty());
    EXPECT_FALSE(first->view()->superview());
    // Indexes 0 to 6 make seven pages, so a limit of four shows that hosts do not pile up while
    // paging.
    EXPECT_LE(provider->hostCount(), 4u);
    HXPageLayerAndSubviewHost* current = provider->pageHostForAbsolutePageIndex(6);
    ASSERT_TRUE(current);
    EXPECT_TRUE(repOf(current));
    EXPECT_EQ(current->rep(), repOf(current));
}

TEST_F(HXHostingPageRepTest, APreviewIsDroppedOnceTheHostingRepHasTheHost) {
    open({false, true, false, {{6}}, kPageSize});
    HXPageViewProvider* provider = vc->pageViewProvider();
    ASSERT_TRUE(provider);
    HXPageLayerAndSubviewHost* shown = provider->pageHostForAbsolutePageIndex(0);
    // The fade checked below needs a host that already has its rep, so the test stops here without
    // one.
    ASSERT_TRUE(shown && shown->rep());
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("test.previews", OBDispatchQueueConcurrent);
    Ref<OBObject> picture = adopt(new OBObject());
    // Drops whatever preview the page opened with, so the load below starts afresh.
    shown->unloadPreviewAnimated(false);
    shown->loadPreviewOnQueue(queue.get());
    // Handed over directly, with a plain object as the picture, so the state checked next does not
    // wait for the queue.
    shown->previewDidLoad(picture);
    ASSERT_EQ(shown->previewState(), HXPageLayerAndSubviewHost::PreviewShown);
    // In sight, the drawn page's preview fades; it is gone once the fade is over.
    provider->canvasDidLayout();
    EXPECT_EQ(shown->previewState(), HXPageLayerAndSubviewHost::PreviewFadingOut);
    settle();
    EXPECT_EQ(shown->previewState(), HXPageLayerAndSubviewHost::PreviewNone);
    EXPECT_TRUE(shown->previewLayer()->isHidden());
    // The barrier block runs only after the blocks queued before it, so the test does not end with
    // load work still pending on its queue.
    obDispatchBarrierSync(queue.get(), [] {});
}
