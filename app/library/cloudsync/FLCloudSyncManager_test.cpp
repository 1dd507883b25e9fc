// The sync manager over two device roots' libraries and the loopback store's
// key-value service: what it schedules and when, what it does with failures.
#include "app/library/cloudsync/FLCloudSyncManager.h"

#include "app/library/cloudsync/FLCloudSyncProcessor.h"
#include "app/library/cloudsync/FLCloudSyncTestLibrary.h"
#include "app/library/cloudsync/VXCloudSyncNode.h"
#include "app/library/cloudsync/VXCloudSyncController.h"
#include "app/library/cloudsync/VXCloudSyncError.h"
#include "app/library/cloudsync/VXCloudSyncErrorHandler.h"
#include "app/library/cloudsync/VXCloudSyncTestAnnotations.h"
#include "app/library/cloudsync/VXCloudSyncTestStore.h"
#include "app/library/cloudsync/FLCloudSyncProcessorHelper.h"
#include "app/library/cloudsync/FLCloudSyncUserPrompting.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLCollectionController.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/frameworks/fllibrary/FLSyncUserDefaults.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSURLBagType.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXAlertController.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The app around the manager: sign-in answers as told, alerts and finished transactions are kept.
class THost : public OBObject, public FLCloudSyncProcessorHelper, public FLCloudSyncUserPrompting {
public:
    static Ref<THost> make() { return adopt(new THost()); }
    // The answer is given before this call returns, so whatever the manager does on a yes or a no
    // starts inside its own failure handling. The politely flag is recorded first, which lets a
    // test check both how often and in which manner sign-in was asked.
    void requestAuthenticationPolitely_completion(bool politely, AuthenticationCompletion completion) override {
        signIns.push_back(politely);
        completion(signsIn);
    }
    void presentAlertController_animated(UXAlertController* alert, bool animated) override {
        alerts.push_back(alert->title());
        // The bool adds 0 or 1, so one animated alert leaves 1 and an unanimated one leaves the
        // count alone while its title is still kept.
        animatedAlerts += animated;
    }
    // Types are kept in order and with repeats, so the size of finished is the number of finished
    // transactions. Book ids go into a set, so a book touched by two keys counts once. The
    // processor may be null, and then just the type is kept.
    void processor_transactionDidFinish(FLCloudSyncProcessor* processor, VXCloudSyncTransaction* t) override {
        finished.push_back(t->type());
        if (processor)
            for (const auto& id : processor->updatedAssetIDs()) updated.insert(id);
    }
    void processor_changedSyncingEnabled(FLCloudSyncProcessor*, bool enabled) override { syncingChanges.push_back(enabled); }
    // The answers are read from the shared defaults at the moment of asking, so a change made by
    // switches() or by the manager itself counts from the next question on, for both devices at
    // once.
    bool isAnnotationSyncEnabledWithProcessor(FLCloudSyncProcessor*) override { return FLSyncUserDefaults::isAnnotationSyncEnabled(); }
    bool isCollectionSyncEnabledWithProcessor(FLCloudSyncProcessor*) override { return FLSyncUserDefaults::isCollectionSyncEnabled(); }

    bool signsIn = true;
    std::vector<bool> signIns;
    std::vector<std::string> alerts;
    int animatedAlerts = 0;
    std::vector<int32_t> finished;
    std::set<std::string> updated;
    std::vector<bool> syncingChanges;
};

// The user's answer to the account question, without the alert.
class TAnswer : public VXCloudSyncErrorHandle {
public:
    static Ref<TAnswer> make(bool yes) {
        Ref<TAnswer> a = adopt(new TAnswer());
        a->yes = yes;
        return a;
    }
    // Reached through the registry under the name resolveError. The error is resolved first, while
    // controller and error are still set, then the handle completes and cleans up. The local
    // reference keeps the object alive should one of these calls drop the last other one.
    void answer() {
        Ref<TAnswer> keep(this);
        if (controller() && error()) controller()->resolveError_resolution(error(), yes ? VXCloudSyncResolutionRetry : VXCloudSyncResolutionCancel);
        complete(yes);
        cleanup();
    }
    bool yes = true;
};

// What the store controller will be: its bag's two addresses, answered by name.
class TStoreController : public OBObject {
public:
    static Ref<TStoreController> make(Ref<OBURL> get, Ref<OBURL> set) {
        Ref<TStoreController> s = adopt(new TStoreController());
        s->get = std::move(get);
        s->set = std::move(set);
        return s;
    }
    // Both getters are looked up by name, not by type, so the names exposed in SetUpTestSuite must
    // match those the manager asks of the notification's object.
    Ref<OBURL> bookmarkGetAllUrl() { return get; }
    Ref<OBURL> bookmarkSetAllUrl() { return set; }
    Ref<OBURL> get, set;
};

// One device: the base brings the library and annotation provider over its own folder, and this
// adds a manager and its host. The base and both members are built before the constructor body
// runs, so the body can wire them together freely.
struct Device : FLCloudSyncTestLibrary {
    Device(const std::string& folder, VXCloudSyncTestStore& store) : FLCloudSyncTestLibrary(folder) {
        manager->setLibrary(library.get());
        manager->setAnnotationProvider(provider.get());
        manager->setProcessorHelper(host.get());
        // With the addresses given here, get-alls and set-alls go straight out and no store bag
        // has to be loaded. The tests about the bag therefore make a manager of their own.
        manager->setStoreURLs(store.getURL(), store.setURL());
        // The accepted account is remembered in the defaults, which outlast a manager. Clearing it
        // keeps an account accepted in an earlier test from raising the account question here.
        manager->cloudSyncController()->authenticationController()->resetAcceptedCredentials();
    }
    // Waits in the order the work flows: first the controller's transactions, then the library's
    // processing of what they brought, then the blocks still queued. The result tells just whether
    // the controller became idle.
    bool settle() {
        bool idle = OBTestPump::runUntil([&] { return manager->cloudSyncController()->isIdle(); });
        OBTestPump::runUntil([&] { return !library->isProcessing(); });
        OBTestPump::drain();
        return idle;
    }
    Ref<FLCloudSyncManager> manager = FLCloudSyncManager::make();
    // The manager holds its helper weakly, so this reference is what keeps the host alive for as
    // long as the device.
    Ref<THost> host = THost::make();
};

class ManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        OBRegistry::shared().def<THost, OBObject>("TCloudSyncManagerHost");
        // The handle is made known with its resolveError entry, so the error handler's call by
        // that name ends in TAnswer::answer instead of showing an alert.
        OBRegistry::shared().def<TAnswer, VXCloudSyncErrorHandle>("TCloudSyncAccountAnswer").dispatched("resolveError", &TAnswer::answer);
        OBRegistry::shared()
            .def<TStoreController, OBObject>("TCloudSyncStoreController")
            .exposed("bookmarkGetAllUrl", &TStoreController::bookmarkGetAllUrl)
            .exposed("bookmarkSetAllUrl", &TStoreController::bookmarkSetAllUrl);
    }
    // The switches and the record of the kill-switch alert belong to the process, not to a
    // manager. Tests here change both, so each test starts with sync on and no alert shown.
    void SetUp() override {
        ASSERT_TRUE(store.isRunning());
        switches(true, true);
        FLCloudSyncManager::resetKillSwitchAlertForTesting();
    }
    static void switches(bool annotations, bool collections) {
        FLSyncUserDefaults::setAnnotationSyncEnabled(annotations);
        FLSyncUserDefaults::setCollectionSyncEnabled(collections);
    }
    // The keys of each request the service got on a path, in order.
    std::vector<std::vector<std::string>> requestedKeys(const std::string& path) {
        auto r = store.client->Get("/_fixture/requests");
        OBValue all = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r ? r->body : ""), 0, nullptr);
        std::vector<std::vector<std::string>> out;
        // Each logged request carries its path and a list of key objects. Requests on another path
        // are skipped, and the rest keep the order of their arrival, as do the keys within each.
        for (const OBValue& request : all.array()) {
            if (request["path"].stringValue() != path) continue;
            std::vector<std::string> keys;
            for (const OBValue& k : request["parameters"]["keys"].array()) keys.push_back(k["key"].stringValue());
            out.push_back(keys);
        }
        return out;
    }

    // Gives an empty list both when the path got no request and when its last request named no
    // keys, so a test expecting keys fails in either case.
    std::vector<std::string> lastRequestedKeys(const std::string& path) {
        auto all = requestedKeys(path);
        return all.empty() ? std::vector<std::string>{} : all.back();
    }

    // The order of these members matters: the devices take their folders from root and their
    // addresses from store, so both must be built first. Destruction runs the other way, and the
    // devices go while the store is still there.
    OBTemporaryDeviceRoot root;
    VXCloudSyncTestStore store;
    Device a{root.path() + "/deviceA", store};
    Device b{root.path() + "/deviceB", store};
};

}  // namespace

TEST_F(ManagerTest, TwoDevicesConvergeThroughTheService) {
    vxAddTestAnnotation(a.provider.get(), "B1", DXAnnotationTypeHighlight, "read on the train");
    vxAddTestAnnotation(a.provider.get(), "B1", DXAnnotationTypeReadingLocation);
    EXPECT_FALSE(a.manager->lastSuccessfulSetAllTimestamp());
    a.manager->setAll();
    ASSERT_TRUE(a.settle());
    // A highlight and a reading location of the same book travel in one set transaction, so a
    // single finished entry is expected.
    EXPECT_EQ(a.host->finished, std::vector<int32_t>{VXCloudSyncTransactionTypeSet});
    EXPECT_TRUE(a.manager->lastSuccessfulSetAllTimestamp());

    b.manager->getAll();
    ASSERT_TRUE(b.settle());
    EXPECT_TRUE(b.manager->didInitialGetAll());
    // This get-all reports B1 as updated, but the test relies on the book's own get below for the
    // highlight's text.
    EXPECT_EQ(b.host->updated, std::set<std::string>{"B1"});
    // The book's own get brings its highlights and notes.
    b.manager->getForBook("B1");
    ASSERT_TRUE(b.settle());
    bool found = false;
    for (const auto& x : vxTestAnnotations(b.provider.get(), "B1")) found = found || x->annotationNote() == "read on the train";
    EXPECT_TRUE(found);
    // A book's own get asks for two keys in one request, the M key before the R key. The get for
    // the places of several books, tested further down, asks for R keys alone.
    EXPECT_EQ(lastRequestedKeys("/store/kvs-getall"), (std::vector<std::string>{"M-06132010-2-B1", "R-06132010-2-B1"}));

    // B's note goes back the other way.
    vxAddTestAnnotation(b.provider.get(), "B2", DXAnnotationTypeHighlight, "from the second device");
    b.manager->setForBook("B2");
    ASSERT_TRUE(b.settle());
    a.manager->getForBook("B2");
    ASSERT_TRUE(a.settle());
    found = false;
    for (const auto& x : vxTestAnnotations(a.provider.get(), "B2")) found = found || x->annotationNote() == "from the second device";
    EXPECT_TRUE(found);
}

TEST_F(ManagerTest, WhatIsScheduledFollowsTheSwitches) {
    // One row is a call made under a pair of switches, with the number of requests it should add
    // on the path. The number is an increase, not a total, because the rows share one store.
    struct Case {
        const char* what;
        bool annotations, collections;
        std::function<void(FLCloudSyncManager*)> call;
        const char* path;
        size_t requests;
    };
    // Getting a book's annotations needs the annotation switch, while a get-all goes out if either
    // switch is on. The last row shows that a set for a book still sends one request with
    // annotations off, since the new collection is there to be carried.
    const Case cases[] = {
        {"book without id", true, true, [](FLCloudSyncManager* m) { m->getForBook(""); }, "/store/kvs-getall", 0},
        {"book, annotations off", false, true, [](FLCloudSyncManager* m) { m->getForBook("B1"); }, "/store/kvs-getall", 0},
        {"no books", true, true, [](FLCloudSyncManager* m) { m->getGlobalAnnotationsForBooks({}); }, "/store/kvs-getall", 0},
        {"one book's place, annotations off", false, true, [](FLCloudSyncManager* m) { m->getGlobalAnnotationsForBooks({"B1"}); },
         "/store/kvs-getall", 0},
        {"one book's place", true, false, [](FLCloudSyncManager* m) { m->getGlobalAnnotationsForBooks({"B1"}); }, "/store/kvs-getall", 1},
        {"get-all, collections only", false, true, [](FLCloudSyncManager* m) { m->getAll(); }, "/store/kvs-getall", 1},
        {"get-all, both off", false, false, [](FLCloudSyncManager* m) { m->getAll(); }, "/store/kvs-getall", 0},
        {"book closes, annotations off", false, true, [](FLCloudSyncManager* m) { m->setForBook("B1"); }, "/store/kvs-putall", 1},
    };
    for (const Case& c : cases) {
        // Something for a set to carry whatever the switches.
        a.library->collectionController()->insertNewCollectionWithCollectionID_title(c.what, c.what);
        // Clears the limits left by the previous row's requests, so that a count of 0 comes from
        // the switches and not from a request held back.
        a.manager->cloudSyncController()->clampsController()->reset();
        const size_t before = store.requestCount(c.path);
        switches(c.annotations, c.collections);
        c.call(a.manager.get());
        ASSERT_TRUE(a.settle()) << c.what;
        // For example, if the path had 0 requests before the row "one book's place", the count
        // must be 1 after it, and the following get-all row starts from 1 and must reach 2.
        EXPECT_EQ(store.requestCount(c.path) - before, c.requests) << c.what;
    }
    switches(true, true);
    a.manager->getGlobalAnnotationsForBooks({"B2", "B1"});
    ASSERT_TRUE(a.settle());
    // The keys follow the order in which the books were given, B2 before B1, and are not sorted.
    EXPECT_EQ(lastRequestedKeys("/store/kvs-getall"), (std::vector<std::string>{"R-06132010-2-B2", "R-06132010-2-B1"}));
}

TEST_F(ManagerTest, ASetAllAfterAWhileOnlyOnceOneHasSucceeded) {
    OBManualClockScope clock;
    // Time now moves just by the advance calls below, so the intervals are exact however long the
    // waits for the queues take.
    OBClock::shared().setAdvancesWhenIdle(false);
    vxAddTestAnnotation(a.provider.get(), "B1", DXAnnotationTypeHighlight, "x");
    // With no successful set-all on record this does nothing, even though there is an annotation
    // to send. The explicit setAll below provides the first timestamp.
    a.manager->setAllIfHaventDoneSoInAWhile();
    ASSERT_TRUE(a.settle());
    EXPECT_EQ(store.requestCount("/store/kvs-putall"), 0u);
    a.manager->setAll();
    ASSERT_TRUE(a.settle());
    ASSERT_EQ(store.requestCount("/store/kvs-putall"), 1u);
    const OBDate first = a.manager->lastSuccessfulSetAllTimestamp().value_or(OBDate());
    // The waits add up: 899 seconds after the first set-all nothing new is sent and finished stays
    // at 1. Two more seconds make 901, and a second set goes out. The limit thus lies between the
    // two.
    for (auto [wait, sets] : {std::pair{899.0, 1u}, std::pair{2.0, 2u}}) {
        OBClock::shared().advance(wait);
        a.manager->setAllIfHaventDoneSoInAWhile();
        ASSERT_TRUE(a.settle());
        EXPECT_EQ(a.host->finished.size(), sets) << wait;
    }
    // The second success replaces the timestamp. The clock moved by 899 and 2 seconds in between,
    // so the difference is exactly 901.
    EXPECT_EQ(a.manager->lastSuccessfulSetAllTimestamp()->timeIntervalSinceDate(first), 901.0);
    // The clock is shared by the process, so its usual way of advancing is put back for the tests
    // that follow.
    OBClock::shared().setAdvancesWhenIdle(true);
}

TEST_F(ManagerTest, NewStoreAddressesRepeatTheGetAllOnlyAfterTheFirst) {
    auto post = [&] {
        // The query makes the get address differ from the one set by the device, while its path
        // stays the same, so the request count covers gets to the old and the new address alike.
        Ref<TStoreController> controller = TStoreController::make(store.URL("/store/kvs-getall?moved"), store.setURL());
        OBNotificationCenter::defaultCenter()->postNotificationName_object(kDXStoreBookmarkUrlsChangedNotification, controller.get());
        return a.settle();
    };
    ASSERT_TRUE(post());
    EXPECT_EQ(a.manager->cloudSyncController()->defaultGetURL()->absoluteString(), store.URL("/store/kvs-getall?moved")->absoluteString());
    // New addresses are taken over at once, but without an earlier get-all there is nothing to
    // repeat.
    EXPECT_EQ(store.requestCount("/store/kvs-getall"), 0u);
    a.manager->getAll();
    ASSERT_TRUE(a.settle());
    a.manager->cloudSyncController()->clampsController()->reset();
    ASSERT_TRUE(post());
    // One request comes from the getAll above and one from the second post, which repeats it now
    // that the first get-all is done.
    EXPECT_EQ(store.requestCount("/store/kvs-getall"), 2u);
}

TEST_F(ManagerTest, TheKillSwitchTurnsSyncOffAndShowsItsAlertOnce) {
    ASSERT_TRUE(store.fault(R"({"path": "/store/kvs-getall", "answer": {"status": 1101}})"));
    a.manager->getAll();
    ASSERT_TRUE(a.settle());
    EXPECT_TRUE(FLCloudSyncManager::killSwitchAlertWasShown());
    EXPECT_FALSE(FLSyncUserDefaults::isAnnotationSyncEnabled());
    EXPECT_FALSE(FLSyncUserDefaults::isCollectionSyncEnabled());
    ASSERT_EQ(a.host->alerts.size(), 1u);
    EXPECT_EQ(a.host->animatedAlerts, 1);
    // A second one, on another device of the process, shows nothing more.
    Ref<VXCloudSyncError> again = VXCloudSyncError::killSwitchErrorWithTransaction(nullptr);
    // The failure is handed to the second manager directly. False means that the transaction is
    // not to be retried, and the empty alert list shows that the record of the alert is shared
    // between managers.
    EXPECT_FALSE(b.manager->cloudSyncController_transactionDidFailWithError(b.manager->cloudSyncController(), again.get()));
    EXPECT_TRUE(b.host->alerts.empty());
    // With the switches off nothing more goes out.
    a.manager->cloudSyncController()->clampsController()->reset();
    a.manager->getAll();
    a.manager->setAll();
    ASSERT_TRUE(a.settle());
    // The one request is the get-all that met the kill switch. Neither the later getAll nor the
    // setAll adds to the sum.
    EXPECT_EQ(store.requestCount("/store/kvs-getall") + store.requestCount("/store/kvs-putall"), 1u);
}

TEST_F(ManagerTest, AnExpiredSessionAsksThePoliteSignInAndRetriesOnlyOnYes) {
    for (bool yes : {true, false}) {
        a.host->signsIn = yes;
        a.host->signIns.clear();
        a.manager->cloudSyncController()->clampsController()->reset();
        const size_t before = store.requestCount("/store/kvs-getall");
        // The fault is set anew in each round and spent by one answer. On yes the retry therefore
        // gets a normal answer and the round ends.
        ASSERT_TRUE(store.fault(R"({"path": "/store/kvs-getall", "answer": {"status": -4}})"));
        a.manager->getAll();
        ASSERT_TRUE(a.settle());
        EXPECT_EQ(a.host->signIns, std::vector<bool>{true}) << yes;
        // A yes gives 2 requests, the failed one and its retry. A no leaves it at 1. In both
        // rounds sign-in is asked once, politely.
        EXPECT_EQ(store.requestCount("/store/kvs-getall") - before, yes ? 2u : 1u) << yes;
    }
    // An unknown account is retried at once, without a prompt.
    a.host->signIns.clear();
    Ref<VXCloudSyncError> unknown = VXCloudSyncError::unknownStoreAccountErrorWithTransaction(nullptr);
    // True asks the controller to retry the transaction. The error is passed in directly, so this
    // checks the manager's decision without a request.
    EXPECT_TRUE(a.manager->cloudSyncController_transactionDidFailWithError(a.manager->cloudSyncController(), unknown.get()));
    EXPECT_TRUE(a.host->signIns.empty());
}

TEST_F(ManagerTest, AnAccountChangeForgetsWhatTheServerKnewOfEveryBook) {
    vxAddTestAnnotation(a.provider.get(), "B1", DXAnnotationTypeHighlight, "x");
    vxAddTestAnnotation(a.provider.get(), "B1", DXAnnotationTypeReadingLocation);
    a.manager->setAll();
    ASSERT_TRUE(a.settle());
    ASSERT_EQ(a.assetValue("B1", "bookmarksServerVersion"), OBValue("1"));
    // The highlight and the reading location are tracked by separate versions, which is why the
    // test adds one of each. After the first set both stand at 1, so the nulls checked below come
    // from the account change.
    ASSERT_EQ(a.assetValue("B1", "locationServerVersion"), OBValue("1"));
    a.manager->cloudSyncAccountChanged();
    ASSERT_TRUE(a.settle());
    for (const char* key : {"bookmarksServerVersion", "bookmarksServerMaxModificationDate", "locationServerVersion", "locationServerMaxModificationDate"})
        EXPECT_TRUE(a.assetValue("B1", key).isNull()) << key;
}

TEST_F(ManagerTest, TerminationWaitsForABusyControllerAtMostTheTimeOut) {
    OBManualClockScope clock;
    OBClock::shared().setAdvancesWhenIdle(false);
    // The controller's queue is held, so it never answers that it is idle.
    std::mutex lock;
    std::condition_variable cv;
    bool release = false;
    // This block occupies the controller's queue until release is set. It refers to locals of this
    // test, so it has to end before the test returns.
    a.manager->cloudSyncController()->performBlock([&] {
        std::unique_lock g(lock);
        cv.wait(g, [&] { return release; });
    });
    // Written by the terminating thread and read by the loop below, hence atomic.
    std::atomic<bool> returned{false};
    const double start = OBClock::shared().now();
    // The call blocks its caller until the time has passed, so it gets a thread of its own while
    // this one moves the clock it is waiting for.
    std::thread terminating([&] {
        a.manager->disableCloudSyncAfterTimeout(4.0);
        returned = true;
    });
    // Time moves without waiting for the queues to settle: the held one never would.
    while (!returned && OBClock::shared().now() - start < 10) {
        // Each step goes to the next deadline, or at most 0.05 seconds on, so the clock does not
        // leap far past the 4 seconds. The short real sleep gives the other thread a chance to
        // run.
        OBClock::shared().jumpToNextDeadline(OBClock::shared().now() + 0.05);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    terminating.join();
    EXPECT_GE(OBClock::shared().now() - start, 4.0);
    // The controller is disabled although it was still busy: running out of time does not leave
    // sync on.
    EXPECT_FALSE(a.manager->cloudSyncController()->isEnabled());
    {
        // Release is changed under the lock the block waits with, so the wake-up cannot slip in
        // between its check and its wait.
        std::lock_guard g(lock);
        release = true;
    }
    cv.notify_all();
    OBClock::shared().setAdvancesWhenIdle(true);
    // Waits for the released block to finish while the mutex, the condition and the flag it uses
    // still exist.
    ASSERT_TRUE(a.settle());
}

TEST_F(ManagerTest, AKeyNewerOnTheServerIsLeftOutAndTheBooksOtherKeyStillAsked) {
    // The record is process-wide: a book no other test names.
    VXCloudSyncNode::setServerRevisionNewerThanClient("R-06132010-2-FROMTHEFUTURE");
    a.manager->getForBook("FROMTHEFUTURE");
    ASSERT_TRUE(a.settle());
    // A book's get normally asks for its M and R keys. The R key is on record as newer, so the M
    // key goes out alone.
    EXPECT_EQ(lastRequestedKeys("/store/kvs-getall"), std::vector<std::string>{"M-06132010-2-FROMTHEFUTURE"});
    a.manager->cloudSyncController()->clampsController()->reset();
    a.manager->getGlobalAnnotationsForBooks({"FROMTHEFUTURE", "B1"});
    ASSERT_TRUE(a.settle());
    // The places get asks for R keys, so nothing is left to ask for the first book, and the
    // request goes out with B1's key alone.
    EXPECT_EQ(lastRequestedKeys("/store/kvs-getall"), std::vector<std::string>{"R-06132010-2-B1"});
}

TEST_F(ManagerTest, TheAccountQuestionAnsweredNoTurnsSyncOffAndYesForgetsTheServersVersions) {
    vxAddTestAnnotation(a.provider.get(), "B1", DXAnnotationTypeHighlight, "kept");
    a.manager->setAll();
    ASSERT_TRUE(a.settle());
    ASSERT_EQ(a.assetValue("B1", "bookmarksServerVersion"), OBValue("1"));
    // No comes first and turns both switches off, so each round turns them on again. Otherwise the
    // get-all of the yes round would not be scheduled and the question would not come up.
    for (bool yes : {false, true}) {
        switches(true, true);
        a.manager->cloudSyncErrorHandler()->setHandle_forErrorDomain_code(TAnswer::make(yes).get(), VXCloudSyncErrorDomain,
                                                                           VXCloudSyncErrorStoreAccountMismatch);
        // 999 is not the account the store is signed in to, 1234567890 as checked below, so the
        // get-all runs into the account mismatch and the handle just set gives its answer.
        a.manager->cloudSyncController()->authenticationController()->setAcceptedDSID(std::string("999"));
        a.manager->cloudSyncController()->clampsController()->reset();
        a.manager->getAll();
        ASSERT_TRUE(a.settle()) << yes;
        EXPECT_EQ(FLSyncUserDefaults::isAnnotationSyncEnabled(), yes);
        EXPECT_EQ(FLSyncUserDefaults::isCollectionSyncEnabled(), yes);
    }
    // Only the no turned sync off.
    EXPECT_EQ(a.host->syncingChanges, std::vector<bool>{false});
    // Yes: the signed-in account is the accepted one and every book's annotations count as never sent
    // (the get-all that follows brings back reading places only).
    EXPECT_EQ(a.manager->cloudSyncController()->authenticationController()->acceptedDSID(), std::optional<std::string>("1234567890"));
    EXPECT_TRUE(a.assetValue("B1", "bookmarksServerVersion").isNull());
}

// With no store bag to load, every try fails, and the failure is said once.
TEST_F(ManagerTest, WithNoBagToLoadTheFailureIsSaidOnce) {
    // Both sources of a bag are removed, the cached one and the address to load it from. A manager
    // of its own is needed as well, because the devices' managers were given their addresses.
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
    Ref<OBUserDefaults> storePreferences = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    storePreferences->removeObjectForKey(VSURLBagURLPreferenceKeyForBagType(0));
    storePreferences->synchronize();
    Ref<FLCloudSyncManager> fresh = FLCloudSyncManager::make();
    OBLogCapture capture;
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool failed = false;
        fresh->loadStoreURLsFromBag([&](const Ref<OBError>& error) { failed = error != nullptr; });
        // Each try is seen to fail before the next one starts, so the log below covers three
        // finished failures and not one load shared by three callers.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return failed; })) << attempt;
    }
    size_t said = 0;
    // Each matching record adds 1, so three failures written to the log each time would give 3
    // where 1 is expected.
    for (const OBLogRecord& record : capture.records()) said += record.message.find("could not load the store's bag") != std::string::npos;
    EXPECT_EQ(said, 1u);
}

TEST_F(ManagerTest, GetAllsAskedBeforeTheBagHasLoadedGoOutOnceItHas) {
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
    Ref<OBUserDefaults> storePreferences = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    // Points the store's preference at the fixture's bag, so that the load gives the loopback
    // store's own get and set addresses.
    storePreferences->setObject(OBValue(store.URL("/bag")->absoluteString()), VSURLBagURLPreferenceKeyForBagType(0));
    storePreferences->synchronize();
    Ref<FLCloudSyncManager> fresh = FLCloudSyncManager::make();
    fresh->setLibrary(a.library.get());
    fresh->setAnnotationProvider(a.provider.get());
    fresh->setProcessorHelper(a.host.get());
    fresh->cloudSyncController()->authenticationController()->resetAcceptedCredentials();
    // Makes sure the manager starts without an address. Otherwise the get-alls below would go out
    // directly and not show the waiting.
    ASSERT_FALSE(fresh->cloudSyncController()->defaultGetURL());
    fresh->getAll();
    fresh->getAll();
    // The address alone is not enough to wait for: the get-all that was held back starts once it
    // is known, so the controller has to be idle again too.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fresh->cloudSyncController()->defaultGetURL() && fresh->cloudSyncController()->isIdle(); }));
    OBTestPump::drain();
    EXPECT_EQ(fresh->cloudSyncController()->defaultGetURL()->absoluteString(), store.getURL()->absoluteString());
    EXPECT_EQ(fresh->cloudSyncController()->defaultSetURL()->absoluteString(), store.setURL()->absoluteString());
    // The two asks are one get-all when the addresses come.
    EXPECT_EQ(store.requestCount("/store/kvs-getall"), 1u);
    // The cache is shared by the process, so the fixture's bag is dropped to keep a later manager
    // from taking its addresses.
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
}
