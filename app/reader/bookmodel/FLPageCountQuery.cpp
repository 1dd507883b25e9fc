/*
 * Turns each question about page-count records into an entity name and a predicate, which
 * FLStoreQuery then runs. The record class and the entity name in a call must agree, because
 * objects that do not cast to the class are dropped. FLStoreQuery answers a null context with
 * nothing and logs a failed fetch, so an empty list, a null record or a zero count can also mean
 * that the store was not read.
 */
#include "app/reader/bookmodel/FLPageCountQuery.h"

#include "app/reader/bookmodel/FLBookmarkPageCount.h"
#include "app/reader/bookmodel/FLChapterPageCount.h"
#include "app/reader/bookmodel/FLDocumentPageCount.h"
#include "app/reader/bookmodel/FLPhysicalPageCount.h"
#include "app/reader/bookmodel/FLStoreQuery.h"

#include "platform/persist/OBPredicate.h"

#include <algorithm>

namespace {

// The key is passed as an argument and is not joined into the format, so its characters are not
// read as predicate syntax.
Ref<OBPredicate> ofKey(const std::string& key) { return OBPredicate::predicateWithFormat("lookupKey ==[n] %@", key); }

}  // namespace

std::vector<Ref<FLDocumentPageCount>> FLPageCountQuery::documentPageCounts(OBManagedObjectContext* context,
                                                                           const std::string& key) {
    return FLStoreQuery::objectsAs<FLDocumentPageCount>(context, "FLDocumentPageCount", ofKey(key), "documentOrdinal");
}

std::vector<Ref<FLChapterPageCount>> FLPageCountQuery::chapterPageCounts(OBManagedObjectContext* context, const std::string& key) {
    return FLStoreQuery::objectsAs<FLChapterPageCount>(context, "FLChapterPageCount", ofKey(key), "pageNumber");
}

std::vector<Ref<FLPhysicalPageCount>> FLPageCountQuery::physicalPageCounts(OBManagedObjectContext* context,
                                                                           const std::string& key) {
    auto pages = FLStoreQuery::objectsAs<FLPhysicalPageCount>(context, "FLPhysicalPageCount", ofKey(key), "pageNumber");
    // The store sorts by one key; names break ties here, stably so equal names keep the store's order.
    std::stable_sort(pages.begin(), pages.end(), [](const Ref<FLPhysicalPageCount>& a, const Ref<FLPhysicalPageCount>& b) {
        return physicalPageComesBefore(a.get(), b.get());
    });
    return pages;
}

// Names compare as strings, not numbers: on page 5, "10" comes before "9", and both come after
// anything on page 4. Equal page and name give false both ways, as std::stable_sort requires of
// its comparison.
bool FLPageCountQuery::physicalPageComesBefore(FLPhysicalPageCount* a, FLPhysicalPageCount* b) {
    const int32_t pa = a->pageNumber(), pb = b->pageNumber();
    return pa != pb ? pa < pb : a->valueForKey("name").string() < b->valueForKey("name").string();
}

std::vector<Ref<FLBookmarkPageCount>> FLPageCountQuery::bookmarkPageCounts(OBManagedObjectContext* context,
                                                                           const std::string& key) {
    return FLStoreQuery::objectsAs<FLBookmarkPageCount>(context, "FLBookmarkPageCount", ofKey(key), "pageNumber");
}

std::vector<std::string> FLPageCountQuery::pagedAnnotationUuids(OBManagedObjectContext* context, const std::string& key,
                                                                const std::vector<std::string>& uuids) {
    // No record can match an empty list, so the store is not asked.
    if (uuids.empty()) return {};
    // The uuids are wrapped as one array value so that the whole list fills the single %@ after
    // IN.
    OBArray list(uuids.begin(), uuids.end());
    auto records = FLStoreQuery::objectsAs<FLBookmarkPageCount>(
        context, "FLBookmarkPageCount",
        OBPredicate::predicateWithFormat("(lookupKey ==[n] %@) AND annotationUuid IN %@", key, OBValue(std::move(list))));
    // No sort key is given, so the result need not follow the order of uuids, and a uuid with two
    // matching records appears twice.
    std::vector<std::string> paged;
    for (const auto& r : records) paged.push_back(r->valueForKey("annotationUuid").string());
    return paged;
}

Ref<FLDocumentPageCount> FLPageCountQuery::documentPageCountBefore(OBManagedObjectContext* context, const std::string& key,
                                                                   int32_t ordinal) {
    // Ordinals are matched from 0 up, so nothing can come before 0 and no fetch is needed.
    if (ordinal <= 0) return nullptr;
    // Only the last: each document of a batch asks, so reading all before it would cost the square of the book.
    return FLStoreQuery::first<FLDocumentPageCount>(
        context, "FLDocumentPageCount",
        OBPredicate::predicateWithFormat("lookupKey ==[n] %@ AND documentOrdinal >= 0 AND documentOrdinal < %d", key,
                                         int64_t(ordinal)),
        "documentOrdinal", false);
}

Ref<FLDocumentPageCount> FLPageCountQuery::documentPageCount(OBManagedObjectContext* context, const std::string& databaseKey,
                                                             int32_t ordinal, const std::string& key) {
    // With no sort key, the choice among several matches is left to the store.
    return FLStoreQuery::first<FLDocumentPageCount>(
        context, "FLDocumentPageCount",
        OBPredicate::predicateWithFormat("bookDatabaseKey ==[n] %@ AND documentOrdinal == %d AND lookupKey ==[n] %@",
                                         databaseKey, int64_t(ordinal), key));
}

uint64_t FLPageCountQuery::countDocumentPageCounts(OBManagedObjectContext* context, const std::string& key) {
    return FLStoreQuery::count(context, "FLDocumentPageCount", ofKey(key));
}

uint64_t FLPageCountQuery::countChapterPageCounts(OBManagedObjectContext* context, const std::string& key) {
    return FLStoreQuery::count(context, "FLChapterPageCount", ofKey(key));
}

bool FLPageCountQuery::deleteRecordsOfKey(OBManagedObjectContext* context, const std::string& key) {
    // Stays true only if all the deletions succeed. The deletion stands before && ok so that it
    // runs even after an earlier failure; the other way round, one refusal would skip the
    // remaining entities. On false, some entities may already have lost their records.
    bool ok = true;
    // Entities are listed by hand: records of an entity not named here outlive the deletion of
    // their key.
    for (const char* entity : {"FLDocumentPageCount", "FLChapterPageCount", "FLLandmarkPageCount", "FLPhysicalPageCount",
                               "FLBookmarkPageCount"})
        ok = FLStoreQuery::batchDelete(context, entity, ofKey(key)) && ok;
    return ok;
}
