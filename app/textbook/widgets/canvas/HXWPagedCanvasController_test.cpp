#include "HXWPagedCanvasController.h"

#include "RVDInteractiveCanvasController+HXCanvasUtilities.h"
#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/ui/UXTapGestureRecognizer.h"

#include <gtest/gtest.h>

#include <cmath>

#include <utility>
#include <vector>

namespace {

// The widget: pages 200 × 100, one group each; it writes down every range it is asked for and every report.
class TPagesOwner : public OBObject {
public:
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    std::vector<Ref<RVDInfo>> pages;
    std::vector<std::pair<uint64_t, uint64_t>> asked;
    std::vector<uint64_t> stoppedOn;
    void makePages(uint64_t n) {
        pages.clear();
        for (uint64_t i = 0; i < n; ++i)
            pages.push_back(RVDGroupInfo::makeWithContext_geometry(
                context.get(), RVDInfoGeometry::makeWithPosition_size_angle({GFFloat(i) * 200, 0}, {200, 100})));
    }
    uint64_t count(OBObject*) { return pages.size(); }
    std::vector<Ref<OBObject>> infos(OBObject*, OBRange range) {
        asked.emplace_back(range.location, range.length);
        std::vector<Ref<OBObject>> out;
        for (uint64_t i = range.location; i < range.location + range.length && i < pages.size(); ++i) out.emplace_back(pages[i]);
        return out;
    }
    void scrolledTo(OBObject*, uint64_t page) { stoppedOn.push_back(page); }
    double overflow = 0;
    bool popover = false;
    double verticalOverflow(OBObject*) { return overflow; }
    bool allowSelectionPopover(OBObject*) { return popover; }
};

void registerOnce() {
    static const bool once = [] {
        OBRegistry::shared()
            .def<TPagesOwner, OBObject>("THXWPagesOwner")
            .exposed("pageCountForPagedCanvasController:", &TPagesOwner::count)
            .exposed("pagedCanvasController:infosToDisplayForPageRange:", &TPagesOwner::infos)
            .exposed("pagedCanvasController:didScrollToPageIndex:", &TPagesOwner::scrolledTo)
            .exposed("pagedCanvasControllerVerticalOverflow:", &TPagesOwner::verticalOverflow)
            .exposed("allowSelectionPopoverForPagedCanvasController:", &TPagesOwner::allowSelectionPopover);
        return true;
    }();
    (void)once;
}

using Ranges = std::vector<std::pair<uint64_t, uint64_t>>;

class HXWPagedCanvasControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerOnce();
        window = makeVisibleWindow({400, 300});
        owner->makePages(200);
        paged = HXWPagedCanvasController::makeWithDocumentRoot(nullptr);
        paged->setDelegate(owner.get());
    }
    void TearDown() override {
        paged->teardownView();
        paged->teardownController();
        UXToolkitTest::TearDown();
    }
    void showViews() {
        ASSERT_TRUE(paged->createViewIfNeededWithFrame_viewScale({{0, 0}, {200, 100}}, 1));
        window->addSubview(paged->view());
        OBTestPump::drain();
    }
    Ref<UXWindow> window;
    Ref<TPagesOwner> owner = adopt(new TPagesOwner());
    Ref<HXWPagedCanvasController> paged;
};

}  // namespace

// Only the page in sight and one on each side are asked for, each range once; a page to preload comes with them.
TEST_F(HXWPagedCanvasControllerTest, InfosAreAskedOnlyForThePagesInSightAndPadded) {
    showViews();
    EXPECT_EQ(owner->asked, (Ranges{{0, 2}}));
    EXPECT_EQ(paged->loadedPageRange().location, 0u);
    EXPECT_EQ(paged->interactiveCanvasController()->infosToDisplay().size(), 2u);

    owner->asked.clear();
    paged->setPageIndex(5);
    OBTestPump::drain();
    EXPECT_EQ(paged->pageIndex(), 5u);
    ASSERT_FALSE(owner->asked.empty());
    EXPECT_EQ(owner->asked.back(), (std::pair<uint64_t, uint64_t>{4, 3}));
    const size_t asks = owner->asked.size();
    paged->setPreloadPageIndex(5);  // already loaded: nothing new
    EXPECT_EQ(owner->asked.size(), asks);

    paged->setPreloadPageIndex(20);
    const std::vector<Ref<RVDInfo>>& shown = paged->interactiveCanvasController()->infosToDisplay();
    EXPECT_EQ(shown.size(), 4u) << "the three in sight and the one to preload";
    EXPECT_NE(std::find(shown.begin(), shown.end(), owner->pages[20]), shown.end());

    owner->asked.clear();
    paged->setPadInfos(false);
    EXPECT_EQ(owner->asked.front(), (std::pair<uint64_t, uint64_t>{5, 1}));
}

// A swipe left lands on the next whole page and reports it.
TEST_F(HXWPagedCanvasControllerTest, ASwipeLandsOnAWholePageAndReportsIt) {
    showViews();
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    driver->swipe({150, 50}, {-120, 0});
    driver->wait(2);  // the page settles on the manual clock
    OBTestPump::drain();
    ASSERT_FALSE(owner->stoppedOn.empty());
    EXPECT_EQ(owner->stoppedOn.back(), 1u);
    EXPECT_EQ(paged->pageIndex(), 1u);
    EXPECT_EQ(paged->scrollView()->contentOffset().x, 200);
}

// Drawn into layers first, with no gestures; asked for views, the same canvas controller moves into them and
// keeps its page and drawn layers.
TEST_F(HXWPagedCanvasControllerTest, LayersFirstThenViewsWithTheSameCanvas) {
    ASSERT_TRUE(paged->createLayerHostIfNeededWithFrame_viewScale({{0, 0}, {200, 100}}, 1));
    EXPECT_FALSE(paged->createLayerHostIfNeededWithFrame_viewScale({{0, 0}, {200, 100}}, 1)) << "once";
    RVDInteractiveCanvasController* icc = paged->interactiveCanvasController();
    ASSERT_TRUE(icc && paged->clippingLayerHost());
    EXPECT_EQ(hxGestureWithKind(icc, RVDShortTap), nullptr);
    paged->setPageIndex(3);
    EXPECT_EQ(paged->pageIndex(), 3u);
    icc->layoutIfNeeded();
    Ref<UXLayer> clipCanvas(paged->clippingLayerHost()->canvasLayer());
    ASSERT_FALSE(clipCanvas->sublayers().empty());
    Ref<UXLayer> drawn = clipCanvas->sublayers().front();

    showViews();
    EXPECT_EQ(paged->interactiveCanvasController(), icc);
    EXPECT_FALSE(paged->clippingLayerHost());
    EXPECT_EQ(paged->pageIndex(), 3u);
    EXPECT_TRUE(drawn->superlayer() && drawn->superlayer() != clipCanvas.get()) << "the drawn layers moved into the view";
    EXPECT_NE(hxGestureWithKind(icc, RVDShortTap), nullptr) << "gestures come with the views";
}

// The immediate press comes only with a canvas view, recognised together with the pan and the recognizers given.
TEST_F(HXWPagedCanvasControllerTest, TheImmediatePressComesWithTheCanvasViewAndPansWithTheScrollView) {
    ASSERT_TRUE(paged->createLayerHostIfNeededWithFrame_viewScale({{0, 0}, {200, 100}}, 1));
    RVDInteractiveCanvasController* icc = paged->interactiveCanvasController();
    paged->setupImmediatePressGesture();
    EXPECT_FALSE(paged->immediatePressGesture()) << "no canvas view, no press";
    showViews();
    Ref<UXGestureRecognizer> other = UXTapGestureRecognizer::make();
    paged->setupImmediatePressGestureWithSimultaneousGestures({other});
    UXGestureRecognizer* press = paged->immediatePressGesture();
    ASSERT_TRUE(press);
    RVDGestureDispatcher* dispatcher = icc->gestureDispatcher();
    EXPECT_EQ(dispatcher->gestureKindOfRecognizer(press), RVWPImmediatePress);
    EXPECT_TRUE(press->isEnabled());
    for (UXGestureRecognizer* with : std::vector<UXGestureRecognizer*>{paged->scrollView()->panGestureRecognizer(), other.get()}) {
        EXPECT_TRUE(dispatcher->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(press, with));
        EXPECT_TRUE(dispatcher->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(with, press));
    }
    paged->teardownView();
    EXPECT_FALSE(paged->immediatePressGesture());
}

// Sizes that are not finite or negative read as 0: no pages are asked for and nothing fails.
TEST_F(HXWPagedCanvasControllerTest, AnUnusableFrameShowsNoPages) {
    ASSERT_TRUE(paged->createViewIfNeededWithFrame_viewScale({{NAN, 0}, {-5, NAN}}, NAN));
    EXPECT_TRUE(owner->asked.empty());
    EXPECT_EQ(paged->pageIndex(), OBNotFound);
    owner->pages.clear();
    paged->setFrame_scale({{0, 0}, {200, 100}}, 1);
    EXPECT_TRUE(owner->asked.empty()) << "no pages";
}

// Rasterising reaches the layer on the main thread, and a controller gone before it runs leaves the block nothing.
TEST_F(HXWPagedCanvasControllerTest, RasterisingReachesTheLayerAndOutlivesTheController) {
    showViews();
    Ref<UXView> wrapper(paged->view());
    paged->setRasterize(true);
    paged->teardownView();
    paged->teardownController();
    paged = HXWPagedCanvasController::makeWithDocumentRoot(nullptr);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return wrapper->layer()->shouldRasterize(); }, 10));
}

// The frame set again while a page animates in (a layout of the page canvas) leaves the animation running: the
// scroll view's frame read back mid-scroll carries rounding that is no new frame.
TEST_F(HXWPagedCanvasControllerTest, AnAnimatedPageChangeSurvivesTheSameFrameSetAgain) {
    showViews();
    paged->setPageIndex_animated(1, true);
    OBTestPump::runFor(0.05);
    paged->setFrame_scale({{0, 0}, {200, 100}}, 1);
    OBTestPump::runFor(1.0);
    EXPECT_EQ(paged->pageIndex(), 1u);
    EXPECT_EQ(paged->scrollView()->contentOffset().x, 200);
}

namespace {

// Pages that report only some of themselves drawn, and ask to keep scrolling inside those.
class TRenderedPagesOwner : public TPagesOwner {
public:
    std::vector<uint64_t> rendered;
    size_t repsSeen = 0;
    std::vector<uint64_t> renderedFrom(OBObject*, const std::vector<Ref<OBObject>>& reps) {
        repsSeen = reps.size();
        return rendered;
    }
    bool restrict(OBObject*) { return true; }
};

}  // namespace

// Mid-strip, a drag towards a page that is not drawn yet holds on the drawn ones, and reaches one that is.
TEST_F(HXWPagedCanvasControllerTest, ADragKeepsToDrawnPages) {
    static const bool once = [] {
        OBRegistry::shared()
            .def<TRenderedPagesOwner, TPagesOwner>("THXWRenderedPagesOwner")
            .exposed("pagedCanvasController:renderedPageIndexSetFromReps:", &TRenderedPagesOwner::renderedFrom)
            .exposed("pagedCanvasControllerRestrictVisibleToRenderedContent:", &TRenderedPagesOwner::restrict);
        return true;
    }();
    (void)once;
    Ref<TRenderedPagesOwner> drawn = adopt(new TRenderedPagesOwner());
    drawn->makePages(10);
    drawn->rendered = {5, 3, 5};  // unsorted, repeated: kept as a sorted set
    paged->setDelegate(drawn.get());
    showViews();
    paged->setPageIndex(5);
    OBTestPump::drain();
    EXPECT_EQ(paged->renderedPageIndexes(), (std::vector<uint64_t>{3, 5}));
    EXPECT_GT(drawn->repsSeen, 0u) << "asked with the canvas's top-level reps";

    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    driver->swipe({150, 50}, {-120, 0});
    driver->wait(2);
    OBTestPump::drain();
    EXPECT_EQ(paged->pageIndex(), 5u) << "page 6 is not drawn";
    EXPECT_EQ(paged->scrollView()->contentOffset().x, 1000);

    drawn->rendered = {5, 6};
    paged->setPageIndex(4);  // a layout, so the new set is read
    paged->setPageIndex(5);
    OBTestPump::drain();
    driver->swipe({150, 50}, {-120, 0});
    driver->wait(2);
    OBTestPump::drain();
    EXPECT_EQ(paged->pageIndex(), 6u) << "a drawn page is reached";
}

// The frame grows by the overflow above and below the pages; touches count only over the pages themselves.
TEST_F(HXWPagedCanvasControllerTest, AVerticalOverflowGrowsTheFrameAndNotTheTouchArea) {
    owner->overflow = 9.5;
    showViews();
    EXPECT_EQ(paged->view()->frame(), (GFRect{{0, -10}, {200, 120}}));
    RVDInteractiveCanvasController* icc = paged->interactiveCanvasController();
    ASSERT_TRUE(icc && icc->delegate() == paged.get());
    const GFRect bounds{{0, 0}, {200, 120}};
    EXPECT_EQ(obSend<GFRect>(paged.get(), obSel("interactiveCanvasController:expandBoundsForScrollViewHitTesting:"),
                             static_cast<OBObject*>(icc), bounds),
              (GFRect{{0, 10}, {200, 100}}));
    for (bool allowed : {false, true}) {
        owner->popover = allowed;
        EXPECT_EQ(obSend<bool>(paged.get(), obSel("allowSelectionPopoverForInteractiveCanvasController:"), static_cast<OBObject*>(icc)),
                  allowed);
    }
}
