/*
 * Drives the monitor against a store file in a temporary directory: one context writes items, and
 * the monitor follows those that are not hidden. Fetch and did-save reports arrive on the
 * monitor's queue, so the observers collect them as strings under a lock, and the tests pump until
 * the expected number has come before they compare. Items saved before the monitor is made belong
 * to its first fetch; later saves are judged against that. A last test has a monitor subclass act
 * as its own observer, without a predicate.
 */
#include "platform/frameworks/vxcommoncore/VXManagedObjectIDMonitor.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/PersistTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace {

using namespace persisttest;

// Plain strings, so a report can be compared after the monitor is done with its changes object;
// sorting makes the order in which the monitor lists values irrelevant.
struct Report {
    std::string kind;
    std::vector<std::string> added, deleted, updated;  // sorted descriptions
};

std::vector<std::string> sorted(const std::vector<OBValue>& values) {
    std::vector<std::string> out;
    for (const auto& v : values) out.push_back(v.description());
    std::sort(out.begin(), out.end());
    return out;
}

// The monitor asks the runtime which messages its observer answers, so overriding the virtual
// methods is not enough: registerOnce must have exposed the selectors before a monitor is given
// this observer.
class TMonitorObserver : public OBObject, public VXManagedObjectIDMonitorObserver {
public:
    void managedObjectBackgroundMonitor_fetchNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges* c) override {
        record("fetch", c);
    }
    void managedObjectBackgroundMonitor_willSaveNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges* c) override {
        record("willSave", c);
    }
    void managedObjectBackgroundMonitor_didSaveNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges* c) override {
        record("didSave", c);
    }
    std::vector<Report> reports(const std::string& kind) {
        std::lock_guard guard(_lock);
        std::vector<Report> out;
        for (const auto& r : _reports)
            if (r.kind == kind) out.push_back(r);
        return out;
    }
    // Takes _lock through reports, so it must not be called with the lock held: the mutex is not
    // recursive.
    size_t count(const std::string& kind) { return reports(kind).size(); }

    static void registerOnce() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TMonitorObserver, OBObject>("TMonitorObserver")
                .adopts("VXManagedObjectIDMonitorObserver")
                .exposed("managedObjectBackgroundMonitor:fetchNotify:", &TMonitorObserver::managedObjectBackgroundMonitor_fetchNotify)
                .exposed("managedObjectBackgroundMonitor:willSaveNotify:",
                         &TMonitorObserver::managedObjectBackgroundMonitor_willSaveNotify)
                .exposed("managedObjectBackgroundMonitor:didSaveNotify:",
                         &TMonitorObserver::managedObjectBackgroundMonitor_didSaveNotify);
            return true;
        }();
        (void)once;
    }

private:
    void record(const char* kind, VXManagedObjectIDMonitorChanges* c) {
        std::lock_guard guard(_lock);
        _reports.push_back({kind, sorted(c->addedObjects()), sorted(c->deletedObjects()), sorted(c->updatedObjects())});
    }
    std::mutex _lock;
    std::vector<Report> _reports;
};

using Ids = std::vector<std::string>;

class VXManagedObjectIDMonitorTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the store file lies in this directory, and the fixture
    // lets go of the writer and coordinator before it.
    TempDir dir;
    Ref<OBPersistentStoreCoordinator> coordinator = openStore(makeModel(), dir.file("items.sqlite"));
    Ref<OBManagedObjectContext> writer = makeContext(coordinator.get());
    Ref<TMonitorObserver> observer = [] {
        TMonitorObserver::registerOnce();
        return make<TMonitorObserver>();
    }();
    std::map<std::string, Ref<OBManagedObject>> items;

    void add(const std::string& storeID, bool hidden = false) {
        items[storeID] = insert(writer.get(), "Item", {{"storeID", OBValue(storeID)}, {"title", OBValue(storeID)},
                                                       {"isHidden", OBValue(hidden)}});
    }
    // On failure ASSERT_TRUE leaves only this helper; the calling test goes on.
    void save() { ASSERT_TRUE(writer->save(nullptr)); }
    Ref<VXManagedObjectIDMonitor> monitor(std::string mapProperty, std::set<std::string> interest) {
        auto m = VXManagedObjectIDMonitor::makeWithContext_coordinator_entityName_predicate_mapProperty_propertiesOfInterest_observer(
            nullptr, coordinator.get(), "Item", OBPredicate::predicateWithFormat("isHidden == NO"), std::move(mapProperty),
            std::move(interest), observer.get());
        // The fetch report comes on the monitor's queue and may still be on its way when the
        // monitor is returned; waiting here lets a test read the first "fetch" report at once.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return observer->count("fetch") == 1; }));
        return m;
    }
    // Saves and waits for the did-save report it gives, if it gives one.
    void saveAndWait(size_t didSavesAfter) {
        save();
        // The count is the running total since the observer was made, not the number for this
        // save. Will-save reports need no wait of their own, as the saving thread makes them
        // before the write.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return observer->count("didSave") >= didSavesAfter; }));
    }
};

TEST_F(VXManagedObjectIDMonitorTest, OneDidSaveReportPerSaveWithExactlyTheChangedValues) {
    add("A");
    add("B");
    add("H", true);
    save();
    auto m = monitor("storeID", {"title"});
    EXPECT_EQ(observer->reports("fetch")[0].added, (Ids{"A", "B"}));

    // The matching set through the saves below: {A, B} after the fetch, the same after the
    // retitling, {A, C} once C is added and B deleted, the same after the artist change, and {C,
    // H} once H and A trade places.
    items["A"]->setValue_forKey(OBValue("A, retitled"), "title");
    saveAndWait(1);
    add("C");
    writer->deleteObject(items["B"].get());
    saveAndWait(2);
    items["A"]->setValue_forKey(OBValue("someone"), "artist");  // not of interest: no report
    // Not waited for, since nothing should come. Reports follow save order, so a stray one would
    // take the third place and fail the comparison with H added and A deleted.
    save();
    items["H"]->setValue_forKey(OBValue(false), "isHidden");  // starts matching
    items["A"]->setValue_forKey(OBValue(true), "isHidden");   // stops matching
    saveAndWait(3);

    struct Expected {
        Ids added, deleted, updated;
    };
    const Expected expected[] = {{{}, {}, {"A"}}, {{"C"}, {"B"}, {}}, {{"H"}, {"A"}, {}}};
    for (const std::string kind : {"willSave", "didSave"}) {
        auto reports = observer->reports(kind);
        ASSERT_EQ(reports.size(), 3u) << kind;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(reports[i].added, expected[i].added) << kind << " " << i;
            EXPECT_EQ(reports[i].deleted, expected[i].deleted) << kind << " " << i;
            EXPECT_EQ(reports[i].updated, expected[i].updated) << kind << " " << i;
        }
    }
    EXPECT_EQ(sorted(m->currentIdentifiers()), (Ids{"C", "H"}));
}

TEST_F(VXManagedObjectIDMonitorTest, WithoutAMapPropertyObjectIDsAreReportedAndAnyChangeCounts) {
    add("A");
    save();
    std::string id = items["A"]->objectID()->URIRepresentation();
    auto m = monitor("", {});
    auto fetched = m->currentIdentifiers();
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].objectAs<OBManagedObjectID>()->URIRepresentation(), id);
    // The same kind of change gave no report in the test above; with no properties of interest it
    // counts as an update.
    items["A"]->setValue_forKey(OBValue("someone"), "artist");
    saveAndWait(1);
    auto reports = observer->reports("didSave");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].updated, (Ids{fetched[0].description()}));
}

TEST_F(VXManagedObjectIDMonitorTest, SavesOfOtherEntitiesAndAGoneObserverReportNothing) {
    add("A");
    save();
    auto m = monitor("storeID", {"title"});
    insert(writer.get(), "Tag", {{"name", OBValue("t")}});
    save();
    observer = nullptr;  // held weakly: later reports find no one
    items["A"]->setValue_forKey(OBValue("A2"), "title");
    save();
    // With the observer gone there is no count to wait on, so the pump is drained instead. The
    // value stays "A" because the monitor maps by storeID and only the title changed.
    OBTestPump::drain();
    EXPECT_EQ(sorted(m->currentIdentifiers()), (Ids{"A"}));
}

}  // namespace

namespace {

// A monitor that is its own observer, as the sample-to-purchase monitor is.
class TSelfObservingMonitor : public VXManagedObjectIDMonitor, public VXManagedObjectIDMonitorObserver {
public:
    static Ref<TSelfObservingMonitor> make(OBPersistentStoreCoordinator* coordinator) {
        // Held by a Ref before the initialiser runs, because the monitor passes itself as
        // observer; that link is weak, so it does not keep itself alive.
        Ref<TSelfObservingMonitor> m = adopt(new TSelfObservingMonitor());
        bool ok = m->initWithContext_coordinator_entityName_predicate_mapProperty_propertiesOfInterest_observer(
            nullptr, coordinator, "Item", nullptr, "storeID", {"isHidden"}, m.get());
        return ok ? m : nullptr;
    }
    void managedObjectBackgroundMonitor_didSaveNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges* c) override {
        std::lock_guard guard(lock);
        for (const auto& v : c->updatedObjects()) updated.push_back(v.description());
    }
    std::vector<std::string> heard() {
        std::lock_guard guard(lock);
        return updated;
    }
    static void registerOnce() {
        static bool once = [] {
            // Only the did-save selector is exposed, so the runtime shows no answer for the fetch
            // and will-save messages.
            OBRegistry::shared()
                .def<TSelfObservingMonitor, VXManagedObjectIDMonitor>("TSelfObservingMonitor")
                .adopts("VXManagedObjectIDMonitorObserver")
                .exposed("managedObjectBackgroundMonitor:didSaveNotify:",
                         &TSelfObservingMonitor::managedObjectBackgroundMonitor_didSaveNotify);
            return true;
        }();
        (void)once;
    }

private:
    std::mutex lock;
    std::vector<std::string> updated;
};

TEST_F(VXManagedObjectIDMonitorTest, ASubclassObservesItself) {
    TSelfObservingMonitor::registerOnce();
    add("A");
    save();
    auto m = TSelfObservingMonitor::make(coordinator.get());
    ASSERT_TRUE(m);
    // Read straight after make with no pump in between, so the matching objects must be known by
    // the time the initialiser returns.
    EXPECT_EQ(sorted(m->currentIdentifiers()), (Ids{"A"}));
    // isHidden is the one property of interest here, so this is an update; under the fixture's
    // predicate it would be a deletion.
    items["A"]->setValue_forKey(OBValue(true), "isHidden");  // no predicate: it still matches
    save();
    EXPECT_TRUE(OBTestPump::runUntil([&] { return m->heard() == Ids{"A"}; }));
}

}  // namespace
