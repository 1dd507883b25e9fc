// The quota services over a device root's Skyvault account: weakly held observers told off the
// main queue, the upgrade flow's futures, and the settings pages.
#include "FLCloudQuotaUIServices.h"

#include "FLCloudStoragePurchaseObserving.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/skyvault/PSCloudQuotaOfferManager.h"
#include "platform/system/skyvault/PSCloudQuotaUpgradeFlowManager.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace {

struct TPurchaseObserver : OBObject, FLCloudStoragePurchaseObserving {
    std::atomic<int> dismissals{0};
    std::atomic<bool> onMain{false};
    void cloudStorageUpgradeSheetWasDismissed() override {
        if (OBThread::isMainThread()) onMain = true;
        ++dismissals;
    }
    static void obRegister(OBRegistry& r) {
        r.def<TPurchaseObserver, OBObject>("TPurchaseObserver")
            .adopts("FLCloudStoragePurchaseObserving")
            .exposed("cloudStorageUpgradeSheetWasDismissed", &TPurchaseObserver::cloudStorageUpgradeSheetWasDismissed);
    }
};

class QuotaTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool registered = [] {
            TPurchaseObserver::obRegister(OBRegistry::shared());
            return true;
        }();
        (void)registered;
        setenv("VYN_SKYVAULT", (root.path() + "/cloud").c_str(), 1);
        device = PSSkyvaultSyncEngine::sharedEngine()->device();
        ASSERT_TRUE(device->setAccount(std::string("reader")));
        // The shared offer manager's last answer is stale from here on.
        OBClock::shared().advance(PSCloudQuotaOfferManager::kFreshness);
    }
    void TearDown() override {
        OBTestPump::drain();
        unsetenv("VYN_SKYVAULT");
    }
    // Waits for the services' queue to have run what was queued so far.
    void settleQueue() { obDispatchSync(services->serialQueue(), [] {}); }

    OBManualClockScope clock;
    OBTemporaryDeviceRoot root;
    PSSkyvaultDevice* device = nullptr;
    Ref<FLCloudQuotaUIServices> services = FLCloudQuotaUIServices::make();
};

}  // namespace

TEST_F(QuotaTest, ObserversAreHeldWeaklyAndToldOnceOffTheMainQueue) {
    Ref<TPurchaseObserver> kept = make<TPurchaseObserver>(), released = make<TPurchaseObserver>(),
                           removed = make<TPurchaseObserver>();
    {
        OBAssertionCapture reports;
        services->addObserver(kept.get());
        services->addObserver(kept.get());
        services->addObserver(nullptr);
        settleQueue();
        EXPECT_TRUE(reports.contains("is already an observer"));
        EXPECT_TRUE(reports.contains("invalid nil value for 'observer'"));
        EXPECT_EQ(reports.reports().size(), 2u);
    }
    services->addObserver(released.get());
    services->addObserver(removed.get());
    services->removeObserver(removed.get());
    // The queued add holds its observer only while it runs.
    settleQueue();
    TPurchaseObserver* gone = released.get();
    Weak<TPurchaseObserver> watch(gone);
    released = nullptr;
    ASSERT_TRUE(watch.expired());

    services->managerDidCancel(services->offersManager());
    settleQueue();
    EXPECT_EQ(kept->dismissals, 1);
    EXPECT_FALSE(kept->onMain);
    EXPECT_EQ(removed->dismissals, 0);

    // The real sheet, closed without a purchase, reaches the observers the same way.
    services->presentUpgradeOfferWithNavigationController(nullptr);
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        settleQueue();
        return kept->dismissals == 2;
    }));
}

TEST_F(QuotaTest, FlowRequestsAreFulfilledOnceTheOfferIsKnown) {
    // No offer: the request waits for the fetch, then answers none.
    Ref<BCMutableFutureValue> none = services->getUpgradeStorageFlowManager();
    EXPECT_FALSE(none->isResolved());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return none->isResolved(); }));
    EXPECT_TRUE(none->value().isNull());
    EXPECT_FALSE(none->isCancelled());

    // An offer: of two requests in a row the first is cancelled, the second carries the flow.
    device->updateAccountSettings({{std::string(PSSkyvaultOfferKey), "200 GB"}});
    OBClock::shared().advance(PSCloudQuotaOfferManager::kFreshness);
    Ref<BCMutableFutureValue> first = services->getUpgradeStorageFlowManager();
    Ref<BCMutableFutureValue> second = services->getUpgradeStorageFlowManager();
    EXPECT_TRUE(first->isCancelled());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return second->isResolved(); }));
    Ref<PSCloudQuotaUpgradeFlowManager> flow = second->value().objectAs<PSCloudQuotaUpgradeFlowManager>();
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->offer()->name(), "200 GB");

    // The flow object stays, even once no offer should show.
    device->updateAccountSettings({{std::string(PSSkyvaultLargestPlanKey), true}});
    Ref<BCMutableFutureValue> later = services->getUpgradeStorageFlowManager();
    ASSERT_TRUE(later->isResolved());
    EXPECT_EQ(later->value().objectAs<PSCloudQuotaUpgradeFlowManager>(), flow);
}

TEST_F(QuotaTest, SettingsPagesOpenTheStorageAddresses) {
    services->goToSettingsUpgradePane();
    services->goToSettingsManagePane();
    EXPECT_EQ(PSApplicationWorkspace::openedURLs(),
              (std::vector<std::string>{std::string(FLCloudQuotaUIServicesSettingsUpgradePane),
                                        std::string(FLCloudQuotaUIServicesSettingsManagePane)}));
}
