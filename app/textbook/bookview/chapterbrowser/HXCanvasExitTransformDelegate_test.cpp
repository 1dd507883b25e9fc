/*
 * Tests the closing pinch in two ways. Two tests send real touches through a driver and check
 * which view ends in front, with the canvas back in place. The others call a delegate's methods
 * directly with chosen scales, zoom limits and pages, so that single decisions can be checked. All
 * share a fixture that opens the book at an absolute page and waits until its pages are in front;
 * this has to come before any pinch or delegate is made.
 */
#include "HXCanvasExitTransformDelegate.h"

#include "HXChapterBrowserController.h"

#include "app/textbook/bookview/HXBookViewTesting.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/widgets/HXWFreeTransformController.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTraitCollection.h"

#include <gtest/gtest.h>

#include <functional>

using namespace hxbookviewtest;

namespace {

// The fixture's fixed-layout book (chapters of 3, 2 and 4 pages) opened at its second chapter's first page, the
// pages in front and the chapter browser made behind them.
class HXCanvasExitTransformDelegateTest : public BookViewTest {
protected:
    // The base fixture goes first because the touch driver is made for its window.
    void SetUp() override {
        BookViewTest::SetUp();
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    void TearDown() override {
        // The book is null when a test closed it itself or never opened one. Otherwise its view
        // leaves the window before the plugin closes the book, and the last reference here is
        // dropped before the base fixture is torn down.
        if (book) {
            book->view()->removeFromSuperview();
            plugin->didCloseBook(plugin->currentBook().get());
        }
        book = nullptr;
        BookViewTest::TearDown();
    }
    void openAtPage(uint64_t page) {
        book = controllerFor(package(textbookfixture::Package()));
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes
        // on to its next line.
        ASSERT_TRUE(book);
        book->setOpeningAbsolutePageIndexOverride(page);
        openAndRead(book.get());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return pagesInFront(); }));
        // A tablet's full-screen page: regular both ways, where a pinch on the page closes it.
        HXDocumentViewController* pages = book->documentViewController();
        ASSERT_EQ(pages->parentViewController(), book.get());
        book->setOverrideTraitCollection_forChildViewController(
            UXTraitCollection::traitCollectionWithTraitsFromCollections(
                {UXTraitCollection::traitCollectionWithHorizontalSizeClass(UXUserInterfaceSizeClassRegular),
                 UXTraitCollection::traitCollectionWithVerticalSizeClass(UXUserInterfaceSizeClassRegular)})
                .get(),
            pages);
    }
    // Being the visible controller is not enough: the view must also sit directly in the book's
    // view, which is what the opening wait and the final checks rely on.
    bool pagesInFront() const {
        HXDocumentViewController* pages = book->documentViewController();
        return pages && book->visibleViewController() == pages && pages->view()->superview() == book->view();
    }
    HXChapterBrowserController* browser() const {
        return dynamic_cast<HXChapterBrowserController*>(book->chapterBrowserController());
    }
    GFPoint pageCentre() const {
        const GFRect b = window->bounds();
        return {GFRectGetMidX(b), GFRectGetMidY(b)};
    }
    // Two fingers 400 points apart close to 200 (half size), then open to the span and lift, on the manual clock;
    // the animations run out.
    void pinchTo(double span, const std::function<void()>& beforeLifting) {
        const GFPoint c = pageCentre();
        const size_t a = driver->touchDown({c.x - 200, c.y}), b = driver->touchDown({c.x + 200, c.y});
        const auto spread = [&](double half) {
            driver->wait(0.03);
            driver->touchMove(a, {c.x - half, c.y});
            driver->touchMove(b, {c.x + half, c.y});
        };
        // Ten steps bring each finger from 200 to 100 points off centre, so the gap goes from 400
        // to 200 and the scale to 0.5.
        for (double half = 190; half >= 100; half -= 10) spread(half);
        // Opens again only for spans of 220 or more. A span of 340 takes the half gap from 110 to
        // 170 and ends at 340 / 400 = 0.85; a span of 100 skips the loop, and the fingers lift
        // where they stand, 200 points apart.
        for (double half = 110; half <= span / 2; half += 10) spread(half);
        // Runs while both fingers are still down, the one moment when the state in the middle of
        // the pinch can be checked.
        beforeLifting();
        driver->touchUp(a);
        driver->touchUp(b);
        OBTestPump::runFor(1.0);
        OBTestPump::drain();
    }

    void pinchThePageTo(double span, bool browserInFront);

    Ref<HXBookViewController> book;
    Ref<UXTouchDriver> driver;
};

}  // namespace

// The fingers close to half size, then open to the span and lift.
void HXCanvasExitTransformDelegateTest::pinchThePageTo(double span, bool browserInFront) {
    // Chapter 0 has three pages, 0 to 2, so absolute page 3 is the first page of chapter 1. That
    // is why index 1 is expected below in both outcomes.
    openAtPage(3);
    HXChapterBrowserController* cb = browser();
    ASSERT_TRUE(cb) << "a fixed-layout book has a chapter browser";
    UXView* canvas = book->documentViewController()->canvasScrollView();
    ASSERT_TRUE(canvas);
    OBAssertionCapture reports;  // the test window holds the app's main view beside the book
    pinchTo(span, [&] {
        EXPECT_TRUE(HXWFreeTransformController::isFreeTransformInProgressAnywhere()) << "the page follows the fingers";
        EXPECT_EQ(cb->view()->superview(), book->view()) << "the chapter browser waits behind the page";
        EXPECT_TRUE(cb->isPinchingDownFromCanvas());
    });
    EXPECT_FALSE(HXWFreeTransformController::isFreeTransformInProgressAnywhere());
    if (browserInFront) {
        EXPECT_EQ(book->visibleViewController(), cb);
        EXPECT_EQ(cb->chapterIndex(), 1u) << "at the chapter left";
    } else {
        EXPECT_TRUE(pagesInFront());
        EXPECT_EQ(cb->shroudedFraction(), 1) << "the chapter browser stays behind the page, shrouded again";
        EXPECT_EQ(book->documentViewController()->currentChapter(), 1u);
    }
    // Checked for both outcomes, because the end callback brings the canvas back whether or not
    // the pinch passed the threshold.
    EXPECT_EQ(canvas->alpha(), 1) << "the canvas shows again";
    EXPECT_TRUE(GFAffineTransformIsIdentity(canvas->layer()->affineTransform())) << "the canvas is back in its place";
    EXPECT_FALSE(cb->isPinchingDownFromCanvas());
}

TEST_F(HXCanvasExitTransformDelegateTest, APinchLetGoPastTheThresholdLeavesTheChapterBrowserInFront) {
    pinchThePageTo(100, true);  // a quarter of the page's size, past 0.75
}

TEST_F(HXCanvasExitTransformDelegateTest, APinchOpenedAgainBeforeItIsLetGoSpringsBackToThePage) {
    pinchThePageTo(340, false);  // 0.85, not past 0.75
}

// The delegate is called directly, with no touches, so each scale is exact and the result of each
// step can be read straight after it.
TEST_F(HXCanvasExitTransformDelegateTest, ThePageTurnsIntoItsThumbnailsBelowHalfSizeAndSwapsToTinyOnesBelowAQuarterOnce) {
    openAtPage(3);
    HXChapterBrowserController* cb = browser();
    ASSERT_TRUE(cb);
    Ref<HXCanvasExitTransformDelegate> d = HXCanvasExitTransformDelegate::makeWithBookViewController(book.get());
    Ref<HXWFreeTransformController> ftc = HXWFreeTransformController::make();
    ftc->setDelegate(d.get());
    d->freeTransformControllerDidBegin(ftc.get());
    EXPECT_EQ(d->chapterIndex(), 1u);
    // The range is relative to the chapter: absolute page 3 is page 0 of chapter 1.
    EXPECT_EQ(d->animatingPageIndexRange().location, 0u);
    EXPECT_EQ(d->animatingPageIndexRange().length, 1u);
    struct Step {
        double scale;
        // The scale goes down across both limits and then back over the lower one. Images should
        // be made at 0.45, 0.2 and 0.3, while 0.4 and 0.1 repeat the size already shown and must
        // keep the same image view.
        bool thumbs, tiny;
    } steps[] = {{0.9, false, false}, {0.45, true, false}, {0.4, true, false}, {0.2, true, true}, {0.1, true, true}, {0.3, true, false}};
    UXView* shown = nullptr;
    Ref<UXImageView> image;  // held, so a new image view cannot take its place in memory
    int reloads = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.scale);
        d->freeTransformControllerDidContinue_withScale(ftc.get(), s.scale);
        ASSERT_EQ(bool(d->thumbView()), s.thumbs);
        if (!s.thumbs) continue;
        EXPECT_EQ(d->usingTinyThumb(), s.tiny);
        if (!shown) shown = d->thumbView();
        EXPECT_EQ(d->thumbView(), shown) << "one thumbnail view through the pinch";
        ASSERT_EQ(d->thumbView()->subviews().size(), 1u) << "one page";
        auto* now = dynamic_cast<UXImageView*>(d->thumbView()->subviews().front().get());
        // The held image starts as null, so the first one made counts as a reload too.
        if (now != image.get()) ++reloads;
        image = Ref<UXImageView>(now);
    }
    EXPECT_EQ(reloads, 3) << "made once, then swapped to tiny and back once each";
    d->freeTransformControllerDidContinue_withScale(ftc.get(), 0.8);
    EXPECT_TRUE(d->thumbFadeOutAnimationInProgress()) << "growing back past half size fades the thumbnails out";
    // Half a second is well past the 0.15 s fade, so its completion has run, dropped the overlay
    // and cleared the flag.
    OBTestPump::runFor(0.5);
    EXPECT_FALSE(d->thumbView());
    EXPECT_FALSE(d->thumbFadeOutAnimationInProgress());
    d->freeTransformControllerDidEnd_passedThreshold(ftc.get(), false);
    EXPECT_TRUE(pagesInFront());
}

TEST_F(HXCanvasExitTransformDelegateTest, AnExpandedWidgetOrAZoomedInPageStartsNoPinchToClose) {
    openAtPage(3);
    Ref<HXCanvasExitTransformDelegate> d = HXCanvasExitTransformDelegate::makeWithBookViewController(book.get());
    Ref<HXWFreeTransformController> ftc = HXWFreeTransformController::make();
    EXPECT_TRUE(d->freeTransformControllerShouldBegin(ftc.get())) << "no expanded widget";
    auto* icc = book->documentViewController()->interactiveCanvasController();
    ASSERT_TRUE(icc);
    // The canvas controller belongs to the open book, so its zoom settings are noted here and put
    // back at the end.
    const bool allowed = icc->allowsPinchZoom();
    const double minimum = icc->minimumPinchViewScale(), maximum = icc->maximumPinchViewScale(), scale = icc->viewScale();
    icc->setAllowsPinchZoom(true);
    icc->setMaximumPinchViewScale(scale * 3);
    icc->setMinimumPinchViewScale(scale);
    EXPECT_TRUE(d->freeTransformControllerShouldAllowPinchDown(ftc.get())) << "zoomed all the way out";
    EXPECT_FALSE(d->freeTransformControllerShouldAllowPinchUp(ftc.get())) << "the page can still zoom in";
    // Twice the minimum is far outside the 0.01 tolerance, so the pinch belongs to the zoom and
    // not to closing.
    icc->setViewScale(scale * 2);
    EXPECT_FALSE(d->freeTransformControllerShouldAllowPinchDown(ftc.get())) << "zoomed in: the pinch zooms";
    icc->setViewScale(scale);
    // With pinch zoom off the scales no longer matter. The limits are still apart, yet both
    // directions are now allowed.
    icc->setAllowsPinchZoom(false);
    EXPECT_TRUE(d->freeTransformControllerShouldAllowPinchDown(ftc.get()));
    EXPECT_TRUE(d->freeTransformControllerShouldAllowPinchUp(ftc.get()));
    icc->setAllowsPinchZoom(allowed);
    icc->setMinimumPinchViewScale(minimum);
    icc->setMaximumPinchViewScale(maximum);
}

// Absolute page 3 is the chapter's first page and gets a factor of 5, while page 4 is its second
// and gets 3. For a canvas 800 wide the ratio is 800 / 160 = 5, which gives radii of 25 and 15.
TEST_F(HXCanvasExitTransformDelegateTest, TheShadowIsHalfOpaqueAndWiderForAChaptersFirstPage) {
    struct Case {
        uint64_t absolutePage;  // chapter 1 starts at absolute page 3
        double radiusPerRatio;
    } cases[] = {{3, 5}, {4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.absolutePage);
        openAtPage(c.absolutePage);
        Ref<HXCanvasExitTransformDelegate> d = HXCanvasExitTransformDelegate::makeWithBookViewController(book.get());
        Ref<HXWFreeTransformController> ftc = HXWFreeTransformController::make();
        ftc->setDelegate(d.get());
        UXView* canvas = book->documentViewController()->canvasScrollView();
        // The width is read from the controller's target layer. Without one it would count as 0,
        // and so would the radius.
        ftc->setTargetLayer(canvas->layer());
        d->freeTransformControllerDidBegin(ftc.get());
        // No completion rectangle yet: the page's width is measured against 160 points.
        const HXWFreeTransformShadowProperties shadow = d->shadowPropertiesForFreeTransformController_defaults(ftc.get(), {});
        EXPECT_EQ(shadow.opacity, 0.5);
        EXPECT_EQ(shadow.offsetWidth, 0);
        EXPECT_EQ(shadow.offsetHeight, 0);
        EXPECT_DOUBLE_EQ(shadow.radius, canvas->layer()->frame().size.width / 160 * c.radiusPerRatio);
        d->freeTransformControllerDidEnd_passedThreshold(ftc.get(), false);
        // The layer belongs to the canvas of the book about to be closed, so the controller lets
        // go of it first.
        ftc->setTargetLayer(nullptr);
        // Closes the book in the same order as TearDown, so that the next case opens a fresh one.
        // The null left after the last case makes TearDown skip its own closing.
        book->view()->removeFromSuperview();
        plugin->didCloseBook(plugin->currentBook().get());
        book = nullptr;
    }
}
