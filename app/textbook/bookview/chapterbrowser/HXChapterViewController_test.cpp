#include "app/textbook/bookview/chapterbrowser/HXChapterViewController.h"

#include "app/textbook/bookview/chapterbrowser/HXChapterViewTableController.h"
#include "app/textbook/bookview/chapterbrowser/HXChapterViewTesting.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/layout/HXSectionInfo.h"
#include "app/textbook/model/HXModelContentLoadOperation.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXScreen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace hxchapterviewtest;

namespace {

// The helpers wait in different ways: one drains pending work, one polls for a condition, and one
// moves the clock. A test that looks at the fade must choose with care, since moving the clock
// also moves the animation.
class HXChapterViewControllerTest : public ChapterViewTest {
protected:
    // The node of the section info the canvas shows; none without one.
    HXModelContentNode* shownNode() const {
        // The last info is the one looked at. The empty check comes first because back() on an
        // empty list is undefined, and an info of another kind gives null through the cast.
        const auto& infos = icc()->infosToDisplay();
        auto* section = infos.empty() ? nullptr : dynamic_cast<HXSectionInfo*>(infos.back().get());
        return section ? section->contentNode() : nullptr;
    }
    // Until the node has loaded, the canvas has laid out on its worker and the reveal has begun.
    void settle() { OBTestPump::drain(); }
    // The page is on the canvas and the canvas lays out on the main thread again (the picture then fades), and
    // the picture has been decoded or given up, however long a loaded machine takes.
    bool revealed(HXModelContentNode* node) {
        // Both halves are needed: the node can be on the canvas while it still renders on its
        // worker with the picture in front, and the thread flag alone does not tell which page was
        // revealed.
        return OBTestPump::runUntil([&] { return shownNode() == node && !icc()->allowLayoutAndRenderOnThread(); });
    }
    // The clock moves on until the picture has faded, however long a loaded machine takes to render the page.
    void fadeOut() {
        // At most 300 steps of 0.1, so 30 seconds of pump time; the fade itself needs only 0.15
        // once it has begun. The loop can also end by its count, so callers still check the
        // picture afterwards.
        for (int step = 0; step < 300 && fallbackShows(); ++step) OBTestPump::runFor(0.1);
    }
};

// Takes one slot from empty to filled and back to empty, since the browser reuses its pages in
// just this way.
TEST_F(HXChapterViewControllerTest, AClearedSlotIsHiddenAndAsksForNoPage) {
    show(nullptr);
    EXPECT_TRUE(chapter->view()->isHidden()) << "no tile";
    EXPECT_EQ(chapter->reloadViewsAndShowThumbnail(true), nullptr);
    EXPECT_EQ(chapter->chapterIndex(), OBNotFound);

    // The tile and its index are set separately, and neither changes what is shown until the
    // reload.
    chapter->setTileModel(tiles[1].get());
    chapter->setChapterIndex(1);
    // Without the picture the reload waits for the page, so the canvas can be checked on the next
    // lines with no pumping.
    EXPECT_EQ(chapter->reloadViewsAndShowThumbnail(false), book->chapters[1].front().get());
    EXPECT_FALSE(chapter->view()->isHidden());
    EXPECT_EQ(shownNode(), book->chapters[1].front().get());

    // The browser clears the slot again: hidden, and the canvas lets its page go.
    chapter->setTileModel(nullptr);
    // The reload hides the view but leaves the old page's info on the canvas; the update that
    // follows is what empties it.
    EXPECT_EQ(chapter->reloadViewsAndShowThumbnail(true), nullptr);
    EXPECT_TRUE(chapter->view()->isHidden());
    // True means the infos changed. The second call finds them already empty and answers false, so
    // repeating it causes no further layout.
    EXPECT_TRUE(chapter->p_updateVisibleInfos()) << "the shown page goes";
    EXPECT_TRUE(icc()->infosToDisplay().empty());
    EXPECT_FALSE(chapter->p_updateVisibleInfos());
}

// The node names a file that is not in the book's folder. The reload still answers that node, so a
// non-null answer does not mean the page is visible.
TEST_F(HXChapterViewControllerTest, APageWithoutABodyStaysHidden) {
    Ref<HXModelContentNode> missing = HXModelContentNode::makeWithTitle_includeInTOC_context("Gone", true, book->root->context());
    missing->setOrivanePubURL(book->folder->path());
    missing->setOrivanePubRelativePath("missing.xhtml");
    tiles[0]->setBrowserPageNode(missing);
    show(tiles[0].get());
    EXPECT_TRUE(chapter->view()->isHidden());
    EXPECT_EQ(chapter->reloadViewsAndShowThumbnail(true), missing.get()) << "the node is answered";
    EXPECT_TRUE(chapter->view()->isHidden());
}

// Follows the whole handover in order: picture up with layout on the worker, live page on the
// canvas, layout back on the main thread, picture fading, picture gone.
TEST_F(HXChapterViewControllerTest, ThePictureShowsAtOnceAndTheLivePageAfterTheCanvasHasRendered) {
    // The page is held back until the picture's part is seen, however fast a worker would load it.
    book->root->contentLoadOperationQueue()->setSuspended(true);
    // The queue is already suspended here, so the load cannot finish between this call and the
    // checks on the picture.
    show(tiles[0].get());
    ASSERT_TRUE(fallback());
    EXPECT_TRUE(fallbackShows()) << "the picture stands in at once";
    EXPECT_EQ(fallback()->alpha(), 1);
    EXPECT_TRUE(icc()->allowLayoutAndRenderOnThread());
    EXPECT_TRUE(icc()->staticLayoutAndRenderOnThread());
    EXPECT_EQ(fallback()->superview(), chapter->view());

    book->root->contentLoadOperationQueue()->setSuspended(false);
    ASSERT_TRUE(revealed(book->chapters[0].front().get()));
    // The picture's decode and the page's load are separate pieces of work with no fixed order, so
    // the image is awaited on its own.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return fallback()->image() != nullptr; })) << "decoded on a worker";
    EXPECT_EQ(shownNode(), book->chapters[0].front().get()) << "the live page is on the canvas";
    EXPECT_FALSE(icc()->allowLayoutAndRenderOnThread()) << "revealed: layout is the main thread's again";
    EXPECT_TRUE(fallbackShows()) << "fading";

    // Half the duration is 0.075, when the picture must still show. The next run adds 0.15, making
    // 0.225 in all, which is past the 0.15 end.
    OBTestPump::runFor(HXChapterViewController::kFallbackFadeDuration / 2);
    EXPECT_TRUE(fallbackShows());
    OBTestPump::runFor(HXChapterViewController::kFallbackFadeDuration);
    EXPECT_FALSE(fallbackShows()) << "the picture has faded out";
    // The image is released as well as hidden, so a finished page does not hold on to the decoded
    // picture.
    EXPECT_FALSE(fallback()->image());
}

TEST_F(HXChapterViewControllerTest, WithoutThePictureTheReloadWaitsForThePageAndShowsItLive) {
    show(tiles[0].get());
    settle();
    // One second is well past the 0.15 fade, so the first tile's picture is gone and cannot be
    // mistaken for one put up by the second reload.
    OBTestPump::runFor(1);
    chapter->setTileModel(tiles[1].get());
    // No pump call stands between this and the checks; anything left for a later turn of the main
    // thread would fail them.
    HXModelContentNode* node = chapter->reloadViewsAndShowThumbnail(false);
    ASSERT_EQ(node, book->chapters[1].front().get());
    EXPECT_TRUE(node->isLoaded()) << "the reload waited";
    EXPECT_EQ(shownNode(), node);
    EXPECT_FALSE(fallbackShows());
    EXPECT_FALSE(icc()->allowLayoutAndRenderOnThread());
}

TEST_F(HXChapterViewControllerTest, ATileReplacedWhileItsPageLoadsRevealsNothingOfTheOldOne) {
    // Chapter 1's page is held on its worker until the tile has been replaced.
    auto held = std::make_shared<std::atomic<bool>>(true);
    HXModelContentLoadOperation::setReadingStep(
        [held](HXModelContentLoadOperation* op, HXModelContentLoadOperation::DocumentForm form, HXContentLoadResult& result) {
            while (held->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return hxdocumentviewtest::readPages(op, form, result);
        });
    show(tiles[0].get());
    // The tile is swapped without a reload and before the hold is released, so the load must
    // finish while the page already has another tile. In the other order the old page could be
    // shown quite properly.
    chapter->setTileModel(tiles[1].get());
    held->store(false);
    settle();
    OBTestPump::runFor(1);
    // This rules out only the old page; the new tile's page is not expected until the reload
    // below.
    EXPECT_NE(shownNode(), book->chapters[0].front().get()) << "the old page is not put on the canvas";

    // Reloaded for the new tile, its own page comes.
    chapter->reloadViewsAndShowThumbnail(true);
    ASSERT_TRUE(revealed(book->chapters[1].front().get()));
    fadeOut();
    EXPECT_FALSE(fallbackShows());
}

// Pictures are package data: one that does not decode leaves a blank page, a huge one is decoded no larger than
// the page shows it; neither stops the live page.
TEST_F(HXChapterViewControllerTest, APictureThatDoesNotDecodeOrIsHugeStopsNothing) {
    // Plain text stands in for the image bytes, so decoding fails and the picture view stays
    // without an image while the page loads as usual.
    tiles[0]->setTocThumb(picture(OBData::fromString("not a picture")));
    show(tiles[0].get());
    ASSERT_TRUE(revealed(book->chapters[0].front().get())) << "the live page comes all the same";
    settle();  // the worker has given the picture up
    EXPECT_FALSE(fallback()->image());
    fadeOut();
    EXPECT_FALSE(fallbackShows()) << "the picture fades once the page is drawn";

    // On a page that never loads the picture stays, to be looked at.
    dropChapter();
    // A reading step that answers false makes the load fail, so no reveal takes the picture away
    // before its size is measured.
    HXModelContentLoadOperation::setReadingStep(
        [](HXModelContentLoadOperation*, HXModelContentLoadOperation::DocumentForm, HXContentLoadResult&) { return false; });
    tiles[1]->setTocThumb(picture(OBTestPNG::twoHalves(5000, 2500, 0xFF0000, 0xFF)));
    show(tiles[1].get());
    settle();
    ASSERT_TRUE(fallbackShows());
    ASSERT_TRUE(fallback()->image());
    const GFSize size = fallback()->image()->size();
    // The image's size is in points, so it is multiplied by its scale to compare pixels with
    // pixels. On a 1024 by 768 screen at scale 2, for example, the longer side may be at most
    // 2048.
    const double pixels = std::max(size.width, size.height) * fallback()->image()->scale();
    const GFSize screen = UXScreen::mainScreen()->bounds().size;
    EXPECT_LE(pixels, std::ceil(std::max(screen.width, screen.height) * UXScreen::mainScreen()->scale()))
        << "decoded no larger than the page can show it";
    // Guards the case of a very large screen, where the limit above could pass without the picture
    // having been reduced at all.
    EXPECT_LT(pixels, 5000);
}

TEST_F(HXChapterViewControllerTest, APageThatFailsToLoadKeepsThePictureAndNothingWaits) {
    HXModelContentLoadOperation::setReadingStep(
        [](HXModelContentLoadOperation*, HXModelContentLoadOperation::DocumentForm, HXContentLoadResult&) { return false; });
    show(tiles[0].get());
    settle();
    OBTestPump::runFor(1);
    // The normal reading step goes back before the checks, so a failed expectation cannot leave
    // later loads failing.
    HXModelContentLoadOperation::setReadingStep(hxdocumentviewtest::readPages);
    EXPECT_EQ(book->chapters[0].front()->loadState(), HXContentNodeLoadStateFailed);
    EXPECT_TRUE(fallbackShows()) << "the picture stays";
    EXPECT_TRUE(fallback()->image());
    // A failed load puts nothing on the canvas, which is why the picture has to stay.
    EXPECT_TRUE(icc()->infosToDisplay().empty());
}

// The page less the page control, fitted below the status bar when the browser shows one.
TEST_F(HXChapterViewControllerTest, FitsThePageAboveThePageControl) {
    // The expected values are worked out here from the page size, less the 48 of the page control,
    // rather than read from the controller.
    show(tiles[0].get());
    settle();
    const double statusBar = UXScreen::mainScreen()->statusBarHeight();
    struct Case {
        GFSize size;
        bool statusBar;
    } cases[] = {{{1024, 768}, false}, {{1024, 768}, true}, {{400, 900}, false}};
    for (const Case& c : cases) {
        // The browser's answer is set before the call because the status bar is taken into account
        // during the fit.
        browser->showsStatusBar = c.statusBar;
        chapter->updateCanvasViewWithSize(c.size);
        const double top = c.statusBar ? statusBar : 0;
        const GFSize page{hxdocumentviewtest::kPageSize.width, hxdocumentviewtest::kPageSize.height - 48};
        // The smaller ratio wins, so the whole page fits. With a page of 1024 by 768, 720 remain
        // above the control; in 400 by 900 the scale is min(0.390625, 1.25) = 0.390625, giving a
        // frame of 400 by 281.25 with its top at 309.375.
        const double scale = std::min(c.size.width / page.width, (c.size.height - top) / page.height);
        const GFRect frame = chapter->canvasViewController()->view()->frame();
        SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height << " status bar " << c.statusBar);
        EXPECT_NEAR(icc()->viewScale(), scale, 1e-9);
        EXPECT_NEAR(frame.size.width, page.width * scale, 1e-6);
        EXPECT_NEAR(frame.size.height, page.height * scale, 1e-6);
        EXPECT_NEAR(frame.origin.x, (c.size.width - frame.size.width) / 2, 1e-6);
        EXPECT_NEAR(frame.origin.y, top + (c.size.height - top - frame.size.height) / 2, 1e-6);
    }
    // No room: the scale stays as it was.
    const double before = icc()->viewScale();
    // A zero size would give a scale of zero, so the fit is skipped and the last good scale is
    // kept.
    chapter->updateCanvasViewWithSize({0, 0});
    EXPECT_EQ(icc()->viewScale(), before);
}

// A picture narrower than the page's shape fills the page, its top edge at the page's top; a wider one fits.
TEST_F(HXChapterViewControllerTest, ThePicturePlacedWithItsTopAtThePageTop) {
    // One tall and one wide picture, so that both branches below are reached.
    for (GFSize pixels : {GFSize{100, 400}, GFSize{400, 100}}) {
        tiles[0]->setTocThumb(picture(OBTestPNG::twoHalves(size_t(pixels.width), size_t(pixels.height), 0xFF0000, 0xFF)));
        dropChapter();  // and shown again on a page that never loads, so the picture stays while it is checked
        HXModelContentLoadOperation::setReadingStep(
            [](HXModelContentLoadOperation*, HXModelContentLoadOperation::DocumentForm, HXContentLoadResult&) { return false; });
        show(tiles[0].get());
        OBTestPump::runUntil([&] { return fallback()->image() != nullptr; });
        ASSERT_TRUE(fallback()->image());
        const GFRect page = chapter->canvasViewController()->view()->frame();
        const GFRect shown = fallback()->frame();
        const GFSize pic = fallback()->image()->size();
        EXPECT_EQ(shown.size, page.size);
        // Compares the scale needed to fill the width with the one needed to fill the height. On a
        // page of 800 by 600, the 100 by 400 picture gives 8 against 1.5 and fills; the 400 by 100
        // one gives 2 against 6 and fits.
        if (page.size.width / pic.width > page.size.height / pic.height) {
            EXPECT_EQ(fallback()->contentMode(), UXViewContentModeScaleAspectFill);
            // Aspect fill centres the picture, so half the overflow would lie above the page. In
            // the 800 by 600 example it is drawn 3200 high, and moving the frame down by (3200 -
            // 600) / 2 = 1300 brings its top edge to the page's top.
            EXPECT_NEAR(shown.origin.y, page.origin.y + (pic.height * page.size.width / pic.width - page.size.height) / 2, 1e-6);
        } else {
            EXPECT_EQ(fallback()->contentMode(), UXViewContentModeScaleAspectFit);
            EXPECT_EQ(shown.origin.y, page.origin.y);
        }
    }
    HXModelContentLoadOperation::setReadingStep(hxdocumentviewtest::readPages);
}

TEST_F(HXChapterViewControllerTest, AnExpandingWidgetOpensTheChapterTableOnlyWithEntries) {
    // The landscape entries are emptied, as they are what the chapter table lists.
    Ref<HXTOCTileModel> bare = makeTile(1);
    bare->setLandscapeEntries({});
    show(bare.get());
    chapter->presentRepExpanded(nullptr);
    EXPECT_FALSE(chapter->chapterViewTableController()) << "no entries: nothing";
    EXPECT_FALSE(browser->presentedViewController());

    // No reload is needed here: the table takes its entries from the tile set at the time.
    chapter->setTileModel(tiles[0].get());
    chapter->presentRepExpanded(nullptr);
    HXChapterViewTableController* table = chapter->chapterViewTableController();
    ASSERT_TRUE(table);
    // What is presented is the table's navigation controller, not the table itself, and the
    // browser presents it rather than the chapter page.
    EXPECT_EQ(browser->presentedViewController(), table->navigationController());
    chapter->presentRepExpanded(nullptr);
    EXPECT_EQ(chapter->chapterViewTableController(), table) << "made once";
    EXPECT_EQ(table->navigationController()->topViewController()->title(), "Chapter 1");
    EXPECT_EQ(chapter->chapterViewTableNumberOfEntries(table), 2u);
    EXPECT_EQ(chapter->chapterViewTable_entryForIndex(table, 1), tiles[0]->landscapeEntries()[1].get());
    // With two entries the valid indexes are 0 and 1; an index past the end gives null instead of
    // reading beyond the list.
    EXPECT_EQ(chapter->chapterViewTable_entryForIndex(table, 2), nullptr);
}

// The answers the canvas, the section controller and the widgets ask of the chapter page.
TEST_F(HXChapterViewControllerTest, AnswersItsCanvasSectionAndWidgets) {
    show(tiles[0].get());
    EXPECT_EQ(chapter->documentRoot(), book->root.get());
    // The null arguments here and below show that these answers do not depend on who asks.
    EXPECT_EQ(chapter->documentRootForSectionController(nullptr), book->root.get());
    // The positioner is given the whole page size; the page control's 48 comes off only when the
    // canvas is fitted.
    EXPECT_EQ(chapter->pageSizeForPagePositionController(nullptr), hxdocumentviewtest::kPageSize);
    EXPECT_EQ(chapter->pageControlHeight(), 48);
    EXPECT_TRUE(chapter->isCanvasInteractive());
    EXPECT_EQ(chapter->supportedInterfaceOrientations(), 30u);
    EXPECT_EQ(chapter->view()->frame(), GFRect({{0, 0}, browser->pageArea}));
    // A picture in aspect fill is drawn beyond its own frame, and clipping keeps it within the
    // page's view.
    EXPECT_TRUE(chapter->view()->clipsToBounds());
    EXPECT_EQ(icc()->delegate(), chapter.get());
    EXPECT_FALSE(chapter->canvasViewController()->takeFirstResponderOnTap());
    EXPECT_EQ(chapter->visibleBoundsClipViewForInteractiveCanvasController(icc()), chapter->view());
    EXPECT_EQ(chapter->visibleScaledBoundsForClippingRepsOnCanvas(nullptr), icc()->canvasView()->bounds());
    EXPECT_TRUE(chapter->canvasViewController_enableSwipeGestureWithNumberOfTouches(nullptr, 1));
    EXPECT_FALSE(chapter->canvasViewController_enableSwipeGestureWithNumberOfTouches(nullptr, 2));
    EXPECT_TRUE(chapter->widgetHostingAllowInteractionOnPageForRep(nullptr)) << "a tablet's regular size classes";
    EXPECT_EQ(chapter->widgetHostExpandedSize(), browser->pageArea);
    EXPECT_FALSE(chapter->inFlowMode());
    EXPECT_EQ(chapter->chapterLink(), tiles[0]->firstModelLink());
    EXPECT_TRUE(obConformsToProtocol(chapter.get(), "HXWWidgetHost"));

    OBAssertionCapture reports;
    // This callback is not supported on a chapter page. It raises an assertion report, which the
    // capture declared just above collects so the test can read it.
    chapter->sectionControllerInfosDidChange(nullptr);
    ASSERT_EQ(reports.reports().size(), 1u);
    EXPECT_EQ(reports.reports()[0].message, "unsupported");
    EXPECT_EQ(reports.reports()[0].file, "Classes/HXChapterViewController");
}

TEST_F(HXChapterViewControllerTest, TheCorruptContentAlert) {
    show(tiles[0].get());
    chapter->showCorruptDocumentAlertForSectionController(chapter->sectionController());
    // The alert may be presented by the page or by the browser, so either is accepted.
    UXViewController* shown = chapter->presentedViewController() ? chapter->presentedViewController() : browser->presentedViewController();
    auto* alert = dynamic_cast<UXAlertController*>(shown);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "This book is either missing content or contains invalid content.");
    EXPECT_EQ(alert->message(), "Try downloading the book again");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_EQ(alert->actions()[0]->style(), UXAlertActionStyleCancel);
}

TEST_F(HXChapterViewControllerTest, TeardownTakesTheCanvasDownAndAMissedOneIsReported) {
    show(tiles[0].get());
    settle();
    chapter->teardown();
    EXPECT_TRUE(chapter->torndown());
    // The canvas view controller is still held after teardown, only marked as torn down, so its
    // state can be read here.
    EXPECT_TRUE(chapter->canvasViewController()->isTornDown());
    // Once the delegate is dropped, the page can no longer call back into the browser.
    EXPECT_FALSE(chapter->delegate());

    Ref<HXChapterViewController> forgotten = HXChapterViewController::makeWithDelegate_pageControlHeight_presentationType(
        browser.get(), 48, book->paginated.get());
    // The index is set because the report prints it, which tells a maintainer which page was
    // missed.
    forgotten->setChapterIndex(2);
    OBAssertionCapture reports;
    // Releasing the reference runs the destructor at once, while the capture is listening. Exactly
    // one report is expected, for the teardown that was never called.
    forgotten = nullptr;
    ASSERT_EQ(reports.reports().size(), 1u);
    EXPECT_TRUE(reports.contains("chapterIndex=2 - not torndown before dealloc"));
}

TEST_F(HXChapterViewControllerTest, RegistersItsClassAndMembers) {
    // An empty slot is enough here: the page object is needed only for the protocol checks at the
    // end.
    show(nullptr);
    OBClass* cls = obClassNamed("HXChapterViewController");
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->superclass(), obClassOf<UXViewController>());
    // These names are looked up as strings, so renaming a field or method without its registration
    // compiles but fails here.
    for (const char* ivar : {"mPageSize", "mTileModel", "mChapterIndex", "mInteractiveCanvasController", "mCanvasViewController",
                             "mSectionController", "mFallbackImageView", "_torndown", "_pageControlHeight",
                             "_chapterViewTableController"})
        EXPECT_TRUE(cls->ivarNamed(ivar)) << ivar;
    for (const char* sel : {"initWithDelegate:pageControlHeight:presentationType:", "reloadViewsAndShowThumbnail:",
                            "updateCanvasViewWithSize:", "teardown", "presentRepExpanded:", "sectionController", "torndown",
                            "pageControlHeight", "chapterViewTableController", "interactiveCanvasController",
                            "canvasViewController", "tileModel", "chapterIndex", "chapterLink", "documentRoot",
                            "isCanvasInteractive", "interactiveCanvasControllerWasTapped:",
                            "interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread:", "p_updateVisibleInfosOrRevealCanvas",
                            "rootModelControllerForSectionController:", "pageSizeForPagePositionController:",
                            "chapterViewTable:commitPreviewViewController:forEntryWithIndex:"})
        EXPECT_TRUE(cls->lookupMethod(obSel(sel))) << sel;
    for (const char* protocol : {"HXChapterViewTableControllerDelegate", "HXSectionControllerDelegate",
                                 "HXPagePositionControllerDelegate", "HXWWidgetHost"})
        EXPECT_TRUE(obConformsToProtocol(chapter.get(), protocol)) << protocol;
}

}  // namespace

// The delegate is readable by key (the accessibility layer's way to the browser), held weakly.
TEST_F(HXChapterViewControllerTest, TheDelegateIsReadByKey) {
    show(nullptr);
    // The browser is cast to OBObject because the delegate interface does not derive from it; the
    // comparison must use the same base pointer that the key lookup gives.
    EXPECT_EQ(obValueForKey(chapter.get(), "mDelegate").object().get(), static_cast<OBObject*>(browser.get()));
}
