/*
 * Tests the book view's page bookmarks and its navigation history through a real controller opened
 * on small generated books. The fixture gives the plugin an annotation store on disk, so a
 * bookmark toggled through the controller becomes a record that can be counted, fetched and read
 * again after a reopen. The history tests jump or step between pages, listen for the history
 * notification and then look at the spot stack, the overlay and the toolbar. Fades and posted work
 * need the run loop, so the tests pump it before they read the views.
 */
#include "HXBookViewController.h"

#include "app/textbook/bookview/HXBookViewTesting.h"
#include "app/textbook/bookview/HXSendByName.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/model/HXPageLocation.h"
#include "app/textbook/model/HXPageSpotHistory.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/navigation/HXNavigationOverlayView.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBFetchedResultsController.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"

#include <gtest/gtest.h>

using namespace hxbookviewtest;

namespace {

// The history changes posted, as "minor" flags, with the poster.
struct HistoryChanges {
    // Filled in step with posters, one entry per notification. A notification without a "minor"
    // entry is recorded as false.
    std::vector<bool> minor;
    std::vector<OBObject*> posters;
    Ref<OBObject> token;
    // The null object lets changes from different posters in, which is why the poster is recorded
    // too. The block keeps a pointer to this struct, so an instance must stay where it was built
    // until it is destroyed.
    HistoryChanges() {
        token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            HXNavigationHistoryDidChangeNotification, nullptr, nullptr, [this](OBNotification* n) {
                const OBValue* flag = n->userInfo().find("minor");
                minor.push_back(flag && flag->boolValue());
                posters.push_back(n->object());
            });
    }
    // Without the removal, a later post would call the block with a pointer to a struct that has
    // gone out of scope.
    ~HistoryChanges() { OBNotificationCenter::defaultCenter()->removeObserver(token.get()); }
};

// A test opens its book with openAt and ends with finish, except where it drives the opening or
// closing itself.
class HXBookViewControllerBookmarksTest : public BookViewTest {
protected:
    void SetUp() override {
        BookViewTest::SetUp();
        // A store of the test's own, so bookmarks are real records.
        plugin->setSharedAnnotationProvider(DXAnnotationProvider::makeWithStorePath(root.path() + "/DXAnnotations.sqlite", nullptr));
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the provider is taken from the plugin before the
        // base fixture tears down.
        plugin->setSharedAnnotationProvider(nullptr);
        BookViewTest::TearDown();
    }
    // Opens the one-page-chapter book at an absolute page index. OBNotFound sets no override, so
    // the book opens where it would by itself; the reflowable flag changes both the package's
    // content and its file extension.
    Ref<HXBookViewController> openAt(uint64_t page, bool reflowable = false) {
        textbookfixture::Package p = onePageChapters();
        p.epub = reflowable;
        Ref<HXBookViewController> controller = controllerFor(package(p, reflowable ? "Biology.epub" : "Biology.folians"));
        if (page != OBNotFound) controller->setOpeningAbsolutePageIndexOverride(page);
        openAndRead(controller.get());
        return controller;
    }
    // The two button states are told apart by how the image is rendered, not by which image it is:
    // AlwaysOriginal counts as bookmarked, and a missing image counts as not bookmarked.
    static bool showsBookmarkedImage(HXBookViewController* controller) {
        UXImage* image = controller->bookmarkToolbarButton()->imageForState(UXControlStateNormal).get();
        return image && image->renderingMode() == UXImageRenderingMode::AlwaysOriginal;
    }
    // Hands out a bare pointer, so it may be used only while the controller's document root keeps
    // the history alive.
    static HXPageSpotHistory* history(HXBookViewController* controller) {
        return controller->documentViewController()->hxDocumentRoot()->bookspotHistorySlave().get();
    }
    // A faded-out overlay can still be in place without being hidden, so an alpha of 0 counts as
    // not shown. A missing overlay, or one of another class, gives false as well.
    static bool overlayShown(HXBookViewController* controller) {
        auto* overlay = dynamic_cast<HXNavigationOverlayView*>(controller->navigationOverlay());
        return overlay && !overlay->isHidden() && overlay->alpha() > 0;
    }
    // The view leaves its superview before the plugin is told that the current book is closed.
    void finish(HXBookViewController* controller) {
        controller->view()->removeFromSuperview();
        plugin->didCloseBook(plugin->currentBook().get());
    }
};

TEST_F(HXBookViewControllerBookmarksTest, TheButtonShowsTheStateAndAnUnmarkedPageStaysUnmarked) {
    Ref<HXBookViewController> controller = openAt(1);
    ASSERT_TRUE(controller->isAnnotationWriteEnabled()) << "the test's store takes bookmarks";
    ASSERT_TRUE(controller->isBookmarkApplicable());
    ASSERT_EQ(controller->currentAbsolutePageIndexForBookmarks(), 1u);
    EXPECT_FALSE(controller->isCurPageBookmarked());
    // Sets the button's look directly and stores no bookmark. The run ends on true, so the button
    // is wrong with respect to the store when the next step begins.
    for (bool marked : {true, false, true}) {
        controller->currentPageIsBookmarked(marked);
        EXPECT_EQ(showsBookmarkedImage(controller.get()), marked);
    }
    // Reads the state afresh instead of trusting the last look, so the image left by the loop has
    // to go back to the unmarked one.
    controller->updateBookmarkButton();
    EXPECT_FALSE(showsBookmarkedImage(controller.get())) << "the store has no bookmark on the page";
    finish(controller.get());
}

// The title bar's ribbon of a reflowable book fades in and out over 0.2 seconds, and only in the paginated presentation.
TEST_F(HXBookViewControllerBookmarksTest, TheRibbonFadesWithTheBookmarkOnlyWhenPaginated) {
    Ref<HXBookViewController> controller = openAt(OBNotFound, true);
    HXTOCModel* toc = controller->documentViewController()->hxDocumentRoot()->tocModel().get();
    // Moves from the opening view to the first link of the second chapter, so that a page is in
    // front when the ribbon is asked to change.
    controller->showPageForModelLink_animated(toc->tiles()[1]->firstModelLink().get(), false);
    UXView* ribbon = controller->actionlessBookmarkButton();
    ASSERT_TRUE(ribbon);
    // Starting from 0 means that the bookmarked pass has to raise the alpha itself; a value left
    // over from opening cannot satisfy it.
    ribbon->setAlpha(0);
    HXPresentationType* type = controller->documentViewController()->currentPresentationType();
    // Taken from the open document instead of being assumed, so the expectation below follows the
    // presentation the book really opened in.
    const bool paginated = type && type->isPaginated();
    for (bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "bookmarked" : "not bookmarked");
        controller->currentPageIsBookmarked(marked);
        // A little longer than the 0.2 second fade, so the alpha read next is the final one.
        OBTestPump::runFor(0.25);
        // Reads as (marked and paginated) ? 1 : 0. In a presentation that is not paginated both
        // passes expect 0.
        EXPECT_EQ(ribbon->alpha(), marked && paginated ? 1 : 0);
    }
    finish(controller.get());
}

TEST_F(HXBookViewControllerBookmarksTest, WithTheContentsInFrontNoPageIsBookmarkedAndAPageWithoutIndexIsNotStored) {
    Ref<HXBookViewController> controller = openAt(OBNotFound);  // a complete book opens on its contents
    ASSERT_TRUE(controller->visibleViewController());
    ASSERT_NE(controller->visibleViewController(), controller->documentViewController());
    EXPECT_FALSE(controller->isCurPageBookmarked());
    // The count is taken before the attempt and compared afterwards, so the test depends on no
    // particular starting number. The 0 is the fallback answer of the call by name.
    const uint64_t before = hxAskByName<uint64_t>(controller->documentViewController()->hxDocumentRoot()->annotationController().get(),
                                                  "numberOfBookmarks", 0);
    ASSERT_EQ(controller->currentAbsolutePageIndexForBookmarks(), OBNotFound) << "the pages were never placed";
    {
        // Collects the assertion reports made in this scope, so the refusal can be checked by its
        // text as well as by the unchanged count.
        OBAssertionCapture reports;
        controller->addRemoveBookmarkCurrentPage();
        EXPECT_TRUE(reports.contains("no page to bookmark"));
        EXPECT_EQ(hxAskByName<uint64_t>(controller->documentViewController()->hxDocumentRoot()->annotationController().get(),
                                        "numberOfBookmarks", 0),
                  before)
            << "no record points nowhere";
    }
    finish(controller.get());
}

TEST_F(HXBookViewControllerBookmarksTest, BookmarkStateAskedBeforeThePagesExistIsReportedAndNo) {
    // The controller is made but not opened, which leaves it without pages when the questions
    // below are asked.
    Ref<HXBookViewController> controller = controllerFor(package());
    OBAssertionCapture reports;
    // Both questions, by page index and by page info, must answer no instead of failing, even with
    // a null info.
    EXPECT_FALSE(controller->isPageBookmarked(0));
    EXPECT_FALSE(controller->isPageInfoBookmarked(nullptr));
    EXPECT_TRUE(reports.contains("requesting bookmark status at indeterminate time"));
}

// A page hint starts each page of this book, so every page knows its text and a bookmark gets its text anchor.
// Each session is a book opened at a page, then closed as the container closes it; a fresh provider over the same
// store file stands for the next launch, so nothing is carried over in memory.
TEST_F(HXBookViewControllerBookmarksTest, ABookmarkOutlivesTheCloseAndItsRemovalDoesToo) {
    const std::string path = package(textbookfixture::migrationPackage("1.0"), "Geology.folians");
    const std::string store = root.path() + "/DXAnnotations.sqlite";
    // The neighbours lie on either side of the marked page, so a bookmark that lands one page off
    // in either direction is noticed.
    constexpr uint64_t kMarked = 3, kNeighbours[] = {2, 4};  // Rivers' pages 2 to 4: Delta, Epsilon, Zeta
    // Runs one whole launch: new provider, new controller, open, body, close. A failed ASSERT
    // inside a lambda leaves only that lambda, so the test goes on with the next session.
    auto session = [&](uint64_t page, const std::function<void(HXBookViewController*)>& body) {
        plugin->setSharedAnnotationProvider(DXAnnotationProvider::makeWithStorePath(store, nullptr));
        Ref<HXBookViewController> controller = controllerFor(path);
        controller->setOpeningAbsolutePageIndexOverride(page);
        openAndRead(controller.get());
        // The body toggles whatever page is current, so it must not run unless the book really
        // opened at the requested page.
        ASSERT_EQ(controller->currentAbsolutePageIndexForBookmarks(), page);
        body(controller.get());
        // The controller's own close comes first, then the container's message that the closing is
        // done. The drain lets posted work finish before the view is taken away and the next
        // session opens the same store.
        controller->close(false);
        controller->assetViewControllerDidCloseAnimated(false);
        OBTestPump::drain();
        controller->view()->removeFromSuperview();
    };
    // First launch: page 3 starts unmarked, and one toggle has to change both the stored state and
    // the button.
    session(kMarked, [](HXBookViewController* controller) {
        ASSERT_FALSE(controller->isCurPageBookmarked());
        controller->addRemoveBookmarkCurrentPage();
        EXPECT_TRUE(controller->isCurPageBookmarked());
        EXPECT_TRUE(showsBookmarkedImage(controller));
    });
    session(kMarked, [&](HXBookViewController* controller) {
        EXPECT_TRUE(controller->isCurPageBookmarked()) << "the bookmark came back from the store";
        EXPECT_TRUE(controller->isPageBookmarked(kMarked));
        for (uint64_t neighbour : kNeighbours) EXPECT_FALSE(controller->isPageBookmarked(neighbour)) << neighbour;
        // The bookmark menu's list: one record, its snapshot on the marked page.
        Ref<OBFetchedResultsController> list = obCast<OBFetchedResultsController>(controller->bookmarkFetchedResultsController());
        // The list has to be fetched explicitly before its objects can be read; the size is
        // asserted because the next step takes element 0.
        ASSERT_TRUE(list);
        ASSERT_TRUE(list->performFetch(nullptr));
        ASSERT_EQ(list->fetchedObjects().size(), 1u);
        Ref<HXCachedAnnotation> snapshot =
            obCast<HXCachedAnnotation>(controller->cachedAnnotationForFetchedObject(list->fetchedObjects()[0].get()));
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->annotationAbsolutePhysicalPageIndex(), kMarked);
        // The same call that added the bookmark removes it, since it acts on the state of the
        // current page.
        controller->addRemoveBookmarkCurrentPage();
        EXPECT_FALSE(controller->isCurPageBookmarked());
    });
    // Two more launches, opened at page 3 and at page 4, check that the removal was stored. Each
    // of them also asks about pages 2, 3 and 4, whichever page is in front.
    for (uint64_t page : {kMarked, kNeighbours[1]})
        session(page, [&](HXBookViewController* controller) {
            EXPECT_FALSE(controller->isCurPageBookmarked()) << "removed for good: " << page;
            for (uint64_t other : {kMarked, kNeighbours[0], kNeighbours[1]}) EXPECT_FALSE(controller->isPageBookmarked(other)) << other;
        });
}

// Each jump: whether it touches the history, its kind, and whether the overlay shows for it.
TEST_F(HXBookViewControllerBookmarksTest, JumpsRecordTheHistoryAsAskedAndPostTheirKind) {
    // One row per combination of the two flags. Only a jump that touches the history and is not
    // minor adds a spot and shows the overlay.
    struct Case {
        bool touchHistory, minor;
        size_t pushed;  // spots added to the history
        bool overlay;  // a fixed-layout book's overlay shows with a step back or forward to offer
    };
    for (const Case& c : {Case{true, false, 1, true}, Case{false, false, 0, false}, Case{true, true, 0, false}, Case{false, true, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "touch " << c.touchHistory << " minor " << c.minor);
        Ref<HXBookViewController> controller = openAt(0);
        // Clears away an overlay that may have come with opening and waits for it to go, so that
        // one seen later belongs to the jump.
        controller->hideNavigationHistory();
        OBTestPump::runFor(1);
        HXPageSpotHistory* spots = history(controller.get());
        const size_t before = spots->stack().size();
        // Created after the opening, so that only the jump's own notification is counted.
        HistoryChanges changes;
        ASSERT_TRUE(controller->jumpToPageLocation_touchHistory_minor(HXPageLocation::makeWithAbsolutePageIndex(2).get(), c.touchHistory,
                                                                      c.minor));
        EXPECT_EQ(controller->currentAbsolutePageIndex(), 2u);
        EXPECT_EQ(spots->stack().size(), before + c.pushed);
        // With touch and minor both true the stack keeps its length, yet the spot at the cursor
        // must be page 2: a minor jump rewrites the current spot in place instead of adding one.
        if (c.touchHistory) {
            EXPECT_EQ(spots->stack()[spots->cursorIndex()]->absolutePhysicalPageIndex(), 2u);
        }
        // Exactly one post, even when the history was not touched. It is an ASSERT because front()
        // on the next line must not be called on an empty vector.
        ASSERT_EQ(changes.minor, std::vector<bool>{c.minor});
        EXPECT_EQ(changes.posters.front(), controller.get());
        OBTestPump::runFor(0.5);
        EXPECT_EQ(overlayShown(controller.get()), c.overlay);
        finish(controller.get());
    }
}

TEST_F(HXBookViewControllerBookmarksTest, AJumpToANodeTheBookDoesNotHaveAnswersNo) {
    Ref<HXBookViewController> controller = openAt(0);
    HistoryChanges changes;
    // Page 99 lies beyond the book's pages. The history was to be touched, but a refused jump must
    // post nothing and leave page 0 current.
    EXPECT_FALSE(controller->jumpToPageLocation_touchHistory_minor(HXPageLocation::makeWithAbsolutePageIndex(99).get(), true, false));
    EXPECT_TRUE(changes.minor.empty());
    EXPECT_EQ(controller->currentAbsolutePageIndex(), 0u);
    finish(controller.get());
}

TEST_F(HXBookViewControllerBookmarksTest, BackInTheHistoryReturnsToTheRecordedPage) {
    Ref<HXBookViewController> controller = openAt(0);
    // A touching, non-minor jump adds a spot, so the history then holds page 0 behind the cursor
    // and page 2 at it.
    ASSERT_TRUE(controller->jumpToPageLocation_touchHistory_minor(HXPageLocation::makeWithAbsolutePageIndex(2).get(), true, false));
    HXPageSpotHistory* spots = history(controller.get());
    ASSERT_TRUE(spots->hasPrevBookspot());
    EXPECT_TRUE(spots->gotoPrevBookspot());
    // Gives the controller a chance to handle what the step posted before its page is read.
    OBTestPump::drain();
    EXPECT_EQ(controller->currentAbsolutePageIndex(), 0u);
    finish(controller.get());
}

TEST_F(HXBookViewControllerBookmarksTest, AHistoryStepThatSuppressesTheToolbarInAReflowableBookShowsTheOverlay) {
    Ref<HXBookViewController> controller = openAt(OBNotFound, true);
    HXTOCModel* toc = controller->documentViewController()->hxDocumentRoot()->tocModel().get();
    controller->showPageForModelLink_animated(toc->tiles()[1]->firstModelLink().get(), false);
    // The starting state of each pass is both bars hidden; whatever shows afterwards was brought
    // up by the posted notification.
    controller->hideToolbarAnimated(false);
    controller->hideNavigationHistory();
    OBTestPump::runFor(1);
    ASSERT_TRUE(controller->isToolbarHidden());
    struct Case {
        bool suppress, minor;
        bool overlay, toolbar;
    };
    // A suppressed step shows the overlay alone, a minor step shows neither, and a plain step
    // shows the overlay and the toolbar.
    for (const Case& c : {Case{true, false, true, false}, Case{false, true, false, false}, Case{false, false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "suppress " << c.suppress << " minor " << c.minor);
        OBDictionary info;
        info.set("pageLocation", OBValue(Ref<OBObject>(HXPageLocation::makeWithAbsolutePageIndex(0))));
        info.set("minor", OBValue(c.minor));
        info.set("suppressToolbar", OBValue(c.suppress));
        // Posted by hand with the controller's own history as the poster, which gives the test
        // free choice of the flags without a real step.
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(HXNavigationHistoryDidChangeNotification,
                                                                                    history(controller.get()), info);
        OBTestPump::runFor(0.5);
        if (controller->navigationOverlay()) {
            EXPECT_EQ(overlayShown(controller.get()), c.overlay);
        }
        EXPECT_EQ(!controller->isToolbarHidden(), c.toolbar);
        // Puts both bars away again and waits, so that the result of one pass cannot be mistaken
        // for that of the next.
        controller->hideToolbarAnimated(false);
        controller->hideNavigationHistory();
        OBTestPump::runFor(1);
    }
    // Another book's history moves nothing here.
    OBDictionary info;
    // Not minor and not suppressed: from the controller's own history these flags bring up the
    // toolbar, as the third case showed. If it stays hidden now, the poster made the difference.
    info.set("minor", OBValue(false));
    Ref<HXPageSpotHistory> other = HXPageSpotHistory::make();
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(HXNavigationHistoryDidChangeNotification, other.get(), info);
    OBTestPump::runFor(0.5);
    EXPECT_TRUE(controller->isToolbarHidden());
    finish(controller.get());
}

}  // namespace
