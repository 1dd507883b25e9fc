/*
 * Reduces the documents, page records, annotations and history entries of a batch to lists of
 * ordinals, subtracts one from another, and turns what remains into layout jobs. The helpers each
 * read one source, copyUnpaginatedArray combines them, and prepare walks the result and queues
 * through the controller link. prepare has to fetch _book first, because the anchor lookup and the
 * URLs are built from it. The ordinal lists must be ascending, since sortedDifference walks both
 * of its inputs in step.
 */
#include "app/reader/pagination/FLPaginationPrepareOperation.h"

#include "app/reader/pagination/FLPaginationJob.h"
#include "app/reader/pagination/FLPaginationOperationController.h"

#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLDocumentPageCount.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLHistoryEntity.h"
#include "app/reader/bookmodel/FLPageCountQuery.h"
#include "app/reader/bookmodel/FLStoreQuery.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBPredicate.h"

#include <algorithm>
#include <set>

OB_REGISTERS(FLPaginationPrepareOperation);

namespace {

constexpr const char* kPrepareMethod = "-[FLPaginationPrepareOperation prepare]";

// Several annotations or history entries often share a document. Sorting first is what lets
// std::unique drop the repeats, as it only removes equal neighbours: {3, 1, 3} becomes {1, 3}.
std::vector<int32_t> sortedDistinct(std::vector<int32_t> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

}  // namespace

Ref<FLPaginationPrepareOperation> FLPaginationPrepareOperation::make(FLPaginationJob* job, OBObject* controller,
                                                                     DXAnnotationProvider* provider) {
    return adopt(new FLPaginationPrepareOperation(job, controller, provider));
}

// The cast is unchecked, so this operation must be made with an FLPaginationBatchJob and no other
// kind of job.
FLPaginationBatchJob* FLPaginationPrepareOperation::batchJob() const { return static_cast<FLPaginationBatchJob*>(job()); }

// Keeps the ascending ordinal order of linearDocuments, which the last sortedDifference in
// copyUnpaginatedArray depends on.
std::vector<FLPaginationPrepareOperation::DocumentEntry> FLPaginationPrepareOperation::_copyDocumentArray() {
    if (!assertNotMainThread(kPrepareMethod)) return {};
    std::vector<DocumentEntry> documents;
    for (const auto& d : linearDocuments(batchJob()->bookDatabaseKey))
        documents.push_back({d->href(), int32_t(d->documentOrdinal()), d->hasTocElements(), d->hasLandmarkElements(),
                             d->hasPhysicalElements()});
    return documents;
}

// Ordinals that already have a page record under the batch's lookup key. They are passed on in the
// order the query gives them, and the caller needs that order to be ascending.
std::vector<int32_t> FLPaginationPrepareOperation::_copyPaginatedArray() {
    if (!assertNotMainThread(kPrepareMethod)) return {};
    std::vector<int32_t> ordinals;
    for (const auto& r : FLPageCountQuery::documentPageCounts(operationMoc(), batchJob()->lookupKey))
        ordinals.push_back(r->documentOrdinal());
    return ordinals;
}

// Finds the anchors of one document by its base href. The result is empty until prepare has set
// _book, because the predicate also matches on the book record. Only the href and name strings are
// copied out, so the anchors do not depend on the store objects.
std::vector<FLPaginationAnchor> FLPaginationPrepareOperation::copyAnchorInfoForEntity_forHref_sortBy(const std::string& entity,
                                                                                                   const std::string& href,
                                                                                                   const std::string& sortKey) {
    if (!assertNotMainThread(kPrepareMethod) || !_book) return {};
    std::vector<FLPaginationAnchor> anchors;
    for (const auto& o : FLStoreQuery::objects(operationMoc(), entity,
                                               OBPredicate::predicateWithFormat("baseHref ==[n] %@ AND bookInfo == %@", href,
                                                                                OBValue(_book.get())),
                                               sortKey))
        anchors.push_back({o->valueForKey("href").string(), o->valueForKey("name").string()});
    return anchors;
}

// Documents that must be laid out again for the sake of an annotation, deleted ones excluded. It
// also writes: a repaired ordinal is set on the annotation and saved, so calling it is more than a
// lookup.
std::vector<int32_t> FLPaginationPrepareOperation::_copyUnpaginatedOrdinalsForAnnotations() {
    if (!assertNotMainThread(kPrepareMethod)) return {};
    OBManagedObjectContext* annotations = backgroundThreadAnnotationsMoc();
    if (!annotations) return {};
    auto found = DXAnnotation::annotationsForPredicate_inManagedObjectContext(
        DXAnnotation::predicateForUserAnnotationsWithAssetID_includingDeleted(batchJob()->bookDatabaseKey, false).get(),
        annotations);
    if (found.empty()) return {};
    std::stable_sort(found.begin(), found.end(), [](const Ref<DXAnnotation>& a, const Ref<DXAnnotation>& b) {
        return a->plLocationRangeStart() < b->plLocationRangeStart();
    });
    std::vector<std::string> uuids;
    for (const auto& a : found) uuids.push_back(a->annotationUuid());
    // One query covers all the annotations, and the set answers the per-annotation question in the
    // loop below.
    const auto paged = FLPageCountQuery::pagedAnnotationUuids(operationMoc(), batchJob()->lookupKey, uuids);
    const std::set<std::string> pagedSet(paged.begin(), paged.end());
    std::vector<int32_t> ordinals;
    bool changed = false;
    for (const auto& a : found) {
        const int64_t start = a->plLocationRangeStart();
        const std::string cfi = a->annotationLocation();
        // Zero is both a real ordinal and what a wrongly placed annotation holds, so only the CFI
        // can tell the two apart. With a stored 0 and a CFI that parses to ordinal 2, document 2
        // is listed and 2 is stored, whether or not the annotation has a page already. A CFI that
        // does not parse, or that also gives 0, falls through to the test below.
        if (!cfi.empty() && start == 0) {
            Ref<FLEpubCFILocation> parsed = FLEpubCFILocation::makeWithCFI_error(cfi, nullptr);
            if (parsed && parsed->ordinal() != 0) {
                // A synced annotation stored under document 0 although its CFI names another.
                ordinals.push_back(int32_t(parsed->ordinal()));
                a->setPlLocationRangeStart(parsed->ordinal());
                changed = true;
                continue;
            }
        }
        // One gap is enough to send the document back: no chapter title, no page under this key,
        // no CFI or no user data. An annotation with a page record can therefore still cause a new
        // layout.
        if (a->valueForKey("chapterTitle").isNull() || !pagedSet.count(a->annotationUuid()) || cfi.empty() ||
            a->plUserData().empty())
            ordinals.push_back(int32_t(start));
    }
    // Saves the context the repairs were made in, and only when there was one. The repaired
    // ordinals no longer follow the sort above, which is why the result is sorted again on return.
    if (changed && annotationProvider()) annotationProvider()->saveManagedObjectContext(annotations);
    return sortedDistinct(std::move(ordinals));
}

// Documents of history entries that have no page under this lookup key. Null entries and entries
// without a location are passed over, as they name no document.
std::vector<int32_t> FLPaginationPrepareOperation::_copyUnpaginatedOrdinalsForHistoryEntities() {
    if (!assertNotMainThread(kPrepareMethod)) return {};
    std::vector<int32_t> ordinals;
    for (const auto& entry : batchJob()->historyEntities) {
        Ref<FLLocation> location = entry ? entry->location() : nullptr;
        if (location && entry->pageForLookupKey(batchJob()->lookupKey) == FLNotFound)
            ordinals.push_back(int32_t(location->ordinal()));
    }
    return sortedDistinct(std::move(ordinals));
}

// Takes ordinals out of the paginated list when something in their document still lacks a page,
// then returns the documents missing from that list. With documents 0 to 3 all recorded and an
// annotation waiting in 2, the list shrinks to {0, 1, 3} and document 2 alone is returned.
std::vector<FLPaginationPrepareOperation::DocumentEntry> FLPaginationPrepareOperation::copyUnpaginatedArray() {
    if (!assertNotMainThread(kPrepareMethod)) return {};
    const std::vector<DocumentEntry> documents = _copyDocumentArray();
    std::vector<int32_t> paginated = _copyPaginatedArray();
    const auto self = [](int32_t v) { return v; };
    // With no records the whole book goes to layout anyway, so there is nothing to subtract from.
    // The same holds for the history step if the annotations have emptied the list.
    if (!paginated.empty()) {
        if (auto ordinals = _copyUnpaginatedOrdinalsForAnnotations(); !ordinals.empty())
            paginated = sortedDifference(paginated, ordinals, self);
    }
    if (!paginated.empty()) {
        if (auto ordinals = _copyUnpaginatedOrdinalsForHistoryEntities(); !ordinals.empty())
            paginated = sortedDifference(paginated, ordinals, self);
    }
    if (paginated.empty()) return documents;
    // Equal counts are taken to mean that each document has its record, so the batch needs no
    // layout.
    if (paginated.size() == documents.size()) return {};
    return sortedDifference(documents, paginated, [](const DocumentEntry& d) { return d.documentOrdinal; });
}

// Gives object IDs rather than annotations, so that the results operation can look each one up in
// its own annotations context.
std::vector<Ref<OBManagedObjectID>> FLPaginationPrepareOperation::_copyAnnotationObjectIDsForOrdinal(int32_t ordinal) {
    if (!assertNotMainThread(kPrepareMethod)) return {};
    std::vector<Ref<OBManagedObjectID>> ids;
    OBManagedObjectContext* annotations = backgroundThreadAnnotationsMoc();
    if (!annotations) return ids;
    for (const auto& a : DXAnnotation::annotationsForPredicate_inManagedObjectContext(
             predicateForAnnotationsWithAssetID_ordinal(batchJob()->bookDatabaseKey, ordinal).get(), annotations))
        if (a->objectID()) ids.push_back(Ref<OBManagedObjectID>(a->objectID()));
    return ids;
}

// Order matters here: the book first, then the table-of-contents job, the layout jobs in ascending
// ordinal, and the batch end last. Without a context or a book record it returns before queuing
// anything, the batch end included.
void FLPaginationPrepareOperation::prepare() {
    if (!assertNotMainThread(kPrepareMethod)) return;
    OBManagedObjectContext* context = operationMoc();
    if (!context) return;
    if (context->hasChanges()) context->save(nullptr);
    _book = fetchBook();
    if (!_book) return;
    FLPaginationBatchJob* batch = batchJob();
    // Either result being null is enough to queue the parse again. It does not depend on whether
    // any document needs layout.
    if (_book->tocIsVertical().isNull() || _book->tocIdCssRules().isNull()) {
        Ref<FLEpubTOCParseJob> toc = FLEpubTOCParseJob::make(batch->jobGeneration());
        toc->copyState(*batch);
        // A book without a usable contents href still gets its parse job, with the url left as
        // make and copyState set it.
        const OBValue href = _book->tocPageHref();
        if (href.isString() && !href.string().empty()) toc->url = _book->urlForHref(href.string());
        withController([&](FLPaginationOperationController& c) { c.addTOCParseJob(toc.get()); });
    }
    // The list is worked out once, before the first job is queued, so results recorded meanwhile
    // do not change it.
    for (const DocumentEntry& d : copyUnpaginatedArray()) {
        Ref<FLPaginationLayoutJob> layout = FLPaginationLayoutJob::make(batch->jobGeneration());
        layout->copyBatchState(*batch);
        layout->href = d.href;
        layout->url = _book->urlForHref(d.href);
        layout->documentOrdinal = d.documentOrdinal;
        layout->bookmarks = _copyAnnotationObjectIDsForOrdinal(d.documentOrdinal);
        // The flags on the document spare a store query for each kind of anchor it does not have.
        if (d.hasTocElements) layout->navigationInfoAnchors = copyAnchorInfoForEntity_forHref_sortBy("FLNavigationInfo", d.href, "absoluteOrder");
        if (d.hasLandmarkElements) layout->landmarkAnchors = copyAnchorInfoForEntity_forHref_sortBy("FLLandmarkInfo", d.href, "");
        if (d.hasPhysicalElements)
            layout->physicalPageAnchors = copyAnchorInfoForEntity_forHref_sortBy("FLPhysicalPage", d.href, "absoluteOrder");
        withController([&](FLPaginationOperationController& c) { c.addLayoutJob(layout.get()); });
        // Checked after each document, so a stale or cancelled batch stops after the job in hand
        // and never queues its batch end.
        if (!isJobGenerationValid() || isCancelled()) return;
    }
    // Queued even when the loop had no documents, so a fully paginated book still comes to its
    // batch end.
    Ref<FLPaginationBatchEndJob> end = FLPaginationBatchEndJob::make(batch->jobGeneration());
    withController([&](FLPaginationOperationController& c) { c.addLayoutCompleteJob(end.get()); });
}

void FLPaginationPrepareOperation::execute() {
    if (isJobGenerationValid()) prepare();
}

void FLPaginationPrepareOperation::obRegister(OBRegistry& r) {
    r.def<FLPaginationPrepareOperation, FLPaginationOperation>("FLPaginationPrepareOperation")
        .exposed("batchJob", &FLPaginationPrepareOperation::batchJob)
        .exposed("prepare", &FLPaginationPrepareOperation::prepare);
}
