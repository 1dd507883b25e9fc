// The interactive image in the widget base's real expanded view: it opens on the page's viewport, answers the
// panels, and closing hands the viewport the reader left back to the page; a rotation keeps the viewport.

#include "HXWInteractiveImageWidgetRep.h"

#include "HXWInteractiveImageCalloutLayout.h"
#include "HXWInteractiveImageCalloutRep.h"
#include "HXWInteractiveImageExpandedRotationController.h"
#include "HXWInteractiveImageTesting.h"
#include "HXWInteractiveImageWidgetLayout.h"

#include "app/textbook/layout/reps/HXImageRep.h"
#include "app/textbook/model/HXImageInfo.h"
#include "app/textbook/widgets/HXWImageCropAnimationController.h"
#include "app/textbook/widgets/canvas/HXWOverlayableZoomableCanvasController.h"
#include "app/textbook/widgets/drawables/HXWExpandedViewControllerDelegate.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedViewController.h"
#include "app/textbook/widgets/drawables/HXWExpandedHostTesting.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"

#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/testing/OBTestPNG.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

using namespace hxwtest;

void obRegisterLibrary_app_textbook_layout_reps(OBRegistry&);

namespace {

// The book's picture reps, which the crop window wraps; their folder is built after this one.
void registerPictureReps() {
    static const bool once = (obRegisterLibrary_app_textbook_layout_reps(OBRegistry::shared()), true);
    (void)once;
}

class HXWInteractiveImageWidgetRepExpandedTest : public ExpandedHostCanvasTest {
protected:
    void TearDown() override {
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        ExpandedHostCanvasTest::TearDown();
    }
    // A 400 × 300 picture on a 200 × 150 stage: viewport 0 shows its top-left quarter at 1:1, viewport n > 0 zooms
    // twice into quadrant n (top left, top right, bottom left), its placard inside the picture.
    HXWInteractiveImageWidgetRep* showImage(Ref<RVDInfo> picture = nullptr) {
        info = hxwTestInteractiveImage(context.get(), {400, 300}, {{0, 0}, {200, 150}},
                                       {hxwTestCallout(context.get(), 2, {0, 0}, {{20, 20}, {100, 50}}, {100, 75}, "Top left"),
                                        hxwTestCallout(context.get(), 2, {200, 0}, {{220, 20}, {100, 50}}, {300, 75}, "Top right"),
                                        hxwTestCallout(context.get(), 2, {0, 150}, {{20, 170}, {100, 50}}, {100, 225}, "Bottom left")},
                                       false, true, std::move(picture));
        icc->canvas()->setUnscaledSize({400, 300});
        icc->setInfosToDisplay({info});
        icc->layoutIfNeeded();
        OBTestPump::drain();
        auto* rep = dynamic_cast<HXWInteractiveImageWidgetRep*>(icc->repForInfo(info.get()));
        host->pageRep = rep;
        return rep;
    }
    HXWInteractiveImageWidgetRep* present(HXWInteractiveImageWidgetRep* pageRep) {
        expanded = HXWVynExpandedViewController::makeWithDocumentRoot_expandableRep_delegate(nullptr, pageRep, host.get());
        expanded->presentExpandedAnimatedWithCompletionBlock([] {});
        settle();
        if (expanded->expandedRepControllerState32() != 2) return nullptr;
        return dynamic_cast<HXWInteractiveImageWidgetRep*>(expanded->expandedRep());
    }
    void settle() {
        OBTestPump::runFor(1.0);
        OBTestPump::drain();
    }
    static double stageZoom(HXWInteractiveImageWidgetRep* rep) {
        return rep->stageCanvasController()->scrollContentICC()->canvas()->viewScale();
    }
    // The offset of the stage in the viewport's own coordinates.
    static GFPoint viewportOffset(HXWInteractiveImageWidgetRep* rep) {
        const GFPoint o = rep->stageCanvasController()->contentOffset();
        return {o.x / rep->baseViewScale(), o.y / rep->baseViewScale()};
    }
    // A tap on a placard's box, found on the expanded view's window.
    void tapPlacard(HXWInteractiveImageWidgetRep* rep, uint64_t callout) {
        HXWInteractiveImageWidgetLayout* layout = rep->widgetLayout();
        HXWInteractiveImageCalloutLayout* placard = layout->calloutLayoutForCallout(layout->interactiveImageInfo()->calloutAtIndex(callout));
        RVDInteractiveCanvasController* overlay = rep->stageCanvasController()->scrollContainerICC();
        ASSERT_TRUE(placard && overlay && overlay->canvasView());
        const GFRect box = placard->frameInRoot();
        const GFPoint centre{GFRectGetMidX(box), GFRectGetMidY(box)};
        const GFPoint at = overlay->canvasView()->convertPoint_toView(overlay->convertUnscaledToBoundsPoint(centre), nullptr);
        const size_t finger = touch->touchDown(at);
        touch->wait(0.1);
        touch->touchUp(finger);
        settle();
    }

    Ref<HXWInteractiveImageWidgetInfo> info;
};

}  // namespace

TEST(HXWInteractiveImageWidgetRepExpandedSize, AStageUnder960WideOr660HighMayOpenExpanded) {
    struct Case {
        GFSize size;
        bool meets;
    } cases[] = {{{900, 700}, true}, {{1000, 600}, true}, {{1000, 700}, false}, {{960, 660}, false}, {{959, 660}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(HXWInteractiveImageWidgetRep::stageSizeMeetsExpandedRequirement(c.size), c.meets) << c.size.width << " × " << c.size.height;
}

// The shadow's transform carries the source rectangle onto the target one about the centre of the bounds.
TEST(HXWInteractiveImageWidgetRepExpandedShadow, TheShadowFollowsTheCropFromSourceToTarget) {
    struct Case {
        GFRect from, to;
        GFPoint corner, carried;  // a corner of from and where it lands
    } cases[] = {
        {{{0, 0}, {100, 100}}, {{0, 0}, {100, 100}}, {0, 0}, {0, 0}},      // the same rectangle: no change
        {{{25, 25}, {50, 50}}, {{0, 0}, {100, 100}}, {25, 25}, {0, 0}},    // the visible part grows to the whole
        {{{0, 0}, {50, 50}}, {{50, 50}, {50, 50}}, {0, 0}, {50, 50}},      // moved, same size
    };
    for (const Case& c : cases) {
        const GFAffineTransform t =
            HXWInteractiveImageWidgetRep::shadowTransformFromRect_toRect_inBounds(c.from, c.to, {100, 100}, GFAffineTransformIdentity);
        // The shadow layer turns about its centre: carry the corner relative to it.
        const GFPoint p = GFPointApplyAffineTransform({GFFloat(c.corner.x - 50), GFFloat(c.corner.y - 50)}, t);
        EXPECT_NEAR(p.x + 50, c.carried.x, 1e-4);
        EXPECT_NEAR(p.y + 50, c.carried.y, 1e-4);
    }
    const GFAffineTransform flat =
        HXWInteractiveImageWidgetRep::shadowTransformFromRect_toRect_inBounds({{0, 0}, {0, 10}}, {{0, 0}, {10, 10}}, {10, 10}, GFAffineTransformIdentity);
    EXPECT_TRUE(GFAffineTransformIsIdentity(flat)) << "an empty source rectangle leaves the shadow alone";
}

// The page at viewport 3 opens the expanded view at viewport 3, placards shown once it has appeared and the stage
// zoomed at the viewport's scale times the fit of the authored stage; the reader moves to viewport 1 there, and
// closing leaves the page at viewport 1 with callout 1 selected.
TEST_F(HXWInteractiveImageWidgetRepExpandedTest, ExpandingAtViewport3AndClosingAtViewport1LeavesThePageAt1) {
    HXWInteractiveImageWidgetRep* page = showImage();
    ASSERT_NE(page, nullptr);
    page->controller()->selectOption_force_animated(3, true, false);
    settle();
    ASSERT_EQ(page->viewportIndex(), 3u);
    HXWInteractiveImageWidgetRep* rep = present(page);
    ASSERT_NE(rep, nullptr) << "the expanded view shows an interactive image rep of its own";
    ASSERT_NE(rep, page);
    ASSERT_TRUE(rep->widgetLayout()->isExpanded());
    EXPECT_EQ(rep->viewportIndex(), 3u);
    EXPECT_EQ(rep->selectedCalloutIndex(), 3u);
    EXPECT_TRUE(rep->useStoredViewportIndex());
    EXPECT_EQ(rep->storedViewportIndex(), 3u);
    EXPECT_FALSE(rep->calloutsHidden()) << "placards show once the expanded view has appeared";
    EXPECT_GT(rep->baseViewScale(), 1) << "the authored stage is fitted into the larger expanded one";
    EXPECT_NEAR(stageZoom(rep), 2 * rep->baseViewScale(), 1e-6);
    EXPECT_NEAR(viewportOffset(rep).x, 0, 1);
    EXPECT_NEAR(viewportOffset(rep).y, 150, 1) << "the same part of the picture as on the page";

    rep->handleNavigateCommandWithNumber(1);
    settle();
    ASSERT_EQ(rep->viewportIndex(), 1u);
    expanded->dismissExpandedAnimatedWithCompletionBlock([] {});
    settle();
    EXPECT_EQ(page->viewportIndex(), 1u);
    EXPECT_EQ(page->selectedCalloutIndex(), 1u);
    EXPECT_NEAR(stageZoom(page), 2, 1e-6);
    EXPECT_NEAR(viewportOffset(page).x, 0, 1);
    EXPECT_NEAR(viewportOffset(page).y, 0, 1);
}

// A tap on a placard in the expanded view opens its viewport; a double tap goes back to the whole picture, where
// the view's own single tap applies again only while zoomed out.
TEST_F(HXWInteractiveImageWidgetRepExpandedTest, APlacardTapOpensItsViewportAndADoubleTapTheWholePicture) {
    HXWInteractiveImageWidgetRep* rep = present(showImage());
    ASSERT_NE(rep, nullptr);
    EXPECT_TRUE(rep->expandedWantsSingleTapBehavior());
    tapPlacard(rep, 1);
    EXPECT_EQ(rep->viewportIndex(), 1u);
    EXPECT_FALSE(rep->expandedWantsSingleTapBehavior());
    EXPECT_NEAR(stageZoom(rep), 2 * rep->baseViewScale(), 1e-6);
    rep->expandedContentHandleDoubleTapZoomDirectlyAtPoint({10, 10});
    settle();
    EXPECT_EQ(rep->viewportIndex(), 0u);
    EXPECT_TRUE(rep->expandedWantsSingleTapBehavior());
}

// A rotation of 0.4 seconds re-zooms the stage to the current viewport over those 0.4 seconds, then moves take
// their half second again; the canvas view itself is neither scaled nor moved, and the viewport stays.
TEST_F(HXWInteractiveImageWidgetRepExpandedTest, ARotationKeepsTheViewportAndTakesItsDuration) {
    HXWInteractiveImageWidgetRep* rep = present(showImage());
    ASSERT_NE(rep, nullptr);
    rep->handleNavigateCommandWithNumber(2);
    settle();
    auto* rotation = dynamic_cast<HXWInteractiveImageExpandedRotationController*>(rep->expandedRotationAnimationController());
    ASSERT_NE(rotation, nullptr);
    EXPECT_EQ(rotation->autoRotationMode(), 4);
    EXPECT_EQ(rotation->scaleForCenteredAutoRotateFromSize_toSize({400, 300}, {300, 400}), 1);
    EXPECT_EQ(rotation->translateForCenteredAutoRotateFromSize_toSize({400, 300}, {300, 400}), (GFPoint{0, 0}));
    EXPECT_EQ(rotation->duration(), 5) << "until a rotation gives its own";
    EXPECT_EQ(rotation->stageCanvasController(), rep->stageCanvasController());
    EXPECT_EQ(rotation->rep(), rep);

    RVDInteractiveCanvasController* content = rep->stageCanvasController()->scrollContentICC();
    const double before = rep->baseViewScale();
    vc->view()->setFrame({{0, 0}, {300, 400}});
    rotation->expandedWillAnimateRotationFromSize_toSize_duration({400, 300}, {300, 400}, 0.4);
    EXPECT_EQ(rotation->duration(), 0.4);
    EXPECT_EQ(rep->rotationDuration(), 0) << "only during the rotation's animation";
    OBTestPump::runFor(0.3);
    EXPECT_TRUE(content->isAnimatingViewScale()) << "the stage re-zooms in step with the rotation";
    OBTestPump::runFor(0.15);
    EXPECT_FALSE(content->isAnimatingViewScale()) << "and is done with it";
    rotation->expandedDidTransitionToSize({300, 400});
    settle();
    EXPECT_EQ(rep->viewportIndex(), 2u);
    EXPECT_LE(rep->widgetLayout()->stageFrame().size.width, 300) << "the stage took the new size";
    EXPECT_LT(rep->baseViewScale(), before) << "and the authored stage fits into it smaller";
    EXPECT_NEAR(stageZoom(rep), 2 * rep->baseViewScale(), 1e-6);
    EXPECT_NEAR(viewportOffset(rep).x, 200, 1);
    EXPECT_NEAR(viewportOffset(rep).y, 0, 1);

    rep->handleNavigateCommandWithNumber(1);
    OBTestPump::runFor(0.45);
    EXPECT_TRUE(content->isAnimatingViewScale()) << "the next move takes its half second again";
    OBTestPump::runFor(0.1);
    EXPECT_FALSE(content->isAnimatingViewScale());
    EXPECT_EQ(rep->viewportIndex(), 1u);
}

// The panels' answers: the description limited to 5 lines until a tap on the bottom panel shows it whole, and
// collapsed again by another callout; the transport strip laid out across the control panel inside its insets.
TEST_F(HXWInteractiveImageWidgetRepExpandedTest, ThePanelsHoldTheDescriptionAndTheTransportStrip) {
    HXWInteractiveImageWidgetRep* rep = present(showImage());
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(rep->expandedMaxLineCountForTextLayout_inPanel_withDefault(nullptr, 1, 0), 5);
    EXPECT_EQ(rep->expandedMaxLineCountForTextLayout_inPanel_withDefault(nullptr, 0, 9), 9) << "the title is not limited";
    Ref<OBObject> tap = rep->expandedPanel_primaryTargetForGesture(1, nullptr);
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(rep->expandedPanel_primaryTargetForGesture(0, nullptr), nullptr);
    rep->toggleDescription();
    EXPECT_TRUE(rep->panelDescriptionExpanded());
    EXPECT_EQ(rep->expandedMaxLineCountForTextLayout_inPanel_withDefault(nullptr, 1, 0), 0) << "shown whole";
    rep->handleNavigateCommandWithNumber(2);
    settle();
    EXPECT_FALSE(rep->panelDescriptionExpanded()) << "another callout collapses it";

    HXWInteractiveImageWidgetLayout* layout = rep->widgetLayout();
    ASSERT_TRUE(layout->showsTransportControls());
    const GFEdgeInsets insets = rep->expandedStackedControlContainerInsetsForPanel_withDefault(2, GFEdgeInsetsZero);
    EXPECT_EQ(insets, (GFEdgeInsets{7, 5, 6, 5}));
    EXPECT_EQ(rep->expandedMinHeightForPanel_withDefault(2, 40), 40);
    EXPECT_EQ(rep->expandedMinHeightForPanel_withDefault(1, 40), 0);
    EXPECT_EQ(rep->expandedMinHeightForPanel_withDefault(0, 40), 40);
    Ref<RVDLayoutGeometry> strip = rep->expandedLayoutGeometryForLayout_inPanel_withWidth_insets(
        reinterpret_cast<OBObject*>(layout->transportControlLayout()), 2, 400, insets);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->frame(), (GFRect{{0, 0}, {390, 31}}));
    EXPECT_EQ(rep->expandedLayoutGeometryForLayout_inPanel_withWidth_insets(
                  reinterpret_cast<OBObject*>(layout->transportControlLayout()), 1, 400, insets),
              nullptr);
    EXPECT_TRUE(rep->expandedPanel_isVisibleWithDefault(1, false)) << "the combined panel shows the strip";
    EXPECT_FALSE(rep->expandedPanel_isVisibleWithDefault(0, false));
    EXPECT_TRUE(rep->expandedPanelAllowVisible());
    EXPECT_EQ(rep->expandedSupportedGestureKinds(), std::vector<std::string>{"RVWPImmediatePress"});
}

// The hand-over reads only another interactive image rep: the rep itself or none changes nothing.
TEST_F(HXWInteractiveImageWidgetRepExpandedTest, AHandOverFromItselfOrNoneChangesNothing) {
    HXWInteractiveImageWidgetRep* page = showImage();
    ASSERT_NE(page, nullptr);
    page->controller()->selectOption_force_animated(2, true, false);
    page->willReplaceContentsFromRep(page);
    page->replaceContentsFromRep(page);
    page->willReplaceContentsFromRep(nullptr);
    EXPECT_EQ(page->viewportIndex(), 2u);
    EXPECT_FALSE(page->useStoredViewportIndex());
}

// The page shows the picture's top-left quarter; opening, the window over the picture slides out to what the expanded
// stage shows while the stage's background travels with it, and both go back to their places at the end.
TEST_F(HXWInteractiveImageWidgetRepExpandedTest, OpeningSlidesTheCropWindowFromThePagesViewToTheExpandedOne) {
    registerPictureReps();
    HXWInteractiveImageWidgetRep* page = showImage(HXImageInfo::makeWithContext_geometry_imageData(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {400, 300}),
        RVPData::makeWithData_filename_context(OBTestPNG::twoHalves(400, 300, 0xCC3333, 0x3333CC), "picture.png", context.get())));
    ASSERT_NE(page, nullptr);
    settle();
    RVDInteractiveCanvasController* content = page->stageCanvasController()->scrollContentICC();
    ASSERT_TRUE(content && info->backgroundImageInfo());
    auto* image = dynamic_cast<HXImageRep*>(content->repForInfo(info->backgroundImageInfo()));
    ASSERT_NE(image, nullptr) << "the book's picture rep draws the background";
    Ref<UXLayer> picture(image->layer());
    Ref<UXLayer> placeOnPage(picture->superlayer());
    expanded = HXWVynExpandedViewController::makeWithDocumentRoot_expandableRep_delegate(nullptr, page, host.get());
    expanded->presentExpandedAnimatedWithCompletionBlock([] {});
    OBTestPump::runFor(0.01);
    HXWImageCropAnimationController* crop = page->imageCropAnimationController();
    ASSERT_NE(crop, nullptr) << "the page's picture travels in a crop window";
    const GFRect source = crop->sourceContentsRect();
    EXPECT_NEAR(source.origin.x, 0, 1e-9) << "the left of the picture the page's stage shows";
    EXPECT_NEAR(source.origin.y, 0, 1e-9);
    EXPECT_NEAR(source.size.width, 0.5, 1e-9) << "200 of its 400 points";
    EXPECT_GT(source.size.height, 0);
    EXPECT_LE(source.size.height, 0.5);
    EXPECT_EQ(picture->superlayer(), crop->cropLayer());
    EXPECT_EQ(page->animationLayer(), crop->wrapperLayer());
    ASSERT_TRUE(crop->backgroundLayer()) << "the stage's background rides along";
    EXPECT_EQ(crop->backgroundLayer()->superlayer(), crop->wrapperLayer());
    EXPECT_TRUE(crop->backgroundLayer()->animationForKey("frame"));
    ASSERT_TRUE(crop->cropLayer());
    EXPECT_TRUE(crop->cropLayer()->animationForKey("cropAnimation"));
    const GFSize size = picture->bounds().size;
    EXPECT_EQ(crop->cropLayer()->frame(), (GFRect{{0, 0}, {source.size.width * size.width, source.size.height * size.height}}))
        << "the window starts on the page's view";
    const GFRect target = crop->targetContentsRect();
    EXPECT_GT(target.size.width, 0.5) << "the expanded stage shows more of the picture";
    const GFRect moving = crop->cropLayer()->presentationLayer()->frame();
    EXPECT_GT(moving.size.width, 0.5 * size.width) << "and on screen the window is already opening out";
    OBTestPump::runFor(2.0);
    EXPECT_EQ(expanded->expandedRepControllerState32(), 2) << "presented";
    EXPECT_FALSE(page->imageCropAnimationController()) << "torn down at the end";
    EXPECT_EQ(picture->superlayer(), placeOnPage.get()) << "the picture is back in its place";
}
