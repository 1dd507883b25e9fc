// HXAnnotationController: page bookmarks, the book-wide bookmark list the bookmark menu shows, and the
// reading location (the place, the page history and the reading progress) the navigator saves and reads.

#include "HXAnnotationController.h"

#include "DXAnnotation+HXAdditions.h"
#include "HXAnnotationChangeList.h"
#include "HXDeleteAnnotationAction.h"

#include "app/mediacore/imaging/VXUbiquitousFetchedResultsController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXPageLocation.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBIndexSet.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"

#include <algorithm>
#include <cctype>

namespace {

// Key under which _nodes holds the book-wide bookmark state. p_allBookmarksCache creates that
// entry and p_applyChangeListToAllBookmarks looks it up, so both must use the same key.
const std::string kAllBookmarks(HXDornoAnnotationAllBookmarks);

// Text with digit runs compared by value, letters without regard to case ("Page 9" before "Page 10").
OBComparisonResult standardCompare(const std::string& a, const std::string& b) {
    // Each string has its own index because equal numbers can differ in length: after matching
    // "007" with "7", i has moved by three and j by one.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // The casts matter: std::isdigit and std::tolower are undefined for negative values, which
        // a plain char can hold for bytes of non-ASCII text.
        const bool da = std::isdigit(static_cast<unsigned char>(a[i])), db = std::isdigit(static_cast<unsigned char>(b[j]));
        if (da && db) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            // Leading zeros aside, the longer run is the larger number.
            size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0') ++si;
            while (sj + 1 < ej && b[sj] == '0') ++sj;
            // Lengths are compared without converting to an integer, so a run of digits of any
            // length cannot overflow. For "Page 9" and "Page 10" the runs have one and two digits,
            // which settles it as ascending. A run of zeros keeps its last zero, so "000" counts
            // as one digit.
            if (ei - si != ej - sj) return ei - si < ej - sj ? OBOrderedAscending : OBOrderedDescending;
            // With equal digit counts, text order is number order: "12" before "15".
            if (int c = a.compare(si, ei - si, b, sj, ej - sj); c != 0) return c < 0 ? OBOrderedAscending : OBOrderedDescending;
            i = ei;
            j = ej;
            continue;
        }
        // Reached when at least one side is not a digit. The characters are compared one by one in
        // lower case, so "page" and "Page" are equal here.
        const int ca = std::tolower(static_cast<unsigned char>(a[i])), cb = std::tolower(static_cast<unsigned char>(b[j]));
        if (ca != cb) return ca < cb ? OBOrderedAscending : OBOrderedDescending;
        ++i;
        ++j;
    }
    // At least one string is used up, so what is left decides: "7" comes before "7b". The
    // remainders are compared and not the full sizes, since "007" and "7" must come out the same.
    if (a.size() - i == b.size() - j) return OBOrderedSame;
    return a.size() - i < b.size() - j ? OBOrderedAscending : OBOrderedDescending;
}

// Gives null both for a null object and for one of another type, so callers need a single check.
HXModelPageInfo* pageInfoOf(OBObject* object) { return dynamic_cast<HXModelPageInfo*>(object); }

// A bookmark of the page: its range starts inside the body range.
bool startsInside(const HXCachedAnnotation* bookmark, OBRange body) {
    // The range is half-open: for a body at 100 with length 50, starts 100 to 149 belong to the
    // page and 150 to the next. Only the start counts, so a bookmark that runs over the page's end
    // still belongs to one page.
    const uint64_t start = bookmark->annotationStorageRange().location;
    return start >= body.location && start < hxSaturatingRangeEnd(body);
}

// Returns void, which lets a void method report and leave in one statement, as in return
// report(method, "bookmark"). It does not leave the caller by itself.
void report(const char* method, const char* what) { RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", what); }

// The book description's answer, asked by name as the root asks it; NO without one.
bool descriptionSays(HXDocumentRoot* root, const char* selector) {
    Ref<OBObject> description = root ? root->bookDescription() : nullptr;
    const OBSel sel = obSel(selector);
    // The order matters: the selector is sent only after the description is known to exist and to
    // respond to it. A missing root, description or method all answer false.
    return description && obRespondsToSelector(description.get(), sel) && obSendBoxed(description.get(), sel).boolValue();
}

}  // namespace

// --- Requests ----------------------------------------------------------------------------------------------

Ref<OBFetchRequest> HXAnnotationController::allBookmarksFetchRequest() {
    Ref<OBFetchRequest> r = request(pointPredicate(), false);
    if (!r) return nullptr;
    // Two sort orders. An EPUB book sorts on the location text with standardCompare, and locations
    // that compare equal, such as those differing only in letter case or leading zeros, fall back
    // to the creation date. Other books sort on the absolute physical location.
    if (descriptionSays(documentRoot().get(), "isEpub")) {
        r->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending_comparator(
                                   "annotationLocation", true,
                                   [](const OBValue& a, const OBValue& b) { return standardCompare(a.string(), b.string()); }),
                               OBSortDescriptor::sortDescriptorWithKey_ascending("annotationCreationDate", true)});
    } else {
        r->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("plAbsolutePhysicalLocation", true)});
    }
    return r;
}

Ref<OBFetchRequest> HXAnnotationController::placeholderFetchRequest() {
    Ref<OBFetchRequest> r = request(globalPredicate(), false);
    // p_firstPlaceholder takes the front of this result as the reading location, so the ascending
    // sort decides which record is kept when several exist.
    if (r) r->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("plAbsolutePhysicalLocation", true)});
    return r;
}

// --- Adding and removing bookmarks ----------------------------------------------------------------------------

void HXAnnotationController::p_addBookmark(uint64_t page, OBObject* anchorObject) {
    auto* anchor = dynamic_cast<HXModelStorageAnchor*>(anchorObject);
    // A null anchor and an object of another class end here alike, before a context is created.
    if (!anchor) return report("-[HXAnnotationController p_bookmarkAbsolutePhysicalPage:anchor:]", "anchor");
    Ref<OBManagedObjectContext> moc = p_newContext();
    if (!moc) return;
    Ref<HXWPStorage> storage = anchor->storage();
    Ref<HXModelContentNode> node = anchor->contentNode();
    // Example for the step below: in a text of length 500, an anchor at 480 with length 21 ends at
    // 501, one past the text, and is cut to length 20. An empty range, or one that ends anywhere
    // else, is passed on as it is.
    OBRange range = anchor->range();
    // An anchor that reaches one past the text's end (the page's end) is held to the text.
    if (storage && range.length != 0 && range.location != OBNotFound && hxSaturatingRangeEnd(range) == storage->length() + 1)
        range.length -= 1;
    p_performAction_undoable_moc(makeInsert(DXAnnotationTypeBookmark, 0, page, range, storage.get(), node.get(), nullptr).get(), false,
                                 moc.get());
}

// The page info is not used. OBNotFound as the page means the bookmark is known by its text range
// alone, which is how unbookmarkPageInfo_absolutePageIndex and isPageInfoBookmarked look for it.
void HXAnnotationController::bookmarkPageInfo_anchor(OBObject*, OBObject* anchor) { p_addBookmark(OBNotFound, anchor); }

void HXAnnotationController::bookmarkAbsolutePhysicalPage_anchor(uint64_t page, OBObject* anchor) { p_addBookmark(page, anchor); }

void HXAnnotationController::p_removeBookmarks(const List& bookmarks) {
    // An empty list is reported and ends here, before a context or an action group is opened.
    if (bookmarks.empty()) {
        RVU_ASSERT_FAILURE("-[HXAnnotationController p_removeBookmarks:]", "Trying to remove bookmark from page without bookmark");
        return;
    }
    Ref<OBManagedObjectContext> moc = p_newContext();
    if (!moc) return;
    // Puts all the deletions in one action group. The group must be closed again, so nothing
    // between here and the close may return early. Each record is looked up afresh by UUID in this
    // context; null entries and bookmarks whose record is not found are skipped.
    p_openActionGroup();
    for (const auto& bookmark : bookmarks)
        if (Ref<DXAnnotation> record = bookmark ? annotationForUUID_includeDeleted_moc(bookmark->annotationUuid(), false, moc.get()) : nullptr)
            p_performAction_undoable_moc(HXDeleteAnnotationAction::makeWithAnnotation(record.get()).get(), false, moc.get());
    p_closeActionGroupWithContext(moc.get());
}

// Works in two modes. With page equal to OBNotFound, bookmarks are matched by their text range
// against the page's body; otherwise by their absolute page index. If nothing matches,
// p_removeBookmarks reports it.
void HXAnnotationController::unbookmarkPageInfo_absolutePageIndex(OBObject* pageInfo, uint64_t page) {
    HXModelPageInfo* info = pageInfoOf(pageInfo);
    const OBRange body = info ? info->bodyStorageRange() : OBInvalidRange;
    // The node comes from the page info where possible. Only when there is no page info, or it has
    // no parent, is the navigation model asked by page index, which is why an index is then
    // required.
    Ref<HXModelContentNode> node(info ? info->parent() : nullptr);
    if (!node) {
        if (page == OBNotFound) RVU_ASSERT_FAILURE("-[HXAnnotationController unbookmarkPageInfo:absolutePageIndex:]", "Invalid index.");
        if (auto* model = dynamic_cast<HXDocumentNavigationModel*>(documentNavigationModel().get()))
            node = model->contentNodeForAbsolutePageIndex(page);
    }
    List marked;
    const Ref<HXAnnotationCache> cache = cachedAnnotationsForContentNode(node.get());
    for (const auto& b : cache->bookmarkAnnotations())
        if (page == OBNotFound ? startsInside(b.get(), body) : b->annotationAbsolutePhysicalPageIndex() == page) marked.push_back(b);
    p_removeBookmarks(marked);
}

void HXAnnotationController::removeBookmark(OBObject* bookmark) {
    auto* cached = dynamic_cast<HXCachedAnnotation*>(bookmark);
    if (!cached) return report("-[HXAnnotationController removeBookmark:]", "bookmark");
    // Goes through the list version, so a single removal gets the same fresh lookup by UUID and
    // its own action group.
    p_removeBookmarks({Ref<HXCachedAnnotation>(cached)});
}

void HXAnnotationController::destroyBookmarkForIdentifier(OBObject* bookmark) {
    static const char* method = "-[HXAnnotationController destroyBookmarkForIdentifier:]";
    if (!annotationsWriteEnabled()) RVU_ASSERT_FAILURE(method, "cannot modify annotations");
    auto* cached = dynamic_cast<HXCachedAnnotation*>(bookmark);
    if (!cached) return report(method, "bookmark");
    Ref<OBManagedObjectContext> moc = p_newContext();
    if (!moc) return;
    // Deletes the record directly, without opening the action group that removeBookmark gets
    // through p_removeBookmarks. If the record is no longer found, nothing happens.
    if (Ref<DXAnnotation> record = annotationForUUID_includeDeleted_moc(cached->annotationUuid(), false, moc.get()))
        p_performAction_undoable_moc(HXDeleteAnnotationAction::makeWithAnnotation(record.get()).get(), false, moc.get());
}

// --- Questions -----------------------------------------------------------------------------------------------

bool HXAnnotationController::isAbsolutePhysicalPageBookmarked(uint64_t page) {
    // OBNotFound is also what a bookmark made without a page index is given, so it must not be
    // looked up as if it were a page.
    if (!annotationsReadEnabled() || page == OBNotFound) return false;
    auto* model = dynamic_cast<HXDocumentNavigationModel*>(documentNavigationModel().get());
    Ref<HXModelContentNode> node = model ? model->contentNodeForAbsolutePageIndex(page) : nullptr;
    const Ref<HXAnnotationCache> cache = cachedAnnotationsForContentNode(node.get());
    const Ref<OBIndexSet>& pages = cache->bookmarkAbsolutePhysicalPageIndexSet();
    // The index set can be null, which counts as not bookmarked.
    return pages && pages->containsIndex(page);
}

bool HXAnnotationController::isAbsolutePhysicalPageHighlightedWithNotes(uint64_t page) {
    if (!annotationsReadEnabled() || page == OBNotFound) return false;
    auto* model = dynamic_cast<HXDocumentNavigationModel*>(documentNavigationModel().get());
    Ref<HXModelContentNode> node = model ? model->contentNodeForAbsolutePageIndex(page) : nullptr;
    // Same route from page to node to cache as for bookmarks, but the cache itself answers whether
    // a note lies on that page.
    return cachedAnnotationsForContentNode(node.get())->hasAnnotationWithNoteInAbsolutePhysicalPageIndex(page);
}

bool HXAnnotationController::isPageInfoBookmarked(OBObject* pageInfo) {
    HXModelPageInfo* info = pageInfoOf(pageInfo);
    if (!annotationsReadEnabled() || !info) return false;
    const OBRange body = info->bodyStorageRange();
    // A page without a usable body range has no text for a bookmark to start in, so the answer is
    // false before the cache is asked.
    if (body == OBInvalidRange || body.location == OBNotFound) return false;
    const Ref<HXAnnotationCache> cache = cachedAnnotationsForContentNode(info->parent());
    const List& bookmarks = cache->bookmarkAnnotations();
    // Uses the same test as unbookmarkPageInfo_absolutePageIndex without an index, so a page shown
    // as bookmarked is one that call finds bookmarks on. The two must change together.
    return std::any_of(bookmarks.begin(), bookmarks.end(), [&](const auto& b) { return startsInside(b.get(), body); });
}

bool HXAnnotationController::isPageInfoHighlightedWithNotes(OBObject* pageInfo) {
    HXModelPageInfo* info = pageInfoOf(pageInfo);
    if (!annotationsReadEnabled() || !info) return false;
    return cachedAnnotationsForContentNode(info->parent())->hasAnnotationWithNoteOnPageInfo(info);
}

// --- The book-wide list ------------------------------------------------------------------------------------------

Ref<OBObject> HXAnnotationController::allBookmarksFetchedResultsController() {
    if (!annotationsReadEnabled()) return nullptr;
    Ref<OBFetchRequest> r = allBookmarksFetchRequest();
    Ref<OBManagedObjectContext> moc = p_newContext();
    // Both the request and the context are needed below, for the first fetch and for the
    // controller; if either is missing the result is null.
    if (!r || !moc) return nullptr;
    // Bookmarks of an earlier version of the book are carried over before the list shows them.
    Ref<OBPredicate> kept(r->predicate());
    // The predicate is narrowed for one fetch to bookmarks that also match
    // nonCurrentVersionPredicate. The result of that fetch is dropped; it is run for its effect on
    // those records.
    r->setPredicate(OBCompoundPredicate::andPredicateWithSubpredicates({nonCurrentVersionPredicate(), kept}));
    fetch(r.get(), moc.get(), true);
    // Must come before the controller is made, since it receives this same request. Left narrowed,
    // the list would be restricted to bookmarks matching the version predicate.
    r->setPredicate(kept);
    return VXUbiquitousFetchedResultsController::makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(r.get(), moc.get(),
                                                                                                                     {}, {});
}

Ref<HXAnnotationCache> HXAnnotationController::p_allBookmarksCache() {
    {
        // Quick path: a finished cache is returned under the lock. The lock is then let go while
        // the context is made, and taken again for the building.
        std::lock_guard hold(_lock);
        auto it = _nodes.find(kAllBookmarks);
        if (it != _nodes.end() && it->second.cache) return it->second.cache;
    }
    // This empty cache is not stored in _nodes, so the real list is still built on the first call
    // after reading is enabled.
    if (!annotationsReadEnabled()) return HXAnnotationCache::makeWithAnnotations_contentNode({}, nullptr);
    Ref<OBManagedObjectContext> moc = p_newContext();
    std::lock_guard hold(_lock);
    // The state has three layers, each derived from the one before: records maps UUID to object
    // ID, snapshots maps UUID to a cached annotation, and cache wraps the list. The first two are
    // built only when missing, so they must be checked again here, after the lock was released.
    NodeState& state = _nodes[kAllBookmarks];
    if (!state.records) {
        std::map<std::string, Ref<OBManagedObjectID>> ids;
        // emplace keeps the first record of a UUID, so if the fetch returns duplicates, the one
        // earlier in the request's sort order stays.
        for (const auto& a : fetch(allBookmarksFetchRequest().get(), moc.get(), true))
            ids.emplace(a->annotationUuid(), Ref<OBManagedObjectID>(a->objectID()));
        state.records = std::move(ids);
    }
    if (!state.snapshots) {
        std::map<std::string, Ref<HXCachedAnnotation>> snapshots;
        for (const auto& [uuid, id] : *state.records) {
            Ref<DXAnnotation> a(moc ? dynamic_cast<DXAnnotation*>(moc->existingObjectWithID_error(id.get(), nullptr).get()) : nullptr);
            // Second try, by UUID, when the stored object ID gives no object of the right type or
            // one that is still a fault.
            if (!a || a->isFault()) a = annotationForUUID_includeDeleted_moc(uuid, false, moc.get());
            // A record found neither way is left out of the snapshots, and so out of the list.
            if (!a) continue;
            // An annotation without a content node ID is looked up under an empty key. When the
            // lookup gives no content node, the snapshot is made with a null one and the bookmark
            // stays in the list.
            Ref<HXModelNode> node = nodeForKey(hx_annotationContentNodeID(a.get()).value_or(std::string()));
            snapshots.emplace(uuid, HXCachedAnnotation::makeWithAnnotation_contentNode(a.get(), dynamic_cast<HXModelContentNode*>(node.get())));
        }
        state.snapshots = std::move(snapshots);
    }
    List list;
    // The list is passed on in the order of the UUID keys, not in the sort order of the fetch
    // request.
    for (const auto& [uuid, s] : *state.snapshots) list.push_back(s);
    state.cache = HXAnnotationCache::makeWithAnnotations_contentNode(list, nullptr);
    return state.cache;
}

// Returned by value, so a caller's list stays valid when the book-wide cache is dropped later.
HXAnnotationController::List HXAnnotationController::allBookmarkIdentifiers() { return p_allBookmarksCache()->bookmarkAnnotations(); }

// Adds up the per-node caches of the model's content nodes and does not touch the book-wide list.
// Without a navigation model the count is 0.
uint64_t HXAnnotationController::numberOfBookmarks() {
    uint64_t count = 0;
    if (auto* model = dynamic_cast<HXDocumentNavigationModel*>(documentNavigationModel().get()))
        for (const auto& node : model->contentNodes()) count += cachedAnnotationsForContentNode(node.get())->numberOfBookmarkAnnotations();
    return count;
}

// Brings the book-wide state up to date after a group of changes by patching the affected
// snapshots instead of fetching all bookmarks again.
void HXAnnotationController::p_applyChangeListToAllBookmarks(HXAnnotationChangeList* list, OBManagedObjectContext* moc) {
    std::lock_guard hold(_lock);
    auto it = _nodes.find(kAllBookmarks);
    // No entry means the list has not been built yet. There is nothing to patch then, and the
    // first p_allBookmarksCache call reads the store.
    if (it == _nodes.end() || !list) return;
    NodeState& state = it->second;
    bool changed = false;
    for (const std::string& nodeID : list->changedContentNodeIDs()) {
        std::vector<std::string> uuids = list->addedAnnotationUUIDsForContentNodeID(nodeID);
        // The three sets are joined because the record itself, not the set it was listed in,
        // decides below between removing and replacing.
        for (auto& more : {list->changedAnnotationUUIDsForContentNodeID(nodeID), list->deletedAnnotationUUIDsForContentNodeID(nodeID)})
            uuids.insert(uuids.end(), more.begin(), more.end());
        for (const auto& uuid : uuids) {
            // Deleted records are included on purpose: without them a deleted bookmark would not
            // be found and its snapshot would stay in the list.
            Ref<DXAnnotation> record = annotationForUUID_includeDeleted_moc(uuid, true, moc);
            if (!record || !hx_isBookmark(record.get())) continue;
            // Set before the test for snapshots, so the cache is dropped even when there are no
            // snapshots to patch. Changes to other kinds of annotation never get this far and
            // leave the cache alone.
            changed = true;
            if (!state.snapshots) continue;
            if (record->isAnnotationDeleted()) {
                state.snapshots->erase(uuid);
            } else {
                Ref<HXModelNode> node = nodeForKey(nodeID);
                // Replaces an existing snapshot as well as adding a new one; a plain insert would
                // keep the outdated one.
                state.snapshots->insert_or_assign(
                    uuid, HXCachedAnnotation::makeWithAnnotation_contentNode(record.get(), dynamic_cast<HXModelContentNode*>(node.get())));
            }
        }
    }
    // Drops just the wrapped list. The next p_allBookmarksCache call rebuilds it from the patched
    // snapshots.
    if (changed) state.cache = nullptr;
}

void HXAnnotationController::registerBookmarkObserver(OBObject* observer) {
    if (!observer) return;
    std::lock_guard hold(_lock);
    // Observers are held weakly, so each entry is locked to compare it. Registering the same
    // object twice keeps one entry, which a single unregister call removes.
    if (std::none_of(mBookmarkObservers.begin(), mBookmarkObservers.end(), [&](const auto& w) { return w.lock().get() == observer; }))
        mBookmarkObservers.emplace_back(observer);
}

void HXAnnotationController::unregisterBookmarkObserver(OBObject* observer) {
    std::lock_guard hold(_lock);
    // Also clears out entries whose observer no longer exists. With a null observer, that clearing
    // is all the call does.
    std::erase_if(mBookmarkObservers, [&](const auto& w) {
        Ref<OBObject> held = w.lock();
        return !held || held.get() == observer;
    });
    if (mBookmarkObservers.empty()) mBookmarkObservers.shrink_to_fit();
}

// --- The reading location ----------------------------------------------------------------------------------------

Ref<DXAnnotation> HXAnnotationController::p_firstPlaceholder(OBManagedObjectContext* moc, std::vector<Ref<DXAnnotation>>* all) {
    std::vector<Ref<DXAnnotation>> found = fetch(placeholderFetchRequest().get(), moc, true);
    // The front is copied out before the vector is moved into all; after the move, found could no
    // longer be relied on. No records gives null.
    Ref<DXAnnotation> first = found.empty() ? nullptr : found.front();
    if (all) *all = std::move(found);
    return first;
}

// Fills the two outputs from the first placeholder record. Either pointer may be null: a missing
// history is ignored, while a missing placeholder is reported and gives false, with the history
// still filled in.
bool HXAnnotationController::getPlaceholder_andPageHistory(Ref<OBObject>* placeholder, OBValue* history) {
    if (!placeholder) report("-[HXAnnotationController getPlaceholder:andPageHistory:]", "placeholderHandle");
    Ref<OBManagedObjectContext> moc = p_newContext();
    Ref<DXAnnotation> record = moc ? p_firstPlaceholder(moc.get()) : nullptr;
    if (history) *history = record ? hx_placeholderHistory(record.get()) : OBValue();
    if (!placeholder) return false;
    // Without a record there is no place: a reflowable book never read opens on its contents, as a
    // fixed-layout one does (its pagination does not exist yet for a page to be opened on).
    Ref<HXPageLocation> location;
    if (record) {
        const std::string nodeID = hx_annotationContentNodeID(record.get()).value_or(std::string());
        const uint64_t page = hx_absolutePhysicalPageIndex(record.get());
        // The counterpart of what setPlaceholder_pageHistoryDictionary_withContentNode stores: a
        // location without a storage ID is saved under the bare node GUID. Equality here therefore
        // means there is no text range to restore.
        if (record->valueForKey("plStorageUUID").string() == nodeID) {
            // A page without text: its node and page alone.
            location = HXPageLocation::makeWithAbsolutePageIndex(page);
            location->setContentNodeGUID(nodeID);
        } else {
            location = HXPageLocation::makeWithAbsolutePageIndex_range_storageUID_contentNodeGUID(
                page, hx_annotationStorageRange(record.get()),
                hx_annotationStorageIDWithoutContentNodeID(record.get()).value_or(std::string()), nodeID);
        }
    }
    *placeholder = location;
    // True says that the output was written, not that a place exists: without a record,
    // *placeholder is null.
    return true;
}

Ref<OBObject> HXAnnotationController::placeholder() {
    Ref<OBObject> location;
    getPlaceholder_andPageHistory(&location, nullptr);
    return location;
}

OBValue HXAnnotationController::readingProgressHighwaterMark() {
    Ref<OBManagedObjectContext> moc = p_newContext();
    Ref<DXAnnotation> record = moc ? p_firstPlaceholder(moc.get()) : nullptr;
    // An empty value stands for no record, which keeps it distinct from a stored progress of 0.
    return record ? OBValue(record->readingProgressHighWaterMark()) : OBValue();
}

void HXAnnotationController::setPlaceholder_pageHistoryDictionary_withContentNode(OBObject* locationObject, OBValue history,
                                                                                  OBObject* nodeObject) {
    // A null location, or an object of another class, asks for the reading location to be cleared:
    // all the records found are deleted and none is written.
    auto* location = dynamic_cast<HXPageLocation*>(locationObject);
    Ref<HXModelContentNode> node(dynamic_cast<HXModelContentNode*>(nodeObject));
    // A place must name its node to be stored under it (a page without text comes without one): the
    // location's node, else the page's.
    if (location && !node) {
        node = Ref<HXModelContentNode>(dynamic_cast<HXModelContentNode*>(nodeForKey(location->contentNodeGUID()).get()));
        auto* pages = dynamic_cast<HXDocumentNavigationModel*>(documentNavigationModel().get());
        // The page lookup is used only when the GUID of the location gives no content node.
        if (!node && pages) node = pages->contentNodeForAbsolutePageIndex(location->absolutePhysicalPageIndex());
    }
    Ref<OBManagedObjectContext> moc = p_newContext();
    if (!moc) return;
    std::vector<Ref<DXAnnotation>> found;
    // With three records found and a new location, the first is kept for the update and the other
    // two are deleted. Without a location the loop below starts at 0 and deletes all three.
    Ref<DXAnnotation> first = p_firstPlaceholder(moc.get(), &found);
    // Opens two brackets, the ignoring of writability and then the action group. They are closed
    // in reverse order at the end, so no return may be added in between.
    p_beginIgnoringWritability();
    p_openActionGroup();
    // One reading location per book: the one nearest the start stays.
    for (size_t i = location ? 1 : 0; i < found.size(); ++i)
        p_performAction_undoable_moc(HXDeleteAnnotationAction::makeWithAnnotation(found[i].get()).get(), false, moc.get());
    Ref<HXDocumentRoot> root = documentRoot();
    auto* model = dynamic_cast<HXDocumentNavigationModel*>(documentNavigationModel().get());
    // Unknown while the page count or the page is: the stored progress is left as it is.
    std::optional<float> progress;
    if (descriptionSays(root.get(), "isSample")) {
        progress = 0.0f;
    } else if (location) {
        // Pages count from 0, hence the + 1 below: page 49 of 200 gives 50 / 200 = 0.25. A count
        // of 0 is handled first to avoid the division and gives 1.0, and a page beyond the count
        // is held to 1.0.
        const uint64_t count = model ? model->pageCount() : OBNotFound;
        const uint64_t page = location->absolutePhysicalPageIndex();
        if (count == 0) progress = 1.0f;
        else if (count != OBNotFound && page != OBNotFound) progress = std::min(1.0f, float(double(page + 1) / double(count)));
    }
    // Stays empty when the root, its properties or the version is missing; the empty string is
    // then what gets written.
    std::string bookVersion;
    if (root)
        if (Ref<HXDocumentProperties> props = root->properties())
            if (props->bookVersion()) bookVersion = obSendBoxed(props->bookVersion().get(), obSel("versionString")).stringValue();
    std::string storageUUID;
    // With a storage ID the key combines storage and node; without one it is the node GUID alone,
    // the form getPlaceholder_andPageHistory recognises. If no node was found the key stays empty
    // and fill does not write it.
    if (location && node)
        storageUUID = location->storageUID().empty()
                          ? node->nodeGUID()
                          : HXModelContentNode::annotationIDForInfoID_contentNodeID(location->storageUID(), node->nodeGUID());
    const OBRange range = location ? location->range() : OBRange{0, 0};
    const uint64_t page = location ? location->absolutePhysicalPageIndex() : OBNotFound;
    // The part common to updating and inserting. It captures by value, so it does not depend on
    // the locals of this method still existing when an action runs it.
    auto fill = [=](DXAnnotation* a) {
        if (!storageUUID.empty()) a->setValue_forKey(OBValue(storageUUID), "plStorageUUID");
        hx_setPlaceholderHistory(a, history);
        // Skipped while the progress is unknown, so neither the progress nor its high-water mark
        // changes.
        if (progress) a->updateReadingProgressAndBumpHighWaterMarkToProgress(*progress);
        hx_setAnnotationBookVersion(a, bookVersion);
        a->setValue_forKey(OBValue(std::string(kDXAnnotationVersion_4)), "annotationVersion");
    };
    // An existing record is updated in place and a new one is inserted only when none was found,
    // which keeps a single reading location.
    if (location && first) {
        p_performAction_undoable_moc(makeUpdate(first.get(), node.get(),
                                                [=](DXAnnotation* a) {
                                                    a->setValue_forKey(OBValue(OBDate::now()), "annotationModificationDate");
                                                    hx_setAnnotationStorageRange(a, range);
                                                    // An unknown page leaves the stored page index as it
                                                    // was instead of overwriting it with OBNotFound.
                                                    if (page != OBNotFound) hx_setAbsolutePhysicalPageIndex(a, page);
                                                    fill(a);
                                                })
                                         .get(),
                                     false, moc.get());
    } else if (location) {
        // Looks up the storage for the node's paginated presentation. It stays null when there is
        // no node or the lookup gives something else, and the insert is made all the same.
        Ref<HXWPStorage> storage;
        if (node) storage = Ref<HXWPStorage>(dynamic_cast<HXWPStorage*>(
                      node->infoForNodeUniqueID_forPresentationType(location->storageUID(), node->paginatedPresentationType()).get()));
        p_performAction_undoable_moc(
            makeInsert(DXAnnotationTypeReadingLocation, currentAnnotationStyle(), page, range, storage.get(), node.get(), fill).get(), false,
            moc.get());
    }
    // Closing happens inside the writability bracket, so whatever the group does on closing runs
    // under the same exemption as its actions.
    p_closeActionGroupWithContext(moc.get());
    p_endIgnoringWritability();
}

void HXAnnotationController::obRegisterBookmarks(OBRegistry& r) {
    using C = HXAnnotationController;
    // The protocol is declared before the class adopts it by the same name in the chain below.
    r.protocol("HXBookmarkProvider");
    r.extend<C>()
        .adopts("HXBookmarkProvider")
        .exposed("bookmarkPageInfo:anchor:", &C::bookmarkPageInfo_anchor)
        .exposed("bookmarkAbsolutePhysicalPage:anchor:", &C::bookmarkAbsolutePhysicalPage_anchor)
        .exposed("unbookmarkPageInfo:absolutePageIndex:", &C::unbookmarkPageInfo_absolutePageIndex)
        .exposed("removeBookmark:", &C::removeBookmark)
        .exposed("isPageInfoBookmarked:", &C::isPageInfoBookmarked)
        .exposed("isPageInfoHighlightedWithNotes:", &C::isPageInfoHighlightedWithNotes)
        .exposed("isAbsolutePhysicalPageBookmarked:", &C::isAbsolutePhysicalPageBookmarked)
        .exposed("isAbsolutePhysicalPageHighlightedWithNotes:", &C::isAbsolutePhysicalPageHighlightedWithNotes)
        .exposed("allBookmarksFetchedResultsController", &C::allBookmarksFetchedResultsController)
        // Sent by name without a result (the navigator and the book view ask for the two values only).
        .method("getPlaceholder:andPageHistory:",
                std::function<void(OBObject*, Ref<OBObject>*, OBValue*)>([](OBObject* self, Ref<OBObject>* placeholder, OBValue* history) {
                    // The bool result is dropped, so a sender learns of a missing place from the
                    // placeholder being null.
                    static_cast<C*>(self)->getPlaceholder_andPageHistory(placeholder, history);
                }))
        .exposed("placeholder", &C::placeholder)
        .exposed("readingProgressHighwaterMark", &C::readingProgressHighwaterMark)
        .exposed("setPlaceholder:pageHistoryDictionary:withContentNode:", &C::setPlaceholder_pageHistoryDictionary_withContentNode)
        .exposed("placeholderFetchRequest", &C::placeholderFetchRequest)
        .exposed("numberOfBookmarks", &C::numberOfBookmarks)
        .method("allBookmarkIdentifiers", std::function<OBArray(OBObject*)>([](OBObject* self) {
                    // Senders by name get an array of boxed objects, not the C++ list. Each
                    // bookmark goes in as an OBObject and can be handed back to
                    // destroyBookmarkForIdentifier, which casts it to HXCachedAnnotation again.
                    OBArray out;
                    for (const auto& b : static_cast<C*>(self)->allBookmarkIdentifiers()) out.push_back(OBValue(Ref<OBObject>(b)));
                    return out;
                }))
        .exposed("destroyBookmarkForIdentifier:", &C::destroyBookmarkForIdentifier)
        .exposed("canModifyBookmarks", &C::canModifyBookmarks)
        .exposed("registerBookmarkObserver:", &C::registerBookmarkObserver)
        .exposed("unregisterBookmarkObserver:", &C::unregisterBookmarkObserver);
}
