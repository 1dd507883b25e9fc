/*
 * Holds the latest annotation cache of a content node and answers from it for one storage
 * identifier. A change noticed by the controller, a direct update and a new temporary highlight
 * all end in installCacheLocked, which compares the old cache with the new one, swaps them and
 * tells the interested clients whose range is touched. The temporary highlight is carried from
 * cache to cache, as the controller's caches come without it. Methods ending in Locked expect the
 * caller to hold _lock. Once the controller is gone the last cache still answers.
 */
#include "HXGraphstoreAnnotationSource.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUMutablePointerSet.h"

#include <algorithm>

OB_REGISTERS(HXGraphstoreAnnotationSource);

namespace {

// True when the ranges share at least one character. {10, 5} and {14, 1} do, as 14 - 10 = 4 is
// less than 5; {10, 5} and {15, 5} only touch, as 15 - 10 = 5 is not. Empty and not-found ranges
// overlap nothing.
bool overlaps(OBRange a, OBRange b) {
    if (a.length == 0 || b.length == 0 || a.location == OBNotFound || b.location == OBNotFound) return false;
    // Measured so that ranges reaching the largest index do not wrap.
    return a.location < b.location ? b.location - a.location < a.length : a.location - b.location < b.length;
}

}  // namespace

Ref<HXGraphstoreAnnotationSource> HXGraphstoreAnnotationSource::makeWithAnnotationController_contentNode_storageId(
    HXAnnotationController* controller, HXModelContentNode* node, std::string storageID) {
    Ref<HXGraphstoreAnnotationSource> source = adopt(new HXGraphstoreAnnotationSource());
    // The length is passed as 0 because the initializer takes that argument for its selector's
    // sake and does not read it.
    source->initWithAnnotationController_contentNode_storageId_storageLength(controller, node, std::move(storageID), 0);
    return source;
}

// The set of clients exists from construction on, so an instance made by name accepts interest
// before its initializer has run.
HXGraphstoreAnnotationSource::HXGraphstoreAnnotationSource() : mInterestedParties(RVUMutablePointerSet::make()) {}

HXGraphstoreAnnotationSource::~HXGraphstoreAnnotationSource() {
    // The controller keeps its observers unretained: it must never hold one that is gone.
    std::lock_guard hold(_lock);
    unregisterLocked();
}

// Call with _lock held, and before mAnnotationController is changed: it is the old controller that
// has to forget this observer. The member is left as it is, so callers clear or replace it
// themselves. With the node gone there is nothing to name to the controller, and nothing is done.
void HXGraphstoreAnnotationSource::unregisterLocked() {
    if (mAnnotationController)
        if (Ref<HXModelContentNode> node = mContentNode.lock()) mAnnotationController->unregisterAnnotationObserver_forContentNode(this, node.get());
}

void HXGraphstoreAnnotationSource::initWithAnnotationController_contentNode_storageId_storageLength(OBObject* controller,
                                                                                                  OBObject* node,
                                                                                                  std::string storageID, uint64_t) {
    // The arguments come as plain objects from by-name callers. One of another class turns into
    // null, and the source then observes nothing and has no annotations.
    auto* contentNode = dynamic_cast<HXModelContentNode*>(node);
    mAnnotationController = Ref<HXAnnotationController>(dynamic_cast<HXAnnotationController*>(controller));
    mContentNode = Weak<HXModelContentNode>(contentNode);
    // Set before the first update, because the caches are compared for this storage.
    mStorageID = std::move(storageID);
    if (!mAnnotationController || !contentNode) return;
    // Registered before the first read: a change that falls between the two is then still
    // reported, while the other order would miss it.
    mAnnotationController->registerAnnotationObserver_forContentNode(this, contentNode);
    updateAnnotations();
}

// Returns a copy made under the lock, with each entry retained, so a caller can go through it
// while a newer cache is installed. Without a cache, or with no list for the storage, it is empty.
std::vector<Ref<OBObject>> HXGraphstoreAnnotationSource::annotations() {
    std::lock_guard hold(_lock);
    std::vector<Ref<OBObject>> found;
    if (mCachedAnnotations)
        if (HXAnnotationCache::SharedList list = mCachedAnnotations->annotationsForStorageUID(mStorageID))
            for (const auto& annotation : *list) found.push_back(annotation);
    return found;
}

std::vector<Ref<OBObject>> HXGraphstoreAnnotationSource::annotationsForRange(OBRange range) {
    std::vector<Ref<OBObject>> found;
    if (range.length == 0) return found;
    // The lock is held inside annotations() and not during this filtering, which works on the
    // copy. The cast relies on that list holding the cache's entries and nothing else.
    for (const auto& annotation : annotations())
        if (overlaps(static_cast<HXCachedAnnotation*>(annotation.get())->annotationStorageRange(), range)) found.push_back(annotation);
    return found;
}

Ref<HXCachedAnnotation> HXGraphstoreAnnotationSource::temporaryAnnotation() {
    std::lock_guard hold(_lock);
    // Retained before the lock is released, as replacing the cache could otherwise end the
    // annotation in the caller's hands.
    return mCachedAnnotations ? Ref<HXCachedAnnotation>(mCachedAnnotations->temporaryAnnotation()) : nullptr;
}

// Null takes the temporary highlight away. Setting the one already there returns early, by
// identity, so clients hear nothing.
void HXGraphstoreAnnotationSource::setTemporaryAnnotation(HXCachedAnnotation* annotation) {
    std::lock_guard hold(_lock);
    if (mCachedAnnotations && mCachedAnnotations->temporaryAnnotation() == annotation) return;
    // Before a first cache has come, an empty one serves as the base, so a temporary highlight can
    // be shown without stored annotations.
    Ref<HXAnnotationCache> base = mCachedAnnotations ? mCachedAnnotations
                                                     : HXAnnotationCache::makeWithAnnotations_contentNode({}, mContentNode.lock().get());
    // A new cache is derived and the current one left unchanged, since installing needs both to
    // find what differs.
    installCacheLocked(base->newAnnotationCacheWithTemporaryAnnotation(annotation));
}

void HXGraphstoreAnnotationSource::addInterest(OBObject* client) {
    std::lock_guard hold(_lock);
    // A client added twice counts once and is told once per change; null is ignored.
    if (client) mInterestedParties->addObject(client);
}

void HXGraphstoreAnnotationSource::removeInterest(OBObject* client) {
    std::lock_guard hold(_lock);
    if (client) mInterestedParties->removeObject(client);
}

// Fetches the node's current cache and puts the temporary highlight back in, so a highlight being
// dragged survives a change to the stored ones. Without a controller or a node there is no new
// cache, and the old one stays.
void HXGraphstoreAnnotationSource::updateAnnotations() {
    Ref<HXModelContentNode> node = mContentNode.lock();
    Ref<HXAnnotationCache> current = mAnnotationController && node ? mAnnotationController->cachedAnnotationsForContentNode(node.get())
                                                                   : nullptr;
    std::lock_guard hold(_lock);
    // Read under the same lock as the installation below, so the highlight merged in is the one in
    // force at the swap.
    Ref<HXCachedAnnotation> temporary = mCachedAnnotations ? Ref<HXCachedAnnotation>(mCachedAnnotations->temporaryAnnotation()) : nullptr;
    if (current) installCacheLocked(current->newAnnotationCacheWithTemporaryAnnotation(temporary.get()));
}

// The node is not looked at, because the source registers for mContentNode and no other.
void HXGraphstoreAnnotationSource::annotationsUpdatedForContentNode(HXModelContentNode*) { updateAnnotations(); }

// Unregistering comes first because it needs the controller that is then dropped. The cache is
// kept on purpose: the text can still be drawn with its last annotations.
void HXGraphstoreAnnotationSource::annotationControllerTeardown() {
    std::lock_guard hold(_lock);
    unregisterLocked();
    mAnnotationController = nullptr;
}

Ref<HXAnnotationController> HXGraphstoreAnnotationSource::annotationController() {
    std::lock_guard hold(_lock);
    return mAnnotationController;
}

// Null is allowed and just detaches. The early return keeps the same controller from being
// registered twice. The cache is not read again here; that takes a call to updateAnnotations or
// the next change the new controller reports.
void HXGraphstoreAnnotationSource::setAnnotationController(Ref<HXAnnotationController> controller) {
    std::lock_guard hold(_lock);
    if (controller == mAnnotationController) return;
    unregisterLocked();
    mAnnotationController = std::move(controller);
    if (mAnnotationController)
        if (Ref<HXModelContentNode> node = mContentNode.lock()) mAnnotationController->registerAnnotationObserver_forContentNode(this, node.get());
}

void HXGraphstoreAnnotationSource::installCacheLocked(Ref<HXAnnotationCache> cache) {
    if (cache == mCachedAnnotations) return;
    // The comparison is a method of a cache, so it needs one that exists: the old one if there is
    // one, or else the new one compared with none.
    HXAnnotationCache* diffFrom = mCachedAnnotations ? mCachedAnnotations.get() : cache.get();
    const HXAnnotationCache* diffWith = mCachedAnnotations ? cache.get() : nullptr;
    OBRange changed = cache || mCachedAnnotations ? diffFrom->differenceRangeWithCache_storageUID(diffWith, mStorageID)
                                                  : OBRange{OBNotFound, 0};
    // Swapped after the comparison, which needs the old cache, and before the clients are told, so
    // one that reads the source from its callback sees the new annotations.
    mCachedAnnotations = std::move(cache);
    // The cache covers the whole node, so it can change without touching this storage; it is then
    // replaced silently.
    if (changed.location == OBNotFound || changed.length == 0) return;
    static const OBSel interest = obSel("rangeOfInterest"), changedSel = obSel("annotationsChangedInRange:");
    // With a change of {10, 5}, a client interested in {5, 10} is told and one interested in {25,
    // 5} is not. Clients answering just one of the two selectors are passed over. The calls are
    // made with _lock held.
    for (const Ref<OBObject>& client : mInterestedParties->allObjects())
        if (obRespondsToSelector(client.get(), interest) && overlaps(obSend<OBRange>(client.get(), interest), changed) &&
            obRespondsToSelector(client.get(), changedSel))
            obSend<void>(client.get(), changedSel, changed);
}

void HXGraphstoreAnnotationSource::obRegister(OBRegistry& r) {
    // By-name callers depend on these strings. The factory gives a bare instance, which observes
    // nothing until the initializer or a new controller is sent to it.
    r.def<HXGraphstoreAnnotationSource, OBObject>("HXGraphstoreAnnotationSource")
        .factory([] { return Ref<OBObject>(adopt(new HXGraphstoreAnnotationSource())); })
        .adopts("HXWPAnnotationSource")
        .adopts("HXAnnotationObserver")
        .exposed("initWithAnnotationController:contentNode:storageId:storageLength:",
                 &HXGraphstoreAnnotationSource::initWithAnnotationController_contentNode_storageId_storageLength)
        .ivar("mStorageID", &HXGraphstoreAnnotationSource::mStorageID)
        .exposed("annotations", &HXGraphstoreAnnotationSource::annotations)
        .exposed("annotationsForRange:", &HXGraphstoreAnnotationSource::annotationsForRange)
        .exposed("addInterest:", &HXGraphstoreAnnotationSource::addInterest)
        .exposed("removeInterest:", &HXGraphstoreAnnotationSource::removeInterest)
        .exposed("storageID", &HXGraphstoreAnnotationSource::storageID)
        .property("annotationController", &HXGraphstoreAnnotationSource::annotationController,
                  &HXGraphstoreAnnotationSource::setAnnotationController)
        .exposed("temporaryAnnotation", &HXGraphstoreAnnotationSource::temporaryAnnotation)
        // The highlight code hands over any record; only the engine's own can be drawn as the drag.
        .function("setTemporaryAnnotation:", +[](OBObject* self, OBSel, OBObject* annotation) {
            // A record of another class becomes null, which removes the temporary highlight
            // instead of failing.
            static_cast<HXGraphstoreAnnotationSource*>(self)->setTemporaryAnnotation(dynamic_cast<HXCachedAnnotation*>(annotation));
        })
        .exposed("updateAnnotations", &HXGraphstoreAnnotationSource::updateAnnotations)
        .exposed("annotationsUpdatedForContentNode:", &HXGraphstoreAnnotationSource::annotationsUpdatedForContentNode)
        .exposed("annotationControllerTeardown", &HXGraphstoreAnnotationSource::annotationControllerTeardown);
}
