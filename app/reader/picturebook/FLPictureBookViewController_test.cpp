/*
 * Checks the fixed-layout reader at two levels: its static page arithmetic as plain functions, and
 * its behaviour on small books written to disk and shown in a window. The fixture tests run the
 * same path: a shape is written out and opened as a record, the plug-in makes a reader for it, and
 * the test waits for the pages to load before it looks at their content. Turning and loading
 * finish over several turns of the run loop, so a test that reads page content or the settled
 * position pumps first. The book source and the playback engine setting are shared by the whole
 * process, so the fixture sets them before a test and resets them after it.
 */
#include "app/reader/picturebook/FLPictureBookViewController.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/bookweb/FLWebView.h"
#include "app/reader/epub/DXEpubProofingNotifications.h"
#include "app/reader/pagination/FLPaginationController.h"
#include "app/reader/picturebook/DXEPubPictureBookPlugin.h"
#include "app/reader/picturebook/FLPictureBookContentViewController.h"
#include "app/reader/picturebook/FLPictureBookTesting.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXTesting.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"

#include <gtest/gtest.h>

namespace {

using picturebooktest::PictureBookShape;

// Owns the database, the window and the reader of one test. The helpers are used in order: book()
// writes and opens a book, show() puts it on screen, and pagesLoaded() must succeed before root()
// can be relied on to find a page's document.
class FLPictureBookViewControllerTest : public UXToolkitTest {
protected:
    bookdbtest::BookDatabase db;
    Ref<UXWindow> window;
    Ref<FLPictureBookViewController> reader;
    // Read when the fixture is constructed, before a test body can change the device model, and
    // put back in TearDown.
    const PSDeviceModel savedDevice = PSDevice::currentDevice()->model();

    // Both settings must be in place before a reader exists: the reader gets its book information
    // through the shared cache, and read-aloud must find the fake engine when it starts to play.
    void SetUp() override {
        FLBookProtocolCache::sharedInstance()->setInfoSource(db.source);
        OBPlaybackEngine::setUsesFakeEngine(true);
    }
    void TearDown() override {
        // Reading is stopped and the reader released while the fake engine is still switched on;
        // in the other order a reader still reading could meet the real engine. The reader is null
        // in a test that failed before show() made one.
        if (reader) reader->setReadAloudState(0);
        reader = nullptr;
        OBPlaybackEngine::setUsesFakeEngine(false);
        FLBookProtocolCache::sharedInstance()->setInfoSource(nullptr);
        PSDevice::currentDevice()->setModel(savedDevice);
        UXToolkitTest::TearDown();
    }
    // Writes a book of the given shape and opens it. The serial number replaces any identifier in
    // the shape, so two books of equal shape get separate folders and records. A failure to open
    // is recorded but does not end the test, and the null record is returned to the caller.
    Ref<DXBookInfo> book(PictureBookShape shape) {
        static int serial = 0;
        shape.identifier = "picture-book-" + std::to_string(++serial);
        const std::string folder = picturebooktest::writePictureBook(db.root.path() + "/books/" + shape.identifier, shape);
        Ref<OBError> error;
        Ref<DXBookInfo> record = db.open(folder, &error);
        EXPECT_TRUE(record) << (error ? error->description() : "");
        return record;
    }
    // The book opened as the plug-in opens it, shown in a window of the size.
    void show(DXBookInfo* record, GFSize size = {768, 1024}) {
        // ASSERT_TRUE returns from this helper only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well. The window is 768 by 1024, portrait,
        // unless a test passes a landscape size to get two pages side by side.
        window = makeVisibleWindow(size);
        reader = obCast<FLPictureBookViewController>(DXEPubPictureBookPlugin::make()->newViewControllerForDXBookInfo(record));
        ASSERT_TRUE(reader);
        window->setRootViewController(reader.get());
        window->layoutIfNeeded();
        // As the presenter opens it.
        reader->open(false);
    }
    // Waits until every page shown has loaded.
    bool pagesLoaded() {
        // The current pages are asked for again on every pass, because layout or a turn in
        // progress can change them. No location or an empty range counts as not loaded yet;
        // otherwise a loop over no pages would report success at once.
        return OBTestPump::runUntil([&] {
            window->layoutIfNeeded();
            const OBRange shown = reader->currentPages();
            if (shown.location == OBNotFound || shown.length == 0) return false;
            for (uint64_t i = 0; i < shown.length; ++i) {
                FLContentViewController* page = reader->existingContentViewControllerForPageNumber(int64_t(shown.location + i));
                if (!page || !page->isContentLoaded()) return false;
            }
            return true;
        });
    }
    // The root element of a page's document, whose class attribute carries the read-aloud marks.
    // Null when the page has no content controller, no web view or no document yet, so tests
    // assert it before use.
    DOMElement* root(int64_t page) {
        auto* content = dynamic_cast<FLPictureBookContentViewController*>(reader->existingContentViewControllerForPageNumber(page));
        DOMDocument* document = content && content->webView() ? content->webView()->mainFrameDocument() : nullptr;
        return document ? document->documentElement() : nullptr;
    }
};

}  // namespace

// With spreads, page 1 stands alone and the pairs follow: 2–3, 4–5, 6–7. Three documents therefore
// end in the pair 2–3, whose first index is 1. Without spreads the answer is the last index,
// documents − 1, so 5 gives 4.
TEST(FLPictureBookViewController, ALastSpreadOrPageSendsAReopenedBookToItsStart) {
    struct Case {
        int64_t documents;
        bool spreads;
        // No value means that no position sends the book back to its start, which differs from
        // index 0, the answer for a single page without spreads.
        std::optional<int64_t> index;
    } cases[] = {
        {7, true, 5},  // pages 6 and 7 are the last spread
        {8, true, 7},  // page 8 stands alone
        {2, true, std::nullopt},
        {3, true, 1},
        {5, false, 4},
        {1, false, 0},
        {0, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FLPictureBookViewController::restartDocumentIndex(c.documents, c.spreads), c.index) << c.documents << " " << c.spreads;
}

// The order matters as well as the set: up to two pages after the range, nearest first, then up to
// two before it, nearest first.
TEST(FLPictureBookViewController, PrerendersTheTwoPagesOnEachSideWithinTheBook) {
    using V = std::vector<int64_t>;
    EXPECT_EQ(FLPictureBookViewController::pagesToPrerender(OBMakeRange(1, 1), 10), (V{2, 3}));
    // Pages 4 and 5 are shown, so forward starts at 4 + 2 = 6 and backward at 4 − 1 = 3.
    EXPECT_EQ(FLPictureBookViewController::pagesToPrerender(OBMakeRange(4, 2), 10), (V{6, 7, 3, 2}));
    // Page 5 would be past the end and page 0 before the start, so one page is left on each side.
    EXPECT_EQ(FLPictureBookViewController::pagesToPrerender(OBMakeRange(2, 2), 4), (V{4, 1}));
    EXPECT_EQ(FLPictureBookViewController::pagesToPrerender(OBMakeRange(9, 1), 10), (V{10, 8, 7}));
    // A range without a location gives no pages; it must not be used in the arithmetic.
    EXPECT_TRUE(FLPictureBookViewController::pagesToPrerender(OBMakeRange(OBNotFound, 0), 10).empty());
}

TEST_F(FLPictureBookViewControllerTest, ABookWithoutSpreadsScrollsPageByPage) {
    PictureBookShape shape;
    shape.spread = "none";
    Ref<DXBookInfo> record = book(shape);
    ASSERT_NO_FATAL_FAILURE(show(record.get()));
    EXPECT_FALSE(reader->showSpreads());
    ASSERT_TRUE(reader->pageScroller());
    EXPECT_EQ(reader->pageNavigationViewController(), reader->pageScroller());
    // The qualified name calls the base class's page count, whatever a derived class declares
    // under that name.
    EXPECT_EQ(reader->FLBookViewController::pageCount(), 5);
    // Sent by selector because the reader's own implementations are private; this also checks that
    // they are registered under these names.
    EXPECT_TRUE(obSendBoxed(reader.get(), obSel("hidesPageControlsOnOpen"), {}).boolValue());
    EXPECT_DOUBLE_EQ(obSendBoxed(reader.get(), obSel("hidesPageControlsOnOpenDelay"), {}).doubleValue(), 5.0);
    EXPECT_FALSE(reader->shouldSavePageControlVisibility());
    EXPECT_TRUE(reader->canOrdinalOnlyLocationsBeVisible());
    // The declared page is 600 by 800, and 600 / 800 = 0.75. Under the page scroller that declared
    // size is also the size of the cached images.
    EXPECT_DOUBLE_EQ(reader->_contentAspectRatio(), 0.75);
    EXPECT_TRUE(GFSizeEqualToSize(reader->idealCacheSize(), GFSize{600, 800}));
    ASSERT_TRUE(pagesLoaded());
    EXPECT_EQ(reader->currentPages().location, 1u);
    // Turning by screens, and nothing past the last page.
    EXPECT_TRUE(reader->turnPages_animated(1, false));
    ASSERT_TRUE(pagesLoaded());
    EXPECT_EQ(reader->currentPages().location, 2u);
    reader->turnToPageNumber_animated(5, false);
    ASSERT_TRUE(pagesLoaded());
    // Page 5 is the last, so a turn forward reports false; the turn back that follows then lands
    // on page 4, which shows that the refused turn moved nothing.
    EXPECT_FALSE(reader->turnPages_animated(1, false));
    EXPECT_TRUE(reader->turnPages_animated(-1, false));
    ASSERT_TRUE(pagesLoaded());
    EXPECT_EQ(reader->currentPages().location, 4u);
}

// Without spreads the page scroller shows the pages, and a click on a page that nothing on it takes reaches the
// reader, as the web view reports it: it hides the controls, and the next shows them again.
TEST_F(FLPictureBookViewControllerTest, AClickOnAPageWithoutSpreadsShowsOrHidesTheControls) {
    PictureBookShape shape;
    shape.spread = "none";
    Ref<DXBookInfo> record = book(shape);
    ASSERT_NO_FATAL_FAILURE(show(record.get()));
    ASSERT_TRUE(pagesLoaded());
    ASSERT_TRUE(reader->controlsVisible());
    EXPECT_EQ(reader->topToolbar()->alpha(), 1);
    auto* page = dynamic_cast<FLPictureBookContentViewController*>(reader->existingContentViewControllerForPageNumber(1));
    ASSERT_TRUE(page && page->webView());
    // The click is delivered through the web view's callback, so no input event has to be made up.
    // Draining afterwards lets queued work run before the controls and the toolbar's alpha are
    // read.
    page->webViewDidReceiveUnhandledClick_atPoint(page->webView(), {100, 100});
    OBTestPump::drain();
    EXPECT_FALSE(reader->controlsVisible());
    EXPECT_EQ(reader->topToolbar()->alpha(), 0);
    page->webViewDidReceiveUnhandledClick_atPoint(page->webView(), {100, 100});
    OBTestPump::drain();
    EXPECT_TRUE(reader->controlsVisible());
}

TEST_F(FLPictureBookViewControllerTest, LocationsAndContentControllers) {
    Ref<DXBookInfo> record = book({});
    ASSERT_NO_FATAL_FAILURE(show(record.get()));
    // The book's pages are numbered by the EPUB readers' pagination controller.
    EXPECT_TRUE(dynamic_cast<FLPaginationController*>(reader->paginationController()));
    // Every page a document, page n showing ordinal n − 1.
    Ref<FLLocation> third = reader->pageLocationForPageNumber(3);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->ordinal(), 2);
    Ref<FLContentViewController> content = reader->contentViewControllerForLocation_isPreview(third.get(), false);
    auto* page = dynamic_cast<FLPictureBookContentViewController*>(content.get());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->ordinal(), 2);
    EXPECT_EQ(page->pageOffset(), 0);
    // Five pages have ordinals 0 to 4, so ordinal 5 is the first one outside the book.
    EXPECT_FALSE(reader->contentViewControllerForLocation_isPreview(FLPageLocation::makeWithOrdinal_andOffset(5, 0).get(), false));
    // Ordinal 1 is inside the book, but a plain location without a page offset gets no content
    // controller either.
    EXPECT_FALSE(reader->contentViewControllerForLocation_isPreview(FLLocation::makeWithOrdinal(1).get(), false));
    // Numbers from outside are kept to the book's pages; a location nothing places turns to page 1.
    reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(40, 0).get(), false);
    ASSERT_TRUE(pagesLoaded());
    // The last page shown is compared, not the first, so the check holds whether page 5 is shown
    // alone or as the second of a pair (4 + 2 − 1 = 5).
    EXPECT_EQ(int64_t(reader->currentPages().location + reader->currentPages().length - 1), 5);
    reader->jumpToLocation_animated(FLLocation::makeWithOrdinal(-7).get(), false);
    ASSERT_TRUE(pagesLoaded());
    EXPECT_EQ(reader->currentPages().location, 1u);
}

TEST_F(FLPictureBookViewControllerTest, ReadAloudMarksThePageReadsItAndTurns) {
    PictureBookShape shape;
    shape.spread = "none";
    shape.pages = 3;
    shape.narratedWords = 2;
    Ref<DXBookInfo> record = book(shape);
    ASSERT_TRUE(record->hasMediaOverlayElements());
    ASSERT_NO_FATAL_FAILURE(show(record.get()));
    ASSERT_TRUE(pagesLoaded());
    // The map of two pages: each page's items, page by page, with the page's ordinal.
    const OBArray map = reader->_prepareSmilMapOn(OBMakeRange(2, 2));
    // Two pages of two narrated words give four items: the first belongs to page 2, ordinal 1, and
    // the last to page 3, ordinal 2.
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(map[0]["ordinal"].longLongValue(), 1);
    EXPECT_EQ(map[3]["ordinal"].longLongValue(), 2);
    EXPECT_TRUE(reader->_prepareSmilMapOn(OBMakeRange(1, 0)).empty());
    EXPECT_EQ(reader->_itemIndexForCurrentPage(), 0);
    OBUserDefaults::standardUserDefaults()->setBool(true, "ReadAloudAutoTurn");
    reader->setReadAloudState(1);
    DOMElement* page = root(1);
    ASSERT_TRUE(page);
    EXPECT_NE(page->getAttribute("class").find("media-overlay-enabled"), std::string::npos);
    EXPECT_NE(page->getAttribute("class").find("-folians-media-overlay-enabled"), std::string::npos);
    // The narration of page 1 plays out, and the reader goes on to page 2.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        // Running the loop for a tenth of a second on each pass gives playback time to advance
        // between looks at the page.
        OBTestPump::runFor(0.1);
        return reader->currentPages().location == 2;
    }));
    ASSERT_TRUE(pagesLoaded());
    reader->setReadAloudState(0);
    DOMElement* second = root(2);
    ASSERT_TRUE(second);
    // The shorter class name is contained in the longer one, so not finding it shows that both
    // marks are gone after reading stops.
    EXPECT_EQ(second->getAttribute("class").find("media-overlay-enabled"), std::string::npos);
}

TEST_F(FLPictureBookViewControllerTest, ReadAloudReadsASpreadAndTurnsAfterItsLastItem) {
    PictureBookShape shape;
    shape.pages = 5;
    shape.narratedWords = 2;
    Ref<DXBookInfo> record = book(shape);
    ASSERT_NO_FATAL_FAILURE(show(record.get(), {1024, 768}));
    ASSERT_TRUE(reader->pictureBookNavigationController());
    // The navigation finds the curls' page images on the reader it has as its delegate.
    EXPECT_TRUE(dynamic_cast<FLPictureBookNavigationDelegate*>(reader->pictureBookNavigationController()->delegate()));
    // In the landscape window pages 2 and 3 form one spread, so the range starts at 2 with length
    // 2.
    reader->turnToPageNumber_animated(2, false);
    ASSERT_TRUE(pagesLoaded());
    ASSERT_EQ(reader->currentPages().location, 2u);
    ASSERT_EQ(reader->currentPages().length, 2u);
    // The whole spread shows: reading starts at its first item; the hint and the focus move nothing.
    EXPECT_EQ(reader->_itemIndexForCurrentPage(), 0);
    EXPECT_FALSE(reader->_isFocusedOnSecondPageOfSpread());
    reader->_focusOnPage(3);
    // Page 3 is already visible beside page 2, so focusing on it must leave the range where it
    // was.
    EXPECT_EQ(reader->currentPages().location, 2u);
    OBUserDefaults::standardUserDefaults()->setBool(true, "ReadAloudAutoTurn");
    reader->setReadAloudState(1);
    for (int64_t page : {2, 3}) {
        DOMElement* shown = root(page);
        ASSERT_TRUE(shown);
        EXPECT_NE(shown->getAttribute("class").find("-folians-media-overlay-enabled"), std::string::npos) << page;
    }
    // Both pages are read, then the book turns to the next spread.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        OBTestPump::runFor(0.1);
        // Reading moves on by a whole spread, from 2–3 to 4–5, so page 3 never becomes the start
        // of the range.
        return reader->currentPages().location == 4;
    }));
    ASSERT_TRUE(pagesLoaded());
    EXPECT_EQ(reader->currentPages().length, 2u);
    // At the last spread there is no page to hint at or turn to.
    reader->setReadAloudState(0);
    // Pages 4 and 5 end the book, so a turn by one screen has nowhere to go and reports false.
    EXPECT_FALSE(reader->turnPages_animated(1, false));
}

TEST_F(FLPictureBookViewControllerTest, AProofingSyncVeilsTheBookAndItsEndDrawsThePagesAgain) {
    Ref<DXBookInfo> record = book({});
    ASSERT_NO_FATAL_FAILURE(show(record.get()));
    reader->setupNotifications();
    EXPECT_TRUE(reader->areNotificationsSetup());
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // Posts without an object; the URL in the user info is what tells the reader which book is
    // being synced. The checks follow each post without pumping, so the veil has to change during
    // the post itself.
    auto post = [&](std::string_view name, OBURL* url) {
        center->postNotificationName_object_userInfo(name, nullptr, OBDictionary{{std::string(DXEpubProofingAssetURLKey), OBValue(Ref<OBObject>(url))}});
    };
    Ref<OBURL> other = OBURL::fileURLWithPath(db.root.path() + "/books/another.epub");
    post(DXEpubProofingHelperSyncWillStartNotification, other.get());
    EXPECT_FALSE(reader->proofingVeil()) << "another book's sync changes nothing";
    // Two rounds show that the veil can be put up again after it has been removed.
    for (int sync = 0; sync < 2; ++sync) {
        post(DXEpubProofingHelperSyncWillStartNotification, record->url().get());
        ASSERT_TRUE(reader->proofingVeil());
        EXPECT_EQ(reader->proofingVeil()->superview(), reader->view());
        if (UXView* card = reader->proofingVeil()->viewWithTag(1)) {
            EXPECT_DOUBLE_EQ(card->layer()->cornerRadius(), 10);
        }
        // Unlike the start, the stop is not matched by book: here it carries the other book's URL
        // and the veil still comes down.
        post(DXEpubProofingHelperSyncDidStopNotification, other.get());
        EXPECT_FALSE(reader->proofingVeil());
    }
    reader->teardownNotifications();
    // This is the same post that raised the veil above; after teardown it must have no effect.
    post(DXEpubProofingHelperSyncWillStartNotification, record->url().get());
    EXPECT_FALSE(reader->proofingVeil());
}
