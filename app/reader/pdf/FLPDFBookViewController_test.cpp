/*
 * Checks the PDF reader against fixture documents written for each stand. A ReaderStand makes a
 * database, a book and a reader; some tests call that reader directly, while those on
 * FLPDFBookViewControllerShown put it in a window so that appearing, layout and toolbars run too.
 * Delayed or queued work happens when OBTestPump is drained or run for a time, so a check on its
 * outcome follows such a call. The document cache, the pagination factory and the user defaults
 * are shared across the process, so tests set or clear what they depend on.
 */
#include "app/reader/pdf/FLPDFBookViewController.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/pdf/FLPdfContentViewController.h"
#include "app/reader/pdf/DXPdfRenderingCache.h"
#include "app/reader/thumbnails/FLThumbnailDirectory.h"
#include "platform/frameworks/vxcommoncore/VXMemoryCache.h"
#include "app/reader/pdf/FLPdfLocation.h"
#include "app/reader/shell/controls/FLZoomingScrollView.h"
#include "app/reader/shell/navigation/FLPageScrollerPageViewController.h"
#include "app/reader/shell/navigation/FLPageScrollerViewController.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXActivityViewController.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"
#include "app/reader/registry/DXAssetOpenAnimating.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Members are destroyed in reverse order: the reader goes first, then its book, then the database
// the book lives in. Keep the declarations in this order.
struct ReaderStand {
    bookdbtest::BookDatabase db;
    Ref<DXBookInfo> book;
    Ref<FLPDFBookViewController> reader;
    explicit ReaderStand(const std::string& fixture) {
        const std::string path = db.root.path() + "/" + fixture + ".pdf";
        // "missing" is the one name for which no file is written, so the book points at a path
        // where nothing can be opened.
        if (fixture != "missing") {
            EXPECT_TRUE(GFPDFFixtureWriter::writeFixture(fixture, path));
        }
        book = DXBookInfo::newBlankBook(db.context.get());
        // The reader uses this key to name its page-image cache, so books on different fixtures
        // get different caches.
        book->setDatabaseKey("pdf-" + fixture);
        book->setBookBundlePath(path);
        book->setContentType(DXBookContentTypePdf);
        reader = FLPDFBookViewController::makeWithBook(book.get());
    }
    // Runs before the members go. Without it a document would stay open in the shared cache and
    // spoil the next test's count of open documents.
    ~ReaderStand() { DXPdfCache::sharedInstance()->clearNativeObjectCache(); }
};

// An opener that counts how often it heard the content load.
class TPdfOpener : public OBObject, public DXAssetOpenAnimating {
public:
    int loaded = 0;
    void bookContentDidLoad() override { ++loaded; }
    static Ref<TPdfOpener> make() {
        // The static's initialiser runs once in the process, so the class is registered a single
        // time however many openers are made.
        static bool once = [] {
            OBRegistry::shared().def<TPdfOpener, OBObject>("TPdfOpener").adopts("DXAssetOpenAnimating").exposed(
                "bookContentDidLoad", &TPdfOpener::bookContentDidLoad);
            return true;
        }();
        (void)once;
        return adopt(new TPdfOpener());
    }
};

// The reader shown in a window, as the plug-in presents it.
class FLPDFBookViewControllerShown : public UXToolkitTest {
protected:
    // Empty until show() or the test itself fills it, because the fixture name is known only
    // there.
    std::optional<ReaderStand> stand;
    Ref<UXWindow> window;
    void show(const std::string& fixture, int64_t pages, GFSize size = {768, 1024}) {
        stand.emplace(fixture);
        // Set before the window exists, so the reader appears with a known count and does not take
        // it from the document.
        stand->reader->setPageCount(pages);
        window = makeVisibleWindow(size);
        // Becoming the root controller of a visible window is what makes the reader appear.
        window->setRootViewController(stand->reader.get());
        window->layoutIfNeeded();
        OBTestPump::drain();
    }
    void TearDown() override {
        // The reader leaves the window while its book and database still exist, so its
        // disappearing handlers have them to work with. The stand goes next and the toolkit's own
        // clean-up comes last.
        if (window) window->setRootViewController(nullptr);
        stand.reset();
        UXToolkitTest::TearDown();
    }
};

}  // namespace

TEST(FLPDFBookViewController, FixedAnswers) {
    ReaderStand s("pages-10");
    EXPECT_EQ(s.reader->assetBookType(), "PDF");
    EXPECT_EQ(s.reader->assetViewControllerWhitePointAdaptivityStyle(), 1);
    // The qualified call enters the base's method, which comes back through the runtime to the
    // registered int64_t answer. Calling it on the reader's own type would find the header's
    // uint64_t version and miss the registration.
    EXPECT_GT(s.reader->FLBookViewController::searchStringLengthLimit(), int64_t(1) << 40);
    EXPECT_FALSE(s.reader->canOrdinalOnlyLocationsBeVisible());
    EXPECT_TRUE(s.reader->canShowControlsDuringOpenClose());
    EXPECT_FALSE(s.reader->isSharingSupported());
    EXPECT_FALSE(s.reader->hidesPageControlsOnOpen());
    // The view has not appeared, so nobody has counted the pages yet.
    EXPECT_EQ(s.reader->FLBookViewController::pageCount(), FLBookViewController::NotFound);
    // The scroller is installed by the initialiser, before a view is loaded for it.
    EXPECT_EQ(s.reader->pageNavigationViewController(), s.reader->pageScroller());
    EXPECT_FALSE(s.reader->viewIsAppearing());
}

TEST(FLPDFBookViewController, ThumbnailAspectRatioComesFromTheDocument) {
    struct Case {
        std::string fixture;
        double ratio;
    } cases[] = {
        {"pages-10", 612.0 / 792.0},  // page 2 decides
        {"rotated", 720.0 / 540.0},   // one page, turned by 90: width and height swap
        {"missing", 0.75},            // no document: the base's
    };
    // By number the expected ratios are about 0.773, 1.333 and 0.75.
    for (const Case& c : cases) {
        ReaderStand s(c.fixture);
        EXPECT_NEAR(s.reader->_contentAspectRatio(), c.ratio, 1e-9) << c.fixture;
        // The answer is remembered after the first call, the fallback for the missing file
        // included.
        EXPECT_NEAR(s.reader->aspectRatioFromPDF(), c.ratio, 1e-9) << c.fixture;
    }
}

// A PDF may be the first book the app opens, before any EPUB reader registered the pagination's maker: it
// registers the app's own, so its pages are counted and its first page shows; a maker already there stays.
TEST(FLPDFBookViewController, APdfOpenedFirstStillGetsItsPagination) {
    // An earlier test in the same process may have left a factory, so the starting state is made
    // explicit.
    FLBookViewController::setPaginationControllerFactory(nullptr);
    {
        ReaderStand s("pages-10");
        EXPECT_TRUE(FLBookViewController::hasPaginationControllerFactory());
        EXPECT_TRUE(s.reader->paginationController()) << "the pagination controller, found by name";
    }
    int made = 0;
    // This factory counts its calls and makes nothing, so a reader that replaced it would show up
    // both as a controller that exists and as a count of 0.
    FLBookViewController::setPaginationControllerFactory([&made](DXBookInfo*) -> Ref<OBObject> {
        ++made;
        return nullptr;
    });
    {
        ReaderStand s("pages-10");
        EXPECT_FALSE(s.reader->paginationController());
        EXPECT_EQ(made, 1) << "the maker given before is kept";
    }
    // The lambda holds a reference to the local counter, so it has to be taken out before the test
    // returns.
    FLBookViewController::setPaginationControllerFactory(nullptr);
}

TEST(FLPDFBookViewController, PagesHaveLocationsBeforePaginationCountsThem) {
    ReaderStand s("pages-10");
    Ref<FLLocation> fifth = s.reader->pageLocationForPageNumber(5);
    auto* five = dynamic_cast<FLPageLocation*>(fifth.get());
    ASSERT_TRUE(five);
    EXPECT_EQ(five->pageOffset(), 4);
    // The marker for an unknown page must not turn into a location.
    EXPECT_FALSE(s.reader->pageLocationForPageNumber(FLBookViewController::NotFound));
    // A page link's jump turns to its page though pagination has not answered yet.
    s.reader->setPageCount(10);
    // Offset 6 lies within the 10 pages, so the reader turns to page number 7, whose offset is 6
    // again. Without the count set above, the jump would go to the base instead.
    s.reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(0, 6).get(), false);
    EXPECT_EQ(s.reader->pageNavigationViewController()->pageOffset(), 6);
}

TEST(FLPDFBookViewController, ContentControllersOnlyForPageLocationsAndNeverForPreviews) {
    ReaderStand s("pages-10");
    Ref<FLLocation> page = FLPageLocation::makeWithOrdinal_andOffset(0, 3);
    EXPECT_FALSE(s.reader->contentViewControllerForLocation_isPreview(page.get(), true));
    // This location has an ordinal but no page offset, so there is no page to make.
    EXPECT_FALSE(s.reader->contentViewControllerForLocation_isPreview(FLLocation::makeWithOrdinal(0).get(), false));
    // Both refusals above return before the observer is started.
    EXPECT_FALSE(s.reader->frc());
    Ref<FLContentViewController> made = s.reader->contentViewControllerForLocation_isPreview(page.get(), false);
    auto* pdf = dynamic_cast<FLPdfContentViewController*>(made.get());
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->pageOffset(), 3);
    EXPECT_EQ(pdf->ordinal(), 0);
    EXPECT_EQ(pdf->book(), s.book.get());
    EXPECT_TRUE(s.reader->frc());  // no page without an observer
}

TEST(FLPDFBookViewController, QuickScrubbingTurnsTheBookOnceAfterItRests) {
    // Declared before the stand and so destroyed after it: the reader is gone before the real
    // clock returns.
    OBManualClockScope clock;
    ReaderStand s("pages-10");
    s.reader->setPageCount(10);
    FLThumbnailScrubber* scrubber = s.reader->scrubber();
    // Seven changes follow 0.05 s apart. Each cancels the turn scheduled by the one before, which
    // was due after 0.1 s, so no turn happens inside the loop.
    for (int64_t page = 2; page <= 8; ++page) {
        scrubber->setPageNumber(page);
        s.reader->scrubValueChanged(scrubber);
        OBTestPump::runFor(0.05);
        // The reader has not been on a page yet, so an early turn would show as a real offset.
        EXPECT_EQ(s.reader->pageNavigationViewController()->pageOffset(), FLBookViewController::NotFound) << page;
    }
    // The loop ended 0.05 s after the last change; 0.06 s more makes 0.11 s and passes the 0.1 s
    // delay. The scrubber then stands at page 8, which is offset 7.
    OBTestPump::runFor(0.06);
    EXPECT_EQ(s.reader->pageNavigationViewController()->pageOffset(), 7);
}

TEST(FLPDFBookViewController, ObservesOnlyTheBooksHighlightsByPage) {
    ReaderStand s("outline");
    // Started before the annotations exist, so they have to arrive through the observer and not
    // through the first fetch.
    s.reader->startObservingAnnotations();
    ASSERT_TRUE(s.reader->frc());
    OBManagedObjectContext* annotations = s.book->annotationsManagedObjectContext();
    Ref<FLPdfLocation> onTwo = FLPdfLocation::make();
    onTwo->setPageOffset(1);
    onTwo->setSerialData(OBValue(*newSerialDataFromArchiveString("1:0:4")));
    // The first argument is the type: 2 is the reader's kHighlightType, and the 1 below is a
    // bookmark. Both sit at offset 1, so the type alone tells them apart.
    s.book->addAnnotation_location_selectedText_representativeText(2, onTwo.get(), "Page", "Page");
    s.book->addAnnotation_location_selectedText_representativeText(1, FLPageLocation::makeWithOrdinal_andOffset(0, 1).get(), "", "");
    // Saving and draining give the observer its chance to take in the new annotations before it is
    // asked.
    ASSERT_TRUE(annotations->save(nullptr));
    OBTestPump::drain();
    EXPECT_EQ(s.reader->dxAnnotationsFor(1).size(), 1u);  // the bookmark on the same page is not a highlight
    EXPECT_TRUE(s.reader->dxAnnotationsFor(0).empty());
    s.reader->stopObservingAnnotations();
    EXPECT_FALSE(s.reader->frc());
}

TEST(FLPDFBookViewController, ManagedBookWithoutSyncHasNoPrintOrEmail) {
    ReaderStand s("pages-10");
    // A book that is not managed gets its controller whatever the sync setting is.
    EXPECT_TRUE(s.reader->pdfActionController());
    ReaderStand managed("outline");
    managed.book->setIsManagedBook(true);
    // A value left in the defaults would otherwise decide the outcome.
    OBUserDefaults::standardUserDefaults()->removeObjectForKey("DXAnnotationManagedBooksAllowedToSync");
    Ref<FLPDFBookViewController> reader = FLPDFBookViewController::makeWithBook(managed.book.get());
    EXPECT_FALSE(reader->pdfActionController());
}

TEST(FLPDFBookViewController, ClosingDropsTheOpenDocument) {
    ReaderStand s("pages-10");
    EXPECT_GT(s.reader->_contentAspectRatio(), 0);  // opens the document
    // An exact count holds because each stand clears the shared cache as it goes.
    EXPECT_EQ(DXPdfCache::sharedInstance()->numberOfOpenDocuments(), 1u);
    s.reader->assetViewControllerDidCloseAnimated(false);
    EXPECT_EQ(DXPdfCache::sharedInstance()->numberOfOpenDocuments(), 0u);
}

TEST(FLPDFBookViewController, PageImageCacheKeepsAProtectedBookInALargerMemoryBudget) {
    struct Case {
        std::string fixture;
        int64_t memory;
    } cases[] = {{"pages-10", 1048576}, {"password", 7340032}, {"missing", 1048576}};
    // Whether the file is open in the document cache (a protected one unlocked there) or not.
    for (const bool alreadyOpen : {false, true})
        for (const Case& c : cases) {
            // A new stand for each combination gives a new reader, since a reader keeps the first
            // image cache it makes.
            ReaderStand s(c.fixture);
            const std::string what = c.fixture + (alreadyOpen ? ", open" : "");
            if (alreadyOpen && c.fixture != "missing") {
                // Opens the file in the shared cache, where the reader looks first. The unlocked
                // "password" document must still get the larger budget, because what counts is
                // whether the file needs a password and not whether it is locked now.
                Ref<DXPdfCacheObject> entry = DXPdfCache::sharedInstance()->copyCacheObjectForPdfPath(s.book->bookBundlePath());
                ASSERT_TRUE(entry && entry->pdfDocument()->unlockWithPassword(GFPDFFixtureWriter::userPassword)) << what;
            }
            auto* cache = dynamic_cast<DXPdfRenderingCache*>(s.reader->imageCache().get());
            ASSERT_TRUE(cache) << what;
            // The missing file is expected to get the smaller budget: with no document there is
            // nothing to call protected.
            EXPECT_EQ(int64_t(cache->memoryCache()->totalCostLimit()), c.memory) << what;
            EXPECT_EQ(cache->masterImageSize(), FLThumbnailDirectory::defaultCellSize());
            // The reader writes the cache's path into the book when the two differ.
            EXPECT_EQ(s.book->persistentCachePath(), cache->persistentCachePath());
            EXPECT_EQ(s.reader->imageCache().get(), cache);  // made once
        }
}

TEST(FLPDFBookViewController, TheByNameInitialiserSetsUpThePdfReader) {
    ReaderStand s("pages-10");
    // Makes the reader from its class name and initialises it with a boxed argument, so the
    // registered "initWithBook:" is what gets tested and not makeWithBook.
    Ref<OBObject> made = obClassNamed("FLPDFBookViewController")->makeInstance();
    obSendBoxed(made.get(), obSel("initWithBook:"), {OBValue(s.book.get())});
    auto* reader = dynamic_cast<FLPDFBookViewController*>(made.get());
    ASSERT_TRUE(reader);
    // The unknown count and the installed scroller are left by the PDF reader's own initialiser,
    // which shows that it ran.
    EXPECT_EQ(reader->FLBookViewController::pageCount(), FLBookViewController::NotFound);
    EXPECT_TRUE(reader->pageNavigationViewController());
}

TEST(FLPDFBookViewController, OnlyThePageTheBookOpensOnEndsTheOpenAnimation) {
    ReaderStand s("pages-10");
    s.reader->setPageCount(10);
    Ref<TPdfOpener> opener = TPdfOpener::make();
    s.reader->setContentOpenAnimator(opener);
    // A neighbour that is ready first, before the scroller is on any page and then beside it, is ignored.
    FLContentViewController* neighbour = s.reader->contentViewControllerForPageNumber(4);
    ASSERT_TRUE(neighbour);
    neighbour->load();
    // Makes sure the page did load; otherwise the count of 0 below would prove nothing.
    ASSERT_TRUE(neighbour->isContentLoaded());
    EXPECT_EQ(opener->loaded, 0);
    s.reader->turnToPageNumber_animated(3, false);
    // Page 6 has offset 5 while the scroller is at offset 2, so its loading is ignored too.
    FLContentViewController* sixth = s.reader->contentViewControllerForPageNumber(6);
    sixth->load();
    ASSERT_TRUE(sixth->isContentLoaded());
    ASSERT_EQ(s.reader->pageNavigationViewController()->pageOffset(), 2);
    FLContentViewController* shown = s.reader->contentViewControllerForPageNumber(3);
    shown->load();
    ASSERT_TRUE(shown->isContentLoaded());
    // One call in total, so neither neighbour was counted along with page 3.
    EXPECT_EQ(opener->loaded, 1);  // the page it opens on
    // The animator is let go once it has been told, which is why a later page cannot tell it
    // twice.
    EXPECT_FALSE(s.reader->contentOpenAnimator());
    // Without an animator a page's readiness tells nobody.
    s.reader->contentViewControllerForPageNumber(2)->load();
    EXPECT_EQ(opener->loaded, 1);
}

// The PDF reader opens with its controls showing: both bars below the status bar, the strip made up for the
// page count; a tap on the page that nothing on it takes hides them and the next shows them again.
TEST_F(FLPDFBookViewControllerShown, OpensWithItsControlsShowingAndATapOnThePageTogglesThem) {
    show("pages-10", 10);
    ReaderStand& s = *stand;
    ASSERT_TRUE(s.reader->controlsVisible());
    EXPECT_EQ(s.reader->topToolbar()->alpha(), 1);
    EXPECT_EQ(s.reader->bottomToolbar()->alpha(), 1);
    EXPECT_EQ(s.reader->topToolbar()->frame().origin.y, UXScreen::mainScreen()->statusBarHeight());
    // Without this a status bar of height 0 would let the check above pass for a bar at the very
    // top.
    EXPECT_GT(s.reader->topToolbar()->frame().origin.y, 0);
    EXPECT_EQ(s.reader->scrubber()->pageCount(), 10);
    EXPECT_EQ(s.reader->scrubber()->pageNumber(), 1);
    auto* page = dynamic_cast<FLPdfContentViewController*>(s.reader->contentViewControllerForPageNumber(1));
    ASSERT_TRUE(page);
    // The page view is there only after loading, and the tap below needs it.
    page->load();
    ASSERT_TRUE(page->pageView());
    // Reports the tap straight to the page controller, in place of a touch sent through the
    // window.
    page->pageView_didTapAtPoint(page->pageView(), {300, 500});
    OBTestPump::drain();
    EXPECT_FALSE(s.reader->controlsVisible());
    EXPECT_EQ(s.reader->topToolbar()->alpha(), 0);
    page->pageView_didTapAtPoint(page->pageView(), {300, 500});
    OBTestPump::drain();
    EXPECT_TRUE(s.reader->controlsVisible());
    EXPECT_EQ(s.reader->topToolbar()->alpha(), 1);
}

// A book reopened where it was left shows that page, its pages counted from the document.
TEST_F(FLPDFBookViewControllerShown, OpensOnThePageItWasLeftAtWithTheDocumentsPageCount) {
    // Does not use show(), which would set a page count; here the count has to come from the
    // document as the reader appears.
    stand.emplace("pages-10");
    ReaderStand& s = *stand;
    // Offset 6 is set before the reader is in a window, as for a book reopened at page 7.
    s.reader->setLocation(FLPageLocation::makeWithOrdinal_andOffset(0, 6).get());
    window = makeVisibleWindow({768, 1024});
    window->setRootViewController(s.reader.get());
    window->layoutIfNeeded();
    OBTestPump::drain();
    EXPECT_EQ(s.reader->pageCount(), 10);
    // The scroller was made while the count was unknown, so this shows that the later count
    // reached it.
    EXPECT_EQ(s.reader->pageNavigationViewController()->pageCount(), 10);
    EXPECT_EQ(s.reader->pageNavigationViewController()->pageOffset(), 6);
    EXPECT_EQ(s.reader->scrubber()->pageCount(), 10);
    EXPECT_EQ(s.reader->scrubber()->pageNumber(), 7);
}

TEST_F(FLPDFBookViewControllerShown, TheToolbarsActionButtonOffersPrintAndEmail) {
    show("pages-10", 10);
    ReaderStand& s = *stand;
    s.reader->setControlsVisible(true);
    // Rebuilds the toolbar's items at once and without animation, so the button can be looked for
    // below.
    s.reader->_updateTopToolbar(false);
    // The shell's own accessor answers the PDF reader's controller.
    FLActionController* actions = s.reader->actionController();
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions, s.reader->pdfActionController());
    auto* pdf = dynamic_cast<FLPDFActionController*>(actions);
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->showsPrint());
    EXPECT_TRUE(pdf->showsEmail());
    EXPECT_EQ(pdf->delegate(), s.reader.get());
    EXPECT_EQ(pdf->bookViewControllerForBookInfo(s.book.get()), s.reader.get());
    UXBarButtonItem* item = actions->barButtonItem();
    ASSERT_TRUE(item);
    const auto& items = s.reader->topToolbar()->items();
    // Looks for the very item the controller hands out, so a similar button from elsewhere would
    // not do.
    ASSERT_TRUE(std::any_of(items.begin(), items.end(), [&](const Ref<UXBarButtonItem>& i) { return i.get() == item; }))
        << "the action button is on the top toolbar";
    auto* button = dynamic_cast<UXControl*>(item->customView());
    ASSERT_TRUE(button);
    button->sendActionsForControlEvents(UXControlEventTouchUpInside);
    OBTestPump::drain();
    auto* sheet = dynamic_cast<UXActivityViewController*>(actions->runningSheet());
    ASSERT_TRUE(sheet) << "the button opens the sheet";
    std::vector<std::string> offered = sheet->offeredActivityTypes();
    // Sorted so that the order in which the sheet offers its activities does not matter.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{"com.orivane.Panekit.activity.Mail", "com.orivane.Panekit.activity.Print"}));
    ASSERT_EQ(sheet->activityItems().size(), 1u);  // the book's file
    auto* file = dynamic_cast<OBURL*>(sheet->activityItems()[0].object().get());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->path(), s.book->url()->path());
    // Closing the book dismisses the running sheet through the same controller.
    s.reader->close(false);
    EXPECT_EQ(actions->runningSheet(), nullptr);
}

TEST_F(FLPDFBookViewControllerShown, AManagedBookWithoutSyncShowsNoActionButton) {
    OBUserDefaults::standardUserDefaults()->removeObjectForKey("DXAnnotationManagedBooksAllowedToSync");
    stand.emplace("pages-10");
    stand->book->setIsManagedBook(true);
    // The stand made its reader before the book was managed; this one starts with the flag in
    // place and takes over the stand's reference.
    stand->reader = FLPDFBookViewController::makeWithBook(stand->book.get());
    stand->reader->setPageCount(10);
    window = makeVisibleWindow({768, 1024});
    window->setRootViewController(stand->reader.get());
    window->layoutIfNeeded();
    stand->reader->setControlsVisible(true);
    stand->reader->_updateTopToolbar(false);
    EXPECT_FALSE(stand->reader->actionController());
    // Shows that the toolbar was really built and that only the action button is absent.
    EXPECT_GE(stand->reader->topToolbar()->items().size(), 2u);  // the other buttons still show
    stand->reader->close(false);  // nothing to dismiss
}

// The page view is 768 x 1024 points, zoomed to fit the window: in a smaller one its page is drawn with the
// pixels it shows at, not resampled down from its bounds', and a zoom that ends or a turn of the window draws
// it again at the new scale, so a page zoomed in is sharp.
TEST_F(FLPDFBookViewControllerShown, ThePageIsDrawnAtTheScaleItShowsAt) {
    // The window is smaller than the page view: fitting 768 points into 320 takes a zoom of about
    // 0.417, so a page drawn at full size would have the wrong width.
    show("pages-10", 10, {320, 480});
    stand->reader->turnToPageNumber_animated(1, false);
    window->layoutIfNeeded();
    OBTestPump::drain();
    FLPageScrollerPageViewController* page = stand->reader->pageScroller()->currentPage();
    ASSERT_TRUE(page);
    UXView* pageView = page->pageView();
    ASSERT_TRUE(dynamic_cast<FLPDFPageView*>(pageView));
    FLZoomingScrollView* zoom = page->zoomingScrollView();
    const GFFloat screen = UXScreen::mainScreen()->scale();
    // Draws the layer if it is waiting to be drawn and measures the image it then holds. Zero
    // means there is no image, which matches none of the expected widths.
    auto drawnWidth = [&] {
        pageView->layer()->displayIfNeeded();
        auto image = obCast<GFImage>(pageView->layer()->contents());
        return image ? image->width() : 0;
    };
    // The pixels needed across, rounded up. Taking off 1e-9 keeps floating-point noise from adding
    // a pixel: at screen scale 2 and zoom 0.41666… the product should be 640, and a hair above it
    // would otherwise give 641.
    auto widthAt = [&](GFFloat zoomScale) { return size_t(std::ceil(768 * screen * zoomScale - 1e-9)); };
    ASSERT_LT(zoom->zoomScale(), 0.5);
    EXPECT_EQ(drawnWidth(), widthAt(zoom->zoomScale()));

    zoom->setZoomScale(2);
    OBTestPump::drain();
    EXPECT_EQ(drawnWidth(), widthAt(2));

    // Zooming back out has to draw again as well; keeping the larger image would leave it at the
    // width for zoom 2.
    zoom->setZoomScale(zoom->minimumZoomScale());
    OBTestPump::drain();
    EXPECT_EQ(drawnWidth(), widthAt(zoom->minimumZoomScale()));

    const GFFloat portrait = zoom->zoomScale();
    window->setFrame({{0, 0}, {480, 320}});
    window->layoutIfNeeded();
    OBTestPump::drain();
    // By size alone, a height of 320 for 1024 points gives about 0.313, below nine tenths of
    // 0.417, which is 0.375. The check makes sure the turn changed the zoom, so the width below
    // cannot match through the old image.
    ASSERT_LT(zoom->zoomScale(), portrait * 0.9) << "the turned window fits the page smaller";
    EXPECT_EQ(drawnWidth(), widthAt(zoom->zoomScale()));
}
