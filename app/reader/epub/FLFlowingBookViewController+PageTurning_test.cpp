/*
 * Drives a whole reader over small books written for each test and checks what it shows through
 * its slots, labels and view hierarchy. The tests follow the reader through paged, spread and
 * scrolling layouts, then into the directory and back. Loading, curls and fades run on the event
 * loop, so a test acts, pumps the loop until a condition holds or a time has passed, and only then
 * looks. Device, stored layout and pagination factory are set before the reader is shown.
 */
#include "FLFlowingBookViewController.h"

#include "FLEPubContentViewController.h"
#include "FLEpubReaderTesting.h"

#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/pageturning/FLPageBookCurlView.h"
#include "app/reader/pageturning/FLContinuousWebScrollView.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/pageturning/FLScrollingPageViewController.h"
#include "app/reader/pageturning/FLSwitcherContent.h"
#include "app/reader/pageturning/FLTOCContentViewController.h"
#include "app/reader/pageturning/FLTOCWebViewController.h"
#include "app/reader/shell/content/FLCoverContentViewController.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLRequest.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMHTMLAnchorElement.h"
#include "platform/web/view/WebDocumentView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/view/WebView.h"

#include <gtest/gtest.h>

namespace {

// Counts the pagination controller's pauses and resumes.
class THeldPagination : public OBObject {
public:
    // Read straight from the tests as running totals; nothing resets them, so later checks include
    // the earlier pauses.
    int pauses = 0, resumes = 0;
    void pause() { ++pauses; }
    void resume() { ++resumes; }
    static Ref<THeldPagination> make() {
        // The reader reaches its pagination controller by selector name, so both methods have to
        // be registered with the runtime. The static initializer does that once, however many
        // objects are made.
        static bool once = [] {
            OBRegistry::shared()
                .def<THeldPagination, OBObject>("THeldPagination")
                .exposed("pause", &THeldPagination::pause)
                .exposed("resume", &THeldPagination::resume);
            return true;
        }();
        (void)once;
        return adopt(new THeldPagination());
    }
};

using epubreadertest::TPairedPagination;

// Adds to the shared fixture, which supplies the reader, its window and the books, the waits and
// jumps that the page-turning tests share.
class PageTurningReaderTest : public epubreadertest::ReaderFixture {
protected:
    void TearDown() override {
        FLBookViewController::setPaginationControllerFactory(&FLFlowingBookViewController::newPaginationControllerByName);
        epubreadertest::ReaderFixture::TearDown();
    }
    // Waits until the content shown first is the document's and laid out.
    void waitFor(int64_t ordinal) {
        // Both slots can be empty while documents change, hence the null test. A failed assertion
        // leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(OBTestPump::runUntil([&] {
            FLContentViewController* first = reader->firstContent();
            return first && first->ordinal() == ordinal && first->isContentLoaded();
        })) << "ordinal " << ordinal;
    }
    void toLastPageOfFirstChapter() {
        // Offsets count from 0, so a chapter of 6 pages has its last at 5. The check needs at
        // least four pages, enough for the turns made around the end. The chapter must be laid out
        // already, or totalPages() would not yet be its real count.
        const int64_t last = content()->totalPages() - 1;
        ASSERT_GT(last, 2);
        reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(0, last).get(), false);
        ASSERT_EQ(reader->firstContent()->pageOffset(), last);
    }
};

// Follows one single-page reader through taps, turns in both directions, chapter changes and a
// burst of quick turns. Each part starts from the page where the one before it ended.
TEST_F(PageTurningReaderTest, InPagesTheChaptersSitInThePageTurningControllerAndTurnAcrossDocuments) {
    show(writeBook("pageturning-turns", "").get());
    FLPageTurningViewController* pages = reader->navigationController();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(reader->pageViewController(), pages);
    EXPECT_EQ(reader->contentContainerViewController(), pages);
    EXPECT_EQ(pages->view()->superview(), reader->view());
    EXPECT_EQ(pages->spineLocation(), FLPageTurningViewController::SpineMin);
    // Held by reference because the chapter leaves its slot further down, and its view is still
    // examined after that.
    Ref<FLContentViewController> first(content());
    EXPECT_EQ(first->view()->superview(), pages->primaryContentContainer());
    // A book of our own (no store id) keeps its page breaks, as the pagination controller does.
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(first.get());
    ASSERT_NE(chapter, nullptr);
    EXPECT_TRUE(chapter->webView()->respectPageBreaks());
    EXPECT_EQ(first->view()->frame(), reader->configuration()->insetContentViewFromContentContainerFrame_isPrimary(
                                          pages->primaryContentContainer()->bounds(), true));

    // A tap in the right-hand zone turns a page, with a curl over the new one.
    const GFRect bounds = pages->bookContainerView()->bounds();
    // The point lies 10 from the right edge at mid height. The offset has moved on by the next
    // line although the curl has only started: the content changes at once and the animation plays
    // over it.
    EXPECT_TRUE(pages->bookContainerView()->unhandledClickAtPoint({bounds.size.width - 10, bounds.size.height / 2}));
    EXPECT_EQ(first->pageOffset(), 1);
    ASSERT_EQ(pages->pageCurlManager()->numberOfQueuedCurls(), 1);
    EXPECT_EQ(pages->pageCurlManager()->pageCurls().front()->backPage(), nullptr) << "a single page's plain back";
    auto* curling = dynamic_cast<FLPageBookCurlView*>(pages->pageCurlManager()->pageCurls().front()->curlPages().front().get());
    ASSERT_NE(curling, nullptr) << "the old page curls";
    EXPECT_EQ(curling->largeGradientLayer(), nullptr) << "only a spread's turning page shades";
    EXPECT_FALSE(curling->isLeft()) << "forward the right-hand page turns";
    // Gives the curl time to end, so that the next count of queued curls starts from none.
    OBTestPump::runFor(0.6);
    // Going back, the page that curls in carries the new page's image on its back.
    EXPECT_TRUE(reader->turnPages_animated(-1, true));
    ASSERT_EQ(pages->pageCurlManager()->numberOfQueuedCurls(), 1);
    EXPECT_NE(pages->pageCurlManager()->pageCurls().front()->backPage(), nullptr);
    OBTestPump::runFor(0.6);
    // Without animation the page changes and no curl is queued. The reader is now at offset 1
    // again.
    EXPECT_TRUE(reader->turnPages_animated(1, false));
    EXPECT_EQ(pages->pageCurlManager()->numberOfQueuedCurls(), 0);

    // Past a chapter's last page comes the next document's first, and back again.
    toLastPageOfFirstChapter();
    // Kept so that the way back can be checked: turning back from document 1 must land on this
    // very page, not on the chapter's first.
    const int64_t last = first->pageOffset();
    EXPECT_TRUE(reader->turnPages_animated(1, false));
    waitFor(1);
    EXPECT_EQ(reader->firstContent()->pageOffset(), 0);
    EXPECT_EQ(reader->firstContent()->view()->superview(), pages->primaryContentContainer());
    // The chapter that left is out of the view hierarchy, though the test's reference keeps it
    // alive.
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_TRUE(reader->turnPages_animated(-1, false));
    waitFor(0);
    EXPECT_EQ(reader->firstContent()->pageOffset(), last);
    // The turn may succeed or not, but it must not leave document 0: from the chapter's last page,
    // one step back is still inside the chapter.
    EXPECT_FALSE(reader->turnPages_animated(-1, false) && reader->firstContent()->ordinal() != 0);

    // Swipes turn chapters through the page-turning controller; none while the contents show.
    reader->pageTurningViewController_turnChapter(pages, 0);
    waitFor(1);
    reader->pageTurningViewController_turnChapter(pages, 1);
    waitFor(0);
    EXPECT_TRUE(reader->canTransition());
    EXPECT_EQ(reader->bookmarkHotspotDimensionForPageTurningViewController(pages), 66);

    // Quick taps: past four curls at once the turns wait and run as the curls end.
    reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(0, 0).get(), false);
    // From offset 0, six turns are all accepted, but only four curl at once and 6 - 4 = 2 wait.
    // Once the curls have run, the waiting two have been made as well, which gives offset 6.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(reader->turnPages_animated(1, true));
    EXPECT_EQ(pages->pageCurlManager()->numberOfQueuedCurls(), 4);
    EXPECT_EQ(reader->queuedForwardTaps(), 2);
    OBTestPump::runFor(3);
    EXPECT_EQ(reader->queuedForwardTaps(), 0);
    EXPECT_EQ(reader->firstContent()->pageOffset(), 6);
}

// Three drags on a single page: a long one forward, a short one forward that must not count, and a
// long one back. The offset goes 0, 1, 1, 0.
TEST_F(PageTurningReaderTest, AFingerCurlTurnsThePageAndOneLetGoEarlyPutsItBack) {
    show(writeBook("pageturning-finger", "").get());
    Ref<FLContentViewController> first(content());
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    // Dragging from x 740 to 200 carries the right edge well past the middle, so the turn is
    // completed after the finger lifts.
    touch->pan({740, 500}, {200, 510}, 1.0, 20);
    OBTestPump::runFor(1.0);
    EXPECT_EQ(first->pageOffset(), 1);
    EXPECT_EQ(reader->navigationController()->pageCurlManager()->numberOfQueuedCurls(), 0);
    // Only 100 points of travel, too little to turn the page. The content must be the same object
    // as before, not just one at the same offset.
    touch->pan({740, 500}, {640, 500}, 1.0, 20);
    OBTestPump::runFor(1.0);
    EXPECT_EQ(reader->firstContent(), first.get());
    EXPECT_EQ(first->pageOffset(), 1) << "let go before the middle: the page stays";
    // A drag that starts at the left edge and goes right brings the previous page back.
    touch->pan({20, 500}, {600, 500}, 1.0, 20);
    OBTestPump::runFor(1.0);
    EXPECT_EQ(first->pageOffset(), 0);
}

TEST_F(PageTurningReaderTest, ASpreadPairsAChaptersLastLeftPageWithTheNextDocument) {
    // The device has to be set before the reader is shown, so that it opens with two pages side by
    // side.
    onTabletInLandscape();
    show(writeBook("pageturning-spread", "").get(), {1024, 768});
    FLPageTurningViewController* pages = reader->navigationController();
    EXPECT_EQ(pages->spineLocation(), FLPageTurningViewController::SpineMid);
    // The book's first page stands alone on the right; then one chapter shows its own spread.
    EXPECT_EQ(reader->primaryContentController(), nullptr);
    // The lone first page uses the secondary slot, which is the right-hand one, and the primary
    // slot stays null.
    EXPECT_EQ(reader->secondaryContentController(), content());
    // The labels are refreshed by hand before they are read. With nothing on the left, the left
    // label is empty and the right one carries the page number.
    reader->updatePageNumber();
    EXPECT_EQ(reader->pageCountLabel()->text(), "");
    EXPECT_EQ(reader->secondaryPageCountLabel()->text(), "1 of " + std::to_string(content()->totalPages()));
    EXPECT_TRUE(reader->turnPages_animated(1, false));
    EXPECT_EQ(reader->secondaryContentController(), nullptr);
    ASSERT_EQ(reader->primaryContentController(), content());
    // Offset 1 is page 2, the left page of the next spread. One content now draws both pages
    // itself, so it sits in the primary slot and the secondary is null.
    EXPECT_EQ(content()->pageOffset(), 1);
    // With no neighbour, the chapter's width is worked out from the whole primary container.
    EXPECT_EQ(content()->view()->frame().size.width,
              reader->configuration()->insetContentViewFromContentContainerFrame_isPrimary(
                  pages->primaryContentContainer()->bounds(), true).size.width);

    // Page 1 stands on the right, so even pages fall on the left. A chapter of 6 pages shows 1,
    // then 2 and 3, then 4 and 5, and then 6 beside the next document. The test relies on the
    // chapter ending on such a left page.
    toLastPageOfFirstChapter();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->secondaryContentController() != nullptr; }));
    FLContentViewController* right = reader->secondaryContentController();
    EXPECT_EQ(right->ordinal(), 1);
    EXPECT_EQ(right->view()->superview(), pages->secondaryContentContainer());
    // Beside a second page the first takes the left half only.
    EXPECT_LT(content()->view()->frame().size.width, pages->secondaryContentContainer()->frame().size.width);
    // The neighbour is placed before it has loaded, and its page count means nothing until then.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return right->isContentLoaded(); }));
    reader->updatePageNumber();
    EXPECT_EQ(reader->secondaryPageCountLabel()->text(), "1 of 1") << "the right-hand document's own number";

    // Forward from the pair goes on after the right-hand document (of one page), alone at the book's end.
    EXPECT_EQ(right->totalPages(), 1);
    EXPECT_TRUE(reader->turnPages_animated(1, false));
    waitFor(2);
    EXPECT_EQ(reader->secondaryContentController(), nullptr);
}

// Covers the vertical strip, then pausing during a drag, then the directory over the strip, and
// last the appearance menu. The pause and resume totals carry over from the drag to the menu.
TEST_F(PageTurningReaderTest, ScrollLayoutsScrollDocumentsAndHoldPaginationWhileAFingerDrags) {
    Ref<THeldPagination> pagination = THeldPagination::make();
    FLFlowingBookViewController::initialize();
    // The factory captures a reference and returns this same object, so the test can read the
    // counts. It is set after initialize(), which installs the reader's own factory and would
    // replace this one if it ran later.
    FLBookViewController::setPaginationControllerFactory([pagination](DXBookInfo*) { return Ref<OBObject>(pagination); });
    // The stored layout is written before the reader is shown, so it opens with the scrolling
    // controller already in place.
    defaults->setInteger(FLFlowingBookViewController::LayoutVerticalScroll, FLEpubLayoutKey);
    show(writeBook("pageturning-scroll", "").get());
    auto* scrolling = dynamic_cast<FLScrollingPageViewController*>(reader->pageViewController());
    ASSERT_NE(scrolling, nullptr);
    EXPECT_EQ(scrolling->navigationOrientation(), UXPageViewControllerNavigationOrientationVertical);
    EXPECT_EQ(scrolling->interPageSpacing(), 20);
    ASSERT_EQ(scrolling->pageViewControllers().size(), 1u);
    EXPECT_EQ(scrolling->pageViewControllers()[0].object().get(), content());
    // Asking for the installed layout returns the same controller. Asking for the horizontal one
    // makes another without installing it, and the paged one gives the page-turning controller
    // that the reader keeps all along.
    EXPECT_EQ(reader->pageViewControllerForLayout(FLFlowingBookViewController::LayoutVerticalScroll).get(), scrolling);
    EXPECT_NE(reader->pageViewControllerForLayout(FLFlowingBookViewController::LayoutHorizontalScroll).get(), scrolling);
    EXPECT_EQ(reader->pageViewControllerForLayout(FLFlowingBookViewController::LayoutPaged).get(),
              reader->navigationController());

    // Down the strip the chapter's own text scrolls first, and its page follows.
    FLContinuousWebScrollView* strip = scrolling->scrollView();
    ASSERT_NE(strip, nullptr);
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(content());
    ASSERT_NE(chapter, nullptr);
    UXScrollView* inner = chapter->webView()->scroller();
    // The chapter needs more than 1000 points left to scroll, or the strip itself would take up
    // part of the move made below.
    ASSERT_GT(inner->contentSize().height, inner->bounds().size.height + 1000);
    const GFFloat top = strip->contentOffset().y;
    // The strip is moved 1000 down, but the chapter's own scroller takes all of it and the strip
    // returns to where it was.
    strip->setContentOffset({0, top + 1000});
    strip->layoutIfNeeded();
    EXPECT_EQ(strip->contentOffset().y, top);
    EXPECT_EQ(inner->contentOffset().y, 1000);
    EXPECT_GT(chapter->pageOffset(), 0);
    EXPECT_EQ(reader->firstContent(), chapter);
    // Moving 400 up takes the inner offset from 1000 to 600, with the strip again back at its
    // place.
    strip->setContentOffset({0, top - 400});
    strip->layoutIfNeeded();
    EXPECT_EQ(inner->contentOffset().y, 600) << "back up, the text scrolls back first";
    EXPECT_EQ(strip->contentOffset().y, top);

    // The neighbours of a laid-out chapter; the one before opens at its end.
    auto* after = dynamic_cast<FLEPubContentViewController*>(
        reader->pageViewController_viewControllerAfterViewController(scrolling, content()));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->ordinal(), 1);
    auto* before = dynamic_cast<FLEPubContentViewController*>(
        reader->pageViewController_viewControllerBeforeViewController(scrolling, after));
    EXPECT_EQ(before, nullptr) << "a document still loading has no neighbours";

    // Two begins overlap, as when a second touch lands during the first. They send one pause
    // between them, and the two ends send one resume, so the calls must balance.
    reader->pageNavigationDidBeginInteracting(scrolling);
    reader->pageNavigationDidBeginInteracting(scrolling);
    EXPECT_TRUE(reader->isInteractionPaused());
    reader->pageNavigationDidEndInteracting(scrolling);
    reader->pageNavigationDidEndInteracting(scrolling);
    EXPECT_EQ(pagination->pauses, 1);
    EXPECT_EQ(pagination->resumes, 1);

    // The directory fades in in place of the documents; leaving it brings them back at the same document.
    reader->setSection_animated(1, false);
    auto* switcher = dynamic_cast<FLSwitcherContent*>(reader->directorySwitcher());
    ASSERT_NE(switcher, nullptr);
    OBTestPump::drain();
    EXPECT_EQ(switcher->view()->superview(), reader->view());
    EXPECT_EQ(scrolling->view()->superview(), nullptr);
    EXPECT_TRUE(reader->controlsVisible());
    reader->setSection_animated(0, false);
    OBTestPump::drain();
    EXPECT_EQ(switcher->view()->superview(), nullptr);
    EXPECT_EQ(scrolling->view()->superview(), reader->view());
    EXPECT_EQ(reader->firstContent()->ordinal(), 0);
    // Animated, it fades in, and the documents fade back in when it goes.
    reader->setSection_animated(1, true);
    OBTestPump::drain();
    // The presentation layer gives the opacity on screen during an animation, where the model
    // layer already has the final value. Just after the start it is still below half.
    EXPECT_LT(switcher->view()->layer()->presentationLayer()->opacity(), 0.5f);
    OBTestPump::runFor(1);
    EXPECT_EQ(switcher->view()->layer()->presentationLayer()->opacity(), 1);
    EXPECT_EQ(switcher->view()->superview(), reader->view());
    // Once the fade back is over, the strip must be fully opaque as well as back in the view,
    // since a leftover alpha would show the book dimmed.
    reader->setSection_animated(0, true);
    OBTestPump::runFor(1);
    EXPECT_EQ(switcher->view()->superview(), nullptr);
    EXPECT_EQ(scrolling->view()->superview(), reader->view());
    EXPECT_EQ(scrolling->view()->alpha(), 1);

    // The appearance menu holds pagination until it goes.
    reader->updateToolbars(false);
    reader->showFontPicker(reader->fontButton());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->appearanceContainerViewController() != nullptr; }));
    // One pause from the drag above and one from the menu.
    EXPECT_EQ(pagination->pauses, 2);
    // Sent by selector, so the call goes through the runtime's dispatch as it would from a
    // control.
    obSend<void>(reader.get(), OB_SEL("dismissCurrentPopover"));
    OBTestPump::runFor(0.5);
    EXPECT_EQ(reader->presentedViewController(), nullptr);
    EXPECT_EQ(reader->appearanceContainerViewController(), nullptr);
    EXPECT_EQ(pagination->resumes, 2);
    // The container is already null, so this second call returns early and the count stays at 2.
    reader->handleAppearanceViewControllerDismissal();
    EXPECT_EQ(pagination->resumes, 2) << "once a menu";
}

// In pages the directory is itself a content in a slot. The test checks where it sits, its list of
// chapters and its bookmarks, then leaves it through an entry.
TEST_F(PageTurningReaderTest, TheDirectoryShowsAsContentAndItsEntriesTakeTheReaderThere) {
    epubreadertest::BookShape shape;
    shape.pageList = "<li><a href=\"ch1.xhtml#p3\">iii</a></li>";
    show(writeBook("pageturning-directory", shape).get());
    FLPageTurningViewController* pages = reader->navigationController();
    // The bookmark is made while the book is showing, on the first document, so that the bookmark
    // list opened later has exactly one entry with ordinal 0.
    reader->bookmarkPage(nullptr);
    reader->setSection_animated(1, false);
    auto* switcher = dynamic_cast<FLSwitcherContent*>(reader->firstContent());
    ASSERT_NE(switcher, nullptr);
    EXPECT_FALSE(reader->canTransition()) << "no page turns over the contents";
    EXPECT_EQ(switcher->view()->superview(), pages->primaryContentContainer());
    // The frame is the one the reader works out for the directory, with the contents insets and
    // not those of an ordinary page.
    EXPECT_EQ(switcher->view()->frame(),
              reader->configuration()->insetTOCorCoverViewFromContentContainerFrame(pages->primaryContentContainer()->bounds()));
    auto* contents = dynamic_cast<FLTOCContentViewController*>(switcher->selectedViewController());
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->view()->superview(), switcher->contentView());
    std::vector<std::string> titles;
    for (const auto& entry : contents->entries()) titles.push_back(entry.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"One", "Two", "Three"}));
    // The switch shows the bookmarks, the page's own among them.
    switcher->setSelectedIndex(1);
    EXPECT_EQ(contents->view()->superview(), nullptr);
    auto* bookmarks = dynamic_cast<FLTOCContentViewController*>(switcher->selectedViewController());
    ASSERT_NE(bookmarks, nullptr);
    // The list is read again before its entries are counted.
    switcher->reload();
    ASSERT_EQ(bookmarks->entries().size(), 1u);
    EXPECT_EQ(bookmarks->entries()[0].location->ordinal(), 0);
    switcher->setSelectedIndex(0);

    // A tap on "Two" jumps there and shows the book again.
    const GFRect two = contents->rowFrameAtIndex(1);
    // The point goes through the list's own hit test, at the row's middle: a row at y 44 with
    // height 44 is tapped at y 66. It therefore checks the row frames as well as the selection.
    contents->selectEntryAtIndex(contents->entryIndexAtPoint({40, two.origin.y + two.size.height / 2}));
    // The place saved on entering was in document 0. Arriving at 1 shows that the way back does
    // not undo the choice made in the directory.
    waitFor(1);
    EXPECT_EQ(reader->section(), 0);
    EXPECT_EQ(reader->firstContent()->view()->superview(), pages->primaryContentContainer());
    EXPECT_EQ(switcher->view()->superview(), nullptr);
}

TEST_F(PageTurningReaderTest, ASizeChangeOverTheDirectoryKeepsItAsTheContent) {
    show(writeBook("pageturning-directory-size", "").get());
    reader->setSection_animated(1, false);
    ASSERT_NE(dynamic_cast<FLSwitcherContent*>(reader->firstContent()), nullptr);
    // A size change places the contents anew. The directory has to come through it as the first
    // content, with the section still 1, and not give way to a page of the book. The null
    // coordinator means there is no animation to go along with.
    reader->prepareViewSizeTransition_withTransitionCoordinator(GFSize{1024, 768}, nullptr);
    EXPECT_NE(dynamic_cast<FLSwitcherContent*>(reader->firstContent()), nullptr);
    EXPECT_EQ(reader->section(), 1);
}

// With two slots to fill, the directory takes the right one and the cover the left, so both are
// cast and checked. Leaving must empty the left slot again, as the book's first page stands alone.
TEST_F(PageTurningReaderTest, InASpreadTheCoverStandsBesideTheDirectory) {
    onTabletInLandscape();
    show(writeBook("pageturning-cover", "").get(), {1024, 768});
    reader->setSection_animated(1, false);
    auto* cover = dynamic_cast<FLCoverContentViewController*>(reader->primaryContentController());
    ASSERT_NE(cover, nullptr) << "left to right the cover is on the left";
    EXPECT_NE(dynamic_cast<FLSwitcherContent*>(reader->secondaryContentController()), nullptr);
    EXPECT_EQ(cover->view()->superview(), reader->navigationController()->primaryContentContainer());
    reader->setSection_animated(0, false);
    waitFor(0);
    EXPECT_EQ(reader->primaryContentController(), nullptr) << "back on the first page, alone on the right";
    EXPECT_EQ(reader->secondaryContentController(), reader->firstContent());
}

TEST_F(PageTurningReaderTest, ALayoutChangeInstallsItsPageControllerAndKeepsTheDocument) {
    show(writeBook("pageturning-layouts", "").get());
    // A plain pointer is enough: the reader keeps this controller while a scrolling one is
    // installed, so it can still be examined after the change.
    FLPageTurningViewController* pages = reader->navigationController();
    reader->turnPages_animated(1, false);
    // Goes in by the appearance menu's callback, which also stores the choice, as the defaults
    // check below shows.
    reader->appearanceViewController_didChangeLayout(nullptr, FLFlowingBookViewController::LayoutVerticalScroll);
    auto* scrolling = dynamic_cast<FLScrollingPageViewController*>(reader->pageViewController());
    ASSERT_NE(scrolling, nullptr);
    EXPECT_EQ(defaults->integerForKey(FLEpubLayoutKey), 2);
    EXPECT_EQ(pages->view()->superview(), nullptr);
    EXPECT_EQ(scrolling->view()->superview(), reader->view());
    waitFor(0);
    ASSERT_EQ(scrolling->pageViewControllers().size(), 1u);
    EXPECT_EQ(scrolling->pageViewControllers()[0].object().get(), reader->firstContent());
    // The old controller gave up its pages before it was taken out. Had it kept them, one content
    // would belong to two controllers.
    EXPECT_EQ(pages->pageViewControllers().size(), 0u);

    // This time the layout is set directly. The same page-turning controller comes back, and the
    // document has to return to its primary container.
    reader->setLayout(FLFlowingBookViewController::LayoutPaged);
    EXPECT_EQ(reader->pageViewController(), pages) << "the page-turning controller is made once";
    waitFor(0);
    EXPECT_EQ(reader->firstContent()->view()->superview(), pages->primaryContentContainer());
}

}  // namespace

// Runs the same steps for a left-to-right and a right-to-left book with known page counts. The
// pairs depend on page numbers that run through the whole book, so a document can share a spread
// with either neighbour.
TEST_F(PageTurningReaderTest, SpreadsPairPagesByTheirNumbersAcrossDocumentsInBothDirections) {
    Ref<TPairedPagination> pagination = TPairedPagination::make();
    FLFlowingBookViewController::initialize();  // it registers the reader's own factory first
    FLBookViewController::setPaginationControllerFactory([pagination](DXBookInfo*) { return Ref<OBObject>(pagination); });
    onTabletInLandscape();
    for (const std::string direction : {"", "rtl"}) {
        SCOPED_TRACE(direction);
        // The object serves both passes, so the first book's counts must be gone before the second
        // book is opened.
        pagination->counts.clear();
        show(writeBook("pageturning-pairs" + direction, direction).get(), {1024, 768});
        const bool rtl = !direction.empty();
        Ref<FLContentViewController> first(content());
        const int64_t n0 = first->totalPages();
        ASSERT_GT(n0, 3);
        // The first count is known only once the chapter has been laid out at this size, so the
        // counts are filled in after show(). The other two documents have one page each.
        pagination->counts = {n0, 1, 1};
        // The first page: alone on the right left to right; right to left on the left, a blank on the right.
        if (rtl) {
            EXPECT_EQ(reader->primaryContentController(), first.get());
            EXPECT_TRUE(FLFlowingBookViewController::isBlankContent(reader->secondaryContentController()));
        } else {
            EXPECT_EQ(reader->primaryContentController(), nullptr);
            EXPECT_EQ(reader->secondaryContentController(), first.get());
        }
        // The next spread is pages 2 and 3 of the chapter alone (right to left its offset is the left page).
        EXPECT_TRUE(reader->turnPages_animated(1, false));
        EXPECT_EQ(reader->primaryContentController(), first.get());
        EXPECT_EQ(reader->secondaryContentController(), nullptr);
        // The offset names the page in the left slot. Left to right that is page 2, offset 1;
        // right to left the left slot holds page 3, offset 2.
        EXPECT_EQ(first->pageOffset(), rtl ? 2 : 1);
        reader->updatePageNumber();
        // The first label belongs to the left slot. With 6 pages the labels read "2 of 6" and "3
        // of 6" left to right, and "3 of 6" and "2 of 6" right to left.
        const std::string of = " of " + std::to_string(n0);
        EXPECT_EQ(reader->pageCountLabel()->text(), (rtl ? "3" : "2") + of);
        EXPECT_EQ(reader->secondaryPageCountLabel()->text(), (rtl ? "2" : "3") + of);
        EXPECT_TRUE(reader->turnPages_animated(-1, false));
        EXPECT_EQ(reader->firstContent(), first.get());
        EXPECT_EQ(first->pageOffset(), 0);

        // The second document's one page faces a page of another document either way: the last of the
        // first when its number is odd, else the third document's.
        reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(1, 0).get(), false);
        // Document 1 begins at page n0 + 1 of the book. With n0 = 6 that is page 7, odd, which
        // closes the spread begun by page 6 of document 0. With n0 = 5 it is page 6, even, which
        // opens a spread with page 7 from document 2.
        const bool odd = (n0 + 1) % 2 != 0;
        FLContentViewController* earlier = reader->firstContent();
        FLContentViewController* later = reader->lastContent();
        ASSERT_NE(earlier, nullptr);
        ASSERT_NE(later, nullptr);
        EXPECT_EQ(earlier->ordinal(), odd ? 0 : 1);
        EXPECT_EQ(later->ordinal(), odd ? 1 : 2);
        if (odd) {
            EXPECT_EQ(earlier->pageOffset(), n0 - 1);
        }
        // Reading order runs from the left slot left to right and from the right one right to left.
        EXPECT_EQ(reader->primaryContentController(), rtl ? later : earlier);
        EXPECT_EQ(reader->secondaryContentController(), rtl ? earlier : later);
        // Takes this pass's reader out of the window before the next one is shown.
        window->setRootViewController(nullptr);
    }
}

// Checks the contents drawn as a web page: the data handed to it, how links map to rows, and the
// two ways from a link into the book, a tap and a firm press.
TEST_F(PageTurningReaderTest, AVerticalTableOfContentsIsAWebPageWhoseEntryLinksTakeTheReaderThere) {
    epubreadertest::BookShape shape;
    shape.pageList = "<li><a href=\"ch1.xhtml#p3\">iii</a></li>";
    show(writeBook("pageturning-vertical-toc", shape).get());
    // Set before the directory is first opened, so that its pages are built for a vertical book.
    reader->book()->setTocIsVertical(OBValue(true));
    // What the book gives for its entry ids cannot close the page's style element.
    reader->book()->setTocIdCssRules(OBValue("#a { color: red } </style><script>alert(1)</script>"));
    reader->setSection_animated(1, false);
    auto* switcher = dynamic_cast<FLSwitcherContent*>(reader->directorySwitcher());
    ASSERT_NE(switcher, nullptr);
    ASSERT_FALSE(switcher->pages().empty());
    auto* contents = dynamic_cast<FLTOCWebViewController*>(switcher->pages().front().get());
    ASSERT_NE(contents, nullptr) << "a vertical book's contents are a web page";
    contents->loadViewIfNeeded();
    // An explicit size lets the page lay its entries out. That happens inside the web view a
    // little later, hence the wait for a content width.
    contents->view()->setFrame({{0, 0}, {600, 800}});
    contents->view()->layoutIfNeeded();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return contents->contentSize().width > 0; })) << "the page laid its entries out";
    const OBValue& chapters = contents->tocData()["chapters"];
    ASSERT_EQ(chapters.array().size(), 3u);
    // Rows count from 0, so the second chapter has href "row-1" and element id "li1".
    EXPECT_EQ(chapters.array()[1]["href"].string(), "row-1");
    EXPECT_EQ(chapters.array()[1]["id"].string(), "li1");
    EXPECT_EQ(chapters.array()[1]["title"].string(), "Two");
    EXPECT_EQ(contents->tocData()["toc_writing_mode"].string(), "vertical-rl");
    // With no "<" left in the rules, no closing tag can be formed, and the text stays inside the
    // style element. The count of script elements further down confirms it: only one is in the
    // page.
    EXPECT_EQ(contents->tocData()["idCssRules"].string().find('<'), std::string::npos);
    EXPECT_EQ(contents->webView()->stringByEvaluatingJavaScriptFromString("document.getElementById('li2') ? 'yes' : ''"), "yes");
    EXPECT_EQ(contents->webView()->stringByEvaluatingJavaScriptFromString("document.getElementsByTagName('script').length"), "1");

    // Each address is paired with the row it should give. The number may follow "row-" in the
    // fragment or in the path, and must be all digits to the end: "row-12" gives 12, while "row-"
    // and "row-2a" give -1, as does an address without a row.
    struct Row {
        const char* url;
        int64_t row;
    };
    for (const Row& r : {Row{"about:blank#row-3", 3}, Row{"http://x/row-12", 12}, Row{"about:blank#row-", -1},
                         Row{"about:blank#row-2a", -1}, Row{"http://x/page", -1}})
        EXPECT_EQ(FLTOCWebViewController::rowForURL(OBURL::URLWithString(r.url).get()), r.row) << r.url;
    // A tap on the second entry's link takes the reader to its document; the page stays.
    Ref<OBURLRequest> other = OBURLRequest::requestWithURL(OBURL::URLWithString("http://x/page"));
    // True lets the web view load the request. For an entry link the answer is false: the contents
    // page stays loaded and the reader jumps instead.
    EXPECT_TRUE(contents->webView_shouldStartLoadWithRequest_navigationType(contents->webView(), other.get(), 0));
    Ref<OBURLRequest> entry = OBURLRequest::requestWithURL(OBURL::URLWithString("about:blank#row-1"));
    EXPECT_FALSE(contents->webView_shouldStartLoadWithRequest_navigationType(contents->webView(), entry.get(), 0));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->section() == 0 && reader->firstContent() && reader->firstContent()->ordinal() == 1; }));

    // A firm press on the third entry's link previews its place; pressing through takes the reader there.
    reader->setSection_animated(1, false);
    // Opening the directory again may leave layout pending, and the link's box is measured below.
    contents->view()->layoutIfNeeded();
    ASSERT_EQ(contents->previewingContexts().size(), 1u);
    UXPreviewingContext* previewing = contents->previewingContexts().front().get();
    WebFrame* frame = contents->webView()->browserView()->mainFrame();
    DOMElement* item = frame->DOMDocument()->getElementById("li2");
    ASSERT_NE(item, nullptr);
    // The search starts at the list item and walks on in document order. Passing item to
    // traverseNext keeps it inside that element, so it ends in null and does not run on into
    // another entry.
    DOMNode* link = item;
    while (link && !dynamic_cast<DOMHTMLAnchorElement*>(link)) link = link->traverseNext(item);
    ASSERT_NE(link, nullptr);
    const auto box = frame->DOMDocument()->geometry()->boundingBox(link, false);
    ASSERT_TRUE(box);
    // The box is in the document's coordinates, while the press is given in the web view's. The
    // two differ once the page is scrolled, so the centre is converted first.
    const GFPoint centre = frame->frameView()->documentView()->convertPoint_toView(
        {GFRectGetMidX(*box), GFRectGetMidY(*box)}, contents->webView());
    EXPECT_FALSE(previewing->peekAtLocation({1, 1})) << "no link there: no preview";
    ASSERT_TRUE(previewing->peekAtLocation(centre));
    ASSERT_NE(previewing->previewedViewController(), nullptr);
    // Committing stands for pressing through. The third entry is row 2, which leads to document 2.
    previewing->commit();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->firstContent() && reader->firstContent()->ordinal() == 2; }));
    // Without the web view's link previews allowed, nothing is previewed.
    contents->webView()->setAllowsLinkPreview(false);
    // The same point gave a preview before, so the web view's setting alone makes the difference.
    EXPECT_FALSE(previewing->peekAtLocation(centre));
}
