/*
 * Runs PDF pagination end to end on fixture files and checks the page totals, the lookup keys and
 * the mapping of hrefs and locations to pages. The fixture writes a PDF under the temporary book
 * database, opens it as a book and paginates it with real queues. Each controller is told to quit
 * and the pump is drained before its test goes on or ends, so that no queued work reaches into the
 * next step. The last test needs no file and calls the layout operation directly.
 */
#include "app/reader/pdf/PdfPaginationFactory.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLChapterPageCount.h"
#include "app/reader/bookmodel/FLDocumentPageCount.h"
#include "app/reader/bookmodel/VQFileUtil.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/pagination/FLPaginationController.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/pdf/FLPdfLocation.h"
#include "app/reader/pdf/FLPdfPaginationLayoutOperation.h"

#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class PdfPaginationTest : public UXToolkitTest {
protected:
    bookdbtest::BookDatabase db;
    std::string write(const std::string& fixture, const std::string& name) {
        const std::string path = db.root.path() + "/" + name;
        EXPECT_TRUE(GFPDFFixtureWriter::writeFixture(fixture, path));
        return path;
    }
    // Returns only after both the results queue and the layout queue are empty, or after 60
    // seconds with a failed expectation. The drain that follows lets work already posted to the
    // pump run, so callers read settled totals. Style and geometry are null because a PDF's count
    // does not depend on them.
    Ref<FLPaginationController> paginate(DXBookInfo* book) {
        Ref<FLPaginationController> controller = FLPaginationController::newPaginationControllerForBook(book);
        controller->repaginateWithStyle_geometry(nullptr, nullptr);
        EXPECT_TRUE(OBTestPump::runUntil(
            [&] { return controller->resultsQueue()->operationCount() == 0 && controller->layoutQueue()->operationCount() == 0; },
            60));
        OBTestPump::drain();
        return controller;
    }
    // The cache is a shared instance, so it is emptied after each test to keep one test's
    // documents from the next.
    void TearDown() override { DXPdfCache::sharedInstance()->clearNativeObjectCache(); }
};

}  // namespace

TEST_F(PdfPaginationTest, TheCountIsTheDocumentsAndPagesFollowHrefsAndLocations) {
    Ref<DXBookInfo> book = db.open(write("pages-20", "twenty.pdf"));
    ASSERT_TRUE(book);
    Ref<FLPaginationController> controller = paginate(book.get());
    Ref<PdfPaginationFactory> factory = obCast<PdfPaginationFactory>(controller->factory());
    // The cast gives null if another factory was chosen for the book, and the assertion then stops
    // the test before the pointer is used.
    ASSERT_TRUE(factory);
    EXPECT_FALSE(factory->isStyleRequiredForPagination());
    EXPECT_EQ(controller->pageTotal(), 20);
    // A bookmark on page offset 4 is on page 5, where the entry "#5" would be; the outline's entries
    // (every ten pages) are on their pages.
    EXPECT_EQ(controller->pageNumberForLocation(FLPageLocation::makeWithOrdinal_andOffset(0, 4).get()), 5);
    // Offsets count from 0 and pages from 1, so offset 19 is the last page of the twenty.
    Ref<FLPdfLocation> pdf = FLPdfLocation::make();
    pdf->setPageOffset(19);
    EXPECT_EQ(controller->pageNumberForLocation(pdf.get()), 20);
    // Entries every ten pages in a document of twenty give two chapters, starting on pages 1 and
    // 11.
    ASSERT_EQ(controller->chapterInfo().size(), 2u);
    EXPECT_EQ(controller->chapterInfo()[0]->pageNumber(), 1);
    EXPECT_EQ(controller->chapterInfo()[1]->pageNumber(), 11);
    controller->quit();
    OBTestPump::drain();
}

TEST_F(PdfPaginationTest, TheKeyFollowsTheFileSizeAndADamagedFileIsOnePage) {
    const std::string path = write("pages-5", "replaced.pdf");
    Ref<DXBookInfo> book = db.open(path);
    ASSERT_TRUE(book);
    Ref<FLPaginationController> controller = paginate(book.get());
    const std::string key = controller->currentLookupKey();
    // The expected key is put together by hand from the file's size on disk, so a change in the
    // order of its parts or in the separators fails here.
    EXPECT_EQ(key, book->databaseKey() + "-" + FLPaginationController::sharedPaginationRevision() + "-" +
                       std::to_string(VQFileUtil::GetSize(path)));
    EXPECT_EQ(controller->pageTotal(), 5);
    controller->quit();
    OBTestPump::drain();

    // The same path now holds something that is not a PDF: a new key, and one page (its one outline
    // entry, on page 1, still holds).
    DXPdfCache::sharedInstance()->clearNativeObjectCache();
    // The text is 30 bytes long, so the key now ends in "-30" while the database key and the
    // revision stay the same.
    OBData::fromString("%PDF-1.7 damaged beyond repair").writeToFile_atomically(path, false);
    Ref<FLPaginationController> again = paginate(book.get());
    EXPECT_NE(again->currentLookupKey(), key);
    EXPECT_EQ(again->pageTotal(), 1);
    again->quit();
    OBTestPump::drain();

    // No file: the key without a size.
    OBFileManager::defaultManager()->removeItemAtPath(path);
    // This controller is never asked to paginate; its key alone shows the fallback for a missing
    // file.
    Ref<FLPaginationController> gone = FLPaginationController::newPaginationControllerForBook(book.get());
    EXPECT_EQ(gone->currentLookupKey(), book->databaseKey() + "-" + FLPaginationController::sharedPaginationRevision());
    gone->quit();
    OBTestPump::drain();
}

TEST(FLPdfPaginationLayoutOperation, HrefsAndLocationsMapToPageOffsets) {
    // Mapping an href or a location needs no job, controller or annotation provider, so all three
    // may be null here.
    Ref<FLPdfPaginationLayoutOperation> operation = FLPdfPaginationLayoutOperation::make(nullptr, nullptr, nullptr);
    const struct {
        const char* href;
        int64_t offset;
    } cases[] = {{"#", 0}, {"#5", 4}, {"#12", 11}, {"", FLPaginationLayoutOperation::kNotFound},
                 {"#x", FLPaginationLayoutOperation::kNotFound}};
    // The number in an href is 1-based and the offset 0-based: "#12" gives 11. A bare "#" is the
    // first page, while an empty href or one without a number is not found.
    for (const auto& c : cases) EXPECT_EQ(operation->pageOffsetForHref(c.href), c.offset) << c.href;
    // A location with an offset covers exactly one page, hence the length of 1; one with just an
    // ordinal names no page and gives the empty range.
    EXPECT_EQ(operation->pageRangeForLocation(FLPageLocation::makeWithOrdinal_andOffset(0, 4).get()), (OBRange{4, 1}));
    EXPECT_EQ(operation->pageRangeForLocation(FLLocation::makeWithOrdinal(0).get()), FLPaginationLayoutOperation::kEmptyRange);
    EXPECT_EQ(FLPdfPaginationLayoutOperation::pageCountOfFile(nullptr), -1);
}
