/*
 * Writes the outcome of one layout job to the book store, turning offsets within a document into
 * page numbers within the book. execute sorts sentinels from record jobs; record then works out
 * the document's first page and hands it to the steps for anchors, annotations and history, which
 * each add their own offsets to it. That first page is read from records already stored, so
 * earlier documents have to be recorded before later ones. Rows are written once per lookup key,
 * which lets a document pass through layout again without duplicates.
 */
#include "app/reader/pagination/FLPaginationResultsOperation.h"

#include "app/reader/pagination/FLPaginationJob.h"
#include "app/reader/pagination/FLPaginationOperationController.h"

#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLBookmarkPageCount.h"
#include "app/reader/bookmodel/FLDocumentPageCount.h"
#include "app/reader/bookmodel/FLHistoryEntity.h"
#include "app/reader/bookmodel/FLPageCountQuery.h"
#include "app/reader/bookmodel/FLStoreQuery.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBPredicate.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>

OB_REGISTERS(FLPaginationResultsOperation);

namespace {

constexpr const char* kRecordMethod = "-[FLPaginationResultsOperation record]";

}  // namespace

Ref<FLPaginationResultsOperation> FLPaginationResultsOperation::make(FLPaginationJob* job, OBObject* controller,
                                                                     DXAnnotationProvider* provider) {
    return adopt(new FLPaginationResultsOperation(job, controller, provider));
}

// Null for sentinels and any other kind of job. The methods below use the result unchecked, so
// they may run only after execute has tested it.
FLPaginationRecordJob* FLPaginationResultsOperation::recordJob() const { return dynamic_cast<FLPaginationRecordJob*>(job()); }

// Sentinels read and write no records, so they do without a store context, as does an operation
// with no job.
bool FLPaginationResultsOperation::needsBookManagedObjectContext() { return job() && !job()->isSentinel(); }

// Sentinels are recognised by job name and handled before the generation test, since a batch end
// has to be reported even when it is stale. A record job of an old generation is dropped without a
// trace.
void FLPaginationResultsOperation::execute() {
    FLPaginationJob* j = job();
    if (!j) return;
    if (j->isSentinel() && j->name() == FLPaginationBatchEndJob::jobName()) {
        // The controller is told of the end either way; the flag says whether the batch was still
        // the current one.
        const bool current = isJobGenerationValid();
        withController([&](FLPaginationOperationController& c) { c.batchEnded(current); });
    } else if (j->isSentinel() && j->name() == FLPaginationAbortJob::jobName()) {
        // Marks where the aborted batch's work ends on this queue.
    } else if (isJobGenerationValid() && recordJob()) {
        record();
    }
}

// The page after the last one of the preceding document: if that starts at page 5 and has 3 pages,
// this one starts at 8. The first document, or one with no record before it, starts at 1. The sum
// is made in 64 bits, so it cannot overflow before record caps it.
int64_t FLPaginationResultsOperation::_calculateFirstPageNumber() {
    FLPaginationRecordJob* j = recordJob();
    if (j->documentOrdinal <= 0) return 1;
    Ref<FLDocumentPageCount> before = FLPageCountQuery::documentPageCountBefore(operationMoc(), j->lookupKey, j->documentOrdinal);
    return before ? int64_t(before->pageNumber()) + before->pageCount() : 1;
}

// Inserts one row per anchor without looking for existing ones, so the caller must make sure that
// the document has not been recorded under this key.
void FLPaginationResultsOperation::processAnchors_forEntity_startingPageNumber(const std::vector<FLPaginationAnchorResult>& anchors,
                                                                              const std::string& entity, int64_t first) {
    FLPaginationRecordJob* j = recordJob();
    std::string revision;
    // Read once, so all rows of the call carry the same revision.
    withController([&](FLPaginationOperationController& c) { revision = c.paginationRevision(); });
    for (const FLPaginationAnchorResult& a : anchors) {
        if (isCancelled()) return;
        Ref<OBManagedObject> row = OBEntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(entity, operationMoc());
        if (!row) return;
        row->setValue_forKey(a.fullHref, "href");
        row->setValue_forKey(a.name, "name");
        row->setValue_forKey(int32_t(a.documentOffset), "documentPageOffset");
        // Both forms are kept: an anchor at offset 2 in a document starting at page 8 gets
        // documentPageOffset 2 and pageNumber 10.
        row->setValue_forKey(int32_t(a.documentOffset + first), "pageNumber");
        row->setValue_forKey(j->lookupKey, "lookupKey");
        row->setValue_forKey(j->bookDatabaseKey, "bookDatabaseKey");
        row->setValue_forKey(revision, "paginationRevision");
    }
}

// Records the page of a single annotation, unless it already has one for this key. The range must
// already be in book pages, as nothing is added to it here.
void FLPaginationResultsOperation::updateAnnotation_pageRange_lookupKey_withMOC(DXAnnotation* annotation, OBRange range,
                                                                                const std::string& lookupKey,
                                                                                OBManagedObjectContext* context) {
    if (!assertNotMainThread("-[FLPaginationResultsOperation updateAnnotation:pageRange:lookupKey:withMOC:]") || !annotation)
        return;
    for (const auto& existing : pageOffsetsInBookManagedObjectContext(annotation, context))
        if (existing->lookupKey() == lookupKey) return;  // its first recorded page stays
    insertPageCount(annotation, range, lookupKey, context);
}

// Does no check for an existing row, which is left to both callers. The row holds the annotation's
// UUID rather than a relationship, because annotations live in a different store.
void FLPaginationResultsOperation::insertPageCount(DXAnnotation* annotation, OBRange range, const std::string& lookupKey,
                                                   OBManagedObjectContext* context) {
    Ref<FLBookmarkPageCount> row = FLBookmarkPageCount::newEmptyBookmarkPageCount(context);
    row->setLookupKey(lookupKey);
    row->setPageNumber(int32_t(range.location));
    row->setValue_forKey(int32_t(range.length), "pageCount");
    withController([&](FLPaginationOperationController& c) { row->setPaginationRevision(c.paginationRevision()); });
    row->setValue_forKey(annotation->annotationUuid(), "annotationUuid");
}

// Works with two contexts: annotations are looked up in their own store, and the page rows go into
// the operation's book context.
void FLPaginationResultsOperation::_processAnnotationResults(int64_t first) {
    FLPaginationRecordJob* j = recordJob();
    // The annotations context is asked for only when there are results to place, so most of the
    // work is spared for a document without annotations.
    OBManagedObjectContext* annotations = j->bookmarkResults.empty() ? nullptr : backgroundThreadAnnotationsMoc();
    if (!annotations || !assertNotMainThread("-[FLPaginationResultsOperation updateAnnotation:pageRange:lookupKey:withMOC:]")) return;
    // The annotations that have their page for this key, asked once: one fetch per annotation made a
    // chapter of many highlights cost their square.
    std::unordered_set<std::string> recorded;
    // Filtered by lookup key alone, so the set also holds annotations of other documents.
    for (const auto& row : FLStoreQuery::objectsAs<FLBookmarkPageCount>(operationMoc(), "FLBookmarkPageCount",
                                                                        OBPredicate::predicateWithFormat("lookupKey == %@", j->lookupKey)))
        recorded.insert(row->valueForKey("annotationUuid").stringValue());
    for (const FLPaginationBookmarkResult& b : j->bookmarkResults) {
        if (isCancelled()) return;
        Ref<DXAnnotation> annotation = obCast<DXAnnotation>(annotations->existingObjectWithID_error(b.objectID.get(), nullptr));
        // The insert both tests and marks, so an annotation listed twice in the same job gets one
        // row too. An annotation that can no longer be found is skipped and the rest go on.
        if (!annotation || !recorded.insert(annotation->annotationUuid()).second) continue;  // its first recorded page stays
        // Only the location moves: a range at offset 2 with length 1 in a document starting at
        // page 8 becomes page 10, length 1.
        insertPageCount(annotation.get(), OBRange{uint64_t(int64_t(b.range.location) + first), b.range.length}, j->lookupKey,
                        operationMoc());
    }
}

// History entries keep their pages themselves, by lookup key, so no row is inserted. This is the
// value the prepare operation asks for when it decides whether an entry's document needs layout.
void FLPaginationResultsOperation::_processHistoryEntityResults(int64_t first) {
    FLPaginationRecordJob* j = recordJob();
    for (const FLPaginationHistoryResult& h : j->historyResults) {
        if (isCancelled()) return;
        h.entity->setPage_forLookupKey(h.pageOffset + first, j->lookupKey);
    }
}

// The first page is capped so that first plus the page count still fits in 32 bits: for 10 pages
// it is at most 2147483647 - 10 = 2147483637. Without a book record nothing is written and no
// progress is counted.
void FLPaginationResultsOperation::record() {
    if (!assertNotMainThread(kRecordMethod)) return;
    if (!fetchBook()) return;
    FLPaginationRecordJob* j = recordJob();
    // Page numbers are stored as 32-bit numbers: a book past that many pages stops growing at the last one.
    const int64_t first = std::min<int64_t>(_calculateFirstPageNumber(), INT32_MAX - int64_t(std::min<uint64_t>(j->pageCount, INT32_MAX)));
    // A document sent back to layout for an annotation or a history entry already has its row. The
    // anchor rows are made in the same branch because they have no duplicate check of their own;
    // outside it, each new layout would add them again.
    if (!FLPageCountQuery::documentPageCount(operationMoc(), j->bookDatabaseKey, j->documentOrdinal, j->lookupKey)) {
        Ref<FLDocumentPageCount> row = FLDocumentPageCount::newEmptyDocumentPageCount(operationMoc());
        row->setValue_forKey(int32_t(j->documentOrdinal), "documentOrdinal");
        row->setValue_forKey(j->href, "href");
        row->setLookupKey(j->lookupKey);
        row->setValue_forKey(int32_t(j->pageCount), "pageCount");
        row->setPageNumber(int32_t(first));
        row->setValue_forKey(j->bookDatabaseKey, "bookDatabaseKey");
        withController([&](FLPaginationOperationController& c) { row->setPaginationRevision(c.paginationRevision()); });
        processAnchors_forEntity_startingPageNumber(j->navigationInfoResults, "FLChapterPageCount", first);
        processAnchors_forEntity_startingPageNumber(j->landmarkResults, "FLLandmarkPageCount", first);
        processAnchors_forEntity_startingPageNumber(j->physicalPageResults, "FLPhysicalPageCount", first);
    }
    // Outside the branch above, because new annotations and history entries are the reason a
    // recorded document comes back.
    _processAnnotationResults(first);
    _processHistoryEntityResults(first);
    // Counts the document once its results are handled, including one that already had its row.
    // After a cancel the link is gone, so the call is skipped and the count stays as it was.
    withController([&](FLPaginationOperationController& c) { c.incrementBatchProgress(); });
}

void FLPaginationResultsOperation::obRegister(OBRegistry& r) {
    r.def<FLPaginationResultsOperation, FLPaginationOperation>("FLPaginationResultsOperation")
        .exposed("record", &FLPaginationResultsOperation::record)
        .exposed("_calculateFirstPageNumber", &FLPaginationResultsOperation::_calculateFirstPageNumber);
}
