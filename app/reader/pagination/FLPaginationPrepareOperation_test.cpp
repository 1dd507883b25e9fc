/*
 * Tests the one-pass list difference on plain numbers, then runs whole batches through a
 * controller on a small book and checks which pages annotations and history entries receive. The
 * batch tests share a pattern: save the annotations, repaginate, run the batch to its end, then
 * read the stores again. The second batch in the last test relies on the records left by the
 * first.
 */
#include "FLPaginationPrepareOperation.h"

#include "FLPaginationTesting.h"

#include "app/reader/bookmodel/FLBookmarkPageCount.h"
#include "app/reader/bookmodel/FLDocumentPageCount.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLHistoryEntity.h"
#include "app/reader/bookmodel/FLNavigationHistory.h"
#include "app/reader/bookmodel/FLPageCountQuery.h"
#include "app/reader/bookmodel/FLPageLocation.h"

#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXTesting.h"

using namespace paginationtest;

TEST(FLPaginationPrepareOperation, SortedDifferenceKeepsTheEntriesNotInTheList) {
    struct Case {
        std::vector<int32_t> entries, minus, kept;
    };
    // In the third case 0 is kept, the index steps past 1 and drops 2, then steps past 2 and 3 and
    // stops at 9, so 4 is kept. The last case exhausts the list before the first entry, which must
    // keep both entries.
    const Case cases[] = {
        {{0, 1, 2, 3}, {}, {0, 1, 2, 3}},
        {{0, 1, 2, 3}, {1, 3}, {0, 2}},
        {{0, 2, 4}, {1, 2, 3, 9}, {0, 4}},
        {{}, {1}, {}},
        {{5, 6}, {0, 1, 2}, {5, 6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FLPaginationPrepareOperation::sortedDifference(c.entries, c.minus, [](int32_t v) { return v; }), c.kept);
}

class PaginationPlacesTest : public UXToolkitTest {};

// The printed name is dropped when it is far too long, but the annotation still has to get its
// page range.
TEST_F(PaginationPlacesTest, AnOverlongPrintedPageNameIsNotStoredOnAnAnnotation) {
    std::map<std::string, std::string> files = threeChapterBook();
    std::string& nav = files["OEBPS/nav.xhtml"];
    // Four characters are replaced, the two angle brackets included, so both are put back around
    // the long name.
    const size_t at = nav.find(">ii<");
    ASSERT_NE(at, std::string::npos);
    nav.replace(at, 4, ">" + std::string(2000, 'x') + "<");
    PaginatedBook b(files);
    ASSERT_TRUE(b.book);
    Ref<FLEpubCFILocation> inside = FLEpubCFILocation::makeWithCFI_error("epubcfi(/6/6!/4/82/1:0)", nullptr);
    Ref<DXAnnotation> placed = b.book->addAnnotation_location_selectedText_representativeText(DXAnnotationTypeHighlight, inside.get(), "P", "P");
    ASSERT_TRUE(placed);
    // The operations read annotations through a context of their own, so the highlight has to be
    // saved before the batch starts.
    b.db.annotations->saveManagedObjectContext(placed->managedObjectContext());
    Ref<ContentStyle> s = style(16);
    Ref<FLPaginationController> controller = FLPaginationController::newPaginationControllerForBook(b.book.get());
    controller->repaginateWithStyle_geometry(s.get(), configuration(1, s.get()).get());
    ASSERT_TRUE(runBatchToEnd(controller.get()));
    // Shows that the highlight was placed, so the empty printed page below cannot come from a
    // failed lookup.
    ASSERT_FALSE(controller->pageRangeForAnnotation(placed.get()).isNotFound());
    // A new context reads what was stored, not the values held by the object the test created.
    Ref<OBManagedObjectContext> fresh = b.db.annotations->newManagedObjectContext();
    Ref<DXAnnotation> stored = DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(placed->annotationUuid(), "", fresh.get());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->physicalPageNumber(), "");
    // The controller quits and the pump is drained while the book and its stores are still in
    // scope.
    controller->quit();
    OBTestPump::drain();
}

TEST_F(PaginationPlacesTest, AnnotationsAndHistoryEntriesGetTheirPagesAndSendTheirDocumentBackToLayout) {
    PaginatedBook b(threeChapterBook());
    ASSERT_TRUE(b.book);
    // One highlight on the 41st paragraph of the second chapter, one whose synced CFI leads to no node of it.
    Ref<FLEpubCFILocation> inside = FLEpubCFILocation::makeWithCFI_error("epubcfi(/6/6!/4/82/1:0)", nullptr);
    // Element steps in a CFI are even, so /82 is the 41st child element and /900 the 450th, which
    // the chapter does not have. Both paths share the spine step /6, the third item, hence the
    // zero-based ordinal 2 checked below.
    Ref<FLEpubCFILocation> nowhere = FLEpubCFILocation::makeWithCFI_error("epubcfi(/6/6!/4/900/1:0)", nullptr);
    ASSERT_TRUE(inside && nowhere);
    ASSERT_EQ(inside->ordinal(), 2);
    Ref<DXAnnotation> placed = b.book->addAnnotation_location_selectedText_representativeText(DXAnnotationTypeHighlight, inside.get(), "P", "P");
    Ref<DXAnnotation> lost = b.book->addAnnotation_location_selectedText_representativeText(DXAnnotationTypeHighlight, nowhere.get(), "Q", "Q");
    ASSERT_TRUE(placed && lost);
    b.db.annotations->saveManagedObjectContext(placed->managedObjectContext());

    Ref<ContentStyle> s = style(16);
    Ref<FLPaginationController> controller = FLPaginationController::newPaginationControllerForBook(b.book.get());
    controller->repaginateWithStyle_geometry(s.get(), configuration(1, s.get()).get());
    ASSERT_TRUE(runBatchToEnd(controller.get()));
    ASSERT_EQ(controller->paginationInfo().size(), 4u);
    // Index 2 matches the ordinal of the document that both highlights name.
    const auto& two = controller->paginationInfo()[2];
    const OBRange range = controller->pageRangeForAnnotation(placed.get());
    ASSERT_FALSE(range.isNotFound());
    // Strictly after the first page, because the 41st paragraph must not fall back to the start of
    // the document. For a document of 3 pages starting at page 5, only 6 and 7 would pass.
    EXPECT_GT(int64_t(range.location), two->pageNumber());
    EXPECT_LT(int64_t(range.location), two->pageNumber() + two->pageCount());
    // A location that resolves to no node is on no page, not on the document's first.
    EXPECT_EQ(controller->pageRangeForAnnotation(lost.get()), FLPaginationController::kEmptyRange);
    // The placed highlight learnt its printed page from the book's page list; the lost one has none.
    Ref<OBManagedObjectContext> fresh = b.db.annotations->newManagedObjectContext();
    auto stored = [&](DXAnnotation* a) {
        return DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(a->annotationUuid(), "", fresh.get());
    };
    ASSERT_TRUE(stored(placed.get()) && stored(lost.get()));
    EXPECT_EQ(stored(placed.get())->physicalPageNumber(), "ii");
    EXPECT_EQ(stored(lost.get())->physicalPageNumber(), "");

    // A history entry without a page sends its document back to layout; the document's own record stays.
    Ref<FLNavigationHistory> history = FLNavigationHistory::make();
    // Ordinal 3 with page offset 1: the entry should land one page after the first page of the
    // last document.
    Ref<FLHistoryEntity> entry = FLHistoryEntity::makeWithLocation(FLPageLocation::makeWithOrdinal_andOffset(3, 1));
    history->add(entry);
    controller->setNavigationHistory(history.get());
    // The same style and geometry are used again so that the first batch's records still count.
    // Only documents with something left to place should go back to layout.
    controller->repaginateWithStyle_geometry(s.get(), configuration(1, s.get()).get());
    ASSERT_TRUE(runBatchToEnd(controller.get()));
    const auto& three = controller->paginationInfo()[3];
    // The offset is added to the document's recorded first page, so this also fails if that page
    // is worked out differently the second time.
    EXPECT_EQ(entry->pageForLookupKey(controller->lookupKey()), three->pageNumber() + 1);
    // Still one record per document: laying out a document again must not add a second one.
    EXPECT_EQ(FLPageCountQuery::countDocumentPageCounts(b.db.context.get(), controller->lookupKey()), 4u);
    // The placed annotation keeps its one record.
    const auto uuids = FLPageCountQuery::pagedAnnotationUuids(b.db.context.get(), controller->lookupKey(),
                                                              {placed->annotationUuid(), lost->annotationUuid()});
    // The lost highlight has no record, so its document is sent to layout again and the placed one
    // goes with it. That makes this a check against a second row for the placed one.
    EXPECT_EQ(uuids, std::vector<std::string>{placed->annotationUuid()});
    controller->quit();
    OBTestPump::drain();
}
