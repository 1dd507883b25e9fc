/*
 * Drives the page-turning controller in a test window and checks what it shows, queues and
 * reports. Pages go in through the primary and secondary setters, and curls are queued by the curl
 * method or by a finger. Animated curls come to their end while OBTestPump runs time, except where
 * a rotation ends them at once. The fixture's reader stands at the far end and records what
 * reaches it in `calls` and `finishedCurlTypes`. The spine is set before a curl is started,
 * because the curl's type is chosen from it.
 */
#include "FLPageTurningViewController.h"

#include "FLBookContainerView.h"
#include "FLPageBookCurlView.h"
#include "FLPageTurningTesting.h"
#include "FLPageView.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/ui/UXAnimation.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

namespace {

class PageTurningViewControllerTest : public pageturningtest::PageTurningFixture {
protected:
    void show(GFSize size = {1024, 768}) { showPages(size); }
    // Unboxes the list to raw pointers so that it compares by identity. An entry that is no view
    // controller comes out as null instead of being dropped, so the comparison still fails on it.
    static std::vector<UXViewController*> shown(const OBArray& list) {
        std::vector<UXViewController*> out;
        for (const OBValue& v : list) out.push_back(dynamic_cast<UXViewController*>(v.object().get()));
        return out;
    }
};

TEST_F(PageTurningViewControllerTest, ContentControllersTakeTheirContainersAndReplaceEachOther) {
    show();
    EXPECT_TRUE(pages->primaryContentContainer()->isHidden());
    EXPECT_TRUE(pages->secondaryContentContainer()->isHidden());
    EXPECT_TRUE(pages->pageViewControllers().empty());
    EXPECT_EQ(pages->curlContainer()->superview(), pages->view());
    EXPECT_FALSE(pages->curlContainer()->isUserInteractionEnabled());

    Ref<UXViewController> a = UXViewController::make(), b = UXViewController::make(), c = UXViewController::make();
    // The secondary goes in first on purpose: the list must cope with an empty primary slot and
    // hold no null for it.
    pages->setSecondaryContentController(b.get());
    EXPECT_EQ(shown(pages->pageViewControllers()), std::vector<UXViewController*>{b.get()}) << "a secondary alone";
    // Set second yet listed first: the list runs primary then secondary, whatever the order of the
    // calls.
    pages->setPrimaryContentController(a.get());
    EXPECT_EQ(shown(pages->pageViewControllers()), (std::vector<UXViewController*>{a.get(), b.get()}));
    EXPECT_EQ(a->view()->superview(), pages->primaryContentContainer());
    EXPECT_EQ(b->view()->superview(), pages->secondaryContentContainer());
    EXPECT_EQ(a->parentViewController(), pages.get());
    EXPECT_FALSE(pages->primaryContentContainer()->isHidden());

    // Replacing a page has to undo both halves of the old one's installation, its view in the
    // container and its parent link.
    pages->setPrimaryContentController(c.get());
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(a->parentViewController(), nullptr);
    EXPECT_EQ(c->view()->superview(), pages->primaryContentContainer());
    // Null empties the slot: the container hides again and the old controller loses its parent.
    pages->setSecondaryContentController(nullptr);
    EXPECT_TRUE(pages->secondaryContentContainer()->isHidden());
    EXPECT_EQ(b->parentViewController(), nullptr);

    bool called = false;
    // Neither the pages nor the completion respond to this call, so `c` is still the one page
    // listed afterwards.
    pages->showViewControllers({a}, 0, false, [&](bool) { called = true; });
    EXPECT_FALSE(called) << "pages come through the two setters only";
    EXPECT_EQ(shown(pages->pageViewControllers()), std::vector<UXViewController*>{c.get()});
}

TEST_F(PageTurningViewControllerTest, AMiddleSpineSetsTwoPagesSideBySideInTheReadersFrames) {
    show({1024, 768});
    reader->inset = 10;
    pages->setSpineLocation(FLPageTurningViewController::SpineMid);
    EXPECT_EQ(pages->bookContainerView()->spineLocation(), FLPageTurningViewController::SpineMid);
    Ref<UXViewController> left = UXViewController::make(), right = UXViewController::make();
    pages->setPrimaryContentController(left.get());
    pages->setSecondaryContentController(right.get());
    // The frames are settled by a layout pass, so they are read only after one has been forced.
    window->layoutIfNeeded();
    // The primary container keeps the full width even with two pages; the secondary container
    // covers its right half from x 512.
    EXPECT_EQ(pages->primaryContentContainer()->frame(), (GFRect{{0, 0}, {1024, 768}}));
    EXPECT_EQ(pages->secondaryContentContainer()->frame(), (GFRect{{512, 0}, {512, 768}}));
    // Each frame is in its own container's coordinates, so both pages start at the inset of 10 and
    // are 512 - 2 * 10 = 492 wide.
    EXPECT_EQ(left->view()->frame(), (GFRect{{10, 0}, {492, 768}}));
    EXPECT_EQ(right->view()->frame(), (GFRect{{10, 0}, {492, 768}}));

    pages->setSpineLocation(FLPageTurningViewController::SpineMin);
    pages->setSecondaryContentController(nullptr);
    window->layoutIfNeeded();
    // The same inset on the full width: 1024 - 2 * 10 = 1004.
    EXPECT_EQ(left->view()->frame(), (GFRect{{10, 0}, {1004, 768}})) << "one page takes the whole container";
}

TEST_F(PageTurningViewControllerTest, CurlsGoThroughTheManagerMirroredForARightSpineAndEndAtTheReader) {
    show({768, 1024});
    pages->setTheme(VXTheme::themeWithIdentifier("VXThemePageSepia").get());
    FLPageCurlManager* curls = pages->pageCurlManager();
    // Asking twice must give the same manager, or the queue watched through `curls` would not be
    // the one the curls join.
    EXPECT_EQ(curls, pages->pageCurlManager());
    EXPECT_EQ(curls->delegate(), pages.get());
    struct Case {
        int64_t spine, direction;
        int32_t type;  // 0 curls the old page away, 1 brings one back
    };
    // Spines 1 and 3 mirror each other: direction 0 curls a page away at 1 but brings one back at
    // 3, and direction 1 swaps the two. Spine 2 is tried with direction 0 and acts like spine 1.
    for (const Case c : {Case{1, 0, 0}, Case{1, 1, 1}, Case{3, 0, 1}, Case{3, 1, 0}, Case{2, 0, 0}}) {
        reader->finishedCurlTypes.clear();
        pages->setSpineLocation(c.spine);
        Ref<UXView> old = UXView::makeWithFrame<UXView>(pages->pageContainer()->bounds());
        pages->curlPages_backPage_direction_animated({old}, nullptr, c.direction, true);
        // An assertion and not an expectation, because front() on an empty queue below would be
        // undefined.
        ASSERT_EQ(curls->numberOfQueuedCurls(), 1);
        EXPECT_EQ(curls->pageCurls().front()->type(), c.type) << "spine " << c.spine << " direction " << c.direction;
        EXPECT_FALSE(pages->pageContainer()->isUserInteractionEnabled()) << "no touches while a curl runs";
        // The 0.2 seconds beyond the curl's length leave room for its end to be handled and
        // reported.
        OBTestPump::runFor(FLPageTurningViewController::curlDuration + 0.2);
        ASSERT_EQ(curls->numberOfQueuedCurls(), 0);
        EXPECT_EQ(reader->finishedCurlTypes, std::vector<int32_t>{c.type});
        EXPECT_TRUE(pages->pageContainer()->isUserInteractionEnabled());
    }
    // `calls` is not cleared between the cases, so this looks at the last report of the last case.
    EXPECT_EQ(reader->calls.back(), "finished completed");
}

TEST_F(PageTurningViewControllerTest, OverlappingCurlsOverASpreadShareOneGutterAlongTheSpine) {
    show({1024, 768});
    pages->setSpineLocation(FLPageTurningViewController::SpineMid);
    // Queues one forward animated curl of a page as large as the page container, with no back
    // page.
    auto curl = [&] {
        Ref<UXView> old = UXView::makeWithFrame<UXView>(pages->pageContainer()->bounds());
        pages->curlPages_backPage_direction_animated({old}, nullptr, 0, true);
    };
    // Started before the setting is turned on, which shows that a middle spine alone brings no
    // gutter.
    curl();
    OBTestPump::runFor(0.5);
    EXPECT_EQ(pages->smallGradientLayer(), nullptr) << "no gutter unless asked";
    pages->setAddsGutterOnPageTurn(true);
    // No time runs between these two curls, so they overlap and have to share a single gutter.
    curl();
    curl();
    OBTestPump::runFor(0.05);
    ASSERT_NE(pages->smallGradientLayer(), nullptr);
    EXPECT_EQ(pages->smallGradientLayer()->superlayer(), pages->curlContainer()->layer());
    // The gutter spans x 402 to 512, so its right edge lies on the spine.
    EXPECT_EQ(pages->smallGradientLayer()->frame(), (GFRect{{512 - 110, 0}, {110, 768}})) << "left of the spine going forward";
    EXPECT_NE(pages->smallGradientLayer()->animationForKey("smallGradientOrderIn"), nullptr) << "it fades in";
    // Once the last curl counted has ended the gutter fades out, and only then leaves.
    for (int i = 0; i < 100 && pages->fullScreenLandscapeGutterCount() != 0; ++i) OBTestPump::runFor(0.02);
    // The loop above stops at the first 0.02 second step that finds the count at 0, which catches
    // the gutter while it is still fading. After 100 steps, 2 seconds, it gives up and this
    // assertion reports it.
    ASSERT_EQ(pages->fullScreenLandscapeGutterCount(), 0);
    // The fading layer is no longer the current one; it has moved to the fading list, which leaves
    // the current place free for another curl's gutter.
    EXPECT_EQ(pages->smallGradientLayer(), nullptr);
    ASSERT_FALSE(pages->fadingGutterLayers().empty());
    // This reference keeps the layer alive after the fading list lets go of it, so that its
    // superlayer can still be checked.
    Ref<UXGradientLayer> gutter = pages->fadingGutterLayers().back();
    EXPECT_EQ(gutter->superlayer(), pages->curlContainer()->layer());
    EXPECT_NE(gutter->animationForKey("smallGradientRemoved"), nullptr) << "its removal fades it";
    ASSERT_EQ(gutter->sublayers().size(), 1u) << "the spine line";
    // The line takes the last 2 of the gutter's 110 points, 108 to 110, and so touches the spine.
    EXPECT_EQ(gutter->sublayers().front()->frame(), (GFRect{{108, 0}, {2, 768}}));
    OBTestPump::runFor(0.5);
    EXPECT_TRUE(pages->fadingGutterLayers().empty());
    EXPECT_EQ(gutter->superlayer(), nullptr);
    // The next curl, backwards, has a gutter of its own right of the spine.
    pages->curlPages_backPage_direction_animated({UXView::makeWithFrame<UXView>({{0, 0}, {512, 768}})}, nullptr, 1, true);
    ASSERT_NE(pages->smallGradientLayer(), nullptr);
    // The old layer is still held by `gutter`, so its address cannot have been reused and the
    // comparison means something.
    EXPECT_NE(pages->smallGradientLayer(), gutter.get());
    // Going backwards the gutter starts at the spine and spans x 512 to 622.
    EXPECT_EQ(pages->smallGradientLayer()->frame(), (GFRect{{512, 0}, {110, 768}}));
    EXPECT_EQ(pages->fullScreenLandscapeGutterCount(), 1);
}

TEST_F(PageTurningViewControllerTest, AFingerCurlRaisesTheGutterWithItsProgress) {
    show({1024, 768});
    pages->setSpineLocation(FLPageTurningViewController::SpineMid);
    pages->setAddsGutterOnPageTurn(true);
    // The snapshot is the right half of the spread, the side the finger takes hold of at x 1000.
    Ref<FLPageBookCurlView> page = FLPageBookCurlView::makeWithSnapshot_isLeft(
        UXView::makeWithFrame<UXView>({{512, 0}, {512, 768}}).get(), false);
    page->setShouldHaveGradient(true);
    Ref<UXView> under = UXView::makeWithFrame<UXView>(pages->pageContainer()->bounds());
    Ref<FLPageCurl> curl = pages->pageCurlManager()->beginManualCurl_atLocation_inPage_fromPages_backPage_inContainer(
        true, {1000, 400}, page.get(), {under}, nullptr, pages->curlContainer());
    ASSERT_NE(curl, nullptr);
    // Held by a reference so that its superlayer can be read once the curl is over and the
    // controller may have dropped it.
    Ref<UXGradientLayer> gutter(pages->smallGradientLayer());
    ASSERT_NE(gutter, nullptr);
    EXPECT_EQ(page->smallGradientLayer(), gutter.get());
    // The curl starts with an invisible gutter; the finger's progress raises the opacity.
    EXPECT_EQ(gutter->opacity(), 0);
    // From x 1000 to 744 is 256 points, half of the 512-point page, so the opacity should be near
    // 0.5. The bounds of 0.4 and 0.6 leave room for the exact curve.
    pages->pageCurlManager()->updateManualCurl_toLocation(curl.get(), {744, 400});
    EXPECT_GT(gutter->opacity(), 0.4f);
    EXPECT_LT(gutter->opacity(), 0.6f);
    EXPECT_EQ(page->largeGradientLayer()->opacity(), gutter->opacity());
    pages->pageCurlManager()->cancelManualCurl(curl.get());
    EXPECT_NE(page->largeGradientLayer()->animationForKey("largeGradientOrderOut"), nullptr);
    OBTestPump::runFor(1);
    EXPECT_EQ(pages->pageCurlManager()->numberOfQueuedCurls(), 0);
    EXPECT_EQ(gutter->superlayer(), nullptr) << "a finger's gutter goes at once";
}

TEST_F(PageTurningViewControllerTest, TheContainerViewsCallsReachTheReader) {
    show();
    FLBookContainerView* container = pages->bookContainerView();
    ASSERT_TRUE(container);
    EXPECT_EQ(pages->pageContainer()->superview(), container);
    // A point outside the bounds on both axes still counts as inside, which is what lets margins
    // take touches.
    EXPECT_TRUE(pages->pageContainer()->pointInside_withEvent({-50, -50}, nullptr));
    // The delegate methods are called directly, as the container would call them, so no gesture
    // has to be made up.
    pages->bookContainerView_turnPages(container, 1);
    pages->bookContainerView_turnChapter(container, 0);
    pages->bookContainerView_tapToTurnPages(container, 0);
    // Comparing the whole list also checks the order, and that nothing else reached the reader.
    EXPECT_EQ(reader->calls, (std::vector<std::string>{"turn 1", "chapter 0", "tap 0"}));
    EXPECT_EQ(pages->bookmarkHotspotDimensionForBookContainerView(container), 66);
    EXPECT_TRUE(pages->bookContainerViewShouldTurnPage(container));
    reader->allowTurns = false;
    EXPECT_FALSE(pages->bookContainerViewShouldBeginManualCurl(container));
}

TEST_F(PageTurningViewControllerTest, AFingerCurlCurlsOrUncurlsBySpineAndSideAndTheReaderMayDecline) {
    show({768, 1024});
    FLBookContainerView* container = pages->bookContainerView();
    struct Case {
        int64_t spine;
        bool right;
        const char* heard;
        int32_t type;
    };
    // The side and the spine choose the direction together: a drag from the right goes forward at
    // spines 0 to 2 but back at 3, and from the left it goes back at 1 but forward at 3. The type
    // follows what the reader hears, 2 for forward and 3 for back.
    const Case cases[] = {{0, true, "curl forward", 2}, {1, true, "curl forward", 2}, {2, true, "curl forward", 2},
                          {3, true, "curl back", 3},    {1, false, "curl back", 3},   {3, false, "curl forward", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("spine " + std::to_string(c.spine) + (c.right ? " right" : " left"));
        reader->calls.clear();
        pages->setSpineLocation(c.spine);
        // The location may lie outside the window: 788 is 20 points past its right edge at 768.
        Ref<FLPageCurl> curl = pages->bookContainerView_beginManualCurl_atLocation(container, c.right, {788, 500});
        ASSERT_NE(curl, nullptr);
        EXPECT_EQ(curl->type(), c.type);
        EXPECT_EQ(reader->calls, std::vector<std::string>{c.heard});
        // The curl is cancelled and given time to leave the queue, so that the next case starts
        // from an empty one.
        pages->bookContainerView_cancelManualCurl(container, curl.get());
        OBTestPump::runFor(1);
        EXPECT_EQ(pages->pageCurlManager()->numberOfQueuedCurls(), 0);
    }
    // A reader that declines starts nothing, and a drag from the side zone holds no curl.
    reader->declineCurls = true;
    pages->setSpineLocation(1);
    EXPECT_EQ(pages->bookContainerView_beginManualCurl_atLocation(container, true, {788, 500}), nullptr);
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    const size_t finger = touch->touchDown({740, 500});
    // The same refusal by way of real touches: the finger travels 240 points, and the container
    // must end up neither in a curl nor with one queued.
    for (GFFloat x = 730; x >= 500; x -= 10) touch->touchMove(finger, {x, 500});
    EXPECT_FALSE(container->inManualCurl());
    EXPECT_EQ(pages->pageCurlManager()->numberOfQueuedCurls(), 0);
    touch->touchUp(finger);
}

TEST_F(PageTurningViewControllerTest, ARotationDuringAFingerCurlCancelsItAndEndsEveryQueuedCurl) {
    show({768, 1024});
    FLPageCurlManager* curls = pages->pageCurlManager();
    // Two animated curls are queued first, so the rotation meets both kinds at once; with the
    // finger's curl the queue holds 3.
    for (int i = 0; i < 2; ++i)
        pages->curlPages_backPage_direction_animated({UXView::makeWithFrame<UXView>({{0, 0}, {768, 1024}})}, nullptr, 0, true);
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    const size_t finger = touch->touchDown({740, 500});
    for (GFFloat x = 730; x >= 400; x -= 10) touch->touchMove(finger, {x, 500});
    ASSERT_TRUE(pages->bookContainerView()->inManualCurl());
    ASSERT_EQ(curls->numberOfQueuedCurls(), 3);
    EXPECT_EQ(pages->bookContainerView()->manualCurlRecognizer()->state(), UXGestureRecognizerStateChanged);

    // No time is run between this call and the checks, so the curls have to end within the call
    // itself.
    pages->viewWillTransitionToSize_withTransitionCoordinator({1024, 768}, nullptr);
    EXPECT_EQ(curls->numberOfQueuedCurls(), 0);
    EXPECT_FALSE(pages->bookContainerView()->inManualCurl());
    // The finger is still down here, so the gesture has to stop as well as the curl it was
    // driving.
    EXPECT_NE(pages->bookContainerView()->manualCurlRecognizer()->state(), UXGestureRecognizerStateChanged);
    EXPECT_EQ(reader->finishedCurlTypes.size(), 3u) << "each curl is reported finished";
    EXPECT_TRUE(pages->pageContainer()->isUserInteractionEnabled());
    touch->touchUp(finger);
    OBTestPump::runFor(0.5);
    // Lifting the finger and letting time pass must not report a curl a second time.
    EXPECT_EQ(reader->finishedCurlTypes.size(), 3u);
}

TEST_F(PageTurningViewControllerTest, AnEndedCurlLetsGoOfItsSnapshotsImages) {
    show({768, 1024});
    // Four opaque pixels: 2 * 2 * 4 bytes make the 16 of the buffer, in rows of 8.
    Ref<GFImage> bitmap = GFImage::makeWithPixelBuffer(2, 2, GFBitmapFormat::RGBA, std::vector<uint8_t>(16, 255), 8);
    Ref<UXView> old = UXView::makeWithFrame<UXView>({{0, 0}, {768, 1024}}), back = UXView::makeWithFrame<UXView>({{0, 0}, {768, 1024}});
    old->layer()->setContents(bitmap);
    back->layer()->setContents(bitmap);
    pages->curlPages_backPage_direction_animated({old}, back.get(), 0, true);
    ASSERT_EQ(pages->pageCurlManager()->numberOfQueuedCurls(), 1);
    // Taken while the curl is still queued, because its pages are examined after the manager has
    // let it go.
    Ref<FLPageCurl> curl = pages->pageCurlManager()->pageCurls().front();
    OBTestPump::runFor(FLPageTurningViewController::curlDuration + 0.2);
    // The test still holds the curl and its views, so the images must have been cleared explicitly
    // and not merely freed along with their owners.
    for (const Ref<UXView>& page : curl->existingPages()) EXPECT_EQ(page->layer()->contents(), nullptr);
    EXPECT_EQ(back->layer()->contents(), nullptr);
    EXPECT_EQ(pages->smallGradientLayer(), nullptr) << "no gutter without addsGutterOnPageTurn";
}

}  // namespace
