/*
 * Checks how a picture-book curl picks its pages, where it lays them and when a finger curl
 * completes. The fixture puts an 800 by 500 container in a window and a fake delegate behind the
 * state. That delegate gives each requested page a picture of its own, so a test can tell from the
 * image on a page view which page number was asked for. Curls run between the spreads 2-3 and 4-5.
 * The finger test adds a real curl manager and pumps time until its animation has ended.
 */
#include "app/reader/picturebook/FLPictureBookCurlState.h"

#include "app/reader/picturebook/FLPictureBookCurlContainerView.h"
#include "app/reader/picturebook/FLPictureBookCurlPageView.h"
#include "app/reader/picturebook/FLPictureBookNavigationDelegate.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

// Gives each page number its own picture and remembers which it gave.
class TPageImages : public OBObject, public FLPictureBookNavigationDelegate {
public:
    TPageImages() = default;
    // Keyed by the image's address, which identifies a picture just as long as that picture stays
    // alive.
    std::map<const UXImage*, int64_t> pages;
    // The arguments of the sized requests in the order they came; an empty list shows that no page
    // was built.
    std::vector<std::tuple<int64_t, GFSize, bool, double, bool>> asked;

    // Gives -1 for an image that was not made here and also for a null one, so the tests read -1
    // as "no picture".
    int64_t pageOf(const Ref<UXImage>& image) const {
        auto it = pages.find(image.get());
        return it == pages.end() ? -1 : it->second;
    }
    Ref<UXImage> picture(int64_t page) {
        // Two by two pixels of four bytes make the 16 bytes, 8 to a row. The lookup goes by the
        // image object, not by these pixels.
        Ref<UXImage> image = UXImage::imageWithGFImage(
            GFImage::makeWithPixelBuffer(2, 2, GFBitmapFormat::RGBA, std::vector<uint8_t>(16, uint8_t(page)), 8));
        pages[image.get()] = page;
        kept.push_back(image);
        return image;
    }
    UXViewController* contentViewControllerForPageNumber(int64_t) override { return nullptr; }
    Ref<UXImage> pageNavigationSnapshotForPageNumber(int64_t page) override { return picture(page); }
    Ref<UXImage> pageNavigationSnapshotForPageNumber_size_isRight_zoomScale_applyMaskAndGutter(int64_t page, GFSize size,
                                                                                              bool right, double scale,
                                                                                              bool mask) override {
        asked.emplace_back(page, size, right, scale, mask);
        return picture(page);
    }

private:
    // Holds on to each picture so that its address cannot be reused by a later one, which would
    // make pageOf() answer with the wrong page.
    std::vector<Ref<UXImage>> kept;
};

// Only what the manager requires.
class TCurlOwner : public OBObject, public FLPageCurlManagerDelegate {
public:
    TCurlOwner() = default;
    // Counts curls that ended either way, since the callback ignores whether the transition
    // completed.
    int finished = 0;
    void pageCurlManager_willBeginCurl(FLPageCurlManager*, FLPageCurl*) override {}
    void pageCurlManager_didFinishCurl_transitionCompleted(FLPageCurlManager*, FLPageCurl*, bool) override { ++finished; }
};

void registerClasses() {
    // A function-local static runs its initializer on the first call alone, so the SetUp of later
    // tests does not register the classes again.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TPageImages, OBObject>("TPictureBookPageImages");
        r.def<TCurlOwner, OBObject>("TPictureBookCurlOwner")
            .adopts("FLPageCurlManagerDelegate")
            .exposed("pageCurlManager:willBeginCurl:", &TCurlOwner::pageCurlManager_willBeginCurl)
            .exposed("pageCurlManager:didFinishCurl:transitionCompleted:",
                     &TCurlOwner::pageCurlManager_didFinishCurl_transitionCompleted);
        return true;
    }();
    (void)once;
}

class FLPictureBookCurlStateTest : public UXToolkitTest {
public:
    void SetUp() override {
        registerClasses();
        window = makeVisibleWindow({800, 500});
        container = FLPictureBookCurlContainerView::make({{0, 0}, {800, 500}});
        window->addSubview(container.get());
        images = make<TPageImages>();
        state = FLPictureBookCurlState::make();
        state->setCurlContainer(container.get());
        state->setNavDelegate(images.get());
        state->setScale(0.75);
    }
    // The curl from pages 2-3 to 4-5 (or back).
    bool generate(bool forward, bool autoCurl) {
        // Direction and the auto flag are set before generating, because they decide which page
        // turns and what the container shows beneath.
        state->setForwardCurl(forward);
        state->setAutoCurl(autoCurl);
        return forward ? state->generateWithOldLeftPageNumber_oldRightPageNumber_newLeftPageNumber_newRightPageNumber(2, 3, 4, 5)
                       : state->generateWithOldLeftPageNumber_oldRightPageNumber_newLeftPageNumber_newRightPageNumber(4, 5, 2, 3);
    }
    int64_t shown(FLPictureBookCurlPageView* page) const { return images->pageOf(page->image()); }

    Ref<UXWindow> window;
    Ref<FLPictureBookCurlContainerView> container;
    Ref<TPageImages> images;
    Ref<FLPictureBookCurlState> state;
};

TEST_F(FLPictureBookCurlStateTest, WithoutContainerOrDelegateNothingIsBuilt) {
    Ref<FLPictureBookCurlState> lonely = FLPictureBookCurlState::make();
    EXPECT_DOUBLE_EQ(lonely->scale(), 1);
    // A delegate without a container is tried first, then a container without a delegate: either
    // lack alone has to stop the build.
    lonely->setNavDelegate(images.get());
    EXPECT_FALSE(lonely->generateWithOldLeftPageNumber_oldRightPageNumber_newLeftPageNumber_newRightPageNumber(2, 3, 4, 5));
    lonely->setNavDelegate(nullptr);
    lonely->setCurlContainer(container.get());
    EXPECT_FALSE(lonely->generateWithOldLeftPageNumber_oldRightPageNumber_newLeftPageNumber_newRightPageNumber(2, 3, 4, 5));
    EXPECT_EQ(lonely->leftPage(), nullptr);
    EXPECT_EQ(lonely->backPage(), nullptr);
    EXPECT_TRUE(lonely->pageArray().empty()) << "the driver then starts no curl";
    EXPECT_TRUE(images->asked.empty());
}

TEST_F(FLPictureBookCurlStateTest, AForwardAutoCurlShowsTheSpreadLeftTheLeafAndWhatLiesBeneath) {
    ASSERT_TRUE(generate(true, true));
    EXPECT_EQ(state->leftPage()->frame(), (GFRect{{0, 0}, {400, 500}}));
    EXPECT_EQ(state->rightPage()->frame(), (GFRect{{400, 0}, {400, 500}}));
    // The back is 401 points wide, one more than the half page, so here it reaches to 801, one
    // point past the container's edge.
    EXPECT_EQ(state->backPage()->frame(), (GFRect{{400, 0}, {401, 500}}));
    EXPECT_EQ(shown(state->leftPage()), 2);
    EXPECT_EQ(shown(state->rightPage()), 3);
    EXPECT_EQ(state->leftPage()->pageOffset(), 2);
    EXPECT_TRUE(state->rightPage()->isRight());
    // The reverse of page 3 is page 4, the new left page; lifting the leaf uncovers page 5 on the
    // right.
    EXPECT_EQ(shown(state->backPage()), 4);
    EXPECT_TRUE(state->backPage()->isMirror()) << "the leaf is seen from behind";
    EXPECT_EQ(shown(container->rightView()), 5);
    // An automatic curl has its landing page lying under the old left page from the start, where a
    // finger curl leaves this view empty until it completes.
    EXPECT_EQ(shown(container->leftView()), 4);
    // Every picture at the half width, the state's scale, unmasked.
    for (const auto& [page, size, right, scale, mask] : images->asked) {
        EXPECT_EQ(size, (GFSize{400, 500}));
        EXPECT_DOUBLE_EQ(scale, 0.75);
        EXPECT_FALSE(mask);
        EXPECT_EQ(right, page == 3 || page == 5) << page;
    }
    // The driver turns the right page of (left, right); with no spine drawn it shades as it turns.
    const std::vector<Ref<UXView>> pages = state->pageArray();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].get(), state->leftPage());
    FLPictureBookCurlPageView* turning = state->curlPage();
    EXPECT_EQ(turning, state->rightPage());
    EXPECT_TRUE(turning->shouldHaveGradient());
    EXPECT_TRUE(turning->shouldAnimate());
    EXPECT_DOUBLE_EQ(turning->duration(), 0.3);
}

TEST_F(FLPictureBookCurlStateTest, ABackwardCurlTurnsTheLeftPageWithLiveViewsAndTheSpineDrawn) {
    // The live views are handed over before the pages are generated, so the left page is built
    // without a picture of its own.
    Ref<UXView> liveLeft = UXView::make(), liveRight = UXView::make();
    state->setLeftSourceView(liveLeft.get());
    state->setRightSourceView(liveRight.get());
    state->setApplyMaskAndGutter(true);
    ASSERT_TRUE(generate(false, false));
    // Starting at -1 with 401 points, the back ends at 400, exactly the middle of the spread.
    EXPECT_EQ(state->backPage()->frame(), (GFRect{{-1, 0}, {401, 500}}));
    // Page 4 turns over to the right, so its reverse is page 3, the new right page, and page 2 is
    // uncovered on the left.
    EXPECT_EQ(shown(state->backPage()), 3);
    EXPECT_EQ(state->leftPage()->image(), nullptr) << "a live view stands in for the picture";
    EXPECT_EQ(shown(container->leftView()), 2);
    EXPECT_EQ(container->rightView()->image(), nullptr) << "a finger curl shows its landing only once it completes";
    ASSERT_NE(state->backPage()->gutter(), nullptr);
    EXPECT_LT(state->backPage()->gutter()->frame().origin.x, 0) << "the leaf lands as a right page";
    FLPictureBookCurlPageView* turning = state->curlPage();
    EXPECT_EQ(turning, state->leftPage());
    EXPECT_EQ(turning->topView(), liveLeft.get());
    EXPECT_EQ(state->rightPage()->topView(), liveRight.get());
    EXPECT_FALSE(turning->shouldHaveGradient()) << "a drawn spine shades the pages instead";
}

TEST_F(FLPictureBookCurlStateTest, AFingerCurlCompletesOnlyPastTheThreshold) {
    struct Case {
        GFFloat travel;
        bool completes;
    };
    // A quarter of an 800-point container: 200 points is not enough, 201 is.
    for (const Case c : {Case{200, false}, Case{201, true}}) {
        SCOPED_TRACE(c.travel);
        // The container belongs to the fixture and is shared by both cases, so pictures left by
        // the first are cleared before the second.
        container->reset();
        Ref<FLPageCurlManager> manager = FLPageCurlManager::makeWithContext(window.get());
        Ref<TCurlOwner> owner = make<TCurlOwner>();
        manager->setDelegate(owner.get());
        state = FLPictureBookCurlState::make();
        state->setCurlContainer(container.get());
        state->setNavDelegate(images.get());
        state->setCurlThreshold(0.25);
        ASSERT_TRUE(generate(true, false));
        EXPECT_EQ(container->leftView()->image(), nullptr) << "the old left page stays until the curl completes";
        const GFPoint start{780, 250};
        // The travel is measured from this point, so it has to be remembered before the curl is
        // finished.
        state->startManualCurlAtPostion(start);
        Ref<FLPageCurl> curl = manager->beginManualCurl_atLocation_inPage_fromPages_backPage_inContainer(
            true, start, state->curlPage(), state->pageArray(), state->backPage(), container.get());
        ASSERT_NE(curl, nullptr);
        state->setPageCurl(curl.get());
        // From x 780 the finger ends at 580 or at 579. The limit is 0.25 * 800 = 200 and must be
        // exceeded, so the first cancels and the second completes.
        const GFPoint end{start.x - c.travel, 250};
        state->updateManualCurlToPosition(end);
        EXPECT_GT(state->rightPage()->largeGradientLayer()->opacity(), 0) << "the shade follows the finger";
        EXPECT_EQ(state->finishManualCurlAtPostion(end), c.completes);
        EXPECT_EQ(shown(container->leftView()), c.completes ? 4 : -1);
        // Gives the closing animation time to run out. The manager reports an end for the
        // cancelled curl as well, hence one call in both cases.
        OBTestPump::runFor(0.5);
        EXPECT_EQ(owner->finished, 1);
        EXPECT_EQ(curl->state(), c.completes ? FLPageCurlStateFinished : FLPageCurlStateCancelled);
    }
}

}  // namespace
