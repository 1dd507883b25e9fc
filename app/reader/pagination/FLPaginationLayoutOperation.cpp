/*
 * Turns one laid-out document into a record job for the results queue. layoutComplete checks that
 * the batch is still current, asks the subclass where annotations, anchors and history entries
 * fall, copies the layout job's fields and hands the record to the controller. On the way it fills
 * missing fields of the stored annotations and offers the document's text to the book's text
 * index. Places that cannot be found are left out, so a result list may be shorter than its input.
 */
#include "app/reader/pagination/FLPaginationLayoutOperation.h"

#include "app/reader/pagination/FLPaginationJob.h"
#include "app/reader/pagination/FLPaginationOperationController.h"

#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/FLHistoryEntity.h"
#include "app/reader/bookmodel/FLLocation.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectID.h"

OB_REGISTERS(FLPaginationLayoutOperation);

Ref<FLPaginationLayoutOperation> FLPaginationLayoutOperation::make(FLPaginationJob* job, OBObject* controller,
                                                                   DXAnnotationProvider* provider) {
    return adopt(new FLPaginationLayoutOperation(job, controller, provider));
}

// The cast is unchecked, so an operation of this class must be made with a layout job or one
// derived from it, although make accepts the wider FLPaginationJob.
FLPaginationLayoutJob* FLPaginationLayoutOperation::layoutJob() const { return static_cast<FLPaginationLayoutJob*>(job()); }

// A measured 250 is recorded as 250; 0 becomes 1 without a log line; 100001 is logged and becomes
// 1.
uint64_t FLPaginationLayoutOperation::recordablePageCount(uint64_t measured, const std::string& href) {
    if (measured >= 1 && measured <= kMaximumPageCount) return measured;
    if (measured != 0) {
        static Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.folians", "Pagination");
        log->error("%@ measured %llu pages; recorded as one page", href, static_cast<unsigned long long>(measured));
    }
    return 1;
}

namespace {
// A printed page's name comes from the book; the annotation store keeps short names only.
constexpr size_t kMaximumPageNameBytes = 1024;
}  // namespace

// Besides collecting page ranges, this fills gaps in the stored annotations while the layout can
// still answer for them. It works in a context of its own, and a cancel ends the loop early but
// still saves the annotations already updated.
std::vector<FLPaginationBookmarkResult> FLPaginationLayoutOperation::newBookmarkPageArray() {
    std::vector<FLPaginationBookmarkResult> results;
    FLPaginationLayoutJob* j = layoutJob();
    if (j->bookmarks.empty() || !annotationProvider()) return results;
    Ref<OBManagedObjectContext> context = annotationProvider()->newManagedObjectContext();
    for (const auto& id : j->bookmarks) {
        if (isCancelled()) break;
        Ref<DXAnnotation> annotation = obCast<DXAnnotation>(context->existingObjectWithID_error(id.get(), nullptr));
        if (!annotation) continue;
        Ref<FLLocation> where = location(annotation.get());
        // A synced location that names another document, or none at all, is placed on no page here.
        if (where && where->ordinal() != j->documentOrdinal) where = nullptr;
        const OBRange range = where ? pageRangeForLocation(where.get()) : kEmptyRange;
        if (where && !j->physicalPageAnchors.empty() && annotation->physicalPageNumber().empty())
            if (auto page = pageTitleForLocation(where.get()); page && !page->empty() && page->size() <= kMaximumPageNameBytes)
                annotation->setPhysicalPageNumber(*page);
        if (where && annotation->annotationLocation().empty())
            if (auto cfi = cfiForLocation(where.get()); cfi && !cfi->empty()) annotation->setAnnotationLocation(*cfi);
        // Read after the step above, so a CFI just derived from the location counts too.
        const std::string cfi = annotation->annotationLocation();
        if (annotation->plUserData().empty() && !cfi.empty())
            if (Ref<FLLocation> parsed = locationForCfi(cfi)) {
                setLocation(annotation.get(), parsed.get());
                // Put back after setLocation, so the annotation ends up with exactly the CFI that
                // was parsed.
                annotation->setAnnotationLocation(cfi);
            }
        // Only a null title is filled. When no chapter is found an empty string is stored, and
        // since that is not null, later runs leave it alone.
        if (annotation->valueForKey("chapterTitle").isNull())
            annotation->setChapterTitle(where ? chapterTitleForLocation(where.get()).value_or("") : "");
        if (!range.isNotFound()) results.push_back({id, range});
    }
    if (context->hasChanges()) annotationProvider()->saveManagedObjectContext(context.get());
    // The results hold identifiers and ranges, not annotations, so they stay usable once the
    // context lets go of its objects.
    context->reset();
    return results;
}

std::vector<FLPaginationAnchorResult> FLPaginationLayoutOperation::newPageLocationArrayWithAnchorInfos(
    const std::vector<FLPaginationAnchor>& anchors) {
    std::vector<FLPaginationAnchorResult> results;
    for (const FLPaginationAnchor& a : anchors) {
        if (isCancelled()) break;
        // Offset 0 is the document's first page and is kept; only kNotFound drops the anchor.
        const int64_t offset = pageOffsetForHref(a.href);
        if (offset != kNotFound) results.push_back({a.href, a.name, offset});
    }
    return results;
}

std::vector<FLPaginationAnchorResult> FLPaginationLayoutOperation::newNavigationInfoAnchorArray() {
    return newPageLocationArrayWithAnchorInfos(layoutJob()->navigationInfoAnchors);
}

std::vector<FLPaginationAnchorResult> FLPaginationLayoutOperation::newLandmarkInfoAnchorArray() {
    return newPageLocationArrayWithAnchorInfos(layoutJob()->landmarkAnchors);
}

std::vector<FLPaginationAnchorResult> FLPaginationLayoutOperation::newPhysicalPageAnchorArray() {
    return newPageLocationArrayWithAnchorInfos(layoutJob()->physicalPageAnchors);
}

std::vector<FLPaginationHistoryResult> FLPaginationLayoutOperation::newHistoryEntityResultsArray() {
    std::vector<FLPaginationHistoryResult> results;
    FLPaginationLayoutJob* j = layoutJob();
    for (const auto& entry : j->historyEntities) {
        if (isCancelled()) break;
        Ref<FLLocation> where = entry ? entry->location() : nullptr;
        // Entries that already have a page under this lookup key are not worked out again, and
        // entries of other documents are passed over.
        if (!where || where->ordinal() != j->documentOrdinal || entry->pageForLookupKey(j->lookupKey) != FLNotFound) continue;
        const OBRange range = pageRangeForLocation(where.get());
        // Only the start is kept: a location that begins at page offset 12 and runs on to 13 is
        // recorded as 12.
        if (!range.isNotFound()) results.push_back({entry, int64_t(range.location)});
    }
    return results;
}

void FLPaginationLayoutOperation::feedTextIndex() {
    // The book's text index belongs to the search screen's subsystem, reached by name where it exists.
    OBClass* index = obClassNamed("FLTextIndex");
    FLPaginationLayoutJob* j = layoutJob();
    if (!index || !j->url) return;
    Ref<OBURL> base = j->url->baseURL() ? Ref<OBURL>(j->url->baseURL()) : j->url;
    // The book's database key: the base is "scheme://KEY/", whose path component is "/".
    const std::string name = obLastPathComponent(base->absoluteString());
    static const OBSel named = obSel("bookIndexWithName:"), has = obSel("containsTextUnitWithOrdinal:"),
                       add = obSel("indexTextUnit:withOrdinal:");
    if (!obRespondsToSelector(index, named)) return;
    Ref<OBObject> book = obSendBoxed(index, named, {OBValue(name)}).object();
    // The index must be able to add text, while the check for text it already holds is optional:
    // without it the text is sent every time. text() is called only after these checks, so a
    // document already indexed costs no text extraction.
    if (!book || !obRespondsToSelector(book.get(), add) ||
        (obRespondsToSelector(book.get(), has) && obSendBoxed(book.get(), has, {OBValue(int64_t(j->documentOrdinal))}).boolValue()))
        return;
    if (auto t = text(); t && !t->empty()) obSendBoxed(book.get(), add, {OBValue(*t), OBValue(int64_t(j->documentOrdinal))});
}

void FLPaginationLayoutOperation::layoutComplete(uint64_t pageCount) {
    if (!isJobGenerationValid()) return;
    FLPaginationLayoutJob* j = layoutJob();
    Ref<FLPaginationRecordJob> record = FLPaginationRecordJob::make(j->jobGeneration());
    record->bookmarkResults = newBookmarkPageArray();
    record->navigationInfoResults = newNavigationInfoAnchorArray();
    record->landmarkResults = newLandmarkInfoAnchorArray();
    record->physicalPageResults = newPhysicalPageAnchorArray();
    record->historyResults = newHistoryEntityResultsArray();
    // copyState takes a layout job, a type without result lists, so the lists filled above are
    // kept.
    record->copyState(*j);
    record->pageCount = recordablePageCount(pageCount, j->href);
    feedTextIndex();
    // A cancel clears the controller link before the operation counts as cancelled, so lists cut
    // short by the isCancelled checks find no controller here and are not queued.
    withController([&](FLPaginationOperationController& c) { c.addResultJob(record.get()); });
}

void FLPaginationLayoutOperation::obRegister(OBRegistry& r) {
    r.def<FLPaginationLayoutOperation, FLPaginationOperation>("FLPaginationLayoutOperation")
        .exposed("layoutOperationMoc", &FLPaginationLayoutOperation::layoutOperationMoc)
        .exposed("layoutComplete:", &FLPaginationLayoutOperation::layoutComplete);
}
