#pragma once
// Watches the objects of one entity that match a predicate in a store, and
// reports them to its observer by a mapped property (else by object identifier):
// first every matching object, then, for each save by another context on the
// store's coordinator that touches matching objects, the ones added, deleted and
// updated. An object that starts matching is reported as added, one that stops
// matching as deleted. With properties of interest, an object that stays
// matching counts as updated only when one of them (or its mapped value) changed;
// without, any change counts. A save that changes nothing of this is not reported.
//
// Reports come on the monitor's background context (its queue), in save order,
// except the will-save report, which the saving thread makes before it writes.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/frameworks/vxcommoncore/VXManagedObjectIDMonitorObserver.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class OBManagedObject;
class OBManagedObjectContext;
class OBManagedObjectID;
class OBNotification;
class OBPersistentStoreCoordinator;
class OBPredicate;
class OBRegistry;

// One report: the mapped values (or object identifiers) of the objects concerned.
class VXManagedObjectIDMonitorChanges : public OBObject {
public:
    static Ref<VXManagedObjectIDMonitorChanges> make() { return adopt(new VXManagedObjectIDMonitorChanges()); }

    const std::vector<OBValue>& addedObjects() const noexcept { return _addedObjects; }
    const std::vector<OBValue>& deletedObjects() const noexcept { return _deletedObjects; }
    const std::vector<OBValue>& updatedObjects() const noexcept { return _updatedObjects; }
    bool isEmpty() const noexcept { return _addedObjects.empty() && _deletedObjects.empty() && _updatedObjects.empty(); }

    static void obRegister(OBRegistry&);

private:
    friend class VXManagedObjectIDMonitor;
    VXManagedObjectIDMonitorChanges() = default;
    std::vector<OBValue> _addedObjects;
    std::vector<OBValue> _deletedObjects;
    std::vector<OBValue> _updatedObjects;
};

class VXManagedObjectIDMonitor : public OBObject {
public:
    // "initWithContext:coordinator:entityName:predicate:mapProperty:propertiesOfInterest:observer:".
    // Without a queue context (private or main) the monitor makes a private-queue one on the coordinator; without a
    // predicate every object of the entity matches; the observer is held weakly.
    static Ref<VXManagedObjectIDMonitor> makeWithContext_coordinator_entityName_predicate_mapProperty_propertiesOfInterest_observer(
        OBManagedObjectContext* context, OBPersistentStoreCoordinator* coordinator, std::string entityName,
        Ref<OBPredicate> predicate, std::string mapProperty, std::set<std::string> propertiesOfInterest, OBObject* observer);
    ~VXManagedObjectIDMonitor() override;

    // The mapped values (or identifiers) of the objects that match now, as far as reported.
    std::vector<OBValue> currentIdentifiers() const;
    OBManagedObjectContext* context() const noexcept { return _context.get(); }

    static void obRegister(OBRegistry&);

protected:
    VXManagedObjectIDMonitor() = default;
    // The initialiser subclasses call from their own make; false when there is no store to watch.
    bool initWithContext_coordinator_entityName_predicate_mapProperty_propertiesOfInterest_observer(
        OBManagedObjectContext* context, OBPersistentStoreCoordinator* coordinator, std::string entityName,
        Ref<OBPredicate> predicate, std::string mapProperty, std::set<std::string> propertiesOfInterest, OBObject* observer);

private:
    using ChangedKeys = std::map<std::string, std::set<std::string>>;  // by object URI

    void startObserving();
    bool observesSaveOf(OBNotification* notification) const;
    bool isWatched(OBManagedObject* object) const;
    bool matches(OBManagedObject* object) const;
    OBValue mappedValue(OBManagedObject* object) const;
    bool isInteresting(const std::set<std::string>& changedKeys) const;
    void contextWillSave(OBManagedObjectContext* saving);
    void contextDidSave(OBNotification* notification);
    void fetchMatching();
    // Files one object's new state against what was known; answers into the record.
    void classify(const std::string& uri, bool matchesNow, const OBValue& value, bool interesting,
                  VXManagedObjectIDMonitorChanges* changes);
    void report(OBSel selector, VXManagedObjectIDMonitorChanges* changes);

    Ref<OBManagedObjectContext> _context;
    bool _ownsContext = false;
    Ref<OBPersistentStoreCoordinator> _coordinator;
    std::string _entityName;
    Ref<OBPredicate> _predicate;
    std::string _mapProperty;
    std::set<std::string> _propertiesOfInterest;
    OBWeakDelegate<VXManagedObjectIDMonitorObserver> _observer;
    std::vector<Ref<OBObject>> _observations;

    mutable std::mutex _lock;
    std::map<std::string, OBValue> _known;  // object URI → mapped value, for the matching objects
    std::unordered_map<const OBManagedObjectContext*, ChangedKeys> _keysBySavingContext;
};
