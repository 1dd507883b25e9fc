// The gallery's expanded half, in the widget base's real expanded view: it opens on the page's item, its pictures
// sit whole in zoomable pages, the title, caption and thumbnails fill its panels, a double tap zooms, and closing
// returns the page to the item the reader left.

#include "app/textbook/widgets/gallery/HXWGalleryRep.h"

#include "app/textbook/widgets/canvas/HXWPagedCanvasController.h"
#include "app/textbook/widgets/canvas/HXWZoomableCanvasController.h"
#include "app/textbook/widgets/canvas/HXWAutosizedCanvasController.h"
#include "app/textbook/widgets/drawables/HXWAdornmentController.h"
#include "app/textbook/widgets/drawables/HXWAdornmentPanel.h"
#include "app/textbook/widgets/RVWOverlayPanelView.h"
#include "app/textbook/widgets/drawables/HXWExpandedViewControllerDelegate.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedViewController.h"
#include "app/textbook/widgets/gallery/HXWGalleryExpandedRotationController.h"
#include "app/textbook/widgets/gallery/HXWGalleryLayout.h"
#include "app/textbook/widgets/gallery/HXWGalleryTesting.h"
#include "app/textbook/widgets/drawables/HXWExpandedHostTesting.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"

#include "app/textbook/layout/reps/HXImageRep.h"
#include "app/textbook/widgets/HXWImageCropAnimationController.h"
#include "app/textbook/widgets/HXWWidgetLayoutDelegate.h"
#include "app/textbook/widgets/gallery/HXWGalleryCaptionLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/UXImage.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"

#include <gtest/gtest.h>

using namespace hxwtest;

// Presents a gallery expanded in a real view tree, drives it by commands, taps, touches and
// rotation callbacks, and compares the result with what the page's rep and the expanded rep
// report. The fixture lays the gallery out on the page canvas and gives the page's rep to the
// host, then the expanded controller makes a second rep for the same gallery info. Items are
// addressed by index in both reps, so an index set on one side can be checked on the other.
// Paging, zooming and presenting run over time, so the tests pump the clock after a step before
// they read its final state.
void obRegisterLibrary_app_textbook_layout_reps(OBRegistry&);

namespace {

// The book's picture reps, which the crop window wraps; their folder is built after this one.
void registerPictureReps() {
    // A function-local static is initialised once per process, so the registration runs on the
    // first call and later calls skip it. The comma expression discards the call and yields true,
    // which gives the static its value. The entries go into the shared registry and so outlast the
    // test that asked for them.
    static const bool once = (obRegisterLibrary_app_textbook_layout_reps(OBRegistry::shared()), true);
    (void)once;
}

// The base supplies the page canvas, the host and the expanded controller. The fixture adds only
// the gallery info, held by a Ref because tests read its items long after it was laid out.
class HXWGalleryRepExpandedTest : public ExpandedHostCanvasTest {
protected:
    // Three 800 × 400 pictures on a 400 × 200 stage, with thumbnails, title and a shared caption.
    HXWGalleryRep* showGallery(GFRect crop = {{0, 0}, {800, 400}}, std::optional<std::string> caption = std::nullopt) {
        // The three items are identical, so a test can tell them apart only by index, not by look
        // or size. The crop is in the picture's own 800 × 400 coordinates, and the default covers
        // all of it.
        std::vector<HXWTestGalleryItem> specs(3);
        for (auto& spec : specs) spec.natural = {800, 400}, spec.crop = crop, spec.caption = caption;
        // Stage and default crop are both 2:1, so a whole picture fills the page's stage at half
        // size. A test that wants a real crop window passes a smaller rectangle.
        gallery = hxwTestGallery(context.get(), {400, 300}, {{0, 0}, {400, 200}}, specs, true, 10, "Shared");
        icc->canvas()->setUnscaledSize({400, 300});
        icc->setInfosToDisplay({Ref<RVDInfo>(gallery)});
        // The rep is looked up only after layout and a drain of the queued work, because laying
        // the canvas out is what makes reps for the infos just set.
        icc->layoutIfNeeded();
        OBTestPump::drain();
        auto* rep = dynamic_cast<HXWGalleryRep*>(icc->repForInfo(gallery.get()));
        // The host is the delegate that present() hands to the expanded controller, so it has to
        // know the page's rep before a presentation starts. A failed cast leaves null here and in
        // the result, which callers assert on.
        host->pageRep = rep;
        return rep;
    }
    HXWGalleryRep* present(HXWGalleryRep* pageRep) {
        // The controller is kept in the fixture, not in a local, because the rep returned below is
        // a plain pointer that belongs to the presentation. Tests also use the controller later to
        // dismiss or to read its state.
        expanded = HXWVynExpandedViewController::makeWithDocumentRoot_expandableRep_delegate(nullptr, pageRep, host.get());
        expanded->presentExpandedAnimatedWithCompletionBlock([] {});
        OBTestPump::runFor(1.0);
        // State 2 is presented. If the transition has not arrived there after the pumped second,
        // the caller gets null and its assertion stops the test before a half-open view is
        // examined.
        if (expanded->expandedRepControllerState32() != 2) return nullptr;
        return dynamic_cast<HXWGalleryRep*>(expanded->expandedRep());
    }
    void settle() {
        // The pumped second lets timed animations run to their end, and the drain then takes work
        // they left queued. Reading a scale or a page before this could catch a value on its way.
        OBTestPump::runFor(1.0);
        OBTestPump::drain();
    }

    Ref<HXWGalleryInfo> gallery;
};

}  // namespace

TEST_F(HXWGalleryRepExpandedTest, OpensOnThePagesItemWithZoomablePagesAndPanels) {
    HXWGalleryRep* page = showGallery();
    ASSERT_NE(page, nullptr);
    // The page moves off item 0 first. Index 1 in the expanded layout can then only have been
    // carried over, as a fresh layout starting at 0 would fail the check.
    page->p_goToPage(1);
    settle();
    HXWGalleryRep* rep = present(page);
    ASSERT_NE(rep, nullptr) << "the expanded view shows a gallery rep of its own";
    ASSERT_NE(rep, page);
    HXWGalleryLayout* layout = rep->galleryLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->isExpanded());
    EXPECT_TRUE(layout->useZoom());
    EXPECT_EQ(layout->zoomableCanvasPages().size(), 3u);
    EXPECT_EQ(layout->currentItemIndex(), 1u) << "the item the page showed";
    EXPECT_TRUE(rep->expandedHasContentForPanel(0)) << "the title";
    EXPECT_TRUE(rep->expandedHasContentForPanel(1)) << "the shared caption";
    EXPECT_TRUE(rep->expandedHasContentForPanel(2)) << "the thumbnails";
    // The panels are filled by two routes: the shared caption arrives as a child info, while the
    // thumbnail strip arrives as an already existing layout. Both have to be asked to see what a
    // panel holds.
    EXPECT_EQ(rep->expandedChildInfosForPanel(1).size(), 1u);
    EXPECT_FALSE(rep->expandedAdditionalChildLayoutsForPanel(2).empty()) << "the strip goes to the control panel";
    EXPECT_TRUE(rep->expandedContentAllowDoubleTapZoom());
    HXWZoomableCanvasController* zoomable = rep->zoomableCanvasControllerForItemIndex(1);
    ASSERT_NE(zoomable, nullptr);
    EXPECT_EQ(zoomable->interactiveCanvasController_primaryTargetForGesture(nullptr, nullptr).get(), static_cast<OBObject*>(rep))
        << "a gesture on the picture goes to the rep";
}

TEST_F(HXWGalleryRepExpandedTest, ADoubleTapZoomsInAndAgainOut) {
    HXWGalleryRep* rep = present(showGallery());
    ASSERT_NE(rep, nullptr);
    HXWZoomableCanvasController* zoomable = rep->zoomableCanvasControllerForItemIndex(0);
    ASSERT_TRUE(zoomable && zoomable->interactiveCanvasController()) << "the zoomable page was made";
    RVDInteractiveCanvasController* zicc = zoomable->interactiveCanvasController();
    // The fitted scale depends on the size of the stage, so it is asked of the layout and not
    // written as a number. It is also the lower limit that the second tap must return to.
    const double fit = rep->galleryLayout()->zoomableItemMinimumViewScaleForItem(gallery->itemAtIndex(0));
    const GFRect stage = rep->galleryLayout()->stageFrame();
    settle();
    EXPECT_NEAR(zicc->viewScale(), fit, 1e-6) << "each picture opens fitted";
    // The point is in the layout's coordinates, so the stage's origin is added to a position
    // within the stage.
    rep->expandedContentHandleDoubleTapZoomDirectlyAtPoint({stage.origin.x + stage.size.width / 2, stage.origin.y + stage.size.height / 2});
    settle();
    // The 1.5 is kDoubleTapScale. On a phone the target would be kPhoneDoubleTapScale, 1.0, so
    // this expectation holds only where the rep does not count the device as a phone.
    EXPECT_NEAR(zicc->viewScale(), 1.5, 1e-6) << "a fitted picture zooms in";
    // The second tap lands near a corner, not where the first did, to show that zooming out
    // depends on the current scale and not on the place tapped.
    rep->expandedContentHandleDoubleTapZoomDirectlyAtPoint({stage.origin.x + 10, stage.origin.y + 10});
    settle();
    EXPECT_NEAR(zicc->viewScale(), fit, 1e-6) << "a zoomed one zooms out to fit";
}

TEST_F(HXWGalleryRepExpandedTest, ClosingReturnsThePageToTheItemLeft) {
    HXWGalleryRep* page = showGallery();
    ASSERT_NE(page, nullptr);
    HXWGalleryRep* rep = present(page);
    ASSERT_NE(rep, nullptr);
    EXPECT_TRUE(rep->handleNavigateNextCommand());
    // The first page turn is finished before the second command, so the steps are plainly 0 to 1
    // and 1 to 2 and do not rest on how a command treats a turn still under way.
    settle();
    EXPECT_TRUE(rep->handleNavigateNextCommand());
    settle();
    EXPECT_EQ(rep->galleryLayout()->currentItemIndex(), 2u);
    expanded->dismissExpandedAnimatedWithCompletionBlock([] {});
    settle();
    // The layout's current item and the stage's page index are separate pieces of state. Checking
    // both catches a return that updates one and leaves the stage showing another picture.
    EXPECT_EQ(page->galleryLayout()->currentItemIndex(), 2u);
    ASSERT_NE(page->stageCanvasController(), nullptr);
    EXPECT_EQ(page->stageCanvasController()->pageIndex(), 2u);
}

TEST_F(HXWGalleryRepExpandedTest, ARotationKeepsTheZoomAndTheCentredPoint) {
    HXWGalleryRep* rep = present(showGallery());
    ASSERT_NE(rep, nullptr);
    HXWZoomableCanvasController* zoomable = rep->zoomableCanvasControllerForItemIndex(0);
    ASSERT_TRUE(zoomable && zoomable->interactiveCanvasController());
    settle();
    const GFRect stage = rep->galleryLayout()->stageFrame();
    rep->expandedContentHandleDoubleTapZoomDirectlyAtPoint({stage.origin.x + 100, stage.origin.y + 60});
    settle();
    const double zoomed = zoomable->interactiveCanvasController()->viewScale();
    ASSERT_NEAR(zoomed, 1.5, 1e-6);
    // This is the content offset, not the centre itself. Here the view keeps its size, so an equal
    // offset at an equal zoom means the same point is in the middle.
    const GFPoint centre = zoomable->interactiveCanvasController()->contentOffset();
    // The rep keeps this controller until it is asked for another, so the plain pointer stays good
    // as long as the test asks only once.
    auto* rotation = dynamic_cast<HXWGalleryExpandedRotationController*>(rep->expandedRotationAnimationController());
    ASSERT_NE(rotation, nullptr);
    EXPECT_EQ(rotation->autoRotationMode(), 3);
    EXPECT_EQ(rotation->zoomableCanvasController(), zoomable);
    // Old and new size are the same, which separates the callbacks from relayout: the scale must
    // come out as 1 and a shift in zoom or offset can come only from the controller's own steps.
    const GFSize size = stage.size;
    // The callbacks run in the order of a turn: transition, rotation about to start, animation,
    // rotation done. The offset and zoom are compared only after the last one, when the controller
    // has finished its work.
    rotation->expandedWillTransitionFromSize_toSize(size, size);
    rotation->expandedWillRotateTransitionFromSize_toSize(size, size);
    rotation->expandedWillAnimateRotationFromSize_toSize_duration(size, size, 0.3);
    EXPECT_NEAR(rotation->scale(), 1.0, 1e-6);
    rotation->expandedDidRotateTransitionToSize(size);
    settle();
    EXPECT_NEAR(zoomable->interactiveCanvasController()->viewScale(), zoomed, 1e-6) << "a zoomed-in picture keeps its zoom";
    const GFPoint after = zoomable->interactiveCanvasController()->contentOffset();
    EXPECT_NEAR(after.x, centre.x, 0.5) << "the centred point stays centred";
    EXPECT_NEAR(after.y, centre.y, 0.5);
}

TEST_F(HXWGalleryRepExpandedTest, EachPictureShowsWholeAndCentredInItsPage) {
    HXWGalleryRep* rep = present(showGallery());
    ASSERT_NE(rep, nullptr);
    settle();
    HXWZoomableCanvasController* zoomable = rep->zoomableCanvasControllerForItemIndex(0);
    ASSERT_TRUE(zoomable && zoomable->scrollView()) << "the zoomable page shows in a view";
    RVDInteractiveCanvasController* zicc = zoomable->interactiveCanvasController();
    const double fit = rep->galleryLayout()->zoomableItemMinimumViewScaleForItem(gallery->itemAtIndex(0));
    // Measured afresh on each call, since zooming changes the result. The page's rectangle is
    // converted to the same null destination, so scale and scroll offset are already included and
    // the two can be compared directly.
    const auto onScreen = [&] { return zicc->canvasView()->convertRect_toView(zicc->canvasView()->bounds(), nullptr); };
    const GFRect page = zoomable->scrollView()->convertRect_toView(zoomable->scrollView()->bounds(), nullptr);
    const GFRect picture = onScreen();
    // The picture's natural size times the fit is its size on screen: a fit of 0.5, for example,
    // gives 400 × 200.
    EXPECT_NEAR(picture.size.width, 800 * fit, 0.5) << "the whole picture at its fitted scale";
    EXPECT_NEAR(picture.size.height, 400 * fit, 0.5);
    EXPECT_NEAR(GFRectGetMidX(picture), GFRectGetMidX(page), 0.5) << "centred across its page";
    EXPECT_NEAR(GFRectGetMidY(picture), GFRectGetMidY(page), 0.5) << "and down it";
    // Zoomed in, the picture fills the page; out again, it is centred once more.
    const GFRect stage = rep->galleryLayout()->stageFrame();
    rep->expandedContentHandleDoubleTapZoomDirectlyAtPoint({stage.origin.x + 20, stage.origin.y + 20});
    settle();
    // At 1.5 the picture measures 1200 × 600. A tap this near the corner cannot go to the middle
    // of the page without uncovering space beyond the picture: with a fit of 0.5 and a page 400
    // wide, x = 20 becomes 60, and centring it would need an offset of 60 − 200 = −140.
    // Containment therefore also shows that the offset is kept within the picture.
    EXPECT_TRUE(GFRectContainsRect(onScreen(), page)) << "no black band beside a picture larger than the page";
    rep->expandedContentHandleDoubleTapZoomDirectlyAtPoint({stage.origin.x + 20, stage.origin.y + 20});
    settle();
    EXPECT_NEAR(GFRectGetMidX(onScreen()), GFRectGetMidX(page), 0.5);
    EXPECT_NEAR(GFRectGetMidY(onScreen()), GFRectGetMidY(page), 0.5);
    // A page reset when the reader pages away opens whole and centred again.
    rep->setZoomLimitsForItemIndex(0, true);
    // The picture was already at its fit, so the forced reset has no zoom to undo. What is tested
    // is that resetting the limits does not lose the centring.
    settle();
    EXPECT_NEAR(GFRectGetMidY(onScreen()), GFRectGetMidY(page), 0.5);
}

TEST_F(HXWGalleryRepExpandedTest, TheControlPanelShowsTheThumbnailStrip) {
    HXWGalleryRep* rep = present(showGallery());
    ASSERT_NE(rep, nullptr);
    settle();
    HXWPagedCanvasController* strip = rep->thumbnailTrackCanvasController();
    ASSERT_TRUE(strip && strip->view()) << "the strip is a live sub-canvas with its view";
    UXView* panel = expanded->adornmentController()->controlPanel()->view();
    // Having a view is not enough: without a window the strip would never reach the screen, and
    // the pixel checks below would have nothing to find.
    ASSERT_TRUE(panel && strip->view()->window()) << "shown on screen";
    EXPECT_TRUE(strip->view()->isDescendantOfView(panel)) << "in the control panel";
    // Each thumbnail is drawn where its button sits, the first one ringed.
    RVDInteractiveCanvasController* sicc = strip->interactiveCanvasController();
    ASSERT_NE(sicc, nullptr);
    // Taken at scale 1, so one pixel stands for one point and window coordinates can index the
    // image directly.
    Ref<GFImage> screen = UXWindow::screenImage(1)->gfImage();
    const GFPixel thumbnail{0x33, 0x66, 0xCC, 255};
    for (const Ref<HXWButtonControlLayout>& button : rep->galleryLayout()->thumbnailButtons()) {
        RVDRep* buttonRep = sicc->repForLayout(reinterpret_cast<RVDLayout*>(button.get()));
        ASSERT_NE(buttonRep, nullptr);
        // Converting to the window's layer carries the button through the strip's scrolling and
        // the panel's position, giving coordinates that match the screen image.
        const GFRect onScreen = buttonRep->layer()->convertRect_toLayer(buttonRep->layer()->bounds(), window->layer());
        // The sample lies 10 points below the thumbnail's top edge, further in than the 4-point
        // ring, so the ringed thumbnail can be held to the same colour as the others. The
        // tolerance of 12 allows for small differences from drawing the picture scaled.
        EXPECT_TRUE(screen->pixelAt(size_t(GFRectGetMidX(onScreen)), size_t(GFRectGetMinY(onScreen) + 10)).isNear(thumbnail, 12))
            << "thumbnail at " << GFRectGetMidX(onScreen) << ", " << GFRectGetMinY(onScreen);
    }
}

// Two fingers closing on the expanded picture carry it back onto the page, at the item it showed; a picture
// zoomed in takes the pinch itself and zooms out.
TEST_F(HXWGalleryRepExpandedTest, APinchInClosesOntoThePageAtTheSameItem) {
    // The same finger movement is played in both cases; only the zoom beforehand differs, so it
    // alone decides whether the pinch lifts the picture or scales it.
    struct Case { const char* name; bool zoomedIn; } cases[] = {{"fitted", false}, {"zoomed in", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HXWGalleryRep* page = showGallery();
        ASSERT_NE(page, nullptr);
        HXWGalleryRep* rep = present(page);
        ASSERT_NE(rep, nullptr);
        ASSERT_NE(rep->freeTransformableHandler(), nullptr) << "the expanded view is the pinch's handler";
        EXPECT_TRUE(rep->handleNavigateNextCommand());
        settle();
        RVDInteractiveCanvasController* zicc = rep->zoomableCanvasControllerForItemIndex(1)->interactiveCanvasController();
        if (c.zoomedIn) {
            const GFRect stage = rep->galleryLayout()->stageFrame();
            // The double tap takes the picture above its fit, which is what makes
            // expandedAllowFreeTransform answer false and leaves the pinch to the zoomable page.
            rep->expandedContentHandleDoubleTapZoomDirectlyAtPoint({stage.origin.x + 200, stage.origin.y + 120});
            settle();
        }
        EXPECT_EQ(rep->expandedAllowFreeTransform(), !c.zoomedIn);
        const double before = zicc->viewScale();
        // The fingers start 200 points apart around (200, 120), over the picture, and move
        // symmetrically so that the middle of the pinch stays put.
        const size_t a = touch->touchDown({100, 120}), b = touch->touchDown({300, 120});
        for (int step = 1; step <= 10; ++step) {
            // The half distance d falls in equal steps of 9 from 100 to 10. Step 1 gives 91, with
            // fingers at 109 and 291; step 10 gives 10, with fingers at 190 and 210. The gap ends
            // at a tenth of its start, a clear pinch inwards. The short wait before each move
            // spreads the gesture over about 0.2 seconds.
            const GFFloat d = 100 + (10 - 100) * step / 10.0f;
            touch->wait(0.02);
            touch->touchMove(a, {200 - d, 120});
            touch->touchMove(b, {200 + d, 120});
        }
        touch->touchUp(a);
        touch->touchUp(b);
        OBTestPump::runFor(2.0);
        if (!c.zoomedIn) {
            // State 4 is the end of a dismissal, as 2 is the end of a presentation. Two seconds
            // are pumped first because the release still has to carry the picture back to the
            // page.
            EXPECT_EQ(expanded->expandedRepControllerState32(), 4) << "dismissed";
            EXPECT_EQ(page->galleryLayout()->currentItemIndex(), 1u) << "the page shows the item the reader left";
            EXPECT_FALSE(rep->isFreeTransformInProgress());
        } else {
            EXPECT_EQ(expanded->expandedRepControllerState32(), 2) << "still presented";
            // Only the direction is checked, since the final scale depends on how the scroll view
            // follows the fingers and on its lower limit.
            EXPECT_LT(zicc->viewScale(), before) << "the picture zoomed out";
        }
        // In the zoomed case the expanded view is still up, so it is torn down here for both.
        // Clearing the canvas then removes the old page rep, and the next case begins with a new
        // gallery and no presentation left over.
        expanded->teardown();
        expanded = nullptr;
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
    }
}

// The page shows the middle of each picture; opening, the window over the picture slides out to the whole of it
// in the first half of the transition while the page's rounded corners square off in the second.
TEST_F(HXWGalleryRepExpandedTest, OpeningSlidesTheCropWindowFromThePagesCropToTheWholePicture) {
    // Registration comes before the gallery is laid out, because the picture reps are made during
    // layout and the crop window needs a real one to wrap.
    registerPictureReps();
    // The crop (200, 100, 400, 200) of an 800 × 400 picture is (0.25, 0.25, 0.5, 0.5) in unit
    // coordinates, the source rectangle expected below.
    HXWGalleryRep* page = showGallery({{200, 100}, {400, 200}});
    ASSERT_NE(page, nullptr);
    settle();
    RVDRep* image = page->currentImageRep();
    ASSERT_TRUE(image && image->layer());
    // The layer is moved out of its parent and back during the transition, so a Ref keeps it
    // alive. Its original parent and size are noted now, as both are needed for comparison once it
    // has been wrapped.
    Ref<UXLayer> picture(image->layer());
    UXLayer* placeOnPage = picture->superlayer();
    const GFSize size = picture->bounds().size;
    expanded = HXWVynExpandedViewController::makeWithDocumentRoot_expandableRep_delegate(nullptr, page, host.get());
    expanded->presentExpandedAnimatedWithCompletionBlock([] {});
    // present() would pump past the whole transition. A hundredth of a second starts the animation
    // but leaves the crop controller in place to be inspected.
    OBTestPump::runFor(0.01);
    HXWImageCropAnimationController* crop = page->imageCropAnimationController();
    ASSERT_NE(crop, nullptr) << "the page's picture travels in a crop window";
    EXPECT_EQ(crop->sourceContentsRect(), (GFRect{{0.25, 0.25}, {0.5, 0.5}}));
    EXPECT_EQ(crop->targetContentsRect(), (GFRect{{0, 0}, {1, 1}}));
    // The page's corner radius of 8 is in canvas units, so it is multiplied by the page's view
    // scale to match the layer on screen.
    EXPECT_DOUBLE_EQ(crop->sourceCornerRadius(), 8 * page->canvas()->viewScale());
    EXPECT_DOUBLE_EQ(crop->targetCornerRadius(), 0) << "the expanded stage is square";
    ASSERT_TRUE(crop->cropLayer());
    EXPECT_EQ(picture->superlayer(), crop->cropLayer());
    EXPECT_EQ(page->animationLayer(), crop->wrapperLayer()) << "the animation carries the wrapper";
    ASSERT_TRUE(crop->cropLayer()->animationForKey("cropAnimation"));
    // The layer's own frame still holds the starting crop while the animation runs; the movement
    // shows only in the presentation layer, which is why the next checks read that one.
    EXPECT_EQ(crop->cropLayer()->frame(), (GFRect{{0.25 * size.width, 0.25 * size.height}, {0.5 * size.width, 0.5 * size.height}}))
        << "the window starts on the page's crop";
    const GFRect moving = crop->cropLayer()->presentationLayer()->frame();
    EXPECT_LT(moving.origin.x, 0.25 * size.width) << "and on screen is already opening out";
    EXPECT_GT(moving.size.width, 0.5 * size.width);
    OBTestPump::runFor(2.0);
    EXPECT_EQ(expanded->expandedRepControllerState32(), 2) << "presented";
    EXPECT_FALSE(page->imageCropAnimationController()) << "torn down at the end";
    // The wrapping must be undone completely. A picture left in the crop layer would vanish from
    // the page once that layer is dropped.
    EXPECT_EQ(picture->superlayer(), placeOnPage) << "the picture is back in its place";
}

// Items with captions of their own show them in the bottom panel through the caption layout, not the shared one.
TEST_F(HXWGalleryRepExpandedTest, TheBottomPanelHoldsTheItemsOwnCaption) {
    // The gallery is still built with its shared caption, so this shows that the items' own
    // captions take its place and are not added to it.
    HXWGalleryRep* rep = present(showGallery({{0, 0}, {800, 400}}, "Own"));
    ASSERT_NE(rep, nullptr);
    HXWGalleryLayout* layout = rep->galleryLayout();
    ASSERT_NE(layout->captionLayout(), nullptr);
    EXPECT_TRUE(rep->expandedHasContentForPanel(1));
    // An empty list of infos does not mean an empty panel: the caption comes as a layout through
    // the other route, and the panel still reports content.
    EXPECT_TRUE(rep->expandedChildInfosForPanel(1).empty()) << "no shared caption";
    const std::vector<Ref<OBObject>> extra = rep->expandedAdditionalChildLayoutsForPanel(1);
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra[0].get(), static_cast<OBObject*>(layout->captionLayout()));
    EXPECT_EQ(layout->galleryCaptionWidth(), HXWWidgetLayoutDelegate::boundsOf(layout->delegate()).size.width)
        << "expanded, the caption is as wide as the widget's bounds";
}

// The engine hands one rep of a gallery the page of another (opening and closing the expanded view).
TEST_F(HXWGalleryRepExpandedTest, AHandedOverRepTakesTheOthersPage) {
    HXWGalleryRep* page = showGallery();
    ASSERT_NE(page, nullptr);
    HXWGalleryRep* rep = present(page);
    ASSERT_NE(rep, nullptr);
    rep->showPageAtOnce(2);
    // Called directly while the expanded view is still open, so the page's change from item 0 to 2
    // comes from the handover alone and not from a dismissal.
    page->willReplaceContentsFromRep(rep);
    EXPECT_EQ(page->galleryLayout()->currentItemIndex(), 2u);
    EXPECT_EQ(page->stageCanvasController()->pageIndex(), 2u);
    // Handing a rep to itself is allowed and must leave its page as it was.
    page->willReplaceContentsFromRep(page);  // itself: nothing
    EXPECT_EQ(page->stageCanvasController()->pageIndex(), 2u);
}

// A real turn of the view, 400 × 300 to 300 × 400: only the current picture shows and overflows while it turns;
// zoomed in, the point at the centre of the view stays there; after it, clips and the other pictures are back.
TEST_F(HXWGalleryRepExpandedTest, ATurnKeepsTheCentredPointAndHidesTheOtherPictures) {
    HXWGalleryRep* rep = present(showGallery());
    ASSERT_NE(rep, nullptr);
    settle();
    HXWZoomableCanvasController* zoomable = rep->zoomableCanvasControllerForItemIndex(0);
    HXWZoomableCanvasController* other = rep->zoomableCanvasControllerForItemIndex(1);
    ASSERT_TRUE(zoomable && zoomable->scrollView() && other && other->scrollView());
    const GFRect stage = rep->galleryLayout()->stageFrame();
    rep->expandedContentHandleDoubleTapZoomDirectlyAtPoint({stage.origin.x + 120, stage.origin.y + 100});
    settle();
    ASSERT_NEAR(zoomable->interactiveCanvasController()->viewScale(), 1.5, 1e-6);
    // Raw offsets cannot be compared here because the view changes width: the middle lies 200
    // points past the offset at 400 wide but 150 past it at 300. The point under the anchor (0.5,
    // 0.5) is compared instead.
    const GFPoint centre = zoomable->contentOffsetForAnchor({0.5, 0.5});

    auto* turn = dynamic_cast<HXWGalleryExpandedRotationController*>(rep->expandedRotationAnimationController());
    ASSERT_NE(turn, nullptr);
    const GFSize from{400, 300}, to{300, 400};
    turn->expandedWillTransitionFromSize_toSize(from, to);
    turn->expandedWillRotateTransitionFromSize_toSize(from, to);
    // Hiding and unclipping must already be in force before the frame changes, or the neighbours
    // could be seen during the turn. That is why this is checked between the second callback and
    // setFrame.
    EXPECT_TRUE(other->scrollView()->layer()->isHidden()) << "the next picture is hidden while the view turns";
    EXPECT_FALSE(zoomable->scrollView()->layer()->isHidden());
    EXPECT_FALSE(zoomable->scrollView()->clipsToBounds()) << "the turning picture may overflow";
    EXPECT_FALSE(rep->stageCanvasController()->scrollView()->clipsToBounds());
    // The view gets its new size after the controller has seen the old state and before the
    // animation callback, so that callback works with the turned geometry.
    vc->view()->setFrame({{0, 0}, to});
    turn->expandedWillAnimateRotationFromSize_toSize_duration(from, to, 0.3);
    turn->expandedDidRotateTransitionToSize(to);
    settle();

    EXPECT_EQ(rep->galleryLayout()->stageFrame().size, to) << "the stage took the new size";
    EXPECT_EQ(zoomable->scrollView()->bounds().size, to);
    EXPECT_NEAR(zoomable->interactiveCanvasController()->viewScale(), 1.5, 1e-6) << "a zoomed-in picture keeps its zoom";
    // The same anchor is read at the new size. The tolerance is one point, wider than in the
    // equal-size test, since this turn lays the stage and its pages out again.
    const GFPoint after = zoomable->contentOffsetForAnchor({0.5, 0.5});
    EXPECT_NEAR(after.x, centre.x, 1) << "the centred point stays centred";
    EXPECT_NEAR(after.y, centre.y, 1);
    EXPECT_FALSE(other->scrollView()->layer()->isHidden()) << "the other pictures are back";
    EXPECT_TRUE(zoomable->scrollView()->clipsToBounds());
    // Clipping was lifted on both the picture's scroll view and the stage's, so both have to be
    // restored. Otherwise a zoomed picture would go on drawing outside its page after the turn.
    EXPECT_TRUE(rep->stageCanvasController()->scrollView()->clipsToBounds());
    EXPECT_EQ(rep->stageCanvasController()->pageIndex(), 0u);
}
