/*
 * Drives the gallery rep on a real canvas in a 400 × 300 test window and checks that every way of
 * changing page leaves the stage, layout, dots and thumbnail strip on the same item. The fixture's
 * show puts up a gallery and returns its rep, settle lets layout, queued work and page animations
 * finish, and expectInStep compares the results, so an animated change needs settle before the
 * comparison. The plain TEST cases need no window: they call the rep's static arithmetic with
 * worked numbers.
 */
#include "app/textbook/widgets/gallery/HXWGalleryRep.h"

#include "app/textbook/widgets/canvas/HXCanvasCreate.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/canvas/HXWPageControlLayout.h"
#include "app/textbook/widgets/canvas/HXWPageControlRep.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasController.h"
#include "app/textbook/widgets/gallery/HXWGalleryLayout.h"
#include "app/textbook/widgets/gallery/HXWGalleryTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The page canvas's delegate: it hands a rep's question for a protocol to whoever conforms.
class TPageOwner : public OBObject {
public:
    // Null tells the canvas that its delegate does not take on the protocol asked for.
    OBObject* conforming(OBObject*, const std::string& protocol, OBObject*) {
        return obConformsToProtocol(this, protocol) ? this : nullptr;
    }
};

void registerOnce() {
    // SetUp runs for each test, but a function's static is initialised once, so the class is
    // registered a single time per process.
    static const bool once = [] {
        OBRegistry::shared()
            .def<TPageOwner, OBObject>("THXWGalleryPageOwner")
            .exposed("interactiveCanvasController:delegateConformingToProtocol:forRep:", &TPageOwner::conforming);
        return true;
    }();
    (void)once;
}

// Taken by item index modulo 3, so a fourth item would repeat the first colour.
const uint32_t kColours[] = {0xCC3333, 0x33CC33, 0x3333CC};

class HXWGalleryRepTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerOnce();
        window = makeVisibleWindow({400, 300});
        HXCanvasCreate(owner.get(), &icc, &cvc);
        cvc->view()->setFrame({{0, 0}, {400, 300}});
        window->addSubview(cvc->view());
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    void TearDown() override {
        // Emptying the canvas and laying it out lets the gallery's rep go while both controllers
        // still work. The view controller is then torn down before the canvas controller, and the
        // toolkit's own clean-up comes last.
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        cvc->teardown();
        icc->teardown();
        UXToolkitTest::TearDown();
    }
    // A gallery filling the window, its stage the top 400 × 200, with n coloured items.
    HXWGalleryRep* show(size_t n, bool thumbnails, uint64_t broken = OBNotFound) {
        std::vector<HXWTestGalleryItem> specs(n);
        for (size_t i = 0; i < n; ++i) specs[i].colour = kColours[i % 3];
        // The default OBNotFound is not below n, so no item is marked broken unless a test names
        // one.
        if (broken < n) specs[broken].broken = true;
        gallery = hxwTestGallery(context.get(), {400, 300}, {{0, 0}, {400, 200}}, specs, thumbnails, 10);
        icc->setInfosToDisplay({gallery});
        settle();
        // Null if the canvas made no rep or one of another class, which is why the tests assert on
        // the result before using it.
        return dynamic_cast<HXWGalleryRep*>(icc->repForInfo(gallery.get()));
    }
    // Layout can queue work and finished work can ask for layout again, so both are repeated on
    // each side of the clock step. The clock is manual: without runFor a page animation would stay
    // where it began.
    void settle() {
        icc->layoutIfNeeded();
        OBTestPump::drain();
        OBTestPump::runFor(1);  // a page animation ends on the manual clock
        OBTestPump::drain();
        icc->layoutIfNeeded();
        OBTestPump::drain();
    }
    HXWButtonControlRep* thumbnailRep(HXWGalleryRep* rep, uint64_t item) {
        HXWPagedCanvasController* strip = rep->thumbnailTrackCanvasController();
        if (!strip || !strip->interactiveCanvasController()) return nullptr;
        // The strip is laid out first, because its canvas answers with a rep only for buttons it
        // already shows. No strip, or an item past the last button, gives null.
        strip->interactiveCanvasController()->layoutIfNeeded();
        const auto& buttons = rep->galleryLayout()->thumbnailButtons();
        if (item >= buttons.size()) return nullptr;
        return dynamic_cast<HXWButtonControlRep*>(
            strip->interactiveCanvasController()->repForLayout(reinterpret_cast<RVDLayout*>(buttons[item].get())));
    }
    // Stage page, the layout's current item (dots, caption, ring) and the strip's page agree.
    void expectInStep(HXWGalleryRep* rep, uint64_t item) {
        // The item index is held in several places, and a page change that misses one of them
        // shows up here.
        EXPECT_EQ(rep->stageCanvasController()->pageIndex(), item);
        EXPECT_EQ(rep->galleryLayout()->currentItemIndex(), item);
        EXPECT_EQ(rep->galleryLayout()->pageControl()->currentPage(), item);
        if (HXWPagedCanvasController* strip = rep->thumbnailTrackCanvasController()) {
            // The strip's page holds several thumbnails, so the item is mapped to a page first:
            // with three items on one page, items 0, 1 and 2 all expect page 0.
            EXPECT_EQ(strip->pageIndex(), rep->galleryLayout()->thumbnailPageIndexForItemIndex(item));
        }
    }

    // Members are destroyed in reverse order, so the gallery's reference goes first and the
    // context it was made with goes last.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<TPageOwner> owner = adopt(new TPageOwner());
    Ref<UXWindow> window;
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    Ref<UXTouchDriver> driver;
    Ref<HXWGalleryInfo> gallery;
};

}  // namespace

TEST_F(HXWGalleryRepTest, TheStageAndStripBecomeSubCanvasesWithTheRepAsDelegate) {
    HXWGalleryRep* rep = show(3, true);
    ASSERT_NE(rep, nullptr);
    ASSERT_NE(rep->stageCanvasController(), nullptr);
    ASSERT_NE(rep->thumbnailTrackCanvasController(), nullptr);
    EXPECT_EQ(rep->stageCanvasController()->delegate(), rep);
    EXPECT_EQ(rep->thumbnailTrackCanvasController()->delegate(), rep);
    EXPECT_EQ(rep->pageCountForPagedCanvasController(rep->stageCanvasController()), 3u);
    // The three thumbnails fit on a single strip page, while the stage has a page for each item.
    EXPECT_EQ(rep->pageCountForPagedCanvasController(rep->thumbnailTrackCanvasController()), 1u);
    EXPECT_EQ(rep->pageCountForPagedCanvasController(nullptr), 0u) << "a controller it does not own";
    EXPECT_TRUE(rep->pagedCanvasControllerRestrictVisibleToRenderedContent(rep->stageCanvasController()));
    EXPECT_FALSE(rep->pagedCanvasControllerRestrictVisibleToRenderedContent(rep->thumbnailTrackCanvasController()));
    EXPECT_EQ(rep->pagedCanvasControllerVerticalOverflow(rep->thumbnailTrackCanvasController()), 12);
    expectInStep(rep, 0);
}

TEST_F(HXWGalleryRepTest, NextAndPreviousMoveOnePageAndReportTheEnds) {
    HXWGalleryRep* rep = show(3, false);
    ASSERT_NE(rep, nullptr);
    ASSERT_NE(rep->stageCanvasController(), nullptr);
    // The commands answer whether there was a page to go to, so false at either end means that
    // nothing moved. The run is 0, refused back, 1, 2, refused forward, then 1.
    EXPECT_FALSE(rep->handleNavigatePreviousCommand()) << "the first item";
    EXPECT_TRUE(rep->handleNavigateNextCommand());
    settle();
    expectInStep(rep, 1);
    EXPECT_TRUE(rep->handleNavigateNextCommand());
    settle();
    expectInStep(rep, 2);
    EXPECT_FALSE(rep->handleNavigateNextCommand()) << "the last item";
    EXPECT_TRUE(rep->handleNavigatePreviousCommand());
    settle();
    expectInStep(rep, 1);
}

TEST_F(HXWGalleryRepTest, TheItemDotsPageTheStage) {
    HXWGalleryRep* rep = show(3, false);
    ASSERT_NE(rep, nullptr);
    auto* dots = dynamic_cast<HXWPageControlRep*>(icc->repForLayout(rep->galleryLayout()->pageControl()));
    ASSERT_NE(dots, nullptr) << "three items show their dots";
    EXPECT_EQ(dots->delegate(), rep);
    // The delegate method is called directly, without a touch. The step from 0 to 2 shows that the
    // dots can skip a page, and the one from 2 to 1 that they go back.
    rep->pageControl_didChangeInteractivelyFromPageIndex_toPageIndex(dots, 0, 2);
    settle();
    expectInStep(rep, 2);
    rep->pageControl_didChangeInteractivelyFromPageIndex_toPageIndex(dots, 2, 1);
    settle();
    expectInStep(rep, 1);
    EXPECT_NE(rep->pageControl_layerForState(dots, 1), nullptr) << "the current dot";
    EXPECT_EQ(rep->pageControl_layerForState(dots, 7), nullptr) << "a state it does not draw";
}

TEST_F(HXWGalleryRepTest, SwipesPageTheStageAndKeepDotsAndCaptionInStep) {
    HXWGalleryRep* rep = show(3, false);
    ASSERT_NE(rep, nullptr);
    ASSERT_NE(rep->stageCanvasController(), nullptr);
    for (uint64_t page : {1u, 2u}) {
        // The swipe starts inside the 400 × 200 stage and ends at x = 150; moving left brings the
        // next page.
        driver->swipe({300, 100}, {-150, 0});
        settle();
        expectInStep(rep, page);
    }
    EXPECT_EQ(rep->currentItem(), gallery->itemAtIndex(2)) << "two swipes show the third";
}

TEST_F(HXWGalleryRepTest, AnItemThatDoesNotDecodeShowsNothingAndPagesOn) {
    HXWGalleryRep* rep = show(3, true, 1);
    ASSERT_NE(rep, nullptr);
    ASSERT_NE(rep->stageCanvasController(), nullptr);
    // Item 1 is the broken one. Its thumbnail button must still exist, just without an image, so
    // that the strip keeps its positions.
    HXWButtonControlRep* broken = thumbnailRep(rep, 1);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(rep->buttonControl_imageForState_highlighted(broken, 0, false), nullptr) << "no thumbnail image";
    EXPECT_NE(rep->buttonControl_imageForState_highlighted(thumbnailRep(rep, 0), 0, false), nullptr) << "a sound one has its image";
    // The first swipe lands on the broken item and the second leaves it, so a picture that cannot
    // be decoded does not block paging.
    for (uint64_t page : {1u, 2u}) {
        driver->swipe({300, 100}, {-150, 0});
        settle();
        expectInStep(rep, page);
    }
}

TEST_F(HXWGalleryRepTest, AThumbnailIsDecodedOnceNoLargerThanItShows) {
    HXWGalleryRep* rep = show(1, true);
    ASSERT_NE(rep, nullptr);
    Ref<HXWGalleryItem> big = HXWGalleryItem::makeWithContext_imageData_thumbnailData_captionStorage_cropRect_accessibilityDescriptions(
        context.get(), hxwTestPNGData(context.get(), {200, 100}), hxwTestPNGData(context.get(), {3000, 3000}), nullptr,
        {{0, 0}, {200, 100}}, {});
    // Added after the gallery is shown, so it takes index 1 behind the item that show made.
    gallery->addItem(big);
    Ref<RVUImage> image = rep->thumbnailImageForItemIndex(1);
    ASSERT_NE(image, nullptr);
    const double scale = icc->canvas()->contentsScale();
    // A thumbnail shows 50 units wide, so the limit is 50 times the contents scale, rounded up:
    // 100 pixels at a scale of 2, against 3000 in the data.
    EXPECT_LE(image->GFImageForNaturalSize()->width(), size_t(std::ceil(50 * scale)));
    // Compares the references, not the pixels, so a second decoding of the same data would fail
    // here.
    EXPECT_EQ(rep->thumbnailImageForItemIndex(1), image) << "decoded once";
}

TEST_F(HXWGalleryRepTest, ThumbnailsAnimateToNeighboursAndJumpFurther) {
    HXWGalleryRep* rep = show(3, true);
    ASSERT_NE(rep, nullptr);
    ASSERT_NE(rep->stageCanvasController(), nullptr);
    HXWButtonControlRep* far = thumbnailRep(rep, 2);
    ASSERT_NE(far, nullptr);
    // Item 2 is two away from the current item 0, which makes this a jump; settle is left out on
    // purpose, because it would hide an animation.
    rep->buttonControlWasPressed(far);
    // A jump is not animated: stage, dots and caption have changed before any frame.
    expectInStep(rep, 2);
    // From 2 to 1 is a neighbour, so the change is animated and has to settle before it is
    // compared.
    rep->buttonControlWasPressed(thumbnailRep(rep, 1));
    settle();
    expectInStep(rep, 1);
    rep->buttonControlWasPressed(thumbnailRep(rep, 1));  // the current item: nothing
    expectInStep(rep, 1);
}

TEST_F(HXWGalleryRepTest, TheRingSitsOutsideTheCurrentThumbnailAndOthersHaveABorder) {
    HXWGalleryRep* rep = show(3, true);
    ASSERT_NE(rep, nullptr);
    HXWButtonControlRep* current = thumbnailRep(rep, 0);
    HXWButtonControlRep* other = thumbnailRep(rep, 1);
    ASSERT_TRUE(current && other);
    // The layer callbacks are called by hand, so the ring and the borders are up to date whatever
    // the canvas has drawn so far.
    rep->buttonControl_didUpdateLayer(current, current->layer());
    rep->buttonControl_didUpdateLayer(other, other->layer());
    UXShapeLayer* ring = rep->thumbnailHighlightLayer();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->superlayer(), current->layer());
    // The ring reaches 4 beyond a 50 wide thumbnail on each side: 50 + 4 + 4 = 58, starting at -4.
    EXPECT_EQ(ring->bounds().size.width, 58);
    EXPECT_EQ(ring->position().x, -4);
    // The current thumbnail has the ring in place of the border that the others carry.
    EXPECT_EQ(current->layer()->borderWidth(), 0);
    EXPECT_EQ(other->layer()->borderWidth(), 1);
    rep->p_goToPage(1);
    settle();
    // There is one ring layer, moved when the new current button is updated; the check uses the
    // pointer taken before the page change.
    rep->buttonControl_didUpdateLayer(other, other->layer());
    EXPECT_EQ(ring->superlayer(), other->layer()) << "the ring follows the current item";
}

TEST_F(HXWGalleryRepTest, APageOutOfBoundsIsReportedAndIgnored) {
    HXWGalleryRep* rep = show(3, false);
    ASSERT_NE(rep, nullptr);
    // The capture has to be in place before the call, as it is what receives the message. With
    // three items the pages are 0 to 2, so 3 is the first one out of bounds.
    OBAssertionCapture capture;
    rep->p_goToPage(3);
    EXPECT_TRUE(capture.contains("page index is out of bounds: 3"));
    expectInStep(rep, 0);
}

TEST(HXWGalleryRepArithmetic, DoubleTapTogglesZoom) {
    struct Case { double current, minimum; bool phone; double target; };
    // The zoomed scale is 1.5, or 1.0 on a phone, unless the fit already equals it. The tap goes
    // to whichever end is farther off: between 0.2 and 1.5 the middle is 0.85, so 0.9 counts as
    // zoomed in and returns to 0.2.
    const Case cases[] = {
        {0.75, 0.75, false, 1.5},  // fitted: zooms in
        {1.5, 0.75, false, 0.75},  // zoomed: back to the fit
        {0.75, 0.75, true, 1.0},
        {1.0, 0.75, true, 0.75},
        {1.0, 1.0, true, 1.5},     // the fit is the zoom scale: min(2, 1.5)
        {1.5, 1.0, true, 1.0},
        {1.0, 1.0, false, 1.5},
        {0.2, 0.2, false, 1.5},
        {0.9, 0.2, false, 0.2},    // past the middle of the way: out
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(HXWGalleryRep::doubleTapTargetScale(c.current, c.minimum, c.phone), c.target)
            << c.current << " " << c.minimum << " " << c.phone;
    // The tapped point comes to the middle of the view.
    const GFPoint offset = HXWGalleryRep::doubleTapContentOffset({100, 50}, 0.5, {0, 0}, {400, 200}, 1.0);
    // The point (100, 50) at scale 0.5 is (200, 100) in the content. At scale 1 the view shows 400
    // × 200 of it, half of which is (200, 100), so the offset is 0 both ways.
    EXPECT_EQ(offset.x, 0);
    EXPECT_EQ(offset.y, 0);
    const GFPoint moved = HXWGalleryRep::doubleTapContentOffset({300, 150}, 1.0, {10, 20}, {400, 200}, 2.0);
    // The old offset is added first, giving 300 + 10 = 310 and 150 + 20 = 170. At scale 2 the view
    // shows 200 × 100 of the content, so half of that, 100 and 50, is taken off.
    EXPECT_EQ(moved.x, 310 - 100);
    EXPECT_EQ(moved.y, 170 - 50);
}

TEST(HXWGalleryRepArithmetic, ContentsRectangleOfTheCrop) {
    const GFRect r = HXWGalleryRep::contentsRectForCrop({{10, 20}, {100, 50}}, {200, 100});
    // Each value is divided by the picture's side along its axis: 10 / 200, 20 / 100, 100 / 200
    // and 50 / 100.
    EXPECT_DOUBLE_EQ(r.origin.x, 0.05);
    EXPECT_DOUBLE_EQ(r.origin.y, 0.2);
    EXPECT_DOUBLE_EQ(r.size.width, 0.5);
    EXPECT_DOUBLE_EQ(r.size.height, 0.5);
    // A picture of size 0 would mean dividing by zero, so it is taken as 1 × 1 and the huge width
    // is cut to that before the division.
    const GFRect hostile = HXWGalleryRep::contentsRectForCrop({{-1e300, 0}, {1e301, 0}}, {0, 0});
    EXPECT_DOUBLE_EQ(hostile.size.width, 1) << "cut to a 1 × 1 image";
}

TEST(HXWGalleryRepArithmetic, AResizeScalesTheZoomWithinItsLimits) {
    struct Case { double scale; GFSize from, to; double minimum, resized; };
    // The zoom is multiplied by the smaller of the two side ratios and then held between the fit
    // and 1.5. In the third row 0.5 × 0.25 = 0.125 falls below the fit and is raised to 0.25; in
    // the last the width doubles but the height stays, so the ratio is 1.
    const Case cases[] = {
        {0.5, {400, 300}, {800, 600}, 0.25, 1.0},   // twice as large: twice the zoom
        {1.0, {400, 300}, {800, 600}, 0.25, 1.5},   // capped at 1.5
        {0.5, {800, 600}, {200, 150}, 0.25, 0.25},  // never below the fit
        {0.8, {0, 300}, {800, 600}, 0.25, 0.8},     // an old side of 0: kept
        {0.8, {400, 300}, {800, 300}, 0.25, 0.8},   // the smaller ratio
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(HXWGalleryRep::resizedViewScale(c.scale, c.from, c.to, c.minimum), c.resized) << c.scale;
}

// While the page scrolls a stage with rounded corners is drawn as one picture; one with square corners never is.
TEST_F(HXWGalleryRepTest, TheStageIsRasterizedWhileThePageScrollsOnlyWithRoundedCorners) {
    struct Case { double radius; bool rasterized; } cases[] = {{8, true}, {0, false}};
    for (const Case& c : cases) {
        gallery = hxwTestGallery(context.get(), {400, 300}, {{0, 0}, {400, 200}}, std::vector<HXWTestGalleryItem>(2), false, 10, {},
                                 c.radius);
        icc->setInfosToDisplay({gallery});
        settle();
        // Each radius puts up a new gallery, so the rep is looked up again; the one from the round
        // before belongs to a gallery no longer shown.
        auto* rep = dynamic_cast<HXWGalleryRep*>(icc->repForInfo(gallery.get()));
        ASSERT_TRUE(rep && rep->stageCanvasController()) << c.radius;
        rep->viewScrollWillChange();
        EXPECT_EQ(rep->stageCanvasController()->rasterize(), c.rasterized) << c.radius;
        rep->viewScrollingEnded();
        // Holds for both radii: rasterizing must not outlast the scroll.
        EXPECT_FALSE(rep->stageCanvasController()->rasterize()) << c.radius;
    }
}

// A stage authored off the pixel grid is put on it: its view's frame is whole pixels, and the stage's canvas
// scale follows the rounded width.
TEST_F(HXWGalleryRepTest, TheStageSitsOnThePixelGrid) {
    gallery = hxwTestGallery(context.get(), {400, 300}, {{10.3, 5.6}, {300.45, 180.2}}, std::vector<HXWTestGalleryItem>(2));
    icc->setInfosToDisplay({gallery});
    settle();
    auto* rep = dynamic_cast<HXWGalleryRep*>(icc->repForInfo(gallery.get()));
    ASSERT_TRUE(rep && rep->stageCanvasController() && rep->stageCanvasController()->view());
    const double scale = icc->canvas()->contentsScale();
    const GFRect frame = rep->stageCanvasController()->view()->frame();
    // Multiplying by the contents scale turns units into device pixels, where each edge and side
    // must be a whole number to within a thousandth.
    for (double v : {frame.origin.x, frame.origin.y, frame.size.width, frame.size.height})
        EXPECT_NEAR(v * scale, std::round(v * scale), 1e-3) << v << " at contents scale " << scale;
    // The authored width is 300.45, so the canvas scale is the quotient of the two widths: a frame
    // 300 wide would give about 0.9985. Keeping it at 1 would leave the content slightly wider
    // than its view.
    EXPECT_NEAR(rep->stageCanvasController()->interactiveCanvasController()->viewScale(), frame.size.width / 300.45, 1e-4);
    // With no frame to round there is nothing to adjust, and the scale comes back as it was given.
    EXPECT_EQ(rep->pagedCanvasController_adjustScale_andFrame(rep->stageCanvasController(), 0.7, nullptr), 0.7) << "no frame";
}

// The shadow follows the crop: from the page's crop (10, 20, 100, 50) of a 200 × 100 picture to the whole of it.
TEST(HXWGalleryRepArithmetic, TheShadowIsCarriedFromTheSourceCropOntoTheTarget) {
    const GFRect source = HXWGalleryRep::contentsRectForCrop({{10, 20}, {100, 50}}, {200, 100});
    const GFAffineTransform t = HXWGalleryRep::cropShadowTransform(source, {{0, 0}, {1, 1}}, {200, 100});
    // About the layer's centre (100, 50): the crop's corners go to the layer's corners.
    const GFPoint corner = GFPointApplyAffineTransform({10 - 100, 20 - 50}, t);
    // The source corner is (-90, -30) from the centre. The move by (40, 5) makes it (-50, -25),
    // and the scale of 2 makes it (-100, -50).
    EXPECT_NEAR(corner.x, -100, 1e-6);
    EXPECT_NEAR(corner.y, -50, 1e-6);
    const GFPoint far = GFPointApplyAffineTransform({110 - 100, 70 - 50}, t);
    // The opposite corner, (10, 20) from the centre, becomes (50, 25) and then (100, 50). Checking
    // both corners fixes the scale as well as the position.
    EXPECT_NEAR(far.x, 100, 1e-6);
    EXPECT_NEAR(far.y, 50, 1e-6);
    EXPECT_TRUE(GFAffineTransformIsIdentity(HXWGalleryRep::cropShadowTransform({{0, 0}, {0, 0}}, {{0, 0}, {1, 1}}, {200, 100})))
        << "an empty source moves nothing";
}
