/*
 * Exercises the two stored forms of a location, the predicates, and the book's own calls to add,
 * delete and read annotations. Each test makes its own BookDatabase, so the rows of one do not
 * reach another. Changes are saved and then read through a new context where the check is about
 * what reached the store, not about objects still in memory.
 */
#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLBookmarkPageCount.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/bookmodel/FLStoreQuery.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/persist/OBPredicate.h"

#include <gtest/gtest.h>

using namespace bookdbtest;

namespace {

// Sorting by UUID fixes the order of the result, so it can be compared with a literal list; the
// rows below are named a, b, c and so on for that reason.
std::vector<std::string> uuidsMatching(OBManagedObjectContext* context, const Ref<OBPredicate>& predicate) {
    std::vector<std::string> uuids;
    for (const auto& a : FLStoreQuery::objectsAs<DXAnnotation>(context, "DXAnnotation", predicate, "annotationUuid"))
        uuids.push_back(a->annotationUuid());
    return uuids;
}

}  // namespace

TEST(DXAnnotationFLBookmark, LocationsRoundTripThroughTheCFIOrTheSerialisedData) {
    BookDatabase db;
    auto context = db.annotations->newManagedObjectContext();
    auto annotation = DXAnnotation::newAnnotationInContext(context.get());

    // EPUB CFIs give child elements even numbers, so step 8 in "/6/8" is the fourth spine item,
    // and counting from 0 its ordinal is 3.
    auto cfi = FLEpubCFILocation::locationForCFI_error("epubcfi(/6/8[ch2]!/4/2[s1]/1:12)", nullptr);
    setLocation(annotation.get(), cfi.get());
    EXPECT_EQ(annotation->annotationLocation(), "epubcfi(/6/8[ch2]!/4/2[s1]/1:12)");
    EXPECT_TRUE(annotation->plUserData().empty());
    EXPECT_EQ(ordinal(annotation.get()), 3);
    ASSERT_TRUE(location(annotation.get()));
    EXPECT_TRUE(location(annotation.get())->isEqual(cfi.get()));

    // A page location is not a CFI, so this second write goes to the serialised data. Were the
    // first CFI left in place, location would read it first and return the old place.
    auto page = FLPageLocation::makeWithOrdinal_andOffset(5, 17);
    setLocation(annotation.get(), page.get());
    EXPECT_TRUE(annotation->annotationLocation().empty()) << "the CFI is cleared";
    EXPECT_EQ(annotation->plUserData(), page->serializeLocationToData());
    EXPECT_EQ(annotation->plLocationRangeStart(), 5);
    ASSERT_TRUE(db.annotations->saveManagedObjectContext(context.get()));

    // Read back from the store in another context.
    auto stored = DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(
        annotation->annotationUuid(), "", db.annotations->newManagedObjectContext().get());
    // The serialised data alone must say which class to build, since the reader names only the
    // base class FLLocation.
    Ref<FLLocation> back = location(stored.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(obClassNameOf(back.get()), "FLPageLocation");
    EXPECT_TRUE(back->isEqual(page.get()));
    // Readers ask for it by name too.
    EXPECT_TRUE(obValueForKey(stored.get(), "location").objectAs<FLLocation>()->isEqual(page.get()));

    // Neither form reads: none.
    annotation->setAnnotationLocation("not a cfi");
    // Both forms now hold text that cannot be read, so location has to fail at the CFI and then at
    // the data. The empty pair after it takes the other way to null, where neither is parsed.
    annotation->setPlUserData(OBData::fromString("not a property list"));
    EXPECT_FALSE(location(annotation.get()));
    annotation->setPlUserData({});
    annotation->setAnnotationLocation({});
    EXPECT_FALSE(location(annotation.get()));
}

TEST(DXAnnotationFLBookmark, PredicatesSelectOneBooksUserAnnotations) {
    BookDatabase db;
    auto context = db.annotations->newManagedObjectContext();
    struct Row {
        const char* uuid;
        const char* asset;
        int32_t type;
        int64_t ordinal;
        bool deleted;
    };
    // Rows c to g each miss on a different point: deleted, wrong type, other book, other ordinal,
    // no place. A predicate that lost one of its conditions would let in a row whose name tells
    // which.
    const Row rows[] = {
        {"a-bookmark", "123", DXAnnotationTypeBookmark, 2, false},
        {"b-highlight", "123", DXAnnotationTypeHighlight, 2, false},
        {"c-deleted", "123", DXAnnotationTypeHighlight, 2, true},
        {"d-place", "123", DXAnnotationTypeReadingLocation, 2, false},
        {"e-other-book", "456", DXAnnotationTypeHighlight, 2, false},
        {"f-other-ordinal", "123", DXAnnotationTypeHighlight, 3, false},
        {"g-no-place", "123", DXAnnotationTypeBookmark, -1, false},
    };
    for (const auto& r : rows) {
        auto a = DXAnnotation::newAnnotationInContext(context.get());
        a->setAnnotationUuid(r.uuid);
        a->setAnnotationAssetID(r.asset);
        a->setAnnotationType(r.type);
        // The range start is set directly and not through setLocation, which lets one row hold -1
        // without a location.
        a->setPlLocationRangeStart(r.ordinal);
        a->setAnnotationDeleted(r.deleted);
    }
    ASSERT_TRUE(db.annotations->saveManagedObjectContext(context.get()));
    auto fresh = db.annotations->newManagedObjectContext();
    EXPECT_EQ(uuidsMatching(fresh.get(), predicateForAnnotationsWithAssetID_ordinal("123", 2)),
              (std::vector<std::string>{"a-bookmark", "b-highlight"}));
    EXPECT_EQ(uuidsMatching(fresh.get(), pageBookmarksPredicate("123")), std::vector<std::string>{"a-bookmark"});
    // This predicate takes every ordinal from 0 up, so the highlight at 3 comes in, though the
    // predicate for ordinal 2 left it out.
    EXPECT_EQ(uuidsMatching(fresh.get(), highlightsPredicate("123")),
              (std::vector<std::string>{"b-highlight", "f-other-ordinal"}));
    // The type is written as 1 here, not by its constant, so the check fails if the number of the
    // bookmark type changes, which would cut off records already stored.
    EXPECT_EQ(pageBookmarksPredicate("123")->predicateFormat(),
              OBPredicate::predicateWithFormat(
                  "annotationAssetID ==[n] %@ AND annotationType == %d AND annotationDeleted == 0 AND "
                  "plLocationRangeStart >= 0",
                  "123", 1)
                  ->predicateFormat());
}

TEST(DXAnnotationFLBookmark, TheBookAddsDeletesAndReadsItsAnnotations) {
    BookDatabase db;
    Ref<DXBookInfo> book = db.openFixture("F1-reflowable");
    ASSERT_TRUE(book);
    EXPECT_EQ(book->annotationProvider(), db.annotations.get());
    // No reading location yet: the reading start.
    EXPECT_EQ(book->readingLocation()->ordinal(), 2);

    // A null location and one with ordinal -1 are both refused, and the null result shows that no
    // annotation was made.
    EXPECT_FALSE(book->addAnnotation_location_selectedText_representativeText(DXAnnotationTypeHighlight, nullptr, "", ""));
    auto unresolved = FLPageLocation::makeWithOrdinal_andOffset(-1, 0);
    EXPECT_FALSE(book->addAnnotation_location_selectedText_representativeText(DXAnnotationTypeHighlight,
                                                                              unresolved.get(), "", ""));
    auto where = FLEpubCFILocation::locationForCFI_error("epubcfi(/6/8[ch2]!/4/4/1:3)", nullptr);
    auto highlight = book->addAnnotation_location_selectedText_representativeText(DXAnnotationTypeHighlight, where.get(),
                                                                                  "Morning", "Morning came grey.");
    ASSERT_TRUE(highlight);
    EXPECT_EQ(highlight->annotationAssetID(), book->assetID());
    EXPECT_EQ(highlight->annotationSelectedText(), "Morning");
    // Again the fourth spine item, "/6/8", gives ordinal 3.
    EXPECT_EQ(highlight->plLocationRangeStart(), 3);

    auto place = book->addAnnotation_location_selectedText_representativeText(
        DXAnnotationTypeReadingLocation, FLPageLocation::makeWithOrdinal_andOffset(5, 2).get(), "", "");
    // Adding only puts the annotation into the book's annotations context; saving is left to the
    // caller, as here.
    ASSERT_TRUE(db.annotations->saveManagedObjectContext(book->annotationsManagedObjectContext()));
    Ref<FLLocation> reading = book->readingLocation();
    EXPECT_TRUE(reading->isEqual(FLPageLocation::makeWithOrdinal_andOffset(5, 2).get()));

    // Its page-count records, by UUID, in the book's context.
    auto record = FLBookmarkPageCount::newEmptyBookmarkPageCount(db.context.get());
    // The annotation and its page counts live in different contexts, so the UUID, copied as text,
    // is the link between them.
    record->setValue_forKey(highlight->annotationUuid(), "annotationUuid");
    record->setPageNumber(12);
    record->setValue_forKey(3, "pageCount");
    ASSERT_TRUE(db.context->save(nullptr));
    auto pages = pageOffsetsInBookManagedObjectContext(highlight.get(), db.context.get());
    ASSERT_EQ(pages.size(), 1u);
    // Page number 12 and page count 3 come back as one range: it starts at 12 and is 3 long.
    EXPECT_EQ(pages[0]->pageRange().location, 12u);
    EXPECT_EQ(pages[0]->pageRange().length, 3u);
    // The place has no record under its own UUID, so the highlight's record must not turn up for
    // it.
    EXPECT_TRUE(pageOffsetsInBookManagedObjectContext(place.get(), db.context.get()).empty());

    // Deleting the place falls back to the reading start; the record stays, marked.
    book->deleteAnnotation(place.get());
    // The deleted place was the only one, so the lookup finds none and the book's own start,
    // ordinal 2, answers again.
    EXPECT_EQ(book->readingLocation()->ordinal(), 2);
    // No save stands between the deletion and this read, because deleteAnnotation saves the
    // annotation's context itself.
    auto stored = DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(
        place->annotationUuid(), book->assetID(), db.annotations->newManagedObjectContext().get());
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isAnnotationDeleted());
}
