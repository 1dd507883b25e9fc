/*
 * Exercises the page thumbnail inside a real window: touches, queued pictures, highlight, borders,
 * page number, live canvas and free transform. The fixture puts one thumbnail in a strip and
 * records what its delegate hears. Tests on picture order suspend the shared decode queue, ask for
 * pictures, then resume it, so the outcome does not hang on timing. Since that queue outlives a
 * test, the suspensions are counted and undone at teardown. Layout checks work from the fixed
 * frame below, so their expected numbers follow from it.
 */
#include "HXPageThumbnailView.h"

#include "app/textbook/navigation/HXPageNumberView.h"

#include "HXPageThumbnailViewTapGestureRecognizer.h"

#include "app/textbook/widgets/HXWFreeTransformController.h"
#include "app/textbook/widgets/HXWFreeTransformGestureRecognizer.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBData.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
using C = HXPageThumbnailView;

class TThumbnailDelegate : public OBObject, public HXPageThumbnailViewDelegate {
public:
    // Kept in order of arrival, so a test can compare the whole sequence of presses and taps at
    // once.
    std::vector<std::string> events;
    void thumbnailWasPressed_atPoint_forLong(C*, GFPoint, bool isLong) override {
        events.push_back(isLong ? "press long" : "press");
    }
    bool thumbnailWasTapped_atPoint_forLong(C*, GFPoint, bool isLong) override {
        events.push_back(isLong ? "tap long" : "tap");
        return true;
    }
};

void registerDelegate() {
    // Initialized once per process, so the delegate class is defined a single time however many
    // tests run.
    static bool once = [] {
        OBRegistry::shared().def<TThumbnailDelegate, OBObject>("THXThumbnailDelegate").adopts("HXPageThumbnailViewDelegate");
        return true;
    }();
    (void)once;
}

// A picture of one colour, as a page's thumbnail file in a package.
OBData pngOfSize(size_t width, size_t height, const std::string& path) {
    // Drawn at scale 1, so the size in points is also the size in pixels that the tests compare.
    Ref<GFImage> image = GFImage::makeByDrawing({GFFloat(width), GFFloat(height)}, 1, true, [](GFContext& c) {
        c.setFillColorRGBA(1, 0, 0, 1);
        // Larger than the pictures asked for here, the largest being 2000 by 3000, so the fill
        // covers the whole of each.
        c.fillRect({{0, 0}, {10000, 10000}});
    });
    // The fatal ASSERT forms return without a value and cannot be used in a function that returns
    // one; a failure is recorded here and empty data handed back.
    EXPECT_TRUE(image->writeToFile(path, GFImageFileType::PNG));
    std::optional<OBData> data = OBData::dataWithContentsOfFile(path);
    EXPECT_TRUE(data.has_value());
    return data ? *data : OBData();
}

Ref<RVPData> packageData(OBData bytes, std::string name) {
    return RVPData::makeWithData_filename_context(std::move(bytes), std::move(name), nullptr);
}

// Bands come from fractions such as 0.1 that binary floating point cannot hold exactly, and
// hairlines from a division by the screen scale, so edges are compared with a tolerance.
void expectNear(GFRect a, GFRect b) {
    EXPECT_NEAR(a.origin.x, b.origin.x, 1e-9);
    EXPECT_NEAR(a.origin.y, b.origin.y, 1e-9);
    EXPECT_NEAR(a.size.width, b.size.width, 1e-9);
    EXPECT_NEAR(a.size.height, b.size.height, 1e-9);
}

class HXPageThumbnailViewTest : public UXToolkitTest {
protected:
    // The thumbnail covers 50 to 150 across and 50 to 180 down. A touch at 100,100 is inside it,
    // and one at 300,300 is outside it but still in the strip.
    static constexpr GFRect kFrame{{50, 50}, {100, 130}};

    void SetUp() override {
        registerDelegate();
        window = makeVisibleWindow({400, 400});
        strip = UXView::make({{0, 0}, {400, 400}});
        window->addSubview(strip.get());
        thumb = C::makeWithFrame_isFirstThumbnail_delegate(kFrame, false, delegate.get());
        strip->addSubview(thumb.get());
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    // Also runs when an ASSERT has ended a test early, between holding the queue and releasing it.
    void TearDown() override {
        // A test that stopped the queue lets it go on for the next.
        while (suspended > 0) {
            obDispatchResume(C::thumbnailQueue());
            --suspended;
        }
        UXToolkitTest::TearDown();
    }
    // While suspended, the queue starts no new block, so several requests can pile up before the
    // first is looked at. Each hold needs its own release.
    void holdQueue() {
        obDispatchSuspend(C::thumbnailQueue());
        ++suspended;
    }
    void releaseQueue() {
        obDispatchResume(C::thumbnailQueue());
        --suspended;
        // Lets blocks that have come back to the main thread run before the test goes on.
        OBTestPump::drain();
    }
    std::string file(const std::string& name) const { return root.path() + "/" + name; }
    // Null when the layer has no picture. The pointer is borrowed from the layer, so ask again
    // after a new picture instead of keeping it.
    const GFImage* shown() const { return dynamic_cast<const GFImage*>(thumb->imageLayer()->contents().get()); }
    bool waitForPicture() {
        // Tells only that the layer is visible, not which picture it shows; callers check the size
        // or the image as well.
        return OBTestPump::runUntil([&] { return !thumb->imageLayer()->isHidden(); });
    }

    Ref<UXWindow> window;
    Ref<UXView> strip;
    // The thumbnail refers to its delegate weakly, so the fixture has to own it for the events to
    // arrive.
    Ref<TThumbnailDelegate> delegate = adopt(new TThumbnailDelegate());
    Ref<C> thumb;
    Ref<UXTouchDriver> driver;
    int suspended = 0;
};

TEST_F(HXPageThumbnailViewTest, TouchesBecomePressesAndTapsShortOrLong) {
    struct Case {
        double held;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {0.05, {"press", "tap"}},
        {0.8, {"press", "press long", "tap long"}},
        {2.0, {"press", "press long"}},  // held past a tap's longest: the tap fails
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "held " << k.held << " s");
        delegate->events.clear();
        thumb->setHighlightRelativeRect({{0, 0.2}, {1, 0.2}});
        // The finger stays down, so the press timer can be seen running before the hold time is
        // played out.
        const size_t finger = driver->touchDown({100, 100});
        EXPECT_TRUE(thumb->isTimingPress());
        driver->wait(k.held);
        driver->touchUp(finger);
        OBTestPump::drain();
        EXPECT_EQ(delegate->events, k.events);
        // The timer must be gone in every case: stopped early by the short tap, or already fired
        // in the two longer ones.
        EXPECT_FALSE(thumb->isTimingPress());
        // A tap leaves the highlight to the browser; a failed touch takes it away.
        EXPECT_EQ(thumb->highlightView() != nullptr, k.events.back() != "press long");
    }
}

TEST_F(HXPageThumbnailViewTest, ATouchOutsideTheFrameClearsTheHighlightAndReportsNothing) {
    // The strip's own tap recognizer hands its touches to the thumbnail.
    Ref<HXPageThumbnailViewTapGestureRecognizer> other =
        HXPageThumbnailViewTapGestureRecognizer::makeWithTarget_action(nullptr, {});
    other->setDelegate(thumb.get());
    strip->addGestureRecognizer(other.get());
    thumb->setHighlightRelativeRect({{0.1, 0.1}, {0.5, 0.5}});
    // The strip's recognizer tells the thumbnail of this touch although it lies outside, so the
    // thumbnail has to judge by the touch's position and not by having been told.
    driver->tap({300, 300});
    OBTestPump::drain();
    EXPECT_TRUE(delegate->events.empty());
    EXPECT_EQ(thumb->highlightView(), nullptr);
    EXPECT_FALSE(thumb->isTimingPress());
}

TEST_F(HXPageThumbnailViewTest, AThumbnailGoneMidPressFiresNothing) {
    const size_t finger = driver->touchDown({100, 100});
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"press"}));
    Weak<C> gone(thumb.get());
    thumb->removeFromSuperview();
    thumb = nullptr;
    // Runs past the 0.5 seconds at which the long press would have been reported.
    driver->wait(0.8);
    driver->touchUp(finger);
    OBTestPump::drain();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"press"}));
    // Expired means that nothing, a pending press timer included, still keeps the thumbnail alive.
    EXPECT_TRUE(gone.expired());
}

TEST_F(HXPageThumbnailViewTest, AQueuedPictureIsDecodedOffTheMainThreadToTheThumbnailsSize) {
    thumb->setImageData_immediate(packageData(pngOfSize(20, 30, file("small.png")), "small.png").get(), false);
    // The picture is not there yet: the layer stays hidden and the thumbnail counts as waiting
    // until the decoded image is delivered.
    EXPECT_TRUE(thumb->imageLayer()->isHidden());
    EXPECT_TRUE(thumb->willSetImageFromQueue());
    ASSERT_TRUE(waitForPicture());
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->width(), 20u);
    EXPECT_TRUE(shown()->pixelAt(10, 15).isNear({255, 0, 0, 255}, 2)) << "the file's own red";
    EXPECT_FALSE(thumb->willSetImageFromQueue());
    // The data is let go once its picture is shown; it is held only while waiting.
    EXPECT_EQ(thumb->imageData(), nullptr);

    // A large picture is decoded no larger than the thumbnail shows it.
    thumb->setImageData_immediate(packageData(pngOfSize(2000, 3000, file("large.png")), "large.png").get(), false);
    ASSERT_TRUE(waitForPicture());
    // The limit is the longer side in pixels, rounded up. On a screen of scale 2 that is 130 times
    // 2, or 260, so the 3000 pixel height comes down to 260.
    const size_t limit = size_t(std::ceil(130 * UXScreen::mainScreen()->scale()));
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->height(), limit);
}

TEST_F(HXPageThumbnailViewTest, OnlyTheLastPictureAskedForIsShown) {
    // The widths differ, 20 and 10, so the width alone tells which picture won.
    const OBData a = pngOfSize(20, 30, file("a.png")), b = pngOfSize(10, 12, file("b.png"));
    holdQueue();
    thumb->setImageData_immediate(packageData(a, "a.png").get(), false);
    // Replaces the first request before the queue has looked at it; the first picture must never
    // appear afterwards.
    thumb->setImageData_immediate(packageData(b, "b.png").get(), false);
    releaseQueue();
    ASSERT_TRUE(waitForPicture());
    EXPECT_EQ(shown()->width(), 10u);

    // An immediate picture wins over one still queued.
    holdQueue();
    thumb->setImageData_immediate(packageData(a, "a.png").get(), false);
    thumb->setImageData_immediate(packageData(b, "b.png").get(), true);
    // Shown with the queue still suspended, which proves that the immediate path does not go
    // through it.
    EXPECT_FALSE(thumb->imageLayer()->isHidden());
    EXPECT_EQ(shown()->width(), 10u);
    releaseQueue();
    // The older request, now free to run, must not overwrite the immediate picture.
    EXPECT_EQ(shown()->width(), 10u);
    EXPECT_FALSE(thumb->willSetImageFromQueue());
}

TEST_F(HXPageThumbnailViewTest, AThumbnailOutOfTheStripIsNotDecoded) {
    Ref<RVPData> data = packageData(pngOfSize(20, 30, file("a.png")), "a.png");
    holdQueue();
    thumb->setImageData_immediate(data.get(), false);
    // Leaves the strip while the queue is held, so the removal is certain to come before the
    // decode.
    thumb->removeFromSuperview();
    releaseQueue();
    EXPECT_TRUE(thumb->imageLayer()->isHidden());
    // Compares the object itself: the thumbnail still holds the very data it was given.
    EXPECT_EQ(thumb->imageData(), data) << "still waiting, never decoded";

    // Freed while its picture waits: the queue lets it go.
    holdQueue();
    strip->addSubview(thumb.get());
    thumb->setImageData_immediate(data.get(), false);
    Weak<C> gone(thumb.get());
    thumb->removeFromSuperview();
    thumb = nullptr;
    releaseQueue();
    // With the strip's and the fixture's references gone, only queued work could keep the
    // thumbnail, and it must not.
    EXPECT_TRUE(gone.expired());
}

TEST_F(HXPageThumbnailViewTest, APictureThatDoesNotDecodeShowsThePlaceholderAndStopsNothing) {
    Ref<UXImage> placeholder = C::thumbnailPlaceholder();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(C::thumbnailPlaceholder(), placeholder) << "loaded once";
    OBData corrupt = pngOfSize(20, 30, file("corrupt.png"));
    // The signature stays; the picture after it is cut off.
    corrupt = OBData(corrupt.bytes(), 40);
    thumb->setImageData_immediate(packageData(corrupt, "corrupt.png").get(), false);
    ASSERT_TRUE(waitForPicture());
    // The same image object, not an equal copy, has to be in the layer.
    EXPECT_EQ(shown(), placeholder->gfImage().get());

    // The immediate path must fall back to the placeholder too, here for data with no image
    // signature at all.
    thumb->setImageData_immediate(packageData(OBData::fromString("not a picture"), "x.png").get(), true);
    EXPECT_EQ(shown(), placeholder->gfImage().get());

    thumb->setImageData_immediate(packageData(pngOfSize(20, 30, file("good.png")), "good.png").get(), false);
    // Waits for the width, since the placeholder was already on show and a visible layer would
    // prove nothing about the new picture.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return shown() && shown()->width() == 20; }));
}

// A band is scaled to the 100 by 130 page, then grown by 3 on both sides of each axis it does not
// fill. The second case gives 10,26 with size 50 by 13, which grows to 7,23 with size 56 by 19.
// The first spans the width, so only its height grows, from 32.5 to 38.5.
TEST_F(HXPageThumbnailViewTest, HighlightBandsGrowUnlessTheySpanThePage) {
    struct Case {
        GFRect relative;
        GFRect actual;
        GFFloat corner;
    };
    const Case cases[] = {
        {{{0, 0.5}, {1, 0.25}}, {{0, 62}, {100, 38.5}}, 0},         // full width: square, no side growth
        {{{0.1, 0.2}, {0.5, 0.1}}, {{7, 23}, {56, 19}}, 3},
        {{{0, 0}, {1, 1}}, {{0, 0}, {100, 130}}, 0},                 // the whole page: not grown
        {{{0.2, 0}, {0.5, 1}}, {{17, 0}, {56, 130}}, 3},              // full height: no vertical growth
    };
    for (const Case& k : cases) {
        thumb->setHighlightRelativeRect(k.relative);
        UXView* band = thumb->highlightView();
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(thumb->highlightedRelativeRect(), k.relative);
        expectNear(band->frame(), k.actual);
        EXPECT_EQ(band->layer()->cornerRadius(), k.corner);
        EXPECT_TRUE(band->clipsToBounds());
        // Asking for the same rectangle must keep the existing view and not build another.
        thumb->setHighlightRelativeRect(k.relative);
        EXPECT_EQ(thumb->highlightView(), band) << "the same band again changes nothing";
    }
    Ref<UXView> band(thumb->highlightView());  // held: the thumbnail lets it go
    // An empty rectangle clears the highlight, which also resets both stored rectangles.
    thumb->setHighlightRelativeRect(GFRectZero);
    EXPECT_EQ(thumb->highlightView(), nullptr);
    EXPECT_EQ(band->superview(), nullptr);
    EXPECT_EQ(thumb->highlightedRelativeRect(), GFRectZero);
    EXPECT_EQ(thumb->highlightedActualRect(), GFRectZero);
}

TEST_F(HXPageThumbnailViewTest, BordersAreHairlinesOutsideThePage) {
    // One device pixel in points, for example 0.5 on a screen of scale 2.
    const GFFloat h = 1 / UXScreen::mainScreen()->scale();
    EXPECT_EQ(thumb->borderMode(), C::BorderTopHairline);
    // Sits directly above the page, its lower edge on the page's top, so it covers none of the
    // picture.
    expectNear(thumb->borderView()->frame(), {{0, -h}, {100, h}});

    Ref<C> first = C::makeWithFrame_isFirstThumbnail_delegate(kFrame, true, delegate.get());
    EXPECT_EQ(first->borderMode(), C::BorderFullFrame);
    EXPECT_EQ(first->layer()->zPosition(), 1);
    // One hairline wider on every side: at scale 2 the frame starts at -0.5,-0.5 and measures 101
    // by 131.
    expectNear(first->borderView()->frame(), {{-h, -h}, {100 + 2 * h, 130 + 2 * h}});
    EXPECT_EQ(first->borderView()->layer()->borderWidth(), h);
    {
        // Collects assertion reports so that the expected one can be examined by its text.
        OBAssertionCapture reports;
        first->setHasLeftBorder(true);
        EXPECT_TRUE(reports.contains("shouldn't have a side border and a full border"));
        EXPECT_EQ(reports.reports().at(0).file, "Classes/HXPageThumbnailView");
    }
    EXPECT_TRUE(first->hasLeftBorder()) << "reported, and still done";

    thumb->setHasLeftBorder(true);
    thumb->setHasRightBorder(true);
    // Side borders start one hairline above the page and are that much taller, so they meet the
    // ends of the top hairline and leave no gap at the corners.
    expectNear(thumb->leftBorderView()->frame(), {{-h, -h}, {h, 130 + h}});
    expectNear(thumb->rightBorderView()->frame(), {{100, -h}, {h, 130 + h}});
    // Borders disappear through their alpha, while the page number is hidden by its flag; the
    // checks after the extras are shown again read alpha for both.
    thumb->setBorderVisible(false);
    for (UXView* v : {thumb->borderView(), thumb->leftBorderView(), thumb->rightBorderView()}) EXPECT_EQ(v->alpha(), 0);
    EXPECT_TRUE(thumb->pageNumberView()->isHidden());
    thumb->showExtrasAnimated_duration(false, 0);
    EXPECT_EQ(thumb->leftBorderView()->alpha(), 1);
    EXPECT_EQ(thumb->pageNumberView()->alpha(), 1);
    Ref<UXView> right(thumb->rightBorderView());  // held: the thumbnail lets it go
    thumb->setHasRightBorder(false);
    EXPECT_FALSE(thumb->hasRightBorder());
    EXPECT_EQ(right->superview(), nullptr);
}

// The page number is the navigation's badge, ending just inside the thumbnail's bottom-right corner.
TEST_F(HXPageThumbnailViewTest, ThePageNumberIsABadgeInTheThumbnailsCorner) {
    thumb->setPageNumberText("12");
    HXPageNumberView* badge = thumb->pageNumberView();
    ASSERT_TRUE(badge && badge->label());
    EXPECT_EQ(badge->label()->text(), "12");
    EXPECT_EQ(badge->superview(), thumb.get());
    // The right edge is 57 plus 40, or 97, and the bottom is 104 plus 23, or 127: 3 points inside
    // a page of 100 by 130.
    EXPECT_EQ(badge->frame(), (GFRect{{57, 104}, {40, 23}}));
    EXPECT_EQ(badge->mode(), 0);
    thumb->setIsCurrentPage(true);
    EXPECT_TRUE(badge->isCurrentPage());
    thumb->setIsCurrentPage(false);
    EXPECT_FALSE(badge->isCurrentPage());
}

TEST_F(HXPageThumbnailViewTest, TheLiveCanvasIsRasterizedAtItsOwnScaleAndFades) {
    // Twice the thumbnail's size in both directions, which is where the expected rasterization
    // scale of 2 comes from: 260 over 130.
    Ref<UXScrollView> canvas = UXScrollView::make({{0, 0}, {200, 260}});
    thumb->setCanvasScrollView_rasterize(canvas.get(), true);
    UXView* wrapper = thumb->canvasWrapperView();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(canvas->superview(), wrapper);
    EXPECT_TRUE(wrapper->layer()->shouldRasterize());
    EXPECT_EQ(wrapper->layer()->rasterizationScale(), 2);
    // Without animation the alpha is final at once, so it can be checked on the next line.
    thumb->setShowCanvas_animated(false, false);
    EXPECT_EQ(wrapper->alpha(), 0);
    thumb->setCanvasScrollView_rasterize(canvas.get(), false);
    EXPECT_FALSE(wrapper->layer()->shouldRasterize());
    EXPECT_EQ(thumb->canvasWrapperView(), wrapper) << "made once";

    // A thumbnail without a height has no scale to take.
    Ref<C> flat = C::makeWithFrame_isFirstThumbnail_delegate(GFRectZero, false, nullptr);
    flat->setCanvasScrollView_rasterize(canvas.get(), true);
    EXPECT_EQ(flat->canvasWrapperView()->layer()->rasterizationScale(), 1);
}

TEST_F(HXPageThumbnailViewTest, TheFreeTransformGrowsToTheStripAndLetsGoAtTeardown) {
    thumb->setupFreeTransformWithDelegate(nullptr);
    HXWFreeTransformController* controller = thumb->freeTransformController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->scaleThreshold(), 1.5);
    // The strip is 400 wide and the thumbnail 100, so it has to grow 4 times to fill the strip.
    EXPECT_EQ(controller->transformScale(), 4);
    EXPECT_TRUE(controller->smoothEdges());
    EXPECT_EQ(controller->targetLayer(), thumb->layer());
    ASSERT_NE(thumb->freeTransformGestureRecognizer(), nullptr);
    EXPECT_EQ(controller->transformGR(), thumb->freeTransformGestureRecognizer());
    EXPECT_EQ(thumb->freeTransformGestureRecognizer()->view(), thumb.get());
    EXPECT_TRUE(thumb->freeTransformGestureRecognizer()->useGestureViewForReCentering());
    {
        OBAssertionCapture reports;
        // A second setup without a teardown in between is reported as an assertion.
        thumb->setupFreeTransformWithDelegate(nullptr);
        EXPECT_TRUE(reports.contains("expected nil value for 'mFreeTransformController'"));
    }
    // Teardown detaches and does not destroy: controller and recognizer can still be reached, but
    // have no target layer and no view.
    thumb->teardown();
    EXPECT_EQ(thumb->delegate(), nullptr);
    EXPECT_EQ(thumb->freeTransformController()->targetLayer(), nullptr);
    EXPECT_EQ(thumb->freeTransformGestureRecognizer()->view(), nullptr);

    // No width, no division.
    Ref<C> flat = C::makeWithFrame_isFirstThumbnail_delegate(GFRectZero, false, nullptr);
    // The scale is taken against the parent's width, so the thumbnail needs one; 400 over a width
    // of 0 must then come out as 1.
    strip->addSubview(flat.get());
    flat->setupFreeTransformWithDelegate(nullptr);
    EXPECT_EQ(flat->freeTransformController()->transformScale(), 1);
}

TEST_F(HXPageThumbnailViewTest, RegistersItsNamesWithTheRuntime) {
    ASSERT_NE(obClassNamed("HXPageThumbnailView"), nullptr);
    ASSERT_NE(obClassNamed("HXPageThumbnailViewTapGestureRecognizer"), nullptr);
    ASSERT_NE(obProtocolNamed("HXPageThumbnailViewDelegate"), nullptr);
    ASSERT_NE(obProtocolNamed("HXPageThumbnailViewTapGestureDelegate"), nullptr);
    // Callers that go through the runtime find these methods by selector string, so a renamed or
    // dropped registration would only show when called.
    for (const char* sel : {"pageIndex", "chapterIndex", "setImageData:immediate:", "setImage:", "touchesBeganFromTap:",
                            "gestureReset:", "p_handleTap:", "setHighlightRelativeRect:", "clearHighlightRect",
                            "setupFreeTransformWithDelegate:", "teardown", "setCanvasScrollView:rasterize:",
                            "setShowCanvas:animated:", "willSetImageFromQueue", "imageLayer", "hasLeftBorder"})
        EXPECT_TRUE(obRespondsToSelector(thumb.get(), obSel(sel))) << sel;
    EXPECT_EQ(C::thumbnailQueue()->label(), "com.orivane.thumbqueue");
    // Must be one and the same queue on each call, since decoding in order relies on sharing it.
    EXPECT_EQ(C::thumbnailQueue(), C::thumbnailQueue());
    // The chapter starts as not found, so an unset chapter cannot be taken for chapter 0.
    EXPECT_EQ(thumb->chapterIndex(), C::NotFound);
    thumb->setChapterIndex(2);
    thumb->setPageIndex(7);
    EXPECT_NE(thumb->description().find(" ch: 2 p: 7"), std::string::npos);
    // The thumbnail is its own recognizer's delegate; that is how it hears of touch starts and
    // resets.
    EXPECT_EQ(thumb->tapGestureRecognizer()->weakDelegate().object().get(), thumb.get());
}

}  // namespace
