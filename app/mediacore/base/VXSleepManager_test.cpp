#include "app/mediacore/base/VXSleepManager.h"

#include "app/mediacore/base/VXApplication.h"
#include "platform/core/OBCountedSet.h"
#include "platform/core/OBLog.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

class VXSleepManagerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        app = VXApplication::make();
        app->launchWithOptions({});
    }
    void TearDown() override {
        manager->setIdleTimerDelay(0);
        manager->objectsHoldingIdleTimerDisabled()->removeAllObjects();
        app = nullptr;
        UXToolkitTest::TearDown();
    }
    void touch() { app->sendEvent(UXEvent::make(UXEventTypeTouches, 0, 0).get()); }
    bool screenKeptAwake() const { return app->isIdleTimerDisabled(); }

    VXSleepManager* manager = VXSleepManager::sharedInstance();
    Ref<VXApplication> app;
};

TEST_F(VXSleepManagerTest, HoldersAreCountedByObjectAndTheAnonymousHolderBalancesLikeAny) {
    auto reader = make<OBObject>(), sync = make<OBObject>();
    manager->retainIdleTimerDisabledForObject(reader.get());
    manager->retainIdleTimerDisabledForObject(reader.get());
    manager->retainIdleTimerDisabledForObject(sync.get());
    EXPECT_EQ(manager->idleTimerDisableRefCount(), 2u);
    EXPECT_TRUE(screenKeptAwake());
    manager->releaseIdleTimerDisabledForObject(reader.get());
    EXPECT_EQ(manager->idleTimerDisableRefCount(), 2u);
    manager->releaseIdleTimerDisabledForObject(reader.get());
    EXPECT_EQ(manager->idleTimerDisableRefCount(), 1u);
    EXPECT_FALSE(manager->hasObjectRetainedIdleTimerDisabled(reader.get()));
    manager->releaseIdleTimerDisabledForObject(reader.get());  // holds nothing: changes nothing
    EXPECT_EQ(manager->idleTimerDisableRefCount(), 1u);

    manager->retainIdleTimerDisabled();
    EXPECT_TRUE(manager->hasObjectRetainedIdleTimerDisabled(nullptr));
    EXPECT_EQ(manager->idleTimerDisableRefCount(), 2u);
    manager->releaseIdleTimerDisabled();
    manager->releaseIdleTimerDisabledForObject(sync.get());
    EXPECT_FALSE(manager->idleTimerDisabled());
    EXPECT_FALSE(screenKeptAwake());
}

TEST_F(VXSleepManagerTest, DelayKeepsTheScreenAwakeUntilItRunsOutThenPollsForTheUser) {
    app->setLastEventDate(OBClock::shared().now() - 100);
    manager->setIdleTimerDelay(600);
    EXPECT_TRUE(screenKeptAwake());
    OBTestPump::runFor(250);
    manager->setIdleTimerDelay(600);  // the same delay does not start the timer again
    OBTestPump::runFor(249.5);
    EXPECT_TRUE(screenKeptAwake());
    OBTestPump::runFor(0.5);  // 500 s after the delay was set
    EXPECT_FALSE(screenKeptAwake());
    EXPECT_FALSE(manager->idleTimerDisabled());

    OBTestPump::runFor(20);  // one check found nobody; the next is due in 10 s
    EXPECT_FALSE(screenKeptAwake());
    touch();
    OBTestPump::runFor(10);
    EXPECT_TRUE(screenKeptAwake());
    OBTestPump::runFor(589);
    EXPECT_TRUE(screenKeptAwake());
    OBTestPump::runFor(1);
    EXPECT_FALSE(screenKeptAwake());
}

TEST_F(VXSleepManagerTest, DelayZeroReleasesAtOnceUnlessOthersHoldAndAnIdleUserStartsNothing) {
    auto reader = make<OBObject>();
    touch();
    manager->setIdleTimerDelay(600);
    manager->retainIdleTimerDisabledForObject(reader.get());
    manager->setIdleTimerDelay(0);
    EXPECT_TRUE(screenKeptAwake());
    manager->releaseIdleTimerDisabledForObject(reader.get());
    EXPECT_FALSE(screenKeptAwake());

    app->setLastEventDate(OBClock::shared().now() - 700);
    manager->setIdleTimerDelay(600);
    EXPECT_FALSE(screenKeptAwake());
    touch();
    OBTestPump::runFor(60);  // no timer and no polling: the manager stays out of it
    EXPECT_FALSE(manager->idleTimerDisabled());
}

TEST(VXSleepManager, DelayNeedsAVXApplication) {
    OBTemporaryDeviceRoot root;
    auto plain = UXApplication::make();
    plain->launchWithOptions({});
    OBLogCapture log;
    VXSleepManager::sharedInstance()->setIdleTimerDelay(30);
    EXPECT_TRUE(log.contains("requires VXApplication as app class.  Doing nothing now"));
    EXPECT_EQ(VXSleepManager::sharedInstance()->idleTimerDelay(), 0);
    VXSleepManager::sharedInstance()->retainIdleTimerDisabled();  // holds still work
    EXPECT_TRUE(plain->isIdleTimerDisabled());
    VXSleepManager::sharedInstance()->releaseIdleTimerDisabled();
    EXPECT_FALSE(plain->isIdleTimerDisabled());
}
