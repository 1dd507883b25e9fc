/*
 * Tests the shared-device manager, each case on a temporary device root of its own. The first runs
 * a user switch on a second thread, where it blocks until the task begun by a stakeholder has
 * ended. The second takes the sync bubble and the quotas through stop and resume, and waits for
 * each completion by watching an atomic that it sets.
 */
#include "platform/system/PSMultiUserManager.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class Stakeholder : public OBObject, public PSUserSwitchStakeholder {
public:
    void willSwitchUser() override {
        task = PSMultiUserManager::sharedManager()->userSwitchBlockingTaskWithName_reason("downloads", "user is going to change");
        // Begun inside the call, the task holds the very switch being announced; the member keeps
        // it for the test to end.
        task->begin();
    }
    Ref<PSUserSwitchBlockingTask> task;
    static void obRegister(OBRegistry& r) {
        r.def<Stakeholder, OBObject>("PSMultiUserManagerTestStakeholder").adopts("PSUserSwitchStakeholder");
    }
};

}  // namespace

TEST(PSMultiUserManager, ASwitchWaitsForAStakeholdersTask) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(false);
    Stakeholder::obRegister(OBRegistry::shared());
    auto* manager = PSMultiUserManager::sharedManager();
    manager->setSharedDevice(true);
    auto stakeholder = make<Stakeholder>();
    // The manager holds the stakeholder weakly, so the local reference must last through the
    // switch.
    manager->registerUserSwitchStakeholder(stakeholder.get());
    std::atomic<size_t> waitingFor{0};
    std::atomic<bool> switched{false};
    std::thread switching([&] {
        manager->switchUser([&](size_t open) { waitingFor = open; });
        switched = true;
    });
    // A count of 1 shows that the stakeholder was told and its task is open; checked earlier, the
    // flag below would prove nothing.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return waitingFor == 1; }));
    EXPECT_FALSE(switched);
    stakeholder->task->end();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return switched.load(); }));
    // The thread uses locals by reference, so it has to finish before they go.
    switching.join();
}

TEST(PSMultiUserManager, SyncBubbleAndQuotasFollowTheCalls) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    auto* manager = PSMultiUserManager::sharedManager();
    std::atomic<int> ended{0};
    EXPECT_TRUE(manager->isSyncBubbleRunning());
    manager->terminateSyncBubble([&] { ++ended; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return ended == 1; }));
    EXPECT_FALSE(manager->isSyncBubbleRunning());
    manager->resumeSyncBubble();
    EXPECT_TRUE(manager->isSyncBubbleRunning());

    // -1 means not called yet, as the completion stores 0 for no error or the error's code.
    std::atomic<int64_t> code{-1};
    manager->suspendQuotas([&](OBError* error) { code = error ? error->code() : 0; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return code != -1; }));
    EXPECT_EQ(code, PSMultiUserErrorNotSharedDevice);
    EXPECT_FALSE(manager->areQuotasSuspended());
    manager->setSharedDevice(true);
    // Without this reset the next wait would pass at once on the code left by the first call.
    code = -1;
    manager->suspendQuotas([&](OBError* error) { code = error ? error->code() : 0; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return code != -1; }));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(manager->areQuotasSuspended());
    manager->resumeQuotas();
    EXPECT_FALSE(manager->areQuotasSuspended());
}
