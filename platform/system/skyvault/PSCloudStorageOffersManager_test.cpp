/*
 * Drives the offers sheet, the offer manager and the workspace's log of opened pages against an
 * account in a temporary device root. The fixture signs the account in and sets its free bytes,
 * each test changes settings to act as the cloud or the user, and the test pump runs the queued
 * work before results are checked.
 */
#include "PSCloudStorageOffersManager.h"

#include "platform/core/OBURL.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "PSCloudQuotaOfferManager.h"
#include "PSCloudQuotaUpgradeFlowManager.h"
#include "PSSkyvaultSyncEngine.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Counts the two endings that reach a delegate. The methods are exposed to the runtime as well as
// overridden, because the manager asks respondsToSelector before it calls them.
struct SheetWatcher : OBObject, PSCloudStorageOffersManagerDelegate {
    int cancels = 0, failures = 0;
    void managerDidCancel(PSCloudStorageOffersManager*) override { ++cancels; }
    void manager_loadDidFailWithError(PSCloudStorageOffersManager*, OBError*) override { ++failures; }
    static void obRegister(OBRegistry& r) {
        r.def<SheetWatcher, OBObject>("PSTestSheetWatcher")
            .adopts("PSCloudStorageOffersManagerDelegate")
            .exposed("managerDidCancel:", &SheetWatcher::managerDidCancel)
            .exposed("manager:loadDidFailWithError:", &SheetWatcher::manager_loadDidFailWithError);
    }
};

struct SignedInAccount : ::testing::Test {
    OBTemporaryDeviceRoot root;
    PSSkyvaultDevice* device = nullptr;
    void SetUp() override {
        // SetUp runs before each test, but the class is registered only once per process, through
        // the static's initializer.
        static bool registered = [] {
            SheetWatcher::obRegister(OBRegistry::shared());
            return true;
        }();
        (void)registered;
        // Set before the engine is asked for its device, and pointing below the temporary root.
        setenv("VYN_SKYVAULT", (root.path() + "/cloud").c_str(), 1);
        device = PSSkyvaultSyncEngine::sharedEngine()->device();
        device->setAccount(std::string("reader"));
        device->updateAccountSettings({{std::string(PSSkyvaultFreeBytesKey), int64_t(1000)}});
    }
    void TearDown() override { unsetenv("VYN_SKYVAULT"); }
};

TEST_F(SignedInAccount, SheetEndsAsTheAccountSays) {
    auto watcher = make<SheetWatcher>();
    auto manager = PSCloudStorageOffersManager::make();
    manager->setDelegate(watcher.get());

    // No sheet setting has been made yet, so the flow ends as a cancel and adds no bytes.
    manager->beginFlowWithNavigationController_modally(nullptr, true);
    OBTestPump::drain();
    EXPECT_EQ(watcher->cancels, 1);
    EXPECT_EQ(device->freeBytes(), 1000);

    device->updateAccountSettings({{std::string(PSSkyvaultSheetKey), "buy"}});
    for (int i = 0; i < 3; ++i) {
        // Checked before each purchase, so the flag may not appear after the first or second, only
        // after the third.
        EXPECT_FALSE(device->isOnLargestPlan());
        manager->beginFlowWithNavigationController_modally(nullptr, true);
        OBTestPump::drain();
    }
    EXPECT_EQ(watcher->cancels, 1);
    EXPECT_EQ(device->freeBytes(), 1000 + 3 * PSCloudStorageOffersManager::kUpgradeBytes);
    EXPECT_TRUE(device->isOnLargestPlan());

    device->setAccount(std::nullopt);
    // The account is tested before the sheet setting, so this ends as a failure whatever that
    // setting holds.
    manager->beginFlowWithNavigationController_modally(nullptr, true);
    OBTestPump::drain();
    EXPECT_EQ(watcher->failures, 1);
}

TEST_F(SignedInAccount, CurrentOfferComesFromTheCloudAndStaysFreshForAMinute) {
    // With a manual clock the minute of freshness passes by advance(), not by waiting.
    OBManualClockScope clock;
    auto offers = PSCloudQuotaOfferManager::make();
    int changes = 0;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        PSCloudQuotaCurrentOfferDidChangeNotification, offers.get(), nullptr, [&](OBNotification*) { ++changes; });
    device->updateAccountSettings({{std::string(PSSkyvaultOfferKey), "200 GB"}});
    ASSERT_TRUE(offers->fetchOfferIfNeeded());
    // False however far the background work has got: the flag stays set until the main queue
    // stores the answer, and by then the answer is fresh.
    EXPECT_FALSE(offers->fetchOfferIfNeeded());  // one under way
    // The fetch passes through a global queue before it reaches the main queue, so the pump runs
    // until the notification has been counted.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return changes == 1; }));
    ASSERT_TRUE(offers->currentOffer());
    EXPECT_EQ(offers->currentOffer()->name(), "200 GB");
    EXPECT_TRUE(PSCloudQuotaUpgradeFlowManager::shouldShowForOffer(offers->currentOffer().get()));
    EXPECT_FALSE(offers->fetchOfferIfNeeded());  // fresh

    device->updateAccountSettings({{std::string(PSSkyvaultOfferKey), OBValue()}, {std::string(PSSkyvaultLargestPlanKey), true}});
    // No new fetch has run, so the manager still holds the old offer; it is the largest plan flag
    // that makes this false.
    EXPECT_FALSE(PSCloudQuotaUpgradeFlowManager::shouldShowForOffer(offers->currentOffer().get()));
    // Advancing by exactly kFreshness is enough, because only an age below it counts as fresh.
    OBClock::shared().advance(PSCloudQuotaOfferManager::kFreshness);
    ASSERT_TRUE(offers->fetchOfferIfNeeded());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return changes == 2; }));
    // The cleared setting gives a null offer, which must replace "200 GB".
    EXPECT_FALSE(offers->currentOffer());
    // The observer captures a local by reference, so it is removed before the test returns.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST_F(SignedInAccount, OpenedSettingsPagesAreLogged) {
    const char* pages[] = {"prefs:root=KEEPWALL&path=STORAGE_AND_BACKUP/CHANGE_STORAGE_PLAN",
                           "prefs:root=KEEPWALL&path=STORAGE_AND_BACKUP/MANAGE_STORAGE"};
    for (const char* page : pages)
        ASSERT_TRUE(PSApplicationWorkspace::defaultWorkspace()->openSensitiveURL_withOptions_error(
            OBURL::URLWithString(page).get(), {}, nullptr));
    // The whole list is compared, so order matters and an extra entry would fail.
    EXPECT_EQ(PSApplicationWorkspace::openedURLs(), (std::vector<std::string>{pages[0], pages[1]}));
}

}  // namespace
