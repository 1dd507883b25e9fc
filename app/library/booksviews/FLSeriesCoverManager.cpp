/*
 * Keeps a map from each series to the object IDs of the books on its stack, and refreshes it
 * piecemeal. Monitor reports, explicit invalidation, a flipped show-all-purchases default and
 * requests for a series with no entry all put IDs into _changedSeriesIDs on _sync and call
 * _rebuild. That empties the set, reads the library in a background context, then returns to _sync
 * to merge what it found, and passes the series that differ to notifyObservers on _notify. start
 * has to run before any other method, because it creates both queues.
 */
#include "app/library/booksviews/FLSeriesCoverManager.h"

#include "app/library/booksviews/BCCoverCache+FLLibraryAsset.h"
#include "app/library/booksviews/FLLibrary+BCBookCoverResolving.h"
#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBPredicate.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/VXManagedObjectIDMonitor.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectID.h"

#include <algorithm>

OB_REGISTERS(FLSeriesCoverManager);

namespace {
// The purchased, shown books of a series in stack order, at most `count`.
std::vector<Ref<FLLibraryAsset>> seriesStackBooks(FLLibrary* library, const std::string& seriesID, size_t count,
                                                  OBManagedObjectContext* context) {
    std::vector<Ref<FLLibraryAsset>> books;
    // A container carries a series ID as well, so it is filtered out here along with invalid,
    // hidden and series-state assets; otherwise it could take a place on its own stack.
    for (auto& a : library->libraryAssetsMatchingPredicate_inManagedObjectContext(
             FLLibraryAsset::predicateForLibraryAssetsWithSeriesID(seriesID), context))
        if (a->isValid() && !a->isSeriesContainer() && a->state() != FLAssetStateSeries && !a->assetIsHidden().boolValue())
            books.push_back(a);
    // The sort key decides first and the title breaks ties; books equal in both keep their fetch
    // order, so repeated builds do not reorder them by chance of the sort. Keys 3, 1, 2, 4 with a
    // count of 3 give 1, 2, 3.
    std::stable_sort(books.begin(), books.end(), [](const Ref<FLLibraryAsset>& x, const Ref<FLLibraryAsset>& y) {
        const double kx = x->seriesSortKey().doubleValue(), ky = y->seriesSortKey().doubleValue();
        if (kx != ky) return kx < ky;
        return x->sortTitle() < y->sortTitle();
    });
    // Cutting has to follow the sort, or the stack would hold the first books fetched instead of
    // the lowest keys.
    if (books.size() > count) books.resize(count);
    return books;
}

// Order counts: b1, b2 against b2, b1 is a difference, so a reordered stack is reported too. Lists
// of different length are unequal, and IDs are compared with isEqual because separate fetches need
// not hand out the same ID object.
bool sameIDs(const std::vector<Ref<OBManagedObjectID>>& a, const std::vector<Ref<OBManagedObjectID>>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Ref<OBManagedObjectID>& x, const Ref<OBManagedObjectID>& y) { return x->isEqual(y.get()); });
}

bool showAllPurchases() { return OBUserDefaults::standardUserDefaults()->boolForKey(FLSeriesCoverManagerShowAllPurchasesKey); }
}  // namespace

FLSeriesCoverManager* FLSeriesCoverManager::sharedInstance() {
    // The static's initializer runs once even when several threads arrive together. leak gives up
    // the reference, so the instance is never destroyed, not even at exit.
    static FLSeriesCoverManager* shared = [] {
        Ref<FLSeriesCoverManager> m = makeWithLibrary(FLLibrary::defaultLibrary().get());
        return m.leak();
    }();
    return shared;
}

Ref<FLSeriesCoverManager> FLSeriesCoverManager::makeWithLibrary(FLLibrary* library) {
    // The object gets its owner before start runs, since start takes a weak reference to it and
    // hands it to the monitor.
    Ref<FLSeriesCoverManager> m = adopt(new FLSeriesCoverManager());
    m->start(library);
    return m;
}

void FLSeriesCoverManager::start(FLLibrary* library) {
    // Held weakly, so the manager does not keep the library alive; each use locks it and has to
    // cope with null.
    _library = Weak<FLLibrary>(library);
    _sync = obDispatchQueueCreate("BCCoverCache.seriesCoverBooksSync");
    _notify = obDispatchQueueCreate("BCCoverCache.seriesCoverBooksNotify");
    // The queues already exist here, because the monitor's callbacks dispatch to _sync. Without a
    // library or coordinator _seriesMonitor stays null. Changes arrive as the containers' asset
    // IDs, the property named for mapping.
    if (library && library->persistentStoreCoordinator())
        _seriesMonitor = VXManagedObjectIDMonitor::makeWithContext_coordinator_entityName_predicate_mapProperty_propertiesOfInterest_observer(
            nullptr, library->persistentStoreCoordinator(), std::string(kFLLibraryAssetEntityName),
            FLLibrary::predicateForContainerLibraryAssets(), "assetID", {}, this);
    // Read before the observer is added, so the first notification about some unrelated default
    // compares equal and causes no rebuild.
    _showAllPurchases = showAllPurchases();
    // A strong capture would keep the manager alive for as long as the block is registered, and
    // only the destructor unregisters it, so it would never be freed.
    Weak<FLSeriesCoverManager> weak(this);
    _defaultsToken = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBUserDefaultsDidChangeNotification, nullptr, nullptr, [weak](OBNotification*) {
            if (Ref<FLSeriesCoverManager> self = weak.lock()) self->showAllPurchasesMayHaveChanged();
        });
}

FLSeriesCoverManager::~FLSeriesCoverManager() {
    if (_defaultsToken) OBNotificationCenter::defaultCenter()->removeObserver(_defaultsToken.get());
    _seriesMonitor = nullptr;
}

Ref<OBObject> FLSeriesCoverManager::bookResolver() { return bookCoverResolverForLibrary(_library.lock().get()); }

void FLSeriesCoverManager::showAllPurchasesMayHaveChanged() {
    const bool now = showAllPurchases();
    // The notification is not tied to one key, so most of the work is avoided by comparing with
    // the last value seen.
    if (now == _showAllPurchases) return;
    _showAllPurchases = now;
    Ref<FLSeriesCoverManager> self(this);
    // Every container the monitor currently knows is queued, not just those with an entry in the
    // map. With no monitor the set ends up empty and _rebuild returns at once.
    obDispatchAsync(_sync.get(), [self] {
        self->_changedSeriesIDs.clear();
        if (self->_seriesMonitor)
            for (const OBValue& id : self->_seriesMonitor->currentIdentifiers())
                if (id.isString()) self->_changedSeriesIDs.insert(id.string());
        self->_rebuild();
    });
}

void FLSeriesCoverManager::managedObjectBackgroundMonitor_fetchNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges* changes) {
    _notifyWithChanges(changes);
}

void FLSeriesCoverManager::managedObjectBackgroundMonitor_didSaveNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges* changes) {
    _notifyWithChanges(changes);
}

void FLSeriesCoverManager::_notifyWithChanges(VXManagedObjectIDMonitorChanges* changes) {
    if (!changes || changes->isEmpty()) return;
    Ref<FLSeriesCoverManager> self(this);
    // The block runs after this callback has returned, so it needs its own reference to the
    // changes.
    Ref<VXManagedObjectIDMonitorChanges> held(changes);
    obDispatchAsync(_sync.get(), [self, held] {
        // Additions, deletions and updates are treated alike, because _rebuild reads the present
        // state from the library. The set folds duplicates: an ID both added and updated is
        // rebuilt once.
        for (const auto* list : {&held->addedObjects(), &held->deletedObjects(), &held->updatedObjects()})
            for (const OBValue& id : *list)
                if (id.isString() && isPlainIdentifier(id.string())) self->_changedSeriesIDs.insert(id.string());
        self->_rebuild();
    });
}

void FLSeriesCoverManager::_rebuild() {
    // The pending IDs are taken and cleared together, so IDs that arrive while the library is
    // being read collect for the next rebuild. If the library is gone, the taken IDs are dropped.
    std::vector<std::string> work(_changedSeriesIDs.begin(), _changedSeriesIDs.end());
    _changedSeriesIDs.clear();
    Ref<FLLibrary> library = _library.lock();
    if (work.empty() || !library) return;
    // A copy, because the background block runs off _sync and must not touch _map. It serves only
    // to tell which stacks differ.
    const Map before = _map.value_or(Map{});
    Ref<FLSeriesCoverManager> self(this);
    library->performBackgroundReadOnlyBlock([self, library, work, before](OBManagedObjectContext* context) {
        // Per series: its new books, or none when the series went away.
        std::vector<std::pair<std::string, std::optional<ObjectIDs>>> results;
        std::set<std::string> reported;
        for (auto& container : library->libraryAssetsWithAssetIDsContainedInList_inManagedObjectContext(work, context)) {
            // The work list holds asset IDs of containers, while the map is keyed by the
            // container's series ID.
            const std::string series = container->seriesID();
            if (!container->isValid() || series.empty() || !container->isSeriesContainer()) continue;
            ObjectIDs ids;
            // Object IDs are kept instead of assets, since the assets belong to this context and a
            // later request resolves the IDs in its own.
            for (auto& book : seriesStackBooks(library.get(), series, kStackCount, context))
                ids.push_back(Ref<OBManagedObjectID>(book->objectID()));
            auto old = before.find(series);
            if (!ids.empty() && container->isValid()) {
                // Going from b1, b2, b3 to b2, b3, b4 is reported; finding b1, b2, b3 again is
                // stored but not reported. A series without an earlier entry counts as changed.
                if (old == before.end() || !sameIDs(old->second, ids)) reported.insert(series);
                results.emplace_back(series, std::move(ids));
            } else {
                // The empty optional tells the merge below to erase the key.
                results.emplace_back(series, std::nullopt);
                reported.insert(series);
            }
        }
        // Merged into the map as it is now, so overlapping rebuilds keep each other's series.
        obDispatchAsync(self->_sync.get(), [self, results = std::move(results), reported = std::move(reported)]() mutable {
            // The map comes into being with the first merge; until then _map is empty and requests
            // find no entry.
            Map& map = self->_map ? *self->_map : self->_map.emplace();
            for (auto& [series, ids] : results) {
                if (ids)
                    map[series] = std::move(*ids);
                else
                    map.erase(series);
            }
            // Sent only after the merge, so an observer that asks for the stack on hearing of it
            // gets the new books.
            if (!reported.empty()) self->notifyObservers(std::move(reported));
        });
    });
}

void FLSeriesCoverManager::notifyObservers(std::set<std::string> seriesIDs) {
    Ref<FLSeriesCoverManager> self(this);
    obDispatchAsync(_notify.get(), [self, seriesIDs = std::move(seriesIDs)] {
        // Observers that were freed leave dead weak references behind; they are swept out before
        // each round of calls.
        std::erase_if(self->_observers, [](const Weak<OBObject>& w) { return !w.lock(); });
        // The loop walks a copy, so a change to _observers during a callback cannot invalidate it.
        // The lock keeps each observer alive for its call, and an object that does not implement
        // FLSeriesCoverObserver is passed over silently.
        for (const Weak<OBObject>& w : std::vector<Weak<OBObject>>(self->_observers))
            if (Ref<OBObject> o = w.lock())
                if (auto* observer = dynamic_cast<FLSeriesCoverObserver*>(o.get())) observer->seriesCoversForSeriesIdsChanged(seriesIDs);
    });
}

void FLSeriesCoverManager::withBooksInSeries_performBlockAsync(const std::string& seriesID,
                                                               std::function<void(std::vector<Ref<OBObject>>)> block) {
    if (!block) return;
    Ref<FLLibrary> library = _library.lock();
    // A refused identifier or a vanished library still gets an answer, an empty list on the notify
    // queue, so the caller is not left waiting.
    if (!isPlainIdentifier(seriesID) || !library) {
        obDispatchAsync(_notify.get(), [block] { block({}); });
        return;
    }
    Ref<FLSeriesCoverManager> self(this);
    obDispatchAsync(_sync.get(), [self, library, seriesID, block] {
        // Copied out on _sync, so the background read below does not need the map.
        ObjectIDs entry;
        if (self->_map) {
            auto it = self->_map->find(seriesID);
            if (it != self->_map->end()) entry = it->second;
        }
        // Covers both a missing map and a missing series. The rebuild does not fill entry, because
        // its merge runs in a later block on _sync; this request goes on with the empty list.
        if (entry.empty()) {
            self->_changedSeriesIDs.insert(seriesID);
            self->_rebuild();
        }
        library->performBackgroundReadOnlyBlock([entry, block](OBManagedObjectContext* context) {
            std::vector<Ref<OBObject>> infos;
            // A book deleted since the stack was built no longer resolves and is skipped, so the
            // list can be shorter than the entry, but it keeps its order.
            for (const auto& id : entry)
                if (Ref<FLLibraryAsset> asset = obCast<FLLibraryAsset>(context->existingObjectWithID_error(id.get(), nullptr)))
                    if (Ref<FLLibraryAssetCoverInfo> info = FLLibraryAssetCoverInfo::makeWithAsset(asset.get())) infos.push_back(info);
            block(std::move(infos));
        });
    });
}

void FLSeriesCoverManager::invalidateCacheForSeriesId(const std::string& seriesID) {
    if (!isPlainIdentifier(seriesID)) return;
    Ref<FLSeriesCoverManager> self(this);
    obDispatchAsync(_sync.get(), [self, seriesID] {
        // The old entry stays in the map and keeps answering requests until the rebuild replaces
        // it. If the books turn out the same, no observer is told.
        self->_changedSeriesIDs.insert(seriesID);
        self->_rebuild();
    });
}

void FLSeriesCoverManager::addSeriesCoverObserver(OBObject* observer) {
    if (!observer) return;
    Ref<FLSeriesCoverManager> self(this);
    // The weak reference is made on the caller's thread, while the pointer is known to be good.
    // Adding an observer twice gives two entries and thus two calls per change.
    Weak<OBObject> weak(observer);
    obDispatchAsync(_notify.get(), [self, weak] { self->_observers.push_back(weak); });
}

void FLSeriesCoverManager::removeSeriesCoverObserver(OBObject* observer) {
    Ref<FLSeriesCoverManager> self(this);
    // The pointer is only compared, never dereferenced, so it does not matter if the observer is
    // freed before this runs. Removal waits its turn: a notification queued earlier still reaches
    // the observer.
    obDispatchAsync(_notify.get(), [self, observer] {
        std::erase_if(self->_observers, [observer](const Weak<OBObject>& w) {
            Ref<OBObject> o = w.lock();
            return !o || o.get() == observer;
        });
    });
}

void FLSeriesCoverManager::waitUntilIdle() {
    // _sync is drained first because its blocks queue work on _notify. A library read still under
    // way in the background is not waited for, and its merge can land afterwards.
    obDispatchSync(_sync.get(), [] {});
    obDispatchSync(_notify.get(), [] {});
}

void FLSeriesCoverManager::obRegister(OBRegistry& r) {
    using C = FLSeriesCoverManager;
    r.def<C, OBObject>("FLSeriesCoverManager")
        .adopts("FLSeriesCoverResolving")
        .adopts("VXManagedObjectIDMonitorObserver")
        .classMethod("sharedInstance", &C::sharedInstance)
        .exposed("bookResolver", &C::bookResolver)
        .exposed("invalidateCacheForSeriesId:", &C::invalidateCacheForSeriesId)
        .exposed("addSeriesCoverObserver:", &C::addSeriesCoverObserver)
        .exposed("removeSeriesCoverObserver:", &C::removeSeriesCoverObserver)
        .exposed("prewarm", &C::prewarm)
        .exposed("managedObjectBackgroundMonitor:fetchNotify:", &C::managedObjectBackgroundMonitor_fetchNotify)
        .exposed("managedObjectBackgroundMonitor:didSaveNotify:", &C::managedObjectBackgroundMonitor_didSaveNotify);
}
