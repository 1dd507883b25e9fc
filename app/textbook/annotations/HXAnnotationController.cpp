/*
 * Serves one book's annotations: reads records from the store, hands them out as snapshots grouped
 * by content node, and carries out edits with undo. A read runs from predicates to a fetch, to
 * record IDs, to snapshots and a cache kept in _nodes. An edit opens an undo group, performs
 * actions in one context, closes the action group, which saves, patches caches and tells
 * observers, then closes the undo group, which registers the undo. A save by anyone else drops
 * caches and undo steps instead. _lock must be recursive, since methods holding it call others
 * that take it.
 */
#include "HXAnnotationController.h"

#include "DXAnnotation+HXAdditions.h"
#include "HXAnnotationChangeList.h"
#include "HXAnnotationUndoGroup.h"
#include "HXDeleteAnnotationAction.h"
#include "HXInsertAnnotationAction.h"
#include "HXMutableAnnotation.h"
#include "HXUpdateAnnotationAction.h"

#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUndoManager.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/persist/OBStoreKeys.h"

#include <algorithm>
#include <memory>

OB_REGISTERS(HXAnnotationController);

namespace {

constexpr const char* kMainThreadOnly = "This operation must only be performed on the main thread.";
// Upper bound for _ownSaves, which holds its contexts strongly. An entry normally leaves when the
// notification of its save is handled; the cap drops the oldest, so entries that are never matched
// cannot pile up.
constexpr size_t kOwnSavesKept = 64;
// Sync and backup take a record of up to 1 MiB: a longer note is cut, at the start of a character.
constexpr size_t kNoteByteLimit = size_t(1) << 20;

// Cuts by bytes but keeps UTF-8 whole. Say a three-byte character starts at byte 1048575:
// note[1048576] is a continuation byte (10xxxxxx), so end steps back to 1048575, finds the lead
// byte and stops, and the whole character is dropped. Reading note[end] stays in range because the
// note is longer than the limit here.
std::string noteWithinRecordLimit(const std::string& note) {
    if (note.size() <= kNoteByteLimit) return note;
    size_t end = kNoteByteLimit;
    while (end > 0 && (static_cast<unsigned char>(note[end]) & 0xC0) == 0x80) --end;
    RVU_ASSERT_FAILURE("-[HXAnnotationController modifyAnnotation:withNoteText:undoContext:]", "note of %lu bytes cut to %lu",
                       uint64_t(note.size()), uint64_t(end));
    return note.substr(0, end);
}

// Joins two conditions with AND. Neither may be null, so the request builders test the predicate
// they start from before they call this.
Ref<OBPredicate> both(const Ref<OBPredicate>& a, const Ref<OBPredicate>& b) {
    return OBCompoundPredicate::andPredicateWithSubpredicates({a, b});
}

// The type and predicate formats bind every value: nothing of a record or a book is pasted in.
Ref<OBPredicate> typeIs(int32_t type) { return OBPredicate::predicateWithFormat("(annotationType == %d)", type); }

// The [cd] option makes the match ignore case and accents. The OR stays one operand when both()
// joins it to a book predicate, so a match in the note cannot let in another book's record.
Ref<OBPredicate> textCondition(const std::string& text) {
    return OBPredicate::predicateWithFormat("(annotationRepresentativeText CONTAINS[cd] %@) OR (annotationNote CONTAINS[cd] %@)",
                                            text, text);
}

// A string argument sent by name: nil (or anything but a string) is none.
std::optional<std::string> optionalString(const OBValue& value) {
    return value.isString() ? std::optional<std::string>(value.string()) : std::nullopt;
}

// An observer that does not implement HXAnnotationObserver is passed over silently. A null node
// stands for the orphan key.
void notifyObserver(OBObject* observer, HXModelContentNode* node) {
    if (auto* view = dynamic_cast<HXAnnotationObserver*>(observer)) view->annotationsUpdatedForContentNode(node);
}

}  // namespace

// The conditions are built together by predicates() and kept for the controller's life. Each one
// contains base, so a request made from any of them stays within this book's records that are not
// marked deleted.
struct HXAnnotationController::Predicates {
    Ref<OBPredicate> base, nonCurrentVersion, range, point, global, nonOrphaned, nonOrphanedRange, nonSponsoredNonOrphaned,
        orphaned, orphanedRange, nonSponsored;
};

// adopt takes over the reference that new creates. The object has no provider or navigation model
// until initWithAnnotationProvider_documentNavigationModel has run.
Ref<HXAnnotationController> HXAnnotationController::make() { return adopt(new HXAnnotationController()); }

HXAnnotationController::HXAnnotationController() = default;

// A group still open here means an open call without its close, so the edits in it were never
// saved; that is reported, not repaired. teardown() sets the save observer to null, so after it
// there is nothing left to remove.
HXAnnotationController::~HXAnnotationController() {
    if (mCurrentUndoGroup || mCurrentChangeList)
        RVU_ASSERT_FAILURE("-[HXAnnotationController dealloc]", "should not be deallocated with open groups");
    // Never torn down: the centre would keep the registration for the rest of the run.
    if (managedObjectContextSaveObserver) OBNotificationCenter::defaultCenter()->removeObserver(managedObjectContextSaveObserver.get());
}

// The provider is held strongly, the navigation model weakly, so the controller does not keep the
// model alive. The fields are set before the save observer is added, so the handler never meets a
// controller without its provider.
void HXAnnotationController::initWithAnnotationProvider_documentNavigationModel(OBObject* provider, OBObject* navigationModel) {
    {
        std::lock_guard hold(_lock);
        mCurrentStyle = 3;
        mAnnotationProvider = Ref<OBObject>(provider);
        mDocumentNavModel = Weak<OBObject>(navigationModel);
        mAnnotationsReadEnabled = mAnnotationsWriteEnabled = true;
    }
    // Heard on the main queue, never on the saving thread: a save elsewhere never waits for us, and the
    // caches and undo steps are dropped where their readers are.
    Weak<HXAnnotationController> weak(this);
    // With no object given, saves of every context are heard, and the handler sorts out the ones
    // that matter. With no queue given, the block runs on the saving thread and only passes the
    // work on. It captures the controller weakly, so the registration does not keep it alive, and
    // holds the notification until the main queue gets to it.
    managedObjectContextSaveObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextDidSaveNotification, nullptr, nullptr, [weak](OBNotification* notification) {
            Ref<OBNotification> held(notification);
            obDispatchAsync(obDispatchGetMainQueue(), [weak, held] {
                if (Ref<HXAnnotationController> self = weak.lock()) self->p_managedObjectContextDidSaveNotification(held.get());
            });
        });
}

// Returns a plain pointer once the lock is released, so it relies on mAnnotationProvider staying
// in place while the caller uses it. Null when no provider is set or the object is of another
// class.
DXAnnotationProvider* HXAnnotationController::provider() const {
    std::lock_guard hold(_lock);
    return dynamic_cast<DXAnnotationProvider*>(mAnnotationProvider.get());
}

Ref<OBObject> HXAnnotationController::annotationProvider() const {
    std::lock_guard hold(_lock);
    return mAnnotationProvider;
}

Ref<OBObject> HXAnnotationController::documentNavigationModel() const {
    std::lock_guard hold(_lock);
    // Gives the caller a strong reference for as long as it works with the model, or null when the
    // model is gone. Callers must test for null.
    return mDocumentNavModel.lock();
}

Ref<HXDocumentRoot> HXAnnotationController::documentRoot() const {
    auto* model = dynamic_cast<HXDocumentNavigationModel*>(documentNavigationModel().get());
    return model ? model->documentRoot() : nullptr;
}

// Works out the ID once and keeps it. An empty result is reported but not kept, so a later call
// tries again when the document root may be able to answer. documentRoot() takes _lock again while
// it is held here, which is one of the places that need it to be recursive.
std::string HXAnnotationController::annotationID() {
    std::lock_guard hold(_lock);
    if (mAnnotationID.empty()) {
        Ref<HXDocumentRoot> root = documentRoot();
        // A book's description answers its annotation ID; one that does not (a document made without the
        // library's record) is known by its database key.
        Ref<OBObject> description = root ? root->bookDescription() : nullptr;
        if (auto* book = dynamic_cast<HXBookDescription*>(description.get())) mAnnotationID = book->annotationID();
        else if (description && obRespondsToSelector(description.get(), obSel("databaseKey")))
            mAnnotationID = obSend<std::string>(description.get(), obSel("databaseKey"));
        if (mAnnotationID.empty())
            RVU_ASSERT_FAILURE("-[HXAnnotationController annotationID]", "invalid nil value for '%s'", "mAnnotationID");
    }
    return mAnnotationID;
}

// Defines a getter and a setter for one flag, both under _lock. The setters change nothing else:
// existing caches and undo steps stay as they are.
#define HX_SWITCH(getter, setter, field)                  \
    bool HXAnnotationController::getter() const {         \
        std::lock_guard hold(_lock);                      \
        return field;                                     \
    }                                                     \
    void HXAnnotationController::setter(bool enabled) {   \
        std::lock_guard hold(_lock);                      \
        field = enabled;                                  \
    }
HX_SWITCH(annotationsReadEnabled, setAnnotationsReadEnabled, mAnnotationsReadEnabled)
HX_SWITCH(annotationsWriteEnabled, setAnnotationsWriteEnabled, mAnnotationsWriteEnabled)
#undef HX_SWITCH

int32_t HXAnnotationController::currentAnnotationStyle() const {
    std::lock_guard hold(_lock);
    return mCurrentStyle;
}

void HXAnnotationController::setCurrentAnnotationStyle(int32_t style) {
    std::lock_guard hold(_lock);
    mCurrentStyle = style;
}

// Lets go of everything that could still call into this controller or be called by it. A second
// call finds empty lists and null members and does nothing. The caches in _nodes are left alone.
void HXAnnotationController::teardown() {
    {
        std::lock_guard hold(_lock);
        mObservers.clear();
        mUndoObservers.clear();
    }
    // No undo may write into a closed book's store.
    if (_undoManager) {
        // Has to come before the reference is dropped, since the manager is the one that holds the
        // registered steps and may outlive this controller.
        _undoManager->removeAllActionsWithTarget(this);
        _undoManager = nullptr;
    }
    if (managedObjectContextSaveObserver) {
        OBNotificationCenter::defaultCenter()->removeObserver(managedObjectContextSaveObserver.get());
        managedObjectContextSaveObserver = nullptr;
    }
}

// Reports a call from the wrong thread and leaves the consequence to the caller. Registering an
// undo manager and replaying a group stop on false; opening or closing an undo group and
// performing an undoable action ignore the result and go on.
bool HXAnnotationController::checkMainThread(const char* method) const {
    if (OBThread::isMainThread()) return true;
    RVU_ASSERT_FAILURE(method, kMainThreadOnly);
    return false;
}

// --- Predicates and requests --------------------------------------------------------------------

const HXAnnotationController::Predicates* HXAnnotationController::predicates() {
    // Built on first use and then returned as it is, so the book version and the node GUIDs are
    // those known at that moment. The lock is held for the whole build, so two threads cannot each
    // build a set and have one replace what the other has already returned.
    std::lock_guard hold(_lock);
    if (_predicates) return _predicates.get();
    const std::string id = annotationID();
    if (id.empty()) return nullptr;  // asked again on the next use
    auto p = std::make_unique<Predicates>();
    // Deletion is a flag on the record: a record marked deleted stays in the store but is left out
    // of every condition below.
    p->base = OBPredicate::predicateWithFormat("(annotationAssetID == %@) AND (annotationDeleted == NO)", id);
    std::string version;
    if (Ref<HXDocumentRoot> root = documentRoot())
        if (Ref<HXDocumentProperties> props = root->properties())
            if (props->bookVersion()) version = obSendBoxed(props->bookVersion().get(), obSel("versionString")).stringValue();
    // The nil test is needed beside the inequality: a record that has no version at all should
    // also count as made in another version, and comparing with nil is not left to decide that.
    p->nonCurrentVersion = both(p->base, OBPredicate::predicateWithFormat("(%K != %@) OR (%K == nil)", kDXAnnotationAssetVersionKey,
                                                                          version, kDXAnnotationAssetVersionKey));
    p->range = both(p->base, typeIs(DXAnnotationTypeHighlight));
    p->point = both(p->base, typeIs(DXAnnotationTypeBookmark));
    p->global = both(p->base, typeIs(DXAnnotationTypeReadingLocation));
    // A record with no annotationLocation counts as orphaned. This is a property of the record
    // itself, unlike the unowned test further down, which compares its storage UID with the nodes
    // of the book.
    p->nonOrphaned = both(p->base, OBPredicate::predicateWithFormat("annotationLocation != nil"));
    p->nonOrphanedRange = both(p->nonOrphaned, typeIs(DXAnnotationTypeHighlight));
    p->orphaned = both(p->base, OBPredicate::predicateWithFormat("annotationLocation == nil"));
    p->orphanedRange = both(p->orphaned, typeIs(DXAnnotationTypeHighlight));
    // Unowned: the storage UID starts with no node's GUID. All GUIDs go in one bound list, so a book of
    // thousands of nodes stays one parameter.
    OBArray guids;
    // Without a navigation model the list stays empty, and the set is still built and kept.
    if (auto* model = dynamic_cast<HXDocumentNavigationModel*>(documentNavigationModel().get()))
        for (const auto& [guid, node] : model->contentNodeGUIDToContentNodeDictionary()) guids.push_back(OBValue(guid));
    Ref<OBPredicate> unowned = OBPredicate::predicateWithFormat("NOT (plStorageUUID BEGINSWITH[n] %@)", OBValue(guids));
    p->nonSponsored = both(p->base, unowned);
    p->nonSponsoredNonOrphaned = both(p->nonOrphaned, unowned);
    // Stored only when complete, so an early return or an exception leaves _predicates null and
    // the next call starts over.
    _predicates = std::move(p);
    return _predicates.get();
}

// Defines one accessor for each condition. Each returns null while the book has no annotation ID,
// and request() and fetch() pass that on, so such a book reads as having no annotations instead of
// causing a failure.
#define HX_PREDICATE(name, field)                                    \
    Ref<OBPredicate> HXAnnotationController::name() {                \
        const Predicates* p = predicates();                          \
        return p ? p->field : nullptr;                               \
    }
HX_PREDICATE(basePredicate, base)
HX_PREDICATE(rangePredicate, range)
HX_PREDICATE(pointPredicate, point)
HX_PREDICATE(globalPredicate, global)
HX_PREDICATE(nonOrphanedPredicate, nonOrphaned)
HX_PREDICATE(orphanedPredicate, orphaned)
HX_PREDICATE(nonOrphanedRangePredicate, nonOrphanedRange)
HX_PREDICATE(orphanedRangePredicate, orphanedRange)
HX_PREDICATE(nonSponsoredPredicate, nonSponsored)
HX_PREDICATE(nonSponsoredNonOrphanedPredicate, nonSponsoredNonOrphaned)
HX_PREDICATE(nonCurrentVersionPredicate, nonCurrentVersion)
#undef HX_PREDICATE

Ref<OBFetchRequest> HXAnnotationController::request(Ref<OBPredicate> predicate, bool descending) {
    // A null predicate must not become a request without a condition, which would match the
    // annotations of every book in the store.
    if (!predicate) return nullptr;
    Ref<OBFetchRequest> r = OBFetchRequest::fetchRequestWithEntityName("DXAnnotation");
    r->setPredicate(std::move(predicate));
    if (descending) r->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("plLocationRangeStart", false)});
    return r;
}

// These notes requests cover highlight records, with or without a note text: the range predicates
// select by type and do not look at annotationNote.
Ref<OBFetchRequest> HXAnnotationController::annotationRequestForAllNotes() { return request(rangePredicate()); }
Ref<OBFetchRequest> HXAnnotationController::annotationRequestForNonOrphanedNotes() { return request(nonOrphanedRangePredicate()); }
Ref<OBFetchRequest> HXAnnotationController::annotationRequestForOrphanedNotes() { return request(orphanedRangePredicate()); }
Ref<OBFetchRequest> HXAnnotationController::annotationRequestForNonSponsoredNonOrphaned() {
    return request(nonSponsoredNonOrphanedPredicate());
}
Ref<OBFetchRequest> HXAnnotationController::annotationRequestForSearchText(const std::string& text) {
    // Tested before both(), because the text condition by itself is not limited to this book. The
    // two search requests below do the same with their narrower starting sets.
    Ref<OBPredicate> p = rangePredicate();
    return p ? request(both(p, textCondition(text))) : nullptr;
}
Ref<OBFetchRequest> HXAnnotationController::annotationRequestForNonOrphanedSearchText(const std::string& text) {
    Ref<OBPredicate> p = nonOrphanedRangePredicate();
    return p ? request(both(p, textCondition(text))) : nullptr;
}
Ref<OBFetchRequest> HXAnnotationController::annotationRequestForOrphanedSearchText(const std::string& text) {
    Ref<OBPredicate> p = orphanedRangePredicate();
    return p ? request(both(p, textCondition(text))) : nullptr;
}
// Compares the whole storage UID, so it finds the highlights of a single storage. The per-node
// reads use BEGINSWITH with the node's GUID instead, to take in all the storages of that node.
Ref<OBFetchRequest> HXAnnotationController::annotationRequestForStorageID(const std::string& storageUID) {
    Ref<OBPredicate> p = nonOrphanedRangePredicate();
    return p ? request(both(p, OBPredicate::predicateWithFormat("plStorageUUID == %@", storageUID))) : nullptr;
}

// --- Reading ---------------------------------------------------------------------------------------

Ref<OBManagedObjectContext> HXAnnotationController::p_newContext() const {
    // Makes a new context on every call. A confinement context belongs to the thread that uses it,
    // so the methods below pass moc along rather than keep one, and everything in one operation
    // must go through the same moc. Null without a provider.
    DXAnnotationProvider* store = provider();
    return store ? store->newManagedObjectContextWithConcurrencyType(OBConfinementConcurrencyType) : nullptr;
}

// With migrate, records made in another version of the book are carried over before they are handed out.
std::vector<Ref<DXAnnotation>> HXAnnotationController::fetch(OBFetchRequest* r, OBManagedObjectContext* moc, bool migrate) {
    std::vector<Ref<DXAnnotation>> out;
    // With reading switched off, or without a request or context, the answer is an empty list and
    // not an error.
    if (!annotationsReadEnabled() || !r || !moc) return out;
    Ref<OBError> error;
    const OBValue found = moc->executeFetchRequest_error(r, &error);
    // A failed fetch is reported and then treated as one that found nothing, so callers cannot
    // tell the two apart from the result.
    if (error) RVU_ASSERT_FAILURE("-[HXAnnotationController p_fetch:]", "Error fetching exceptions: %@", error->description());
    if (found.isArray())
        for (const auto& v : found.array())
            if (auto a = v.objectAs<DXAnnotation>()) out.push_back(a);
    if (migrate) p_migrateFetchedAnnotations_moc(out, moc);
    return out;
}

// Finds a single record by UUID within this book. The result belongs to moc and can be edited only
// through it. With includeDeleted, records flagged as deleted are found as well.
Ref<DXAnnotation> HXAnnotationController::annotationForUUID_includeDeleted_moc(const std::string& uuid, bool includeDeleted,
                                                                               OBManagedObjectContext* moc) {
    if (uuid.empty() || !moc) return nullptr;
    // While a migration is working in this very context, the lookup goes to migratingRecord and no
    // fetch is made here. Other contexts are not affected, because the comparison is by context.
    if (_migratingContext.load() == moc) return Ref<DXAnnotation>(migratingRecord(uuid, includeDeleted, moc));
    const std::string id = annotationID();
    if (id.empty()) return nullptr;
    Ref<OBPredicate> p = includeDeleted
                             ? OBPredicate::predicateWithFormat("(annotationAssetID == %@) AND (annotationUuid == %@)", id, uuid)
                             : OBPredicate::predicateWithFormat(
                                   "(annotationAssetID == %@) AND (annotationDeleted == NO) AND (annotationUuid == %@)", id, uuid);
    Ref<OBError> error;
    // The request is made with descending set to false: a lookup by UUID expects one record and
    // needs no order.
    const OBValue found = moc->executeFetchRequest_error(request(p, false).get(), &error);
    if (error) RVU_ASSERT_FAILURE("-[HXAnnotationController annotationForUUID:includeDeleted:moc:]", "Error fetching execeptions: %@",
                                  error->description());
    if (!found.isArray() || found.array().empty()) return nullptr;
    // Two records with one UUID are reported, yet the first is still returned, so the caller can
    // carry on. With no sort descriptor, which of them comes first is not defined.
    if (found.array().size() > 1)
        RVU_ASSERT_FAILURE("-[HXAnnotationController annotationForUUID:includeDeleted:moc:]", "Found %lu annotations matching UUID %@.",
                           uint64_t(found.array().size()), uuid);
    return found.array().front().objectAs<DXAnnotation>();
}

// Gives the key used in _nodes and mObservers. Annotations without a node share one fixed key, so
// they can be cached and observed like those of a node.
std::string HXAnnotationController::keyOf(const HXModelNode* node) {
    return node ? node->nodeGUID() : std::string(HXDornoAnnotationLostOrphans);
}

// The reverse of keyOf. The orphan key gives null by design; a GUID the model does not know, or a
// missing model, is handed on as null in the same way, and keyOf then turns it into the orphan
// key.
Ref<HXModelNode> HXAnnotationController::nodeForKey(const std::string& key) const {
    auto* model = dynamic_cast<HXDocumentNavigationModel*>(documentNavigationModel().get());
    return model && key != HXDornoAnnotationLostOrphans ? model->contentNodeForGUID(key) : nullptr;
}

// Returns the live records of one node, by UUID, in the caller's context. The first call for a key
// fetches and stores the object IDs; later calls reuse them until invalidate() clears _nodes. A
// null node selects the records that no node owns.
std::map<std::string, Ref<DXAnnotation>> HXAnnotationController::recordsForKey(const std::string& key, HXModelNode* node,
                                                                                OBManagedObjectContext* moc) {
    std::map<std::string, Ref<OBManagedObjectID>> ids;
    {
        std::lock_guard hold(_lock);
        NodeState& state = _nodes[key];
        if (!state.records) {
            std::map<std::string, Ref<OBManagedObjectID>> made;
            auto add = [&](const std::vector<Ref<DXAnnotation>>& records) {
                // emplace keeps the first entry, so if two records share a UUID the one fetched
                // first wins, and highlights are fetched before bookmarks.
                for (const auto& a : records) made.emplace(a->annotationUuid(), Ref<OBManagedObjectID>(a->objectID()));
            };
            if (const Predicates* p = predicates()) {
                // A node gets its highlights and its bookmarks, each by a fetch of its own. The
                // orphan key has a single fetch with no type condition, so records of other types
                // come through there too.
                if (node) {
                    Ref<OBPredicate> owned = OBPredicate::predicateWithFormat("plStorageUUID BEGINSWITH[n] %@", node->nodeGUID());
                    add(fetch(request(both(p->range, owned)).get(), moc, true));
                    add(fetch(request(both(p->point, owned)).get(), moc, true));
                } else {
                    add(fetch(request(p->nonSponsored).get(), moc, true));
                }
            }
            // Looked up again by key rather than through state: the fetches above run the
            // migration, and a reference taken before them would dangle if the entry had been
            // removed meanwhile.
            _nodes[key].records = std::move(made);
        }
        // Copied so that the rest runs without the lock. IDs are kept rather than records because
        // a managed object belongs to one context, while its ID can be used in any context of the
        // same store.
        ids = *_nodes[key].records;
    }
    std::map<std::string, Ref<DXAnnotation>> out;
    for (const auto& [uuid, id] : ids) {
        if (uuid.empty()) {
            RVU_ASSERT_FAILURE("-[HXAnnotationController p_annotationsForKey:]", "invalid nil value for '%s'", "annotation.annotationUuid");
            continue;
        }
        // An ID may no longer lead to a usable object, for instance after the record was removed.
        // The lookup by UUID is the second attempt, and a record it cannot find either, or that is
        // marked deleted, is simply left out of the result.
        Ref<DXAnnotation> a = Ref<DXAnnotation>(dynamic_cast<DXAnnotation*>(moc->existingObjectWithID_error(id.get(), nullptr).get()));
        if (!a || a->isFault()) a = annotationForUUID_includeDeleted_moc(uuid, false, moc);
        if (a) out.emplace(uuid, a);
    }
    return out;
}

// Returns the kept cache or builds it without holding the lock throughout. The counter _cacheEdits
// shows whether the result is still good: if it was 7 at the start and an edit has made it 8 by
// the end, the work is thrown away and the loop starts again with the new state.
Ref<HXAnnotationCache> HXAnnotationController::cacheForKey(const std::string& key, HXModelNode* node) {
    auto* content = dynamic_cast<HXModelContentNode*>(node);
    // The store is read outside the lock: an edit or invalidation meanwhile makes what was read stale, so it is
    // not kept and the read starts again.
    for (;;) {
        uint64_t seen = 0;
        std::optional<std::map<std::string, Ref<HXCachedAnnotation>>> kept;
        {
            std::lock_guard hold(_lock);
            auto it = _nodes.find(key);
            if (it != _nodes.end() && it->second.cache) return it->second.cache;
            seen = _cacheEdits;
            // The snapshots are copied under the lock. When they are there but the cache is not,
            // the cache is rebuilt from them without going to the store.
            if (it != _nodes.end()) kept = it->second.snapshots;
        }
        std::map<std::string, Ref<HXCachedAnnotation>> snapshots;
        if (kept) {
            // Moving out of kept leaves the optional itself filled, so the test of kept at the end
            // still tells whether these snapshots came from _nodes.
            snapshots = std::move(*kept);
        } else if (Ref<OBManagedObjectContext> moc = p_newContext()) {
            for (const auto& [uuid, record] : recordsForKey(key, node, moc.get()))
                snapshots.emplace(uuid, HXCachedAnnotation::makeWithAnnotation_contentNode(record.get(), content));
        }
        List list;
        list.reserve(snapshots.size());
        for (const auto& [uuid, s] : snapshots) list.push_back(s);
        Ref<HXAnnotationCache> cache = HXAnnotationCache::makeWithAnnotations_contentNode(list, content);
        std::lock_guard hold(_lock);
        // Checked under the same lock that guards the writes below, so no edit can slip in between
        // the check and the store into _nodes.
        if (_cacheEdits != seen) continue;
        NodeState& state = _nodes[key];
        // Snapshots that came from _nodes are already there and must not be written back; the
        // local map was used to fill the list, and only newly read ones are added.
        if (!kept) state.snapshots = std::move(snapshots);
        state.cache = cache;
        return cache;
    }
}

// The entry point for views. A null node asks for the orphans. While reading is off an empty cache
// is given, but a cache that was built earlier is still returned as it stands.
Ref<HXAnnotationCache> HXAnnotationController::cachedAnnotationsForContentNode(HXModelContentNode* node) {
    if (!annotationsReadEnabled()) {
        // Stored, as a read would: turning reading on later shows the records after the next invalidation.
        std::lock_guard hold(_lock);
        NodeState& state = _nodes[keyOf(node)];
        if (!state.cache) state.cache = HXAnnotationCache::makeWithAnnotations_contentNode({}, node);
        return state.cache;
    }
    return cacheForKey(keyOf(node), node);
}

// Observers are held weakly and once per node, so registering twice does not lead to two calls.
// The same observer may be registered for several nodes and must then be removed from each of
// them.
void HXAnnotationController::registerAnnotationObserver_forContentNode(OBObject* observer, HXModelContentNode* node) {
    if (!observer) return;
    std::lock_guard hold(_lock);
    auto& list = mObservers[keyOf(node)];
    if (std::none_of(list.begin(), list.end(), [&](const Weak<OBObject>& w) { return w.lock().get() == observer; }))
        list.emplace_back(observer);
}

void HXAnnotationController::unregisterAnnotationObserver_forContentNode(OBObject* observer, HXModelContentNode* node) {
    if (!observer) return;
    std::lock_guard hold(_lock);
    auto it = mObservers.find(keyOf(node));
    if (it == mObservers.end()) return;
    // Entries whose observer no longer exists are cleared out on the same pass, and a list left
    // empty is erased so that notify() skips the key.
    std::erase_if(it->second, [&](const Weak<OBObject>& w) {
        Ref<OBObject> held = w.lock();
        return !held || held.get() == observer;
    });
    if (it->second.empty()) mObservers.erase(it);
}

// Goes through the cache of each node in the model, loading those not yet built, so the first call
// may read the store once for every node. Annotations under the orphan key are not included.
HXAnnotationController::List HXAnnotationController::allAnnotations() {
    List all;
    auto* model = dynamic_cast<HXDocumentNavigationModel*>(documentNavigationModel().get());
    if (!model) return all;
    for (const auto& [guid, node] : model->contentNodeGUIDToContentNodeDictionary())
        cacheForKey(guid, node.get())->enumerateAnnotationsWithBlock([&](HXCachedAnnotation* a) { all.push_back(Ref<HXCachedAnnotation>(a)); });
    return all;
}

// A linear search over allAnnotations(), with the same cost on first use and the same limit: an
// orphan is not found here, and the answer is null.
Ref<HXCachedAnnotation> HXAnnotationController::annotationWithUuid(const std::string& uuid) {
    for (const auto& a : allAnnotations())
        if (a->annotationUuid() == uuid) return a;
    return nullptr;
}

// Resolves the node from the ID stored in the annotation, so it works for any annotation object,
// not just for snapshots that carry their node.
Ref<HXModelNode> HXAnnotationController::contentNodeForAnnotation(const HXAnnotation* annotation) const {
    return annotation ? nodeForKey(annotation->annotationContentNodeID()) : nullptr;
}

// Turns the result of any request into snapshots without touching _nodes, so nothing is kept and
// each call reads again. A record whose node is not in the model still gets a snapshot, with a
// null node.
HXAnnotationController::List HXAnnotationController::cachedAnnotationsForFetchRequest_migrateIfNecessary(OBFetchRequest* r,
                                                                                                         bool migrate) {
    List out;
    Ref<OBManagedObjectContext> moc = p_newContext();
    if (!moc) return out;
    for (const auto& record : fetch(r, moc.get(), migrate)) {
        Ref<HXModelNode> node = nodeForKey(hx_annotationContentNodeID(record.get()).value_or(std::string()));
        out.push_back(HXCachedAnnotation::makeWithAnnotation_contentNode(record.get(), dynamic_cast<HXModelContentNode*>(node.get())));
    }
    return out;
}

// Counts highlights that still have a location; bookmarks are not in the request. The number comes
// from building the snapshots, so it is zero when reading is off, and records are counted without
// being migrated.
uint64_t HXAnnotationController::nonOrphanedAnnotationCount() {
    return cachedAnnotationsForFetchRequest_migrateIfNecessary(annotationRequestForNonOrphanedNotes().get(), false).size();
}

// Builds a separate cache from a list the caller already has; it belongs to no node and is not
// stored in _nodes. An empty filter keeps everything. Whether migration is needed is judged from
// the kept annotations, not from the full list.
Ref<HXAnnotationCache> HXAnnotationController::cachedAnnotationsForAnnotations_withFilter(
    const List& annotations, const std::function<bool(HXCachedAnnotation*)>& filter) {
    List kept;
    for (const auto& a : annotations)
        if (!filter || filter(a.get())) kept.push_back(a);
    return HXAnnotationCache::makeWithAnnotations_contentNode_needsMigration(kept, nullptr, annotationListNeedsMigration(kept));
}

// Unlike the lookups above, a null node is not taken to mean the orphans here: the result is null.
Ref<HXAnnotationCache> HXAnnotationController::cachedAnnotationsForAnnotations_filteredWithContentNode(const List& annotations,
                                                                                                      HXModelContentNode* node) {
    if (!node) return nullptr;
    List kept;
    for (const auto& a : annotations)
        if (a->annotationContentNodeID() == node->nodeGUID()) kept.push_back(a);
    return HXAnnotationCache::makeWithAnnotations_contentNode_needsMigration(kept, node, annotationListNeedsMigration(kept));
}

Ref<HXCachedAnnotation> HXAnnotationController::modifiedAnnotation_withChapterTitle_physicalPageNumber(
    OBObject* annotation, std::optional<std::string> title, std::optional<std::string> pageNumber) {
    auto* cached = dynamic_cast<HXCachedAnnotation*>(annotation);
    return cached ? cached->annotationWithChapterTitle_physicalPageNumber(std::move(title), std::move(pageNumber)) : nullptr;
}

// Makes a snapshot for a range directly, with no record, no save and no undo step. It does not
// enter the caches, so observers hear nothing of it.
Ref<HXCachedAnnotation> HXAnnotationController::temporaryAnnotationForStorage_contentNode_withRange_style(HXWPStorage* storage,
                                                                                                         HXModelContentNode* node,
                                                                                                         OBRange range, int32_t style) {
    return HXCachedAnnotation::makeTemporaryWithStorage_range_contentNode_style_chapterTitle(storage, range, node, style, std::nullopt);
}

Ref<HXCachedAnnotation> HXAnnotationController::temporaryAnnotationForStorage_contentNode_withRange_style_chapterTitle(
    HXWPStorage* storage, HXModelContentNode* node, OBRange range, int32_t style, std::optional<std::string> chapterTitle) {
    return HXCachedAnnotation::makeTemporaryWithStorage_range_contentNode_style_chapterTitle(storage, range, node, style,
                                                                                            std::move(chapterTitle));
}

// The snapshot is made without a content node, so later lookups fall back to the content node ID
// it carries.
Ref<HXCachedAnnotation> HXAnnotationController::cachedAnnotationForFetchedObject(OBObject* object) {
    auto* record = dynamic_cast<DXAnnotation*>(object);
    return record ? HXCachedAnnotation::makeWithAnnotation_contentNode(record, nullptr) : nullptr;
}

Ref<OBEntityDescription> HXAnnotationController::storageAnnotationEntity() const {
    Ref<OBManagedObjectModel> model = DXAnnotationProvider::managedObjectModel();
    return model ? Ref<OBEntityDescription>(model->entityNamed("DXAnnotation")) : nullptr;
}

// --- Store saves -------------------------------------------------------------------------------------

void HXAnnotationController::p_managedObjectContextDidSaveNotification(OBNotification* notification) {
    // The work below clears caches and undo steps, which belong to the main thread, so a call from
    // elsewhere is reported and repeated there. Both objects are held strongly until then, since
    // the caller may let go of them at once.
    if (!OBThread::isMainThread()) {
        // Heard off the main thread (a controller made elsewhere): handled where the caches' owners are.
        RVU_ASSERT_FAILURE("-[HXAnnotationController p_managedObjectContextDidSaveNotification:]", kMainThreadOnly);
        Ref<HXAnnotationController> self(this);
        Ref<OBNotification> held(notification);
        obDispatchAsync(obDispatchGetMainQueue(), [self, held] { self->p_managedObjectContextDidSaveNotification(held.get()); });
        return;
    }
    auto* saved = notification ? dynamic_cast<OBManagedObjectContext*>(notification->object()) : nullptr;
    if (!saved) return;
    {
        // Each save with changes puts one entry in _ownSaves, and its notification takes one out.
        // Without this check the controller's own save would come back here, wipe the caches it
        // had just updated and clear the undo step it had just registered.
        std::lock_guard hold(_lock);
        auto own = std::find_if(_ownSaves.begin(), _ownSaves.end(), [&](const auto& c) { return c.get() == saved; });
        if (own != _ownSaves.end()) {
            _ownSaves.erase(own);
            return;
        }
        // A further notification from the context committed last is also taken as our own, even
        // when its entry has already been used up.
        if (saved == lastCommitMoc.get()) return;
    }
    DXAnnotationProvider* store = provider();
    // The observer hears every context in the process. Only contexts on the same coordinator write
    // to the store these caches were read from; others are ignored.
    if (!store || store->persistentStoreCoordinator() != saved->persistentStoreCoordinator()) return;
    // Undo steps go together with the caches: they describe changes to the records as they were
    // before the other save, and replaying them could overwrite it.
    invalidate();
    clearUndoActions();
}

// Drops what was read for every node and tells the observers of all of them, as there is no record
// of which annotations changed. Nothing is read here; the next request for a node does that.
void HXAnnotationController::invalidate() {
    std::vector<std::string> keys;
    {
        std::lock_guard hold(_lock);
        _nodes.clear();
        // Makes a read running in cacheForKey discard its result and start again, so it cannot put
        // old data back into the emptied map.
        ++_cacheEdits;
        if (auto* model = dynamic_cast<HXDocumentNavigationModel*>(documentNavigationModel().get()))
            for (const auto& node : model->contentNodes()) keys.push_back(node->nodeGUID());
    }
    keys.emplace_back(HXDornoAnnotationLostOrphans);
    notify(keys);
}

// Calls the observers of the given keys. Strong references are taken first, so an observer cannot
// disappear between the lock being released and its call. An observer may register or unregister
// from within its call, since the lists being walked are copies.
void HXAnnotationController::notify(const std::vector<std::string>& keys) {
    // Told outside the lock: an observer reads the new cache at once, and may wait on nothing we hold.
    std::vector<std::pair<Ref<HXModelNode>, std::vector<Ref<OBObject>>>> calls;
    {
        std::lock_guard hold(_lock);
        for (const auto& key : keys) {
            auto it = mObservers.find(key);
            if (it == mObservers.end()) continue;
            std::vector<Ref<OBObject>> held;
            for (const auto& w : it->second)
                if (Ref<OBObject> o = w.lock()) held.push_back(o);
            calls.emplace_back(nodeForKey(key), std::move(held));
        }
    }
    for (const auto& [node, observers] : calls)
        for (const auto& o : observers) notifyObserver(o.get(), dynamic_cast<HXModelContentNode*>(node.get()));
}

// --- Actions and action groups ---------------------------------------------------------------------

void HXAnnotationController::p_openActionGroup() {
    // Groups nest by counting. Only the outermost open makes a change list, and inner ones add to
    // it, so several actions end in a single save.
    if (mCurrentChangeGroupDepth == 0) {
        if (mCurrentChangeList)
            RVU_ASSERT_FAILURE("-[HXAnnotationController p_openActionGroup]", "can't open an action group while another is open");
        mCurrentChangeList = HXAnnotationChangeList::make();
    }
    ++mCurrentChangeGroupDepth;
}

// Must be called once for each open, with the context the actions used. Inner closes only lower
// the count. The outermost one, when the depth goes from 1 to 0, saves and updates the caches; a
// failure is recorded in _undoGroupSaveFailed for closeUndoGroup() to see.
void HXAnnotationController::p_closeActionGroupWithContext(OBManagedObjectContext* moc) {
    if (mCurrentChangeGroupDepth == 0) {
        RVU_ASSERT_FAILURE("-[HXAnnotationController p_closeActionGroupWithContext:]", "imbalanced calls to p_open/closeActionGroup");
        return;
    }
    if (--mCurrentChangeGroupDepth > 0) return;
    if (!mCurrentChangeList)
        RVU_ASSERT_FAILURE("-[HXAnnotationController p_closeActionGroupWithContext:]", "can't close action group if there isn't one open");
    // Taken out of the member before processing, because processing calls observers, and an
    // observer that leads to a new action must find no list open.
    Ref<HXAnnotationChangeList> list = std::move(mCurrentChangeList);
    if (list && !processChangeList(list.get(), moc)) _undoGroupSaveFailed = true;
}

// The way into the store for edits. The action changes records in moc and notes them in the change
// list; saving waits for the group to close. Objects that are not HXAnnotationAction, null
// included, are ignored, which is why callers can pass on an action that could not be made.
void HXAnnotationController::p_performAction_undoable_moc(OBObject* action, bool undoable, OBManagedObjectContext* moc) {
    auto* act = dynamic_cast<HXAnnotationAction*>(action);
    if (!act) return;
    // Here the write switch takes effect. The public edit methods report it but go on, and each of
    // their actions is dropped at this line. Work between p_beginIgnoringWritability and
    // p_endIgnoringWritability passes regardless.
    if (!annotationsWriteEnabled() && !mIgnoringWritability) return;
    if (undoable) checkMainThread("-[HXAnnotationController p_performUndoableAction:moc:]");
    // An action outside any group gets a group of its own, and so its own save. Inside an undo
    // group the list is already open and the save is left to whoever opened it.
    const bool opened = !mCurrentChangeList;
    if (opened) p_openActionGroup();
    {
        std::lock_guard hold(_lock);
        act->commitWithChangeList_annotationHost_moc(mCurrentChangeList.get(), this, moc);
    }
    // Recorded after the commit, so the undo group holds actions that have run. An undoable action
    // performed with no undo group open is carried out but cannot be undone.
    if (undoable && mCurrentUndoGroup) mCurrentUndoGroup->addAction(Ref<OBObject>(action));
    // Done after the lock scope has ended, since closing may save and call observers.
    if (opened) p_closeActionGroupWithContext(moc);
}

// A flag and not a counter: the first end switches it off for any outer use as well, so calls must
// come in plain pairs.
void HXAnnotationController::p_beginIgnoringWritability() {
    if (mIgnoringWritability) RVU_ASSERT_FAILURE("-[HXAnnotationController p_beginIgnoringWritability]", "nested ignore-writability is not supported");
    mIgnoringWritability = true;
}

void HXAnnotationController::p_endIgnoringWritability() {
    if (!mIgnoringWritability)
        RVU_ASSERT_FAILURE("-[HXAnnotationController p_endIgnoringWritability]", "can't end ignore-writability before it has begun");
    mIgnoringWritability = false;
}

// Saves the context and brings the caches into line with it. Returns false only when the save
// failed. An empty list or a missing context counts as success, as nothing was lost.
bool HXAnnotationController::processChangeList(HXAnnotationChangeList* list, OBManagedObjectContext* moc) {
    if (!list || list->isEmpty() || !moc) return true;
    std::vector<std::string> changedKeys;
    {
        std::lock_guard hold(_lock);
        // The store first: the caches change only once it holds what they will show.
        DXAnnotationProvider* store = provider();
        const bool changes = moc->hasChanges();
        // Both members hold the context strongly. The notification handler compares addresses, and
        // a context kept alive cannot have its address taken by a new one.
        lastCommitMoc = Ref<OBManagedObjectContext>(moc);
        if (changes) {
            // Recorded before the save, because the notification is sent during it. A context
            // without changes gets no entry, so the list does not fill with contexts that wrote
            // nothing.
            _ownSaves.push_back(Ref<OBManagedObjectContext>(moc));
            if (_ownSaves.size() > kOwnSavesKept) _ownSaves.erase(_ownSaves.begin());
        }
        Ref<OBError> error;
        if (!store || !store->saveManagedObjectContext(moc, &error)) {
            RVU_ASSERT_FAILURE("-[HXAnnotationController p_processChangeList:moc:]", "failed to save annotations: %@",
                               error ? error->description() : std::string("no store"));
            // After a failed save the context goes back to the stored values, its entries are
            // removed from _ownSaves, and the caches are not touched, so views go on showing what
            // the store holds.
            moc->rollback();
            std::erase_if(_ownSaves, [&](const auto& c) { return c.get() == moc; });
            return false;
        }
        applyChangeListToCaches(list, moc, changedKeys);
        p_applyChangeListToAllBookmarks(list, moc);
    }
    // Reached with the caches already updated and the lock scope left, so an observer that asks
    // for its node's annotations gets the new state.
    notify(changedKeys);
    return true;
}

// Patches only what has been loaded. For a node whose records, snapshots or cache are not there
// yet, that part is skipped, since a later read takes it from the store, which already holds the
// change. Called with _lock held and after the save.
void HXAnnotationController::applyChangeListToCaches(HXAnnotationChangeList* list, OBManagedObjectContext* moc,
                                                     std::vector<std::string>& changedKeys) {
    for (const std::string& nodeID : list->changedContentNodeIDs()) {
        Ref<HXModelNode> node = nodeForKey(nodeID);
        // The key is taken from the node found, not from the ID in the list: an ID the model does
        // not know ends up under the orphan key.
        const std::string key = keyOf(node.get());
        auto* content = dynamic_cast<HXModelContentNode*>(node.get());
        // Counted for every changed node, so a read of any node that is under way starts again.
        ++_cacheEdits;
        NodeState& state = _nodes[key];
        // The cache is never changed in place. Each step yields a new one, so views that hold the
        // old one keep a consistent picture, and old is kept here to look up what was removed.
        const Ref<HXAnnotationCache> old = state.cache;
        Ref<HXAnnotationCache> cache = old;
        auto snapshotOf = [&](const std::string& uuid, const char* missing) -> Ref<HXCachedAnnotation> {
            // Deleted records are not found. For an added UUID that is normal, as the annotation
            // may have been added and deleted within one group. For a changed UUID it is reported,
            // which is what the text in missing is for.
            Ref<DXAnnotation> record = annotationForUUID_includeDeleted_moc(uuid, false, moc);
            if (!record) {
                if (missing) RVU_ASSERT_FAILURE("-[HXAnnotationController p_processChangeList:moc:]", "invalid nil value for '%s'", missing);
                return nullptr;
            }
            // Placeholders stay in the store but get no snapshot, so they do not reach the caches
            // through this path.
            if (hx_isPlaceholder(record.get())) return nullptr;
            // Only additions need their ID recorded. A changed record was already known under its
            // UUID.
            if (state.records && !missing) state.records->insert_or_assign(uuid, Ref<OBManagedObjectID>(record->objectID()));
            return HXCachedAnnotation::makeWithAnnotation_contentNode(record.get(), content);
        };
        // insert_or_assign serves additions and changes alike. A null result from the cache means
        // there is no new version, and the current one stays.
        auto update = [&](const Ref<HXCachedAnnotation>& snapshot) {
            if (state.snapshots) state.snapshots->insert_or_assign(snapshot->annotationUuid(), snapshot);
            if (cache)
                if (Ref<HXAnnotationCache> next = cache->newAnnotationCacheWithUpdatedAnnotation(snapshot.get())) cache = next;
        };
        for (const auto& uuid : list->addedAnnotationUUIDsForContentNodeID(nodeID))
            if (auto snapshot = snapshotOf(uuid, nullptr)) update(snapshot);
        for (const auto& uuid : list->deletedAnnotationUUIDsForContentNodeID(nodeID)) {
            if (state.records) state.records->erase(uuid);
            if (state.snapshots) state.snapshots->erase(uuid);
            // The snapshot to remove is looked up in the cache as it was before this list. If it
            // is found there, old was not null, and then cache is not null either, because it
            // starts as old and is replaced only by non-null caches.
            if (HXCachedAnnotation* gone = old ? old->annotationWithUUID(uuid) : nullptr)
                if (Ref<HXAnnotationCache> next = cache->newAnnotationCacheWithRemovedAnnotation(gone)) cache = next;
        }
        for (const auto& uuid : list->changedAnnotationUUIDsForContentNodeID(nodeID))
            if (auto snapshot = snapshotOf(uuid, "annotation")) update(snapshot);
        state.cache = cache;
        changedKeys.push_back(key);
    }
}

// --- Undo ----------------------------------------------------------------------------------------------

void HXAnnotationController::registerWithUndoManager(OBUndoManager* manager) {
    // From here on edits register their undo steps with this manager. Registering a second one
    // without unregistering the first is reported, and the new one then takes its place, with the
    // old one's steps left where they are.
    if (!checkMainThread("-[HXAnnotationController registerWithUndoManager:]")) return;
    if (_undoManager) RVU_ASSERT_FAILURE("-[HXAnnotationController registerWithUndoManager:]", "already registered with an undo manager");
    _undoManager = Ref<OBUndoManager>(manager);
}

void HXAnnotationController::unregisterWithUndoManager(OBUndoManager* manager) {
    if (!checkMainThread("-[HXAnnotationController unregisterWithUndoManager:]")) return;
    if (manager != _undoManager.get())
        RVU_ASSERT_FAILURE("-[HXAnnotationController unregisterWithUndoManager:]", "not registered with this undo manager");
    // The steps are removed from the registered manager, whichever one was passed in, and before
    // the reference to it is dropped.
    clearUndoActions();
    _undoManager = nullptr;
}

void HXAnnotationController::clearUndoActions() {
    if (_undoManager) _undoManager->removeAllActionsWithTarget(this);
}

// Undo observers are told about undo and redo for the whole book, not per node, and not about the
// first edit. Null and double registration are programming errors here and reported, while
// annotation observers accept both silently.
void HXAnnotationController::registerAnnotationUndoObserver(OBObject* observer) {
    static const char* method = "-[HXAnnotationController registerAnnotationUndoObserver:]";
    if (!observer) {
        RVU_ASSERT_FAILURE(method, "invalid undo observer");
        return;
    }
    std::lock_guard hold(_lock);
    if (std::any_of(mUndoObservers.begin(), mUndoObservers.end(), [&](const auto& w) { return w.lock().get() == observer; })) {
        RVU_ASSERT_FAILURE(method, "this observer is already registered");
        return;
    }
    mUndoObservers.emplace_back(observer);
}

void HXAnnotationController::unregisterAnnotationUndoObserver(OBObject* observer) {
    static const char* method = "-[HXAnnotationController unregisterAnnotationUndoObserver:]";
    if (!observer) {
        RVU_ASSERT_FAILURE(method, "invalid undo observer");
        return;
    }
    std::lock_guard hold(_lock);
    const size_t before = mUndoObservers.size();
    // An entry whose observer has already gone is not removed here, as observer is never null at
    // this point; replayGroup() skips such entries.
    std::erase_if(mUndoObservers, [&](const auto& w) { return w.lock().get() == observer; });
    if (before == mUndoObservers.size()) RVU_ASSERT_FAILURE(method, "this observer is not registered");
}

// Starts an edit that can be undone as one step. The caller must first close the action group with
// its context and then call closeUndoGroup(), in that order, because the close of the action group
// decides whether there is anything to undo.
void HXAnnotationController::openUndoGroup(OBDictionary context, const std::string& actionName) {
    checkMainThread("-[HXAnnotationController p_openUndoGroupWithContext:actionName:]");
    if (mCurrentUndoGroup) RVU_ASSERT_FAILURE("-[HXAnnotationController p_openUndoGroupWithContext:actionName:]", "nested undo groups are not supported");
    mCurrentUndoGroup = HXAnnotationUndoGroup::make();
    mCurrentUndoGroup->setContext(std::move(context));
    _undoGroupSaveFailed = false;
    // The group's own action group: its actions share one context and one save.
    p_openActionGroup();
    // The English action name serves as the key for the localized one. An empty name leaves the
    // manager's current name alone.
    if (_undoManager && !actionName.empty()) _undoManager->setActionName(HXLocalizedString(actionName));
}

// Turns the finished group into one undo step. A group without actions, as when writing is
// switched off, registers nothing, so the user does not get an undo that has no effect.
void HXAnnotationController::closeUndoGroup() {
    checkMainThread("-[HXAnnotationController p_closeUndoGroup]");
    if (!mCurrentUndoGroup) {
        RVU_ASSERT_FAILURE("-[HXAnnotationController p_closeUndoGroup]", "can't close undo group if it was never opened");
        return;
    }
    Ref<HXAnnotationUndoGroup> group = std::move(mCurrentUndoGroup);
    // A group whose save failed left the store as it was: there is nothing to undo.
    if (group->hasActions() && !_undoGroupSaveFailed && _undoManager) {
        // The handler keeps the group alive as long as the manager keeps the step. The controller
        // is not captured but comes in as the target, so the undo stack holds no extra reference
        // to it.
        _undoManager->registerUndoWithTarget_handler(this, [group](OBObject* target) {
            if (auto* self = dynamic_cast<HXAnnotationController*>(target)) self->p_undoAnnotationGroup(group.get());
        });
    }
}

// Carries out undo and redo alike: warn the undo observers, replay the group in a new context,
// save, tell the observers it is done, and register the opposite step.
void HXAnnotationController::replayGroup(HXAnnotationUndoGroup* group, bool undo) {
    const char* method = undo ? "-[HXAnnotationController p_undoAnnotationGroup:]" : "-[HXAnnotationController p_redoAnnotationGroup:]";
    if (!checkMainThread(method) || !group) return;
    if (!group->hasActions())
        RVU_ASSERT_FAILURE(method, undo ? "undo stack should not contain an empty undo group" : "redo stack should not contain an empty undo group");
    // Collected once and held strongly, so each observer that hears of the start also hears of the
    // end, even if it unregisters in between or the save fails.
    std::vector<Ref<OBObject>> observers;
    {
        std::lock_guard hold(_lock);
        for (const auto& w : mUndoObservers)
            if (Ref<OBObject> o = w.lock()) observers.push_back(o);
    }
    for (const auto& o : observers)
        if (auto* u = dynamic_cast<HXAnnotationUndoObserver*>(o.get())) u->annotationsWillUpdateWithUndoContext(group->context());
    bool saved = true;
    if (Ref<OBManagedObjectContext> moc = p_newContext()) {
        Ref<HXAnnotationChangeList> list;
        {
            std::lock_guard hold(_lock);
            // The group returns a change list as an ordinary edit does, so the save, the cache
            // update and the node observers run through the same processChangeList().
            list = undo ? group->undoWithAnnotationHost_moc(this, moc.get()) : group->redoWithAnnotationHost_moc(this, moc.get());
        }
        saved = processChangeList(list.get(), moc.get());
    }
    for (const auto& o : observers)
        if (auto* u = dynamic_cast<HXAnnotationUndoObserver*>(o.get())) u->annotationsDidUpdateWithUndoContext(group->context());
    // After a failed save the store is as it was, and a step in the other direction would reverse
    // something that never happened, so none is registered.
    if (!saved || !_undoManager) return;
    Ref<HXAnnotationUndoGroup> held(group);
    // An undo manager puts steps registered during an undo on its redo stack, and those registered
    // during a redo back on the undo stack. Registering the opposite replay here is thus enough to
    // go back and forth with the same group.
    _undoManager->registerUndoWithTarget_handler(this, [held, undo](OBObject* target) {
        auto* self = dynamic_cast<HXAnnotationController*>(target);
        if (!self) return;
        if (undo) self->p_redoAnnotationGroup(held.get());
        else self->p_undoAnnotationGroup(held.get());
    });
}

void HXAnnotationController::p_undoAnnotationGroup(HXAnnotationUndoGroup* group) { replayGroup(group, true); }
void HXAnnotationController::p_redoAnnotationGroup(HXAnnotationUndoGroup* group) { replayGroup(group, false); }

// --- Edits ----------------------------------------------------------------------------------------------

Ref<OBObject> HXAnnotationController::makeInsert(int32_t type, int32_t style, uint64_t page, OBRange range, HXWPStorage* storage,
                                                 HXModelContentNode* node, std::function<void(DXAnnotation*)> block) {
    // Makes the action but does not run it: the record comes into being when
    // p_performAction_undoable_moc commits it. Without properties or a version the book version
    // stays empty.
    std::string bookVersion;
    if (Ref<HXDocumentRoot> root = documentRoot())
        if (Ref<HXDocumentProperties> props = root->properties())
            if (props->bookVersion()) bookVersion = obSendBoxed(props->bookVersion().get(), obSel("versionString")).stringValue();
    // Captures by copy, since the block runs after this method has returned. The caller's block
    // comes last, so it sees the style, type and range already set and can change them. OBNotFound
    // as the page means the record gets no page index.
    auto fill = [=](DXAnnotation* a) {
        a->setAnnotationStyle(style);
        a->setAnnotationType(type);
        if (page != OBNotFound) hx_setAbsolutePhysicalPageIndex(a, page);
        hx_setAnnotationStorageRange(a, range);
        if (block) block(a);
    };
    return HXInsertAnnotationAction::makeWithEntity_version_bookVersion_assetID_creatorID_contentNode_storage_updateBlock(
        storageAnnotationEntity().get(), std::string(kDXAnnotationVersion_4), bookVersion, annotationID(),
        std::string(kDXAnnotationCreatorIdentifier_Folians_textbooks), node, storage, fill);
}

// The block runs on the record when the action is committed, so the record must belong to the
// context passed to that commit. A null record is reported and gives a null action, which
// p_performAction_undoable_moc ignores.
Ref<OBObject> HXAnnotationController::makeUpdate(DXAnnotation* annotation, HXModelContentNode* node,
                                                 std::function<void(DXAnnotation*)> block) {
    if (!annotation) {
        RVU_ASSERT_FAILURE("-[HXAnnotationController p_updateActionForAnnotation:]", "invalid nil value for '%s'", "annotation");
        return nullptr;
    }
    // The change list files changes under a node, so if the caller gives none it is worked out
    // from the content node ID stored in the record.
    Ref<HXModelContentNode> owner(node);
    if (!owner)
        owner = Ref<HXModelContentNode>(dynamic_cast<HXModelContentNode*>(
            nodeForKey(hx_annotationContentNodeID(annotation).value_or(std::string())).get()));
    return HXUpdateAnnotationAction::makeWithAnnotation_contentNode_updateBlock(annotation, owner.get(), std::move(block));
}

// Goes from an immutable snapshot to the record behind it in the caller's context. Null if the
// record has since been deleted or is not among those of its node, and callers must allow for
// that.
Ref<DXAnnotation> HXAnnotationController::recordOfSnapshot(HXCachedAnnotation* annotation, OBManagedObjectContext* moc) {
    if (!annotation) return nullptr;
    Ref<HXModelNode> node = annotation->contentNode() ? Ref<HXModelNode>(annotation->contentNode().get())
                                                      : nodeForKey(annotation->annotationContentNodeID());
    auto records = recordsForKey(keyOf(node.get()), node.get(), moc);
    auto it = records.find(annotation->annotationUuid());
    return it == records.end() ? nullptr : it->second;
}

// Works on a copy and leaves the caller's dictionary alone. Without an anchor the context is
// passed on unchanged; with one, any earlier value under the key is replaced.
OBDictionary HXAnnotationController::undoContextWithAnchor(const OBDictionary& context, OBObject* anchor) const {
    OBDictionary out = context;
    if (anchor) out.set(std::string(HXAnnotationStorageAnchorUndoContextKey), OBValue(Ref<OBObject>(anchor)));
    return out;
}

// Tries to satisfy a new highlight by growing one that overlaps it, and returns null if a new
// record should be inserted. Expects an open action group: the update then neither saves nor
// notifies, which matters because _lock is held throughout.
Ref<DXAnnotation> HXAnnotationController::extendExistingHighlight(HXWPStorage* storage, OBRange range, HXModelContentNode* node,
                                                                  int32_t style, OBManagedObjectContext* moc) {
    std::lock_guard hold(_lock);
    // Ranges can be compared only within one storage, and a node may have several, so candidates
    // must match the exact storage UID as well as the type and the overlap.
    const std::string uid = node->annotationIDForInfo(storage);
    std::map<std::string, Ref<DXAnnotation>> records = recordsForKey(keyOf(node), node, moc);
    List candidates;
    for (const auto& [uuid, record] : records)
        if (record->valueForKey("plStorageUUID").string() == uid && record->annotationType() == DXAnnotationTypeHighlight &&
            hxRangesIntersect(hx_annotationStorageRange(record.get()), range))
            candidates.push_back(HXCachedAnnotation::makeWithAnnotation_contentNode(record.get(), node));
    candidates = HXAnnotationCache::annotationsOrderedForVisualStacking(std::move(candidates));
    HXCachedAnnotation* target = nullptr;
    // The ordered list ends with the topmost highlight. An underline is joined only when that one
    // is an underline too; otherwise no target is found and the caller inserts a new one.
    if (style == HXAnnotationStyleUnderline && !candidates.empty()) target = candidates.back().get();
    if (!target || !target->annotationIsUnderline()) {
        // A colour, or an underline over plain highlights: the topmost plain highlight, if the underline
        // found none of its own kind.
        target = nullptr;
        // A colour looks from the top down for the first plain highlight and passes over
        // underlines, so colouring underlined text does not turn the underline into a colour.
        if (style != HXAnnotationStyleUnderline)
            for (auto it = candidates.rbegin(); it != candidates.rend() && !target; ++it)
                if (!(*it)->annotationIsUnderline()) target = it->get();
    }
    if (!target) return nullptr;
    // With a new range of 10 to 15 and a target of 12 to 20, joined is 10 to 20. In the same style
    // the target grows to that. In another colour joined differs from range, so a new highlight is
    // inserted and the old one stays. If the new range is 10 to 25, joined equals it, and the
    // target is taken over and recoloured.
    const OBRange joined = hxRangeUnion(range, target->annotationStorageRange());
    if (!(target->annotationStyle() == style || (style != HXAnnotationStyleUnderline && joined == range))) return nullptr;
    Ref<DXAnnotation> record = records[target->annotationUuid()];
    // Range and style are set in one action, so undo restores both together. Other highlights that
    // overlap the range are left as they are.
    p_performAction_undoable_moc(makeUpdate(record.get(), node, [joined, style](DXAnnotation* a) {
                                     hx_setAnnotationStorageRange(a, joined);
                                     a->setAnnotationStyle(style);
                                 }).get(),
                                 true, moc);
    return record;
}

// Adds a highlight, or extends one that is already there, as a single undo step, and returns a
// snapshot of the result. Null means there was no context, storage or node, no record came about,
// or the save failed.
Ref<HXCachedAnnotation> HXAnnotationController::addAnnotationForStorage_range_contentNode_style_undoContext(
    HXWPStorage* storage, OBRange range, HXModelContentNode* node, int32_t style, const OBDictionary& undoContext) {
    static const char* method = "-[HXAnnotationController addAnnotationForStorage:range:contentNode:style:undoContext:]";
    if (!annotationsWriteEnabled()) RVU_ASSERT_FAILURE(method, "cannot modify annotations");
    Ref<OBManagedObjectContext> moc = p_newContext();
    if (!moc || !storage || !node) return nullptr;
    // The anchor describes where the edit takes place and travels in the undo context, so the undo
    // observers receive it when the step is replayed.
    Ref<HXModelStorageAnchor> anchor = HXModelStorageAnchor::storageAnchorWithContentNode_storage_range(node, storage, range);
    openUndoGroup(undoContextWithAnchor(undoContext, anchor.get()), "Add Highlight");
    Ref<DXAnnotation> result = extendExistingHighlight(storage, range, node, style, moc.get());
    if (!result) {
        // The UUID is known only once the insert action has made the record, so the block hands it
        // out. The string is shared rather than a local by reference, because the undo group keeps
        // the action beyond this call.
        auto made = std::make_shared<std::string>();
        Ref<OBObject> insert = makeInsert(DXAnnotationTypeHighlight, style, OBNotFound, range, storage, node,
                                          [made](DXAnnotation* a) { *made = a->annotationUuid(); });
        p_performAction_undoable_moc(insert.get(), true, moc.get());
        // Looked up before the group is closed, so the record is still an unsaved insert and is
        // found in moc only. If the action was dropped, the UUID is empty and the lookup gives
        // null.
        result = annotationForUUID_includeDeleted_moc(*made, false, moc.get());
    }
    p_closeActionGroupWithContext(moc.get());
    closeUndoGroup();
    // The test comes after both closes, since the save happens in the first of them. The snapshot
    // is therefore made from a record that has been stored.
    if (!result || _undoGroupSaveFailed) return nullptr;
    return HXCachedAnnotation::makeWithAnnotation_contentNode(result.get(), node);
}

// Deletes a list of highlights with one save and one undo step. An empty list returns before a
// group is opened, so it leaves no trace in the undo menu.
void HXAnnotationController::destroyAnnotations_undoContext(const List& annotations, const OBDictionary& undoContext) {
    static const char* method = "-[HXAnnotationController destroyAnnotations:undoContext:]";
    if (annotations.empty()) return;
    if (!annotationsWriteEnabled()) RVU_ASSERT_FAILURE(method, "cannot modify annotations");
    Ref<OBManagedObjectContext> moc = p_newContext();
    if (!moc) return;
    // The action name tells apart no note, one note and several, so counting stops at 2. Three
    // highlights of which one has a note give "Remove Highlights and Note"; one highlight without
    // a note gives "Remove Highlight".
    int notes = 0;
    for (const auto& a : annotations)
        if (a && a->annotationNote() && ++notes == 2) break;
    Ref<OBObject> anchor;
    static const OBSel anchorSel = obSel("modelStorageAnchorForAnnotation:");
    // The anchor is asked for before anything is deleted, and from the first annotation only: one
    // position stands for the whole group. A root that does not answer the selector gives no
    // anchor.
    if (Ref<HXDocumentRoot> root = documentRoot())
        if (obRespondsToSelector(root.get(), anchorSel))
            anchor = obSendBoxed(root.get(), anchorSel, {OBValue(Ref<OBObject>(annotations.front()))}).object();
    const bool many = annotations.size() > 1;
    const char* name = notes == 0   ? (many ? "Remove Highlights" : "Remove Highlight")
                       : notes == 1 ? (many ? "Remove Highlights and Note" : "Remove Highlight and Note")
                                    : (many ? "Remove Highlights and Notes" : "Remove Highlight and Notes");
    openUndoGroup(undoContextWithAnchor(undoContext, anchor.get()), name);
    for (const auto& a : annotations) {
        if (!a) continue;
        if (a->annotationType() != HXAnnotationKindHighlight)
            RVU_ASSERT_FAILURE(method, "destroyAnnotations is only for highlight (ranged) annotations -- if we need it for somethign else, "
                                       "we should add a variant that does the right thing with undo");
        // An annotation whose record is no longer there is skipped, and the remaining ones are
        // still deleted.
        if (Ref<DXAnnotation> record = recordOfSnapshot(a.get(), moc.get()))
            p_performAction_undoable_moc(HXDeleteAnnotationAction::makeWithAnnotation(record.get()).get(), true, moc.get());
    }
    p_closeActionGroupWithContext(moc.get());
    closeUndoGroup();
}

// Deletes through the list version, so the undo naming and grouping are the same for one
// annotation as for many.
void HXAnnotationController::destroyAnnotation_undoContext(HXCachedAnnotation* annotation, const OBDictionary& undoContext) {
    if (!annotation) {
        RVU_ASSERT_FAILURE("-[HXAnnotationController destroyAnnotation:undoContext:]", "invalid nil value for '%s'", "cachedAnnotation");
        return;
    }
    destroyAnnotations_undoContext({Ref<HXCachedAnnotation>(annotation)}, undoContext);
}

// The common path for changes to a highlight. The block receives an editor over the live record,
// and the change becomes one undo step under actionName. The snapshot passed in stays as it was,
// so the caller must go on with the returned one.
Ref<HXCachedAnnotation> HXAnnotationController::modifyAnnotation_undoContext_undoActionName_withBlock(
    HXCachedAnnotation* annotation, const OBDictionary& undoContext, const std::string& actionName,
    const std::function<void(HXMutableAnnotation*)>& block) {
    static const char* method = "-[HXAnnotationController modifyAnnotation:undoContext:undoActionName:withBlock:]";
    if (!annotationsWriteEnabled()) RVU_ASSERT_FAILURE(method, "cannot modify annotations");
    if (annotation && annotation->annotationType() != HXAnnotationKindHighlight)
        RVU_ASSERT_FAILURE(method, "modifyAnnotation is only for highlight (ranged) annotations -- if we need it for somethign else, we "
                                   "should add a variant that does the right thing with undo");
    Ref<OBManagedObjectContext> moc = p_newContext();
    if (!moc || !annotation) return nullptr;
    Ref<OBObject> anchor;
    static const OBSel anchorSel = obSel("modelStorageAnchorForAnnotation:");
    if (Ref<HXDocumentRoot> root = documentRoot())
        if (obRespondsToSelector(root.get(), anchorSel))
            anchor = obSendBoxed(root.get(), anchorSel, {OBValue(Ref<OBObject>(annotation))}).object();
    openUndoGroup(undoContextWithAnchor(undoContext, anchor.get()), actionName);
    // The snapshot's own node is preferred; the lookup by ID covers snapshots made without one,
    // such as those from cachedAnnotationForFetchedObject.
    Ref<HXModelNode> node = annotation->contentNode() ? Ref<HXModelNode>(annotation->contentNode().get())
                                                      : nodeForKey(annotation->annotationContentNodeID());
    auto* content = dynamic_cast<HXModelContentNode*>(node.get());
    Ref<DXAnnotation> record = recordOfSnapshot(annotation, moc.get());
    Ref<HXCachedAnnotation> result;
    // If the record or the node cannot be found, this is reported and the code still goes on to
    // close both groups. Returning here would leave them open, and the next edit would land in the
    // same change list.
    if (content && block && record) {
        p_performAction_undoable_moc(makeUpdate(record.get(), content, [block](DXAnnotation* a) {
                                         Ref<HXMutableAnnotation> editor = HXMutableAnnotation::makeWithAEAnnotation(a);
                                         block(editor.get());
                                     }).get(),
                                     true, moc.get());
    } else {
        RVU_ASSERT_FAILURE(method, "invalid annotation");
    }
    p_closeActionGroupWithContext(moc.get());
    closeUndoGroup();
    // Made after the save, so it shows the stored values, and not made at all if the save failed,
    // when the record has been rolled back.
    if (record && !_undoGroupSaveFailed) result = HXCachedAnnotation::makeWithAnnotation_contentNode(record.get(), content);
    return result;
}

// Sets, changes or removes the note. If nothing would change, the same snapshot comes back with no
// save and no undo step. A missing note and an empty text are treated as equal.
Ref<HXCachedAnnotation> HXAnnotationController::modifyAnnotation_withNoteText_undoContext(HXCachedAnnotation* annotation,
                                                                                         const std::string& text,
                                                                                         const OBDictionary& undoContext) {
    if (!annotation) return nullptr;
    const std::string old = annotation->annotationNote().value_or(std::string());
    // Cut before the comparison: if an overlong text is given a second time, its cut form equals
    // the stored note, and no new edit is made.
    const std::string note = noteWithinRecordLimit(text);
    if ((old.empty() && note.empty()) || old == note) return Ref<HXCachedAnnotation>(annotation);
    // From "a" to an empty text is "Remove Note", from no note to "b" is "Add Note", and from "a"
    // to "b" is "Edit Note".
    const char* name = note.empty() ? "Remove Note" : old.empty() ? "Add Note" : "Edit Note";
    // An empty text removes the note: an empty one would still count as a note everywhere it is read.
    const std::optional<std::string> stored = note.empty() ? std::nullopt : std::optional<std::string>(note);
    return modifyAnnotation_undoContext_undoActionName_withBlock(annotation, undoContext, name,
                                                                 [stored](HXMutableAnnotation* a) { a->setAnnotationNote(stored); });
}

Ref<HXCachedAnnotation> HXAnnotationController::modifyAnnotation_withStyle_undoContext(HXCachedAnnotation* annotation, int32_t style,
                                                                                      const OBDictionary& undoContext) {
    if (!annotation) return nullptr;
    // Choosing the style the highlight already has must not add an undo step that does nothing.
    if (annotation->annotationStyle() == style) return Ref<HXCachedAnnotation>(annotation);
    return modifyAnnotation_undoContext_undoActionName_withBlock(annotation, undoContext, "Edit Highlight",
                                                                 [style](HXMutableAnnotation* a) { a->setAnnotationStyle(style); });
}

// Makes the methods callable by selector name. Members whose arguments convert directly are
// exposed as they are; the others go through small functions that unpack optional strings, arrays
// and blocks first. The names must match what callers send, colons included.
void HXAnnotationController::obRegister(OBRegistry& r) {
    using C = HXAnnotationController;
    r.def<C, OBObject>("HXAnnotationController")
        .factory([] { return Ref<OBObject>(make()); })
        .adopts("HXAnnotationHost")
        .exposed("initWithAnnotationProvider:documentNavigationModel:", &C::initWithAnnotationProvider_documentNavigationModel)
        .exposed("annotationProvider", &C::annotationProvider)
        .exposed("documentNavigationModel", &C::documentNavigationModel)
        .exposed("annotationID", &C::annotationID)
        .exposed("setAnnotationsReadEnabled:", &C::setAnnotationsReadEnabled)
        .exposed("setAnnotationsWriteEnabled:", &C::setAnnotationsWriteEnabled)
        .exposed("annotationsReadEnabled", &C::annotationsReadEnabled)
        .exposed("annotationsWriteEnabled", &C::annotationsWriteEnabled)
        .exposed("canReadAnnotations", &C::canReadAnnotations)
        .exposed("canModifyAnnotations", &C::canModifyAnnotations)
        .exposed("currentAnnotationStyle", &C::currentAnnotationStyle)
        .exposed("setCurrentAnnotationStyle:", &C::setCurrentAnnotationStyle)
        .exposed("teardown", &C::teardown)
        .exposed("cachedAnnotationsForContentNode:", &C::cachedAnnotationsForContentNode)
        .exposed("registerAnnotationObserver:forContentNode:", &C::registerAnnotationObserver_forContentNode)
        .exposed("unregisterAnnotationObserver:forContentNode:", &C::unregisterAnnotationObserver_forContentNode)
        .exposed("annotationWithUuid:", &C::annotationWithUuid)
        .exposed("nonOrphanedAnnotationCount", &C::nonOrphanedAnnotationCount)
        .exposed("registerWithUndoManager:", &C::registerWithUndoManager)
        .exposed("undoManager", &C::undoManager)
        .exposed("unregisterWithUndoManager:", &C::unregisterWithUndoManager)
        .exposed("registerAnnotationUndoObserver:", &C::registerAnnotationUndoObserver)
        .exposed("unregisterAnnotationUndoObserver:", &C::unregisterAnnotationUndoObserver)
        .exposed("p_managedObjectContextDidSaveNotification:", &C::p_managedObjectContextDidSaveNotification)
        .exposed("addAnnotationForStorage:range:contentNode:style:undoContext:",
                 &C::addAnnotationForStorage_range_contentNode_style_undoContext)
        .exposed("destroyAnnotation:undoContext:", &C::destroyAnnotation_undoContext)
        .exposed("modifyAnnotation:withNoteText:undoContext:", &C::modifyAnnotation_withNoteText_undoContext)
        .exposed("modifyAnnotation:withStyle:undoContext:", &C::modifyAnnotation_withStyle_undoContext)
        .exposed("temporaryAnnotationForStorage:contentNode:withRange:style:",
                 &C::temporaryAnnotationForStorage_contentNode_withRange_style)
        .exposed("cachedAnnotationForFetchedObject:", &C::cachedAnnotationForFetchedObject)
        // Callers by name pass the optional strings as nil, and the edit as a block taking the editor.
        .method("temporaryAnnotationForStorage:contentNode:withRange:style:chapterTitle:",
                std::function<Ref<OBObject>(OBObject*, HXWPStorage*, HXModelContentNode*, OBRange, int32_t, OBValue)>(
                    [](OBObject* self, HXWPStorage* storage, HXModelContentNode* node, OBRange range, int32_t style, OBValue title) {
                        return Ref<OBObject>(static_cast<C*>(self)->temporaryAnnotationForStorage_contentNode_withRange_style_chapterTitle(
                            storage, node, range, style, optionalString(title)));
                    }))
        .method("modifiedAnnotation:withChapterTitle:physicalPageNumber:",
                std::function<Ref<OBObject>(OBObject*, OBObject*, OBValue, OBValue)>(
                    [](OBObject* self, OBObject* annotation, OBValue title, OBValue page) {
                        return Ref<OBObject>(static_cast<C*>(self)->modifiedAnnotation_withChapterTitle_physicalPageNumber(
                            annotation, optionalString(title), optionalString(page)));
                    }))
        .method("modifyAnnotation:undoContext:undoActionName:withBlock:",
                std::function<Ref<OBObject>(OBObject*, HXCachedAnnotation*, OBDictionary, OBValue, OBBlock*)>(
                    [](OBObject* self, HXCachedAnnotation* annotation, OBDictionary context, OBValue name, OBBlock* block) {
                        // Held by a strong reference that the inner function copies, because the
                        // edit becomes part of an action that can outlive this call.
                        Ref<OBBlock> edit(block);
                        return Ref<OBObject>(static_cast<C*>(self)->modifyAnnotation_undoContext_undoActionName_withBlock(
                            annotation, context, name.stringValue(), [edit](HXMutableAnnotation* editor) {
                                // A block of another signature edits nothing.
                                if (const auto* f = edit ? edit->function<void(OBObject*)>() : nullptr) (*f)(editor);
                            }));
                    }))
        .method("destroyAnnotations:undoContext:",
                std::function<void(OBObject*, OBArray, OBDictionary)>([](OBObject* self, OBArray annotations, OBDictionary context) {
                    List list;
                    // Elements that are not HXCachedAnnotation are left out. If none remain, the
                    // list is empty and destroyAnnotations_undoContext does nothing.
                    for (const auto& v : annotations)
                        if (auto a = v.objectAs<HXCachedAnnotation>()) list.push_back(a);
                    static_cast<C*>(self)->destroyAnnotations_undoContext(list, context);
                }));
    obRegisterBookmarks(r);
    obRegisterMigration(r);
    r.protocol("HXAnnotationObserver").required<void(HXModelContentNode*)>("annotationsUpdatedForContentNode:");
    r.protocol("HXAnnotationUndoObserver");
}
