// Finger curls over a real three-chapter book: which pages they put in place, how one let go early
// puts the old ones back, and the images they curl.
#include "FLEpubReaderTesting.h"

#include "FLEPubContentViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/pageturning/FLBookContainerView.h"
#include "app/reader/pageturning/FLPageBookCurlView.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/shell/navigation/FLPageCurl.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXWindow.h"

#include <cmath>

namespace {

// Runs a real reader on a small written book and checks what its page slots hold after finger
// curls, taps and animated turns. Curls go in two ways: letGoEarly sends one through the
// page-turning controller and waits for its end, while beginCurl calls the reader's callback
// directly. The slots are read through shown(), and letCurlsEnd() has to run before checks that
// depend on a finished animation.
class CurlReaderTest : public epubreadertest::ReaderFixture {
protected:
    void TearDown() override {
        // The tap setting is removed so that it cannot reach another test. This is done before the
        // base class tears down, as it uses the fixture's defaults.
        defaults->removeObjectForKey("FLLeftTapTurnToNext");
        epubreadertest::ReaderFixture::TearDown();
    }
    FLPageTurningViewController* pages() { return reader->navigationController(); }
    int64_t curls() { return pages()->pageCurlManager()->numberOfQueuedCurls(); }
    void letCurlsEnd() {
        // Waits at most 100 rounds of 0.1 seconds, about ten seconds, so a curl that never ends
        // fails the test instead of hanging it.
        for (int i = 0; i < 100 && curls() != 0; ++i) OBTestPump::runFor(0.1);
        ASSERT_EQ(curls(), 0);
    }
    // Both slots as plain numbers, so that one comparison covers ordinals and offsets. An empty
    // slot reads -9 for both, and a blank page has the ordinal -5, which keeps the two apart.
    struct Shown {
        int64_t primary, primaryOffset, secondary, secondaryOffset;
        bool operator==(const Shown&) const = default;
    };
    Shown shown() {
        FLContentViewController* p = reader->primaryContentController();
        FLContentViewController* s = reader->secondaryContentController();
        auto ordinal = [](FLContentViewController* c) {
            return !c ? int64_t(-9) : FLFlowingBookViewController::isBlankContent(c) ? int64_t(-5) : c->ordinal();
        };
        return {ordinal(p), p ? p->pageOffset() : -9, ordinal(s), s ? s->pageOffset() : -9};
    }
    // A finger curl from one side, let go at once (before the page turns over).
    void letGoEarly(bool rightSide) {
        // The touch starts 5 points inside the chosen edge at half height. Cancelling leads to the
        // curl's finish callback, which turns the already swapped pages back.
        FLBookContainerView* container = pages()->bookContainerView();
        const GFRect b = container->bounds();
        Ref<FLPageCurl> curl = pages()->bookContainerView_beginManualCurl_atLocation(
            container, rightSide, {rightSide ? b.size.width - 5 : 5, b.size.height / 2});
        ASSERT_NE(curl, nullptr);
        pages()->bookContainerView_cancelManualCurl(container, curl.get());
        letCurlsEnd();
    }
    bool beginCurl(bool rightSide) {
        // No curl is handed to the curl manager here, so no finish callback follows and the new
        // pages stay in place. The tests can therefore call this several times in a row to walk
        // through the book.
        Ref<UXView> page, back;
        std::vector<Ref<UXView>> under;
        return reader->pageTurningViewController_beginManualCurl_inPage_fromPages_backPage(pages(), rightSide, &page, &under, &back);
    }
};

TEST_F(CurlReaderTest, FingerCurlsOverASpreadPutTheNextPagesInPlaceAndLetGoPutsTheOldBack) {
    onTabletInLandscape();
    show(writeBook("curl-spread", "").get(), {1024, 768});
    // Primary empty, secondary at chapter 0, offset 0.
    const Shown first{-9, -9, 0, 0};
    ASSERT_EQ(shown(), first) << "the book's first page alone on the right";
    // From the very first page a forward curl moves one page, not two.
    ASSERT_TRUE(beginCurl(true));
    // A step of one leads to offset 1, and one controller then shows both pages of the spread,
    // which leaves the secondary empty. A step of two would have skipped page 1.
    EXPECT_EQ(shown(), (Shown{0, 1, -9, -9}));
    // Back onto the first page: the left side is empty again.
    ASSERT_TRUE(beginCurl(false));
    EXPECT_EQ(shown(), first);
    EXPECT_FALSE(beginCurl(false)) << "nothing before the first page";
    EXPECT_EQ(shown(), first);

    // Let go before it turned: the pages shown before come back.
    reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(0, 3).get(), false);
    const Shown before = shown();
    // Started from offset 3, where a page exists on both sides, so neither curl is refused for
    // want of a page.
    letGoEarly(true);
    EXPECT_EQ(shown(), before);
    letGoEarly(false);
    EXPECT_EQ(shown(), before);
}

TEST_F(CurlReaderTest, BackPastTheStartOfARightToLeftSpreadLeavesABlankPage) {
    onTabletInLandscape();
    show(writeBook("curl-rtl", "rtl").get(), {1024, 768});
    // The first page on the left, the blank one on the right.
    ASSERT_TRUE(FLFlowingBookViewController::isBlankContent(reader->secondaryContentController()));
    // Forward in a right-to-left spread is the left-hand side.
    ASSERT_TRUE(beginCurl(false));
    EXPECT_FALSE(FLFlowingBookViewController::isBlankContent(reader->secondaryContentController()));
    // Going back reaches the first page and finds no second page before it, which is the case that
    // makes a new blank controller for the right slot.
    ASSERT_TRUE(beginCurl(true));
    EXPECT_EQ(reader->primaryContentController(), content());
    EXPECT_EQ(content()->pageOffset(), 0);
    EXPECT_TRUE(FLFlowingBookViewController::isBlankContent(reader->secondaryContentController()));
}

TEST_F(CurlReaderTest, CurlImagesAreThePagesShownAndTheNewPagesMirroredOnTheBack) {
    onTabletInLandscape();
    show(writeBook("curl-images", "").get(), {1024, 768});
    // Moves off the lone first page, so that both halves of the spread hold real pages.
    reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(0, 1).get(), false);
    const GFSize container = pages()->pageContainer()->bounds().size;
    const std::vector<Ref<UXView>> halves = reader->_snapshotForLeftPage_rightPage_flipped(true, true, false);
    ASSERT_EQ(halves.size(), 2u);
    auto* left = dynamic_cast<FLPageBookCurlView*>(halves[0].get());
    // The order is fixed: left half first, right half second.
    auto* right = dynamic_cast<FLPageBookCurlView*>(halves[1].get());
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(left->isLeft());
    EXPECT_FALSE(right->isLeft());
    EXPECT_EQ(right->frame().origin.x, container.width / 2);
    ASSERT_NE(left->image(), nullptr) << "a live image of its half";
    EXPECT_EQ(left->image()->size().width, container.width / 2);
    Ref<UXImage> page = reader->_pageImage_flipped(true, true);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->size(), (GFSize{container.width / 2, container.height}));
    // A back for the left side is framed at x = 0 and half the container wide, although its
    // picture comes from the right half.
    Ref<UXView> back = reader->_backPageCurlView(true);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->frame(), (GFRect{{0, 0}, {container.width / 2, container.height}}));
    Ref<UXImage> book = reader->_bookSnapshot();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->size(), reader->pageViewController()->view()->bounds().size);
    EXPECT_FALSE(reader->transitionContentViewIsFullBookView());

    // An animated turn curls the turning half, with its shading, over the new pages.
    ASSERT_TRUE(reader->turnPages_animated(1, true));
    ASSERT_EQ(curls(), 1);
    // This is a reference into the running curl, so it is read before letCurlsEnd() lets that curl
    // finish.
    const std::vector<Ref<UXView>>& curling = pages()->pageCurlManager()->pageCurls().front()->curlPages();
    ASSERT_FALSE(curling.empty());
    // The first of the curl's pages is the turning half, here the right one, even though the
    // snapshots were passed with the left half first.
    auto* turning = dynamic_cast<FLPageBookCurlView*>(curling.front().get());
    ASSERT_NE(turning, nullptr);
    EXPECT_FALSE(turning->isLeft()) << "forward the right-hand half turns";
    EXPECT_TRUE(turning->shouldHaveGradient());
    EXPECT_NE(pages()->pageCurlManager()->pageCurls().front()->backPage(), nullptr);
    letCurlsEnd();
}

TEST_F(CurlReaderTest, ALocationChangeForgetsTheRotationPlaceAndTheLeftTapCanTurnForward) {
    // At this size one page is shown at a time, so each tap below changes the offset by exactly
    // one.
    show(writeBook("curl-location", "").get(), {320, 480});
    reader->setRotateLocation(FLPageLocation::makeWithOrdinal_andOffset(0, 2).get());
    reader->didChangeLocation();
    EXPECT_EQ(reader->rotateLocation(), nullptr);

    reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(0, 2).get(), false);
    // As the book container taps: a side zone asks first.
    auto tap = [&](int64_t side) {
        // The callback under test does not ask this itself, so the helper does, and it then waits
        // for the curl to end before the offset is read.
        ASSERT_TRUE(reader->pageTurningViewControllerShouldTurnPage(pages()));
        reader->pageTurningViewController_tapToTurnPages(pages(), side);
        letCurlsEnd();
    };
    tap(1);
    EXPECT_EQ(content()->pageOffset(), 1) << "the left-hand zone turns back";
    defaults->setBool(true, "FLLeftTapTurnToNext");
    // Side 1 turned from 2 back to 1 before the setting; with it the same side goes from 1 to 2,
    // and side 0 goes on to 3.
    tap(1);
    EXPECT_EQ(content()->pageOffset(), 2) << "set to turn forward, both zones do";
    tap(0);
    EXPECT_EQ(content()->pageOffset(), 3);
    // A click the page leaves in the bookmark corner: with the chrome hidden it bookmarks and turns nothing.
    reader->setControlsVisible_animated_completion(false, false, {});
    // The point is 4 in from the top right of the reader's view, converted because the callback
    // takes coordinates of the content view.
    const GFPoint corner = reader->view()->convertPoint_toView({reader->view()->bounds().size.width - 4, 4}, content()->view());
    reader->contentView_unhandledClickAtPoint(content(), corner);
    letCurlsEnd();
    EXPECT_EQ(content()->pageOffset(), 3);
    EXPECT_TRUE(reader->isPageBookmarked());
}

}  // namespace

// Sepia keeps the page white and lays its colour over it: on screen, and once (not twice) in the page's snapshot.
TEST_F(CurlReaderTest, ASepiaPageIsTintedOnScreenAndOnceInItsSnapshot) {
    show(writeBook("curl-sepia", "").get(), {320, 480});
    UXView* page = reader->pageViewController()->view();
    // The area is converted to the page view's coordinates, as both the drawing and the snapshot
    // start at that view's corner.
    const GFRect content = this->content()->view()->convertRect_toView(this->content()->view()->bounds(), page);
    // Low on the page, below the chapter's few lines.
    const GFPoint blank{content.origin.x + content.size.width / 2, content.origin.y + content.size.height - 20};
    auto near = [](GFPixel p, UXColor* colour) {
        GFFloat r = 0, g = 0, b = 0, a = 0;
        colour->getRed_green_blue_alpha(&r, &g, &b, &a);
        // A difference of 2 out of 255 per channel allows for rounding. A second tint would go
        // well past it: a channel of 0.9 would come out near 207 instead of 230.
        return std::abs(p.red - r * 255) <= 2 && std::abs(p.green - g * 255) <= 2 && std::abs(p.blue - b * 255) <= 2;
    };
    auto onScreen = [&] {
        window->layoutIfNeeded();
        // Drawn at scale 1, so a point on the page is also the pixel to read.
        Ref<GFContext> drawn = GFContext::makeBitmap(page->bounds().size, 1, GFBitmapFormat::RGBA, true);
        page->layer()->renderInContext(drawn.get());
        return drawn->pixelAt(size_t(blank.x), size_t(blank.y));
    };
    auto inSnapshot = [&] {
        Ref<UXImage> shot = reader->_bookSnapshot();
        // The snapshot may have more than one pixel per point, so the position is multiplied by
        // its scale. A missing image gives an empty pixel.
        return shot ? shot->gfImage()->pixelAt(size_t(blank.x * shot->scale()), size_t(blank.y * shot->scale())) : GFPixel{};
    };
    // Sepia comes a second time after white, to show that the tint goes away with the theme and
    // comes back with it.
    for (int64_t style : {FLFlowingBookViewController::StyleSepia, FLFlowingBookViewController::StyleWhite,
                          FLFlowingBookViewController::StyleSepia}) {
        SCOPED_TRACE(style);
        reader->setTheme(FLFlowingBookViewController::themeForStyle(style).get());
        OBTestPump::runFor(0.2);
        UXColor* paper = reader->theme()->contentBackgroundColor().get();
        const GFPixel shown = onScreen(), shot = inSnapshot();
        EXPECT_TRUE(near(shown, paper)) << "on screen " << int(shown.red) << "," << int(shown.green) << "," << int(shown.blue);
        // The snapshot's colour is compared only for themes that lay a colour over the content;
        // the on-screen colour is checked for each style.
        if (reader->theme()->overlayContentBackgroundColor()) {
            EXPECT_TRUE(near(shot, paper)) << "in the snapshot " << int(shot.red) << "," << int(shot.green) << "," << int(shot.blue);
        }
    }
}
