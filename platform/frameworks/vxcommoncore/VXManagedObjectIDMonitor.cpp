/*
 * Tracks which objects of one entity match a predicate while other contexts on the same
 * coordinator save, and reports additions, deletions and updates to a weakly held observer. _known
 * maps the URI of each matching object to the value last recorded for it, and a save is judged by
 * comparing its objects with that map. A will-save gives a preview and leaves _known alone; the
 * did-save judges again and updates it. _lock guards _known and the changed keys that the first
 * step leaves for the second. Will-save reports run on the saving thread, the others on the
 * monitor's context.
 */
#include "platform/frameworks/vxcommoncore/VXManagedObjectIDMonitor.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBStoreKeys.h"

OB_REGISTERS(VXManagedObjectIDMonitor);
OB_REGISTERS(VXManagedObjectIDMonitorChanges);

namespace {

// The strings of these three selectors must equal those that obRegister declares for the observer
// protocol, since report uses them to ask whether the observer responds. Each selector is built
// once, on first use.
const OBSel& fetchNotify() {
    static const OBSel sel = obSel("managedObjectBackgroundMonitor:fetchNotify:");
    return sel;
}
const OBSel& willSaveNotify() {
    static const OBSel sel = obSel("managedObjectBackgroundMonitor:willSaveNotify:");
    return sel;
}
const OBSel& didSaveNotify() {
    static const OBSel sel = obSel("managedObjectBackgroundMonitor:didSaveNotify:");
    return sel;
}

// A missing key, or a value that is not an array, gives an empty list, and elements that are not
// managed objects are skipped, so callers can loop without checks.
std::vector<Ref<OBManagedObject>> objectsUnder(const OBDictionary& info, std::string_view key) {
    std::vector<Ref<OBManagedObject>> objects;
    OBValue list = info[std::string(key)];
    if (!list.isArray()) return objects;
    for (const auto& v : list.array())
        if (auto o = v.objectAs<OBManagedObject>()) objects.push_back(o);
    return objects;
}

std::set<std::string> keysOf(const OBDictionary& changed) {
    std::set<std::string> keys;
    for (const auto& [k, v] : changed) keys.insert(k);
    return keys;
}

}  // namespace

Ref<VXManagedObjectIDMonitor>
VXManagedObjectIDMonitor::makeWithContext_coordinator_entityName_predicate_mapProperty_propertiesOfInterest_observer(
    OBManagedObjectContext* context, OBPersistentStoreCoordinator* coordinator, std::string entityName,
    Ref<OBPredicate> predicate, std::string mapProperty, std::set<std::string> propertiesOfInterest, OBObject* observer) {
    // Held by a Ref before the initializer runs, because that already hands out weak references to
    // the monitor.
    Ref<VXManagedObjectIDMonitor> monitor = adopt(new VXManagedObjectIDMonitor());
    bool ok = monitor->initWithContext_coordinator_entityName_predicate_mapProperty_propertiesOfInterest_observer(
        context, coordinator, std::move(entityName), std::move(predicate), std::move(mapProperty),
        std::move(propertiesOfInterest), observer);
    return ok ? monitor : nullptr;
}

bool VXManagedObjectIDMonitor::initWithContext_coordinator_entityName_predicate_mapProperty_propertiesOfInterest_observer(
    OBManagedObjectContext* context, OBPersistentStoreCoordinator* coordinator, std::string entityName,
    Ref<OBPredicate> predicate, std::string mapProperty, std::set<std::string> propertiesOfInterest, OBObject* observer) {
    // A coordinator passed in wins over the context's own. With neither there are no saves to
    // recognise, so the initializer fails and the factory returns null.
    _coordinator = coordinator ? Ref<OBPersistentStoreCoordinator>(coordinator)
                               : Ref<OBPersistentStoreCoordinator>(context ? context->persistentStoreCoordinator() : nullptr);
    if (!_coordinator) return false;
    // A confinement context cannot take work from other threads: such a one, or none, gets a context of ours.
    if (context && context->concurrencyType() != OBConfinementConcurrencyType) {
        _context = Ref<OBManagedObjectContext>(context);
    } else {
        // Remembered because only a context made here may be reset after the fetch.
        _ownsContext = true;
        _context = OBManagedObjectContext::makeWithConcurrencyType(OBPrivateQueueConcurrencyType);
        _context->setPersistentStoreCoordinator(_coordinator.get());
        _context->setName("VXManagedObjectIDMonitor");
    }
    _entityName = std::move(entityName);
    _predicate = std::move(predicate);
    _mapProperty = std::move(mapProperty);
    _propertiesOfInterest = std::move(propertiesOfInterest);
    _observer.set(observer);
    startObserving();
    // The first fetch is made before any save is settled against it; its report goes first.
    _context->performBlockAndWait([this] { fetchMatching(); });
    // The fetch above was waited for, so _known is filled by now. Unlike the save reports, this
    // one is sent even when it is empty, which tells the observer that the fetch is over. It is
    // queued, so it may arrive before or after the factory returns.
    Ref<VXManagedObjectIDMonitorChanges> fetched = VXManagedObjectIDMonitorChanges::make();
    fetched->_addedObjects = currentIdentifiers();
    Weak<VXManagedObjectIDMonitor> weakSelf(this);
    _context->performBlock([weakSelf, fetched] {
        if (auto self = weakSelf.lock()) self->report(fetchNotify(), fetched.get());
    });
    return true;
}

VXManagedObjectIDMonitor::~VXManagedObjectIDMonitor() {
    for (const auto& o : _observations) OBNotificationCenter::defaultCenter()->removeObserver(o.get());
}

void VXManagedObjectIDMonitor::startObserving() {
    // The blocks hold the monitor weakly. A strong reference would keep it alive through the
    // notification center, and the destructor that removes the observations would never run.
    Weak<VXManagedObjectIDMonitor> weakSelf(this);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // No object is named, so saves of unrelated contexts arrive too and observesSaveOf has to sort
    // them out. Without a queue the block runs on the thread that posts.
    _observations.push_back(center->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextWillSaveNotification, nullptr, nullptr, [weakSelf](OBNotification* n) {
            auto self = weakSelf.lock();
            if (self && self->observesSaveOf(n)) self->contextWillSave(static_cast<OBManagedObjectContext*>(n->object()));
        }));
    _observations.push_back(center->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextDidSaveNotification, nullptr, nullptr, [weakSelf](OBNotification* n) {
            auto self = weakSelf.lock();
            if (self && self->observesSaveOf(n)) self->contextDidSave(n);
        }));
}

bool VXManagedObjectIDMonitor::observesSaveOf(OBNotification* notification) const {
    // The checked cast gives null for a sender that is not a context, and this is what allows the
    // static casts in the handlers. Saves through the monitor's own context are ignored, also when
    // that context came from the caller.
    auto* saving = dynamic_cast<OBManagedObjectContext*>(notification->object());
    return saving && saving != _context.get() && saving->persistentStoreCoordinator() == _coordinator.get();
}

bool VXManagedObjectIDMonitor::isWatched(OBManagedObject* object) const {
    return object->entity() && object->entity()->name() == _entityName;
}

bool VXManagedObjectIDMonitor::matches(OBManagedObject* object) const {
    // Without a predicate every object of the entity matches.
    return !_predicate || _predicate->evaluateWithObject(static_cast<OBObject*>(object));
}

OBValue VXManagedObjectIDMonitor::mappedValue(OBManagedObject* object) const {
    // This value is what observers receive as the object's identifier: the object ID when no map
    // property is named, otherwise the value of that property.
    return _mapProperty.empty() ? OBValue(Ref<OBManagedObjectID>(object->objectID())) : object->valueForKey(_mapProperty);
}

bool VXManagedObjectIDMonitor::isInteresting(const std::set<std::string>& changedKeys) const {
    // With no properties named, any change counts. Otherwise a key counts if it is listed or is
    // the map property: with "title" listed and "uuid" mapped, a change to "uuid" counts and one
    // to "date" does not.
    if (_propertiesOfInterest.empty()) return !changedKeys.empty();
    for (const auto& key : changedKeys)
        if (_propertiesOfInterest.count(key) || key == _mapProperty) return true;
    return false;
}

void VXManagedObjectIDMonitor::classify(const std::string& uri, bool matchesNow, const OBValue& value, bool interesting,
                                        VXManagedObjectIDMonitorChanges* changes) {
    // Call with _lock held and before _known is changed for this object, because the outcome rests
    // on the earlier entry. The caller does the updating.
    auto known = _known.find(uri);
    if (matchesNow && known == _known.end()) {
        changes->_addedObjects.push_back(value);
    } else if (!matchesNow && known != _known.end()) {
        // Reports the recorded value, the one the observer was given before, since the object may
        // by now yield another.
        changes->_deletedObjects.push_back(known->second);
    } else if (matchesNow && (interesting || !(known->second == value))) {
        // The first branch took the unknown matches, so known is valid here. A changed value is
        // reported even if no key of interest changed: "A" recorded and "B" now gives an update
        // with "B". An equal value and no interest give nothing.
        changes->_updatedObjects.push_back(value);
    }
}

// On the saving thread: what the save is about to change, from the saving context's objects.
void VXManagedObjectIDMonitor::contextWillSave(OBManagedObjectContext* saving) {
    Ref<VXManagedObjectIDMonitorChanges> changes = VXManagedObjectIDMonitorChanges::make();
    ChangedKeys keys;
    {
        std::lock_guard guard(_lock);
        // Insertions are not looked up in _known; matching the predicate is enough to be previewed
        // as added.
        for (const auto& o : saving->insertedObjects())
            if (isWatched(o.get()) && matches(o.get())) changes->_addedObjects.push_back(mappedValue(o.get()));
        for (const auto& o : saving->updatedObjects()) {
            if (!isWatched(o.get())) continue;
            std::string uri = o->objectID()->URIRepresentation();
            keys[uri] = keysOf(o->changedValues());
            classify(uri, matches(o.get()), mappedValue(o.get()), isInteresting(keys[uri]), changes.get());
        }
        for (const auto& o : saving->deletedObjects()) {
            // Only objects in _known are reported as deleted, so removing one that never matched
            // stays silent.
            auto known = isWatched(o.get()) ? _known.find(o->objectID()->URIRepresentation()) : _known.end();
            if (known != _known.end()) changes->_deletedObjects.push_back(known->second);
        }
        // Kept for contextDidSave, because changedValues describes unsaved changes and cannot be
        // asked again after the save. The context pointer serves only as a map key, and a later
        // will-save of the same context replaces the entry.
        _keysBySavingContext[saving] = std::move(keys);
    }
    // Sent after the lock is released, so the observer can call currentIdentifiers, which takes
    // the same lock.
    if (!changes->isEmpty()) report(willSaveNotify(), changes.get());
}

// On the saving thread: the saved objects hold what the save wrote, so each save is
// settled from them, in the order saves end, and reported on the monitor's context.
void VXManagedObjectIDMonitor::contextDidSave(OBNotification* notification) {
    const auto* saving = static_cast<const OBManagedObjectContext*>(notification->object());
    const OBDictionary& info = notification->userInfo();
    Ref<VXManagedObjectIDMonitorChanges> changes = VXManagedObjectIDMonitorChanges::make();
    std::lock_guard guard(_lock);
    ChangedKeys keys;
    // The record is taken out of the map, as it describes this one save.
    if (auto it = _keysBySavingContext.find(saving); it != _keysBySavingContext.end()) {
        keys = std::move(it->second);
        _keysBySavingContext.erase(it);
    }
    // Deletions are settled from _known alone; neither the predicate nor the mapped property is
    // read from a deleted object.
    for (const auto& o : objectsUnder(info, OBDeletedObjectsKey)) {
        auto known = isWatched(o.get()) ? _known.find(o->objectID()->URIRepresentation()) : _known.end();
        if (known == _known.end()) continue;
        changes->_deletedObjects.push_back(known->second);
        _known.erase(known);
    }
    // Classifies first and then records, so the comparison sees the state before this save. The
    // entry is refreshed even when nothing was reported, and an object that stopped matching is
    // dropped, so matching again later makes it an addition.
    auto settle = [&](OBManagedObject* o, bool interesting) {
        std::string uri = o->objectID()->URIRepresentation();
        bool matchesNow = matches(o);
        OBValue value = matchesNow ? mappedValue(o) : OBValue();
        classify(uri, matchesNow, value, interesting, changes.get());
        if (matchesNow)
            _known[uri] = value;
        else
            _known.erase(uri);
    };
    // For an object not yet in _known the interest flag has no effect: it is added if it matches.
    for (const auto& o : objectsUnder(info, OBInsertedObjectsKey))
        if (isWatched(o.get())) settle(o.get(), true);
    for (const auto& o : objectsUnder(info, OBUpdatedObjectsKey)) {
        if (!isWatched(o.get())) continue;
        // Without the will-save record of its changes, a change counts as one of interest.
        auto saved = keys.find(o->objectID()->URIRepresentation());
        settle(o.get(), saved == keys.end() || isInteresting(saved->second));
    }
    if (changes->isEmpty()) return;
    // Queued under the lock, so reports leave in the order the saves were settled.
    Weak<VXManagedObjectIDMonitor> weakSelf(this);
    _context->performBlock([weakSelf, changes] {
        if (auto self = weakSelf.lock()) self->report(didSaveNotify(), changes.get());
    });
}

void VXManagedObjectIDMonitor::fetchMatching() {
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName(_entityName);
    request->setPredicate(_predicate);
    // A result that is not an array, as after a failure, adds nothing to _known, and the monitor
    // is still created.
    OBValue found = _context->executeFetchRequest_error(request.get(), nullptr);
    std::lock_guard guard(_lock);
    if (found.isArray())
        for (const auto& v : found.array())
            if (auto o = v.objectAs<OBManagedObject>()) _known[o->objectID()->URIRepresentation()] = mappedValue(o.get());
    // Only URIs and mapped values are kept, so the fetched objects can go. A caller's context is
    // left alone, because a reset would also discard the objects its owner is using.
    if (_ownsContext) _context->reset();
}

void VXManagedObjectIDMonitor::report(OBSel selector, VXManagedObjectIDMonitorChanges* changes) {
    // A report is dropped without notice if the observer is gone or does not implement that
    // method; all three are optional in the protocol. The state in _known does not depend on
    // delivery.
    auto observer = _observer.lock();
    if (!observer || !obRespondsToSelector(observer.object.get(), selector)) return;
    if (selector == fetchNotify())
        observer->managedObjectBackgroundMonitor_fetchNotify(this, changes);
    else if (selector == willSaveNotify())
        observer->managedObjectBackgroundMonitor_willSaveNotify(this, changes);
    else
        observer->managedObjectBackgroundMonitor_didSaveNotify(this, changes);
}

std::vector<OBValue> VXManagedObjectIDMonitor::currentIdentifiers() const {
    // The values are copied under the lock, so the result is one consistent state that later saves
    // do not alter. Entries are kept by URI, so two objects with the same mapped value give it
    // twice.
    std::lock_guard guard(_lock);
    std::vector<OBValue> values;
    for (const auto& [uri, value] : _known) values.push_back(value);
    return values;
}

void VXManagedObjectIDMonitorChanges::obRegister(OBRegistry& r) {
    r.def<VXManagedObjectIDMonitorChanges, OBObject>("VXManagedObjectIDMonitorChanges")
        .exposed("addedObjects", &VXManagedObjectIDMonitorChanges::addedObjects)
        .exposed("deletedObjects", &VXManagedObjectIDMonitorChanges::deletedObjects)
        .exposed("updatedObjects", &VXManagedObjectIDMonitorChanges::updatedObjects);
}

void VXManagedObjectIDMonitor::obRegister(OBRegistry& r) {
    r.def<VXManagedObjectIDMonitor, OBObject>("VXManagedObjectIDMonitor")
        .exposed("currentIdentifiers", &VXManagedObjectIDMonitor::currentIdentifiers);
    r.protocol("VXManagedObjectIDMonitorObserver")
        .optional<void(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges*)>(
            "managedObjectBackgroundMonitor:fetchNotify:")
        .optional<void(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges*)>(
            "managedObjectBackgroundMonitor:willSaveNotify:")
        .optional<void(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges*)>(
            "managedObjectBackgroundMonitor:didSaveNotify:");
}
