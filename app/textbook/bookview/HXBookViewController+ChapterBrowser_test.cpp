/*
 * Checks how a book controller and its chapter browser hand the screen to each other: through a
 * tap on a thumbnail, a pinch that is cancelled and a pull down from a page. The tests open a
 * fixture book in process, act through simulated touches, guided-pan steps or direct calls to the
 * browser's delegate methods, then read back the visible controller, the view hierarchy, the
 * toolbar and the pending page. Others cover page numbers, preloading of content nodes and the
 * selectors registered for the delegate. Transitions and loads end later than the call that starts
 * them, so tests run the loop before checking an end state.
 */
#include "HXBookViewController.h"

#include "app/textbook/bookview/HXBookViewTesting.h"
#include "app/textbook/bookview/chapterbrowser/HXChapterBrowserController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXVynDocument.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "app/textbook/navigation/HXRevealTOCPanController.h"
#include "app/textbook/bookview/chapterbrowser/HXPageThumbnailView.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDContentLocation.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace hxbookviewtest;

namespace {

// The fixture's book has chapters of 3, 2 and 4 pages (absolute pages 0-2, 3-4 and 5-8) and no saved place,
// so it opens on the chapter browser.
class HXBookViewController_ChapterBrowser : public BookViewTest {
protected:
    // The view comes off and the plugin is told while the controller is still alive; only then is
    // the reference dropped. A test that never got a book leaves the member null, and the first
    // two steps are skipped.
    void TearDown() override {
        if (book) {
            book->view()->removeFromSuperview();
            plugin->didCloseBook(plugin->currentBook().get());
        }
        // Left to the member's destructor, this reference would outlive the base teardown below.
        book = nullptr;
        BookViewTest::TearDown();
    }
    // Opened in process; with `held`, the content nodes wait on their queue until it is resumed.
    HXChapterBrowserController* openOnContents(bool held = false) {
        // Null comes back both when no controller could be made and when something other than the
        // chapter browser is visible, so callers assert on the result before using it.
        book = controllerFor(package(textbookfixture::Package()));
        if (!book) return nullptr;
        openAndRead(book.get(), false);
        // The order matters: the queue is reached through the document, so the book has to be read
        // first, and it is suspended before the book is shown so that loads asked for on appearing
        // stay queued.
        if (held) queue()->setSuspended(true);
        show(book.get());
        return dynamic_cast<HXChapterBrowserController*>(book->visibleViewController());
    }
    OBOperationQueue* queue() const { return book->hxDocument()->hxDocumentRoot()->contentLoadOperationQueue(); }
    // Gives the first content node of the chapter's navigation unit, or null if there is no unit
    // or it has no nodes. The pointer is borrowed, so it must not be kept past the book.
    HXModelContentNode* nodeOf(uint64_t chapter) const {
        HXNavigationUnit* unit = book->documentViewController()->navigationUnitForChapterIndex(chapter);
        return unit && !unit->nodes().empty() ? unit->nodes().front().get() : nullptr;
    }
    // Both conditions are needed. The pages' view can already sit in the book's view while the
    // browser is the visible controller, as happens during a pinch, so the superview alone proves
    // nothing.
    bool pagesInFront() const {
        HXDocumentViewController* pages = book->documentViewController();
        return pages && book->visibleViewController() == pages && pages->view()->superview() == book->view();
    }
    // Plain pointers let the tests compare the set by node identity, in the order the controller
    // holds it.
    std::vector<HXModelContentNode*> preloading() const {
        std::vector<HXModelContentNode*> nodes;
        for (const Ref<HXModelContentNode>& n : book->preloadingContentNodes()) nodes.push_back(n.get());
        return nodes;
    }

    Ref<HXBookViewController> book;
};

TEST_F(HXBookViewController_ChapterBrowser, ATapOnAThumbnailOfTheThirdChapterOpensThatPageWithThePagesInFront) {
    HXChapterBrowserController* browser = openOnContents();
    ASSERT_TRUE(browser) << "a book without a saved place opens on the chapter browser";
    // Chapters count from zero, so 2 is the third one. The layout pass that follows places its
    // thumbnails before one is measured.
    browser->setChapterIndex(2);
    window->layoutIfNeeded();
    // The page comes before the chapter in this call: (1, 2) is the second page of the third
    // chapter, absolute page 5 + 1 = 6. The rectangle is asked for relative to the window's layer,
    // because the tap is given in the window.
    const GFRect thumb = browser->rectForPageThumbnail(1, 2, window->layer());
    ASSERT_GT(thumb.size.width, 0) << "the chapter's second page has its thumbnail on screen";
    UXTouchDriver::driverForWindow(window.get())->tap({GFRectGetMidX(thumb), GFRectGetMidY(thumb)});
    OBTestPump::runFor(0.5);
    // Waits on the condition after the fixed half second, so a slow transition still passes and
    // one that never ends fails here, before the page checks.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return pagesInFront(); }));
    HXDocumentViewController* pages = book->documentViewController();
    EXPECT_EQ(pages->currentChapter(), 2u);
    EXPECT_EQ(pages->currentRelativePageIndex(), 1u);
    EXPECT_FALSE(book->pendingPageIndexPath()) << "the end applied the page";
    EXPECT_FALSE(book->disallowRotate());
    EXPECT_TRUE(book->isToolbarHidden());
    EXPECT_EQ(browser->view()->superview(), book->view()) << "the chapter browser waits behind the pages";
    // The neighbouring page of the same chapter must answer false, so the reply has to depend on
    // the page as well as the chapter.
    EXPECT_TRUE(book->chapterBrowserController_isCurrentlyDisplayedPageForRelativePageIndex_andChapterIndex(browser, 1, 2));
    EXPECT_FALSE(book->chapterBrowserController_isCurrentlyDisplayedPageForRelativePageIndex_andChapterIndex(browser, 1, 1));
}

TEST_F(HXBookViewController_ChapterBrowser, ACancelledPinchLeavesTheBrowserInFrontAndNothingPending) {
    HXChapterBrowserController* browser = openOnContents();
    ASSERT_TRUE(browser);
    // Calls the delegate method directly in place of a real gesture. Page 1 of chapter 1 is
    // absolute page 3 + 1 = 4, not the page a newly opened book would start at.
    book->chapterBrowserController_willTransitionToPageIndex_chapterIndex_freeTransform(browser, 1, 1, true);
    EXPECT_TRUE(book->disallowRotate()) << "no rotation while the pinch runs";
    // The page stays pending until it has loaded; a page that loads first is applied then, and nothing is left.
    if (OBIndexPath* pending = book->pendingPageIndexPath()) {
        // Chapter and page are both 1 here, so the two positions read the same whichever of them
        // holds which.
        EXPECT_EQ(pending->indexAtPosition(0), 1u);
        EXPECT_EQ(pending->indexAtPosition(1), 1u);
    } else {
        EXPECT_EQ(book->documentViewController()->currentChapter(), 1u);
        EXPECT_EQ(book->documentViewController()->currentRelativePageIndex(), 1u);
    }
    EXPECT_EQ(book->documentViewController()->view()->superview(), book->view()) << "the pages wait behind";
    // Names the same page and chapter as the start of the transition. Draining afterwards runs
    // what the cancellation queued before the state is read.
    book->chapterBrowserController_cancelledTransitionToPageIndex_chapterIndex(browser, 1, 1);
    OBTestPump::drain();
    EXPECT_EQ(book->visibleViewController(), browser);
    EXPECT_FALSE(book->pendingPageIndexPath());
    EXPECT_FALSE(book->disallowRotate());
    // This differs from a completed tap, where the view that lost the front stays in the hierarchy
    // behind the other.
    EXPECT_FALSE(book->documentViewController()->view()->superview()) << "the pages are taken away again";
}

TEST_F(HXBookViewController_ChapterBrowser, APageNumberIsTheBooksNumberForTheChaptersFirstPagePlusThePage) {
    HXChapterBrowserController* browser = openOnContents();
    ASSERT_TRUE(browser);
    HXDocumentRoot* root = book->documentViewController()->hxDocumentRoot();
    Ref<HXDocumentProperties> properties = root->properties();
    // The same presentation type has to go to the navigation model below, since the page number
    // string is asked for per type.
    Ref<HXPresentationType> type = properties->chapterBrowserPagePresentationType();
    ASSERT_TRUE(type);
    Ref<HXDocumentNavigationModel> navigation = root->navigationModel();
    // Absolute pages add up the chapters before: chapter 1 page 1 is 3 + 1 = 4, and chapter 2 page
    // 3 is 3 + 2 + 3 = 8, the last page of the book.
    struct Case {
        uint64_t chapter, page, absolute;
    } cases[] = {{0, 0, 0}, {1, 1, 4}, {2, 3, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter << " page " << c.page);
        const std::string number =
            book->chapterBrowserController_pageNumberStringForRelativePageIndex_andChapterIndex(browser, c.page, c.chapter);
        // The expected text comes from the navigation model, not from a literal, so two empty
        // strings would match; this check rules that out.
        EXPECT_FALSE(number.empty());
        EXPECT_EQ(number, navigation->pageNumberStringForAbsolutePageIndex_forPresentationType(c.absolute, type.get()));
    }
    EXPECT_EQ(book->chapterBrowserController_pageNumberStringForRelativePageIndex_andChapterIndex(browser, 0, 40), "")
        << "a chapter past the book has no number";
}

TEST_F(HXBookViewController_ChapterBrowser, PreloadingStartsTheRangesNodesAndCancelsThoseScrolledAway) {
    // The queue is held so that a started load cannot finish. Load states and the preloading set
    // then change only through the calls made here.
    HXChapterBrowserController* browser = openOnContents(true);
    ASSERT_TRUE(browser);
    HXModelContentNode *cells = nodeOf(0), *genes = nodeOf(1);
    ASSERT_TRUE(cells && genes);
    // What the browser itself asked for is dropped, so each node starts from not loaded.
    book->cancelPreloadOfContentNodes();
    // Each node is also cancelled directly, so the starting state does not depend on which nodes
    // the preloading set happened to hold.
    for (uint64_t chapter : {0, 1, 2}) nodeOf(chapter)->cancelLoading();
    ASSERT_EQ(cells->loadState(), HXContentNodeLoadStateNotLoaded);

    // Sent by selector to exercise the registered method as well as the C++ one. The casts fix the
    // argument types of the message, and {0, 3} spans all three pages of chapter 0.
    obSend<void>(book.get(), obSel("chapterBrowserController:preloadContentNodesForPageRange:chapterIndex:"),
                 static_cast<OBObject*>(browser), OBRange{0, 3}, uint64_t(0));
    EXPECT_NE(cells->loadState(), HXContentNodeLoadStateNotLoaded) << "the range's node loads";
    EXPECT_EQ(preloading(), std::vector<HXModelContentNode*>{cells}) << "a node over three pages is held once";

    // An invalid range is not treated as an empty one: an empty range would leave no node wanted
    // and the running load would be cancelled.
    book->preloadContentNodesForPageRange_chapterIndex(OBInvalidRange, 0);
    EXPECT_EQ(preloading(), std::vector<HXModelContentNode*>{cells}) << "the invalid range changes nothing";

    // A new range replaces the old one. Chapter 0's node lies outside it and is cancelled and
    // dropped, while chapter 1's node starts and becomes the only entry.
    book->preloadContentNodesForPageRange_chapterIndex({0, 2}, 1);
    EXPECT_EQ(cells->loadState(), HXContentNodeLoadStateNotLoaded) << "scrolled away, so cancelled";
    EXPECT_NE(genes->loadState(), HXContentNodeLoadStateNotLoaded);
    EXPECT_EQ(preloading(), std::vector<HXModelContentNode*>{genes});

    obSend<void>(book.get(), obSel("cancelPreloadOfContentNodesForChapterBrowserController:"), static_cast<OBObject*>(browser));
    // The state falls back at once although the queue is still suspended, so cancelling does not
    // wait for the queue to run.
    EXPECT_EQ(genes->loadState(), HXContentNodeLoadStateNotLoaded);
    EXPECT_TRUE(preloading().empty());

    // A node that finishes leaves the set.
    book->preloadContentNodesForPageRange_chapterIndex({0, 1}, 1);
    // The node can finish only once the queue runs, so this has to come before the wait for the
    // set to empty.
    queue()->setSuspended(false);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return preloading().empty(); }));
    EXPECT_TRUE(genes->isLoaded());
}

TEST_F(HXBookViewController_ChapterBrowser, TheBrowserShowsAndHidesTheToolbarOnlyWhileItIsInFront) {
    HXChapterBrowserController* browser = openOnContents();
    ASSERT_TRUE(browser);
    // Hiding first and then showing makes the second result a real change, whatever state the
    // toolbar opened in.
    book->TOCHideToolbarAnimated(false);
    EXPECT_TRUE(book->isToolbarHidden());
    book->TOCShowToolbarAnimated(false);
    EXPECT_FALSE(book->isToolbarHidden());
    // Puts the pages' view under the browser without changing the visible controller, which is the
    // state the switch below starts from.
    book->setupDVCForTOCController(browser);
    EXPECT_EQ(book->documentViewController()->view()->superview(), book->view()) << "the pages wait behind the browser";
    EXPECT_EQ(book->visibleViewController(), browser);

    book->p_showDVCInFront();
    ASSERT_TRUE(pagesInFront());
    // Hidden through the book's own method, so the browser's request on the next line would
    // visibly show the toolbar if it were obeyed.
    book->hideToolbarAnimated(false);
    book->TOCShowToolbarAnimated(false);
    EXPECT_TRUE(book->isToolbarHidden()) << "a browser behind the pages leaves the toolbar alone";
}

TEST_F(HXBookViewController_ChapterBrowser, RegistersEveryAnswerTheBrowserSendsUnderItsSelector) {
    // The class is looked up by name, so it must be registered with the runtime and not merely
    // compiled in.
    OBClass* cls = obClassNamed("HXBookViewController");
    ASSERT_TRUE(cls);
    EXPECT_TRUE(cls->conformsTo(obProtocolNamed("HXChapterBrowserControllerDelegate")));
    // A missing or misspelt selector still compiles, since the C++ method exists either way; only
    // asking the runtime reveals it.
    for (const char* selector : {"chapterBrowserController:willTransitionToPageIndex:chapterIndex:freeTransform:",
                                 "chapterBrowserController:didTransitionToPageIndex:chapterIndex:relativeTargetRect:",
                                 "chapterBrowserController:cancelledTransitionToPageIndex:chapterIndex:",
                                 "chapterBrowserController:pageNumberStringForRelativePageIndex:andChapterIndex:",
                                 "chapterBrowserController:preloadContentNodesForPageRange:chapterIndex:",
                                 "cancelPreloadOfContentNodesForChapterBrowserController:", "chapterCountForChapterBrowserController:",
                                 "chapterBrowserController:targetRelativeRectForPoint:atPageIndex:chapterIndex:",
                                 "setupDVCForTOCController:", "TOCShowToolbarAnimated:", "TOCHideToolbarAnimated:"})
        EXPECT_TRUE(cls->instancesRespondToSelector(obSel(selector))) << selector;
}

}  // namespace

namespace {

// A small picture's file bytes, for a chapter's tile and page thumbnails.
std::string pictureBytes(const std::string& path, double red, double blue) {
    Ref<GFImage> image = GFImage::makeByDrawing({40, 52}, 1, true, [&](GFContext& c) {
        // Green is fixed at 0, so 1 and 0 give red, 0 and 1 give blue, and 0 for both gives black.
        // The filled rectangle is larger than the 40 by 52 image and covers it fully.
        c.setFillColorRGBA(red, 0, blue, 1);
        c.fillRect({{0, 0}, {100, 100}});
    });
    // The picture goes through a file to get encoded PNG bytes, so the path must be writable. A
    // failed write is reported, but the function still carries on to the read.
    EXPECT_TRUE(image->writeToFile(path, GFImageFileType::PNG));
    // Binary mode keeps the bytes exact where text mode would translate line endings.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// On a phone, a pull down from a page of a book whose chapters have tiles: the chapter browser comes in behind,
// unshrouds as the page shrinks towards its thumbnail (which is hidden meanwhile); a short slow pull springs back
// to the page with the browser shrouded again, a longer one released moving down ends with the browser in front and
// the thumbnail back, though the pull moved the canvas off the page it started from.
TEST_F(HXBookViewController_ChapterBrowser, APullFromAPageRevealsTheChapterBrowserAndASlowShortOneSpringsBack) {
    // Declared before the book is made and alive to the end of the test, so opening, tapping and
    // pulling all happen under the phone model.
    PSDeviceModelScope phone{PSDeviceModel::phone()};
    textbookfixture::Package tiled;
    tiled.pictures = {pictureBytes(root.path() + "/red.png", 1, 0), pictureBytes(root.path() + "/blue.png", 0, 1),
                      pictureBytes(root.path() + "/green.png", 0, 0)};
    // Opened by hand because openOnContents builds a package without pictures. Storing it in the
    // member still lets TearDown close it.
    book = controllerFor(package(tiled));
    ASSERT_TRUE(book);
    openAndRead(book.get(), false);
    show(book.get());
    auto* browser = dynamic_cast<HXChapterBrowserController*>(book->visibleViewController());
    ASSERT_TRUE(browser);
    Ref<HXTOCModel> toc = book->documentViewController()->hxDocumentRoot()->tocModel();
    for (uint64_t chapter : {0u, 1u}) {
        // A missing model gives a null tile, so the assertion fails and names the chapter instead
        // of the test dereferencing null.
        Ref<HXTOCTileModel> tile = toc ? toc->toc_tileModelForChapterIndex(nullptr, chapter) : nullptr;
        ASSERT_TRUE(tile && tile->tocThumb()) << "chapter " << chapter << " has its tile picture";
    }
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    // The second chapter's second page (absolute page 4), opened from its thumbnail.
    auto openPage = [&] {
        browser->setChapterIndex(1);
        window->layoutIfNeeded();
        const GFRect thumb = browser->rectForPageThumbnail(1, 1, window->layer());
        ASSERT_GT(thumb.size.width, 0);
        touch->tap({GFRectGetMidX(thumb), GFRectGetMidY(thumb)});
        OBTestPump::runFor(0.5);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return pagesInFront(); }));
    };
    openPage();
    HXDocumentViewController* pages = book->documentViewController();
    // An ASSERT inside the lambda leaves only the lambda, so the page is asserted again here
    // before anything relies on it.
    ASSERT_EQ(pages->currentAbsolutePageIndex(), 4u);
    auto* reveal = dynamic_cast<HXRevealTOCPanController*>(pages->revealTOCPanController());
    ASSERT_TRUE(reveal) << "pages whose view loaded before their document still get the pull";
    EXPECT_EQ(reveal->delegate(), static_cast<OBObject*>(book.get()));
    ASSERT_TRUE(book->canRevealTOC());
    RVAInteractiveCanvasController* icc = pages->interactiveCanvasController();
    // A pull from the visible centre through the canvas's own guided-pan steps, the pull as the canvas's guide.
    auto pull = [&](GFPoint movement, GFPoint velocity, const std::function<void()>& meanwhile) {
        // The guide is set before the pan begins. The movement passed is the whole pull so far:
        // {0, 60} goes through 30, then 60, and ends with 60. The callback runs after the last
        // move and before the release, when the page is still held.
        icc->setPanGuide(reveal);
        icc->beginGuidedPanAtBoundsPoint(icc->convertUnscaledToBoundsPoint(icc->currentContentLocation()->unscaledPoint()));
        icc->moveGuidedPanBy_velocity({movement.x / 2, movement.y / 2}, velocity);
        icc->moveGuidedPanBy_velocity(movement, velocity);
        meanwhile();
        icc->endGuidedPanWithMovement_velocity(movement, velocity);
        OBTestPump::runFor(0.5);
    };
    // A short pull released slowly springs back.
    const bool toolbarHidden = book->isToolbarHidden();
    // Both the distance and the speed are small here, and the page has to return with everything
    // as it was before.
    pull({0, 4}, {0, 50}, [] {});
    EXPECT_TRUE(pagesInFront()) << "the page stays in front";
    EXPECT_EQ(pages->currentAbsolutePageIndex(), 4u);
    EXPECT_DOUBLE_EQ(browser->shroudedFraction(), 1.0) << "the browser is shrouded again behind the page";
    EXPECT_TRUE(book->isToolbarHidden() == toolbarHidden) << "the toolbar as it was";
    EXPECT_TRUE(browser->thumbnailsHiddenForPinch().empty());

    // A longer pull released moving down goes on into the browser.
    bool sawReveal = false;
    pull({0, 60}, {0, 200}, [&] {
        // Recorded so that the test can prove these checks ran and did not pass by being skipped.
        sawReveal = true;
        EXPECT_EQ(browser->parentViewController(), book.get());
        EXPECT_EQ(browser->view()->superview(), book->view()) << "the browser comes in behind the page";
        EXPECT_TRUE(browser->isPinchingDownFromCanvas());
        EXPECT_EQ(browser->chapterIndex(), 1u);
        EXPECT_EQ(browser->thumbnailsHiddenForPinch(), (std::vector<uint64_t>{1})) << "the page's own thumbnail is hidden";
        // The fraction runs from 1, fully shrouded, to 0, fully clear, so a held pull must lie
        // strictly between the two.
        EXPECT_GT(browser->shroudedFraction(), 0.0);
        EXPECT_LT(browser->shroudedFraction(), 1.0) << "unshrouded as far as the page shrank";
        const GFRect target = book->pageTargetRectForRevealingTOC();
        EXPECT_GT(target.size.width, 0) << "the page shrinks towards its thumbnail";
        // The browser's view is already in the hierarchy, yet the pages remain the visible
        // controller until the pull is released.
        EXPECT_EQ(book->visibleViewController(), pages);
    });
    ASSERT_TRUE(sawReveal);
    EXPECT_EQ(book->visibleViewController(), browser) << "released moving down: the browser is in front";
    EXPECT_FALSE(pages->view()->superview()) << "the pages' view leaves";
    EXPECT_DOUBLE_EQ(browser->shroudedFraction(), 0.0);
    EXPECT_TRUE(browser->thumbnailsHiddenForPinch().empty());
    // Found by chapter and page, because the order of the thumbnail views is not relied on. It
    // stays null if none matches, and that is asserted before use.
    HXPageThumbnailView* shown = nullptr;
    for (HXPageThumbnailView* thumb : browser->thumbnailSubviews())
        if (thumb->chapterIndex() == 1 && thumb->pageIndex() == 1) shown = thumb;
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->isHidden()) << "the thumbnail is back at the end";
    EXPECT_TRUE(book->isToolbarHidden());
}
