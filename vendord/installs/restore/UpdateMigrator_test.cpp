#include "vendord/installs/restore/UpdateMigrator.h"

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/net/OBReachability.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/installs/restore/RestoreDemotedApplicationsOperation.h"
#include "vendord/installs/restore/RestoreTestStore.h"

#include <atomic>

class UpdateMigratorTest : public RestoreTestStore {
protected:
    void SetUp() override {
        RestoreTestStore::SetUp();
        PSNotifyCenter::setUsesInProcessHub(true);
        VINetworkObserver::sharedObserver();
        PSNotifyCenter::shared()->registerDispatch(DemotedApplicationsRestoredNotification, &token, obDispatchGetGlobalQueue(),
                                                   [this](int) { ++restores; });
    }
    void TearDown() override {
        PSNotifyCenter::shared()->cancel(token);
        // Gone before the network comes back, so steps still waiting never run after the test.
        UpdateMigrator::destroyInstance();
        setNetwork(OBReachableViaWiFi);
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(std::nullopt);
        RestoreTestStore::TearDown();
    }
    static void setNetwork(OBReachabilityStatus status) {
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(status);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return (VINetworkObserver::sharedObserver()->networkType() != 0) == (status != OBNotReachable); }));
    }
    size_t bagLoads() const { return server.requestsForPath("/bag").size(); }

    int token = 0;
    std::atomic<int> restores{0};
};

TEST_F(UpdateMigratorTest, RequestsWaitForTheNetworkAndRunInOrderAfterOneBagLoad) {
    serveRestoreBag({});
    setNetwork(OBNotReachable);
    UpdateMigrator* migrator = UpdateMigrator::sharedInstance();
    migrator->restoreDemotedBundleIdentifiers_options({"org.example.one"}, {});
    migrator->restoreDemotedBundleIdentifiers_options({}, {});
    EXPECT_EQ(migrator->pendingMigrationCount(), 2u) << "both held while there is no network";
    OBTestPump::runFor(0.2);
    EXPECT_EQ(restores.load(), 0);
    setNetwork(OBReachableViaWiFi);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return restores.load() == 2; })) << "both ran once the network came back";
    EXPECT_EQ(bagLoads(), 1u);
    EXPECT_EQ(migrator->pendingMigrationCount(), 0u);
    // The bag is cached and the network is up: at once, without another load.
    migrator->restoreDemotedBundleIdentifiers_options({}, {});
    EXPECT_TRUE(OBTestPump::runUntil([&] { return restores.load() == 3; }));
    EXPECT_EQ(bagLoads(), 1u);
}

TEST_F(UpdateMigratorTest, MigrationKindsAndTheBoundOnWaitingSteps) {
    setNetwork(OBNotReachable);
    UpdateMigrator* migrator = UpdateMigrator::sharedInstance();
    EXPECT_TRUE(migrator->performMigration(1));
    EXPECT_EQ(migrator->pendingMigrationCount(), 0u) << "no step of its own";
    EXPECT_TRUE(migrator->performMigration(UpdateMigrationSystemUpgrade | UpdateMigrationRestoreFromBackup));
    EXPECT_EQ(migrator->updateType(), 6u);
    EXPECT_EQ(migrator->pendingMigrationCount(), 2u) << "the promotion and the automatic-update steps";
    for (int i = 0; i < 100; ++i) migrator->restoreDemotedBundleIdentifiers_options({}, {});
    EXPECT_EQ(migrator->pendingMigrationCount(), UpdateMigrator::kMaximumPendingMigrations);
}
