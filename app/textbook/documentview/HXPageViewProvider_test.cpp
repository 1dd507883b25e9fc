/*
 * Runs the provider inside a document view with a canvas, so hosts, reps and previews change as
 * they do when pages are turned. Time comes from a shared test clock that each test moves on
 * itself, and commit is called where a pass must finish before the checks. The tests cover how
 * many hosts are kept, which books have previews or a provider, the nesting of disabled recycling,
 * and drawing holds.
 */
#include "HXPageViewProvider.h"

#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"

#include <gtest/gtest.h>

using namespace hxdocumentviewtest;

namespace {

class HXPageViewProviderTest : public DocumentViewTest {};

}  // namespace

TEST_F(HXPageViewProviderTest, HostsAreKeptForTheDisplayedPagesOnlyWhateverTheChaptersLength) {
    open({false, true, false, {{40}}, kPageSize});
    HXPageViewProvider* provider = vc->pageViewProvider();
    ASSERT_TRUE(provider);
    const OBRange shown = vc->visibleRelativePageRange();
    EXPECT_EQ(provider->hostCount(), shown.length);
    ASSERT_TRUE(provider->pageHostForAbsolutePageIndex(0));
    auto* icc = dynamic_cast<HXInteractiveCanvasController*>(vc->interactiveCanvasController());
    for (int turn = 0; turn < 12; ++turn) {
        icc->pageRight();
        // Half a second is longer than the host's preview fade of 0.2 seconds, so a fade begun by
        // the turn has time to end.
        OBClock::shared().advance(0.5);
        EXPECT_LE(provider->hostCount(), 4u) << "turn " << turn;
    }
    EXPECT_EQ(vc->currentAbsolutePageIndex(), 12u);
    HXPageLayerAndSubviewHost* current = provider->pageHostForAbsolutePageIndex(12);
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->view()->superview()) << "shown over the canvas";
    EXPECT_EQ(current->previewState(), HXPageLayerAndSubviewHost::PreviewNone) << "drawn: no preview left";
    // Both lookups below miss and report a failure; the capture collects the messages so that they
    // can be checked.
    OBAssertionCapture capture;
    EXPECT_EQ(provider->pageHostForAbsolutePageIndex(39), nullptr);
    EXPECT_EQ(provider->pageHostForAbsolutePageIndex(OBNotFound), nullptr);
    EXPECT_TRUE(capture.contains("failed to find a page host"));
    // Hosts go with the document.
    UXView* view = current->view();
    // The reference keeps the view alive after its host is gone, so that its superview can still
    // be asked for.
    Ref<UXView> keep(view);
    vc->unloadDocument();
    EXPECT_FALSE(keep->superview());
}

TEST_F(HXPageViewProviderTest, AReflowableBookShowsNoPreviewsAndAFlowOnlyBookHasNoProvider) {
    open({true, true, true, {{3}}, {}});
    ASSERT_TRUE(vc->pageViewProvider());
    EXPECT_FALSE(vc->pageViewProvider()->previewEnabled());
    // The fixture's controller is used for both books, so the first is torn down before the second
    // is opened.
    vc->teardown();
    open({false, false, true, {{3}}, {}});
    EXPECT_EQ(vc->pageViewProvider(), nullptr);
}

TEST_F(HXPageViewProviderTest, SuspendedRecyclingNests) {
    open({false, true, false, {{5}}, kPageSize});
    HXPageViewProvider* provider = vc->pageViewProvider();
    provider->popDisabled();  // at 0: nothing
    provider->pushDisabled();
    // With the count at 1 this returns before any recycling; the pop that follows brings the count
    // back to 0.
    provider->canvasDidLayoutAndRenderOnBackgroundThread();
    provider->popDisabled();
    int seen = 0;
    provider->enumeratePageHostsUsingBlock([&](HXPageLayerAndSubviewHost*) { ++seen; });
    EXPECT_EQ(size_t(seen), provider->hostCount());
    provider->enumeratePageHostsUsingBlock(nullptr);
    provider->syncPerformBlock(nullptr);
    bool ran = false;
    provider->syncPerformBlock([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(HXPageViewProviderTest, WhilePageDrawingIsHeldTheHostsWaitWithTheirPreviewsAndTheReleaseDrawsThem) {
    open({false, true, false, {{6}}, kPageSize});
    HXPageViewProvider* provider = vc->pageViewProvider();
    RVAInteractiveCanvasController* icc = vc->interactiveCanvasController();
    provider->pushPageDrawingHold();
    // Two holds show the nesting: the first pop leaves 1 and the page undrawn, the second reaches
    // 0 and hands the pages to the canvas.
    provider->pushPageDrawingHold();
    vc->p_setUnscaledCanvasRect(vc->activeSectionController()->canvasRectForRelativePageIndex(3));
    OBClock::shared().advance(0.5);
    commit();
    HXPageLayerAndSubviewHost* host = provider->pageHostForAbsolutePageIndex(3);
    ASSERT_TRUE(host) << "the page's host is made at once";
    // Anything but PreviewNone is accepted, since the load may or may not have finished by now.
    EXPECT_NE(host->previewState(), HXPageLayerAndSubviewHost::PreviewNone) << "its preview is awaited";
    EXPECT_EQ(icc->repForInfo(host->pageInfo()), nullptr) << "the page is not drawn";
    provider->popPageDrawingHold();
    OBClock::shared().advance(0.5);
    commit();
    EXPECT_EQ(icc->repForInfo(host->pageInfo()), nullptr) << "held while any hold stays";
    provider->popPageDrawingHold();
    provider->popPageDrawingHold();  // past the last: nothing
    icc->layoutIfNeeded();
    OBClock::shared().advance(0.5);
    commit();
    // The host is looked up again because layout may have recycled hosts since the first lookup,
    // and the bare pointer holds nothing.
    host = provider->pageHostForAbsolutePageIndex(3);
    ASSERT_TRUE(host);
    EXPECT_NE(icc->repForInfo(host->pageInfo()), nullptr) << "released: the page is drawn";
    EXPECT_EQ(host->previewState(), HXPageLayerAndSubviewHost::PreviewNone);
    // A hold left at teardown is let go with it.
    provider->pushPageDrawingHold();
    vc->p_setUnscaledCanvasRect(vc->activeSectionController()->canvasRectForRelativePageIndex(0));
}
