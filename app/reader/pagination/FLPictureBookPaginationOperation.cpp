/*
 * Writes page-count rows for a book whose documents are one page each. Execution fetches the book,
 * copies its linear documents into plain values, and then records documents, chapters and
 * annotations in turn, with the page number derived from an ordinal each time. Rows are tied to
 * the batch job's lookup key, and what is already stored under that key decides what is still to
 * be written. The recording steps check for cancellation and refuse to run on the main thread.
 */
#include "app/reader/pagination/FLPictureBookPaginationOperation.h"

#include "app/reader/pagination/FLPaginationJob.h"
#include "app/reader/pagination/FLPaginationOperationController.h"

#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLBookmarkPageCount.h"
#include "app/reader/bookmodel/FLChapterPageCount.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLDocumentPageCount.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "app/reader/bookmodel/FLPageCountQuery.h"
#include "app/reader/bookmodel/FLStoreQuery.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

#include <map>
#include <set>

OB_REGISTERS(FLPictureBookPaginationOperation);

namespace {

constexpr const char* kMethod = "-[FLPictureBookPaginationOperation execute]";

}  // namespace

Ref<FLPictureBookPaginationOperation> FLPictureBookPaginationOperation::make(FLPaginationJob* job, OBObject* controller,
                                                                             DXAnnotationProvider* provider) {
    return adopt(new FLPictureBookPaginationOperation(job, controller, provider));
}

// The cast is unchecked, so this operation must be created with a batch job.
FLPaginationBatchJob* FLPictureBookPaginationOperation::batchJob() const { return static_cast<FLPaginationBatchJob*>(job()); }

// Plain values are copied out so that the recording steps need no managed document objects.
std::vector<FLPictureBookPaginationOperation::DocumentInfo> FLPictureBookPaginationOperation::copyDocumentArray() {
    std::vector<DocumentInfo> documents;
    for (const auto& d : linearDocuments(batchJob()->bookDatabaseKey))
        documents.push_back({d->href(), int32_t(d->documentOrdinal())});
    return documents;
}

uint64_t FLPictureBookPaginationOperation::countPaginatedDocuments() {
    // A refusal on the main thread also returns 0, which looks the same as no rows; the recording
    // methods therefore make the same check before they rely on the count.
    if (!assertNotMainThread(kMethod)) return 0;
    return FLPageCountQuery::countDocumentPageCounts(operationMoc(), batchJob()->lookupKey);
}

uint64_t FLPictureBookPaginationOperation::countPaginatedChapters() {
    if (!assertNotMainThread(kMethod)) return 0;
    return FLPageCountQuery::countChapterPageCounts(operationMoc(), batchJob()->lookupKey);
}

void FLPictureBookPaginationOperation::recordDocumentPageCountForDocumentInfos(const std::vector<DocumentInfo>& documents) {
    if (!assertNotMainThread(kMethod)) return;
    const uint64_t recorded = countPaginatedDocuments();
    // The count doubles as the index of the next document to write, which relies on rows having
    // been added in document order. With 10 documents and 4 rows, writing resumes at index 4; with
    // 10 rows there is nothing to do.
    if (recorded >= documents.size()) return;
    std::string revision;
    // The revision is read once, so the rows of one run share it. It stays empty if the callback
    // is not run.
    withController([&](FLPaginationOperationController& c) { revision = c.paginationRevision(); });
    for (size_t i = recorded; i < documents.size() && !isCancelled(); ++i) {
        Ref<FLDocumentPageCount> row = FLDocumentPageCount::newEmptyDocumentPageCount(operationMoc());
        row->setValue_forKey(documents[i].documentOrdinal, "documentOrdinal");
        row->setValue_forKey(documents[i].href, "href");
        row->setLookupKey(batchJob()->lookupKey);
        row->setValue_forKey(int32_t(1), "pageCount");
        // Ordinals count from zero and pages from one: the document with ordinal 3 is page 4.
        row->setPageNumber(documents[i].documentOrdinal + 1);
        row->setValue_forKey(batchJob()->bookDatabaseKey, "bookDatabaseKey");
        row->setPaginationRevision(revision);
    }
}

void FLPictureBookPaginationOperation::recordChapterPageCountForDocumentInfos(const std::vector<DocumentInfo>& documents) {
    // The entries are looked up through _book, so execute must have fetched it first.
    if (!assertNotMainThread(kMethod) || isCancelled() || !_book) return;
    const auto entries = FLStoreQuery::objectsAs<FLNavigationInfo>(
        operationMoc(), "FLNavigationInfo", OBPredicate::predicateWithFormat("bookInfo == %@", OBValue(_book.get())),
        "absoluteOrder");
    const uint64_t recorded = countPaginatedChapters();
    if (recorded >= entries.size()) return;
    std::map<std::string, int32_t> ordinals;
    // If an href occurs twice, emplace keeps the ordinal of its first occurrence.
    for (const DocumentInfo& d : documents) ordinals.emplace(d.href, d.documentOrdinal);
    std::string revision;
    withController([&](FLPaginationOperationController& c) { revision = c.paginationRevision(); });
    for (size_t i = recorded; i < entries.size() && !isCancelled(); ++i) {
        auto found = ordinals.find(entries[i]->baseHref());
        if (found == ordinals.end()) continue;  // an entry into a non-linear document has no page
        Ref<FLChapterPageCount> row = FLChapterPageCount::newEmptyChapterPageNumber(operationMoc());
        row->setValue_forKey(entries[i]->href(), "href");
        row->setValue_forKey(entries[i]->name(), "name");
        // With one page per document, an entry pointing deep into a document has the same page as
        // one pointing to its start, so the offset is zero.
        row->setValue_forKey(int32_t(0), "documentPageOffset");
        row->setPageNumber(found->second + 1);
        row->setLookupKey(batchJob()->lookupKey);
        row->setValue_forKey(batchJob()->bookDatabaseKey, "bookDatabaseKey");
        row->setPaginationRevision(revision);
    }
}

std::vector<Ref<DXAnnotation>> FLPictureBookPaginationOperation::unpaginatedAnnotations() {
    if (!assertNotMainThread(kMethod)) return {};
    OBManagedObjectContext* annotations = backgroundThreadAnnotationsMoc();
    // Annotations live in a context of their own; without it there is nothing to number.
    if (!annotations) return {};
    auto all = DXAnnotation::annotationsForPredicate_inManagedObjectContext(
        DXAnnotation::predicateForUserAnnotationsWithAssetID_includingDeleted(batchJob()->bookDatabaseKey, false).get(),
        annotations);
    if (all.empty()) return {};
    std::vector<std::string> uuids;
    for (const auto& a : all) uuids.push_back(a->annotationUuid());
    const auto paged = FLPageCountQuery::pagedAnnotationUuids(operationMoc(), batchJob()->lookupKey, uuids);
    // When the stored rows cover the whole list, the set and the second pass are skipped.
    // Otherwise, with 5 annotations of which 3 have rows, the other 2 are returned in their
    // fetched order.
    if (paged.size() >= all.size()) return {};
    const std::set<std::string> pagedSet(paged.begin(), paged.end());
    std::vector<Ref<DXAnnotation>> unpaged;
    for (const auto& a : all)
        if (!pagedSet.count(a->annotationUuid())) unpaged.push_back(a);
    return unpaged;
}

void FLPictureBookPaginationOperation::recordAnnotationPageNumbers() {
    if (!assertNotMainThread(kMethod) || isCancelled()) return;
    std::string revision;
    withController([&](FLPaginationOperationController& c) { revision = c.paginationRevision(); });
    // The list is built before the loop starts, so the rows added below do not affect which
    // annotations are visited.
    for (const auto& a : unpaginatedAnnotations()) {
        if (isCancelled()) return;
        Ref<FLBookmarkPageCount> row = FLBookmarkPageCount::newEmptyBookmarkPageCount(operationMoc());
        row->setLookupKey(batchJob()->lookupKey);
        // The same step from zero-based to one-based as for documents: ordinal 4 gives page 5.
        row->setPageNumber(int32_t(ordinal(a.get()) + 1));
        row->setValue_forKey(int32_t(1), "pageCount");
        row->setPaginationRevision(revision);
        row->setValue_forKey(a->annotationUuid(), "annotationUuid");
    }
}

void FLPictureBookPaginationOperation::execute() {
    if (!isJobGenerationValid() || !operationMoc()) return;
    // Changes already pending in the context are saved before new rows are added. No error is
    // asked for, so a failed save goes unreported here.
    if (operationMoc()->hasChanges()) operationMoc()->save(nullptr);
    _book = fetchBook();
    if (!_book) return;
    // One copy serves both steps below, so documents and chapters are numbered from the same list.
    const std::vector<DocumentInfo> documents = copyDocumentArray();
    recordDocumentPageCountForDocumentInfos(documents);
    recordChapterPageCountForDocumentInfos(documents);
    recordAnnotationPageNumbers();
}

void FLPictureBookPaginationOperation::obRegister(OBRegistry& r) {
    r.def<FLPictureBookPaginationOperation, FLPaginationOperation>("FLPictureBookPaginationOperation")
        .exposed("batchJob", &FLPictureBookPaginationOperation::batchJob)
        .exposed("countPaginatedDocuments", &FLPictureBookPaginationOperation::countPaginatedDocuments)
        .exposed("countPaginatedChapters", &FLPictureBookPaginationOperation::countPaginatedChapters)
        .exposed("recordAnnotationPageNumbers", &FLPictureBookPaginationOperation::recordAnnotationPageNumbers);
}
