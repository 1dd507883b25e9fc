#include "app/reader/pdf/FLPDFBookViewController.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/pdf/DXPdfRenderingCache.h"
#include "app/reader/thumbnails/FLThumbnailDirectory.h"
#include "platform/frameworks/vxcommoncore/VXMemoryCache.h"
#include "app/reader/pdf/FLPdfLocation.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"

#include <gtest/gtest.h>

namespace {

struct ReaderStand {
    bookdbtest::BookDatabase db;
    Ref<DXBookInfo> book;
    Ref<FLPDFBookViewController> reader;
    explicit ReaderStand(const std::string& fixture) {
        const std::string path = db.root.path() + "/" + fixture + ".pdf";
        if (fixture != "missing") {
            EXPECT_TRUE(GFPDFFixtureWriter::writeFixture(fixture, path));
        }
        book = DXBookInfo::newBlankBook(db.context.get());
        book->setDatabaseKey("pdf-" + fixture);
        book->setBookBundlePath(path);
        book->setContentType(DXBookContentTypePdf);
        reader = FLPDFBookViewController::makeWithBook(book.get());
    }
    ~ReaderStand() { DXPdfCache::sharedInstance()->clearNativeObjectCache(); }
};

}  // namespace

TEST(FLPDFBookViewController, FixedAnswers) {
    ReaderStand s("pages-10");
    EXPECT_EQ(s.reader->assetBookType(), "PDF");
    EXPECT_EQ(s.reader->assetViewControllerWhitePointAdaptivityStyle(), 1);
    EXPECT_GT(s.reader->FLBookViewController::searchStringLengthLimit(), int64_t(1) << 40);
    EXPECT_FALSE(s.reader->canOrdinalOnlyLocationsBeVisible());
    EXPECT_TRUE(s.reader->canShowControlsDuringOpenClose());
    EXPECT_FALSE(s.reader->isSharingSupported());
    EXPECT_FALSE(s.reader->hidesPageControlsOnOpen());
    EXPECT_EQ(s.reader->FLBookViewController::pageCount(), FLBookViewController::NotFound);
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
    for (const Case& c : cases) {
        ReaderStand s(c.fixture);
        EXPECT_NEAR(s.reader->_contentAspectRatio(), c.ratio, 1e-9) << c.fixture;
        EXPECT_NEAR(s.reader->aspectRatioFromPDF(), c.ratio, 1e-9) << c.fixture;
    }
}

TEST(FLPDFBookViewController, PagesHaveLocationsBeforePaginationCountsThem) {
    ReaderStand s("pages-10");
    Ref<FLLocation> fifth = s.reader->pageLocationForPageNumber(5);
    auto* five = dynamic_cast<FLPageLocation*>(fifth.get());
    ASSERT_TRUE(five);
    EXPECT_EQ(five->pageOffset(), 4);
    EXPECT_FALSE(s.reader->pageLocationForPageNumber(FLBookViewController::NotFound));
    // A page link's jump turns to its page though pagination has not answered yet.
    s.reader->setPageCount(10);
    s.reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(0, 6).get(), false);
    EXPECT_EQ(s.reader->pageNavigationViewController()->pageOffset(), 6);
}

TEST(FLPDFBookViewController, ContentControllersOnlyForPageLocationsAndNeverForPreviews) {
    ReaderStand s("pages-10");
    Ref<FLLocation> page = FLPageLocation::makeWithOrdinal_andOffset(0, 3);
    EXPECT_FALSE(s.reader->contentViewControllerForLocation_isPreview(page.get(), true));
    EXPECT_FALSE(s.reader->contentViewControllerForLocation_isPreview(FLLocation::makeWithOrdinal(0).get(), false));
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
    OBManualClockScope clock;
    ReaderStand s("pages-10");
    s.reader->setPageCount(10);
    FLThumbnailScrubber* scrubber = s.reader->scrubber();
    for (int64_t page = 2; page <= 8; ++page) {
        scrubber->setPageNumber(page);
        s.reader->scrubValueChanged(scrubber);
        OBTestPump::runFor(0.05);
        EXPECT_EQ(s.reader->pageNavigationViewController()->pageOffset(), FLBookViewController::NotFound) << page;
    }
    OBTestPump::runFor(0.06);
    EXPECT_EQ(s.reader->pageNavigationViewController()->pageOffset(), 7);
}

TEST(FLPDFBookViewController, ObservesOnlyTheBooksHighlightsByPage) {
    ReaderStand s("outline");
    s.reader->startObservingAnnotations();
    ASSERT_TRUE(s.reader->frc());
    OBManagedObjectContext* annotations = s.book->annotationsManagedObjectContext();
    Ref<FLPdfLocation> onTwo = FLPdfLocation::make();
    onTwo->setPageOffset(1);
    onTwo->setSerialData(OBValue(*newSerialDataFromArchiveString("1:0:4")));
    s.book->addAnnotation_location_selectedText_representativeText(2, onTwo.get(), "Page", "Page");
    s.book->addAnnotation_location_selectedText_representativeText(1, FLPageLocation::makeWithOrdinal_andOffset(0, 1).get(), "", "");
    ASSERT_TRUE(annotations->save(nullptr));
    OBTestPump::drain();
    EXPECT_EQ(s.reader->dxAnnotationsFor(1).size(), 1u);  // the bookmark on the same page is not a highlight
    EXPECT_TRUE(s.reader->dxAnnotationsFor(0).empty());
    s.reader->stopObservingAnnotations();
    EXPECT_FALSE(s.reader->frc());
}

TEST(FLPDFBookViewController, ManagedBookWithoutSyncHasNoPrintOrEmail) {
    ReaderStand s("pages-10");
    EXPECT_TRUE(s.reader->pdfActionController());
    ReaderStand managed("outline");
    managed.book->setIsManagedBook(true);
    OBUserDefaults::standardUserDefaults()->removeObjectForKey("DXAnnotationManagedBooksAllowedToSync");
    Ref<FLPDFBookViewController> reader = FLPDFBookViewController::makeWithBook(managed.book.get());
    EXPECT_FALSE(reader->pdfActionController());
}

TEST(FLPDFBookViewController, ClosingDropsTheOpenDocument) {
    ReaderStand s("pages-10");
    EXPECT_GT(s.reader->_contentAspectRatio(), 0);  // opens the document
    EXPECT_EQ(DXPdfCache::sharedInstance()->numberOfOpenDocuments(), 1u);
    s.reader->assetViewControllerDidCloseAnimated(false);
    EXPECT_EQ(DXPdfCache::sharedInstance()->numberOfOpenDocuments(), 0u);
}

TEST(FLPDFBookViewController, PageImageCacheKeepsAProtectedBookInALargerMemoryBudget) {
    struct Case {
        std::string fixture;
        int64_t memory;
    } cases[] = {{"pages-10", 1048576}, {"password", 7340032}, {"missing", 1048576}};
    for (const Case& c : cases) {
        ReaderStand s(c.fixture);
        auto* cache = dynamic_cast<DXPdfRenderingCache*>(s.reader->imageCache().get());
        ASSERT_TRUE(cache) << c.fixture;
        EXPECT_EQ(int64_t(cache->memoryCache()->totalCostLimit()), c.memory) << c.fixture;
        EXPECT_EQ(cache->masterImageSize(), FLThumbnailDirectory::defaultCellSize());
        EXPECT_EQ(s.book->persistentCachePath(), cache->persistentCachePath());
        EXPECT_EQ(s.reader->imageCache().get(), cache);  // made once
    }
}

TEST(FLPDFBookViewController, TheByNameInitialiserSetsUpThePdfReader) {
    ReaderStand s("pages-10");
    Ref<OBObject> made = obClassNamed("FLPDFBookViewController")->makeInstance();
    obSendBoxed(made.get(), obSel("initWithBook:"), {OBValue(s.book.get())});
    auto* reader = dynamic_cast<FLPDFBookViewController*>(made.get());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->FLBookViewController::pageCount(), FLBookViewController::NotFound);
    EXPECT_TRUE(reader->pageNavigationViewController());
}
