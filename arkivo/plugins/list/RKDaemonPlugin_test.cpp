#include "arkivo/plugins/list/RKDaemonPlugin.h"

#include "arkivo/plugins/RKNotificationCenter.h"
#include "arkivo/plugins/list/RKPluginTestEngine.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKManager.h"
#include "platform/system/PSHomeScreenRestoreResponder.h"
#include "platform/system/PSHomeScreenSyncActivity.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RKDaemonPluginTest : public testing::Test {
protected:
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    void TearDown() override {
        OBClock::shared().useRealTime();
        PSNotifyCenter::setUsesInProcessHub(false);
    }
    // Whether the name was posted since the last look.
    bool posted(std::string_view name) {
        int& token = tokens[std::string(name)];
        bool changed = false;
        if (!token) {
            PSNotifyCenter::shared()->registerCheck(name, &token);
            PSNotifyCenter::shared()->check(token, &changed);
        }
        PSNotifyCenter::shared()->check(token, &changed);
        return changed;
    }
    Ref<RKPluginTestEngine> restoreEngine(bool notify) {
        Ref<RKPluginTestEngine> engine = RKPluginTestEngine::make(1, 2);
        engine->context()->mutableOptions().set("RestoreShouldReboot", OBValue(notify));
        return engine;
    }

    OBTemporaryDeviceRoot root;
    std::map<std::string, int> tokens;
};

}  // namespace

TEST_F(RKDaemonPluginTest, ABackupTurnsTheSyncIndicatorOnThenOff) {
    Ref<RKPluginTestEngine> engine = RKPluginTestEngine::make(1, 1);
    Ref<RKDaemonPlugin> plugin = RKDaemonPlugin::make();
    EXPECT_FALSE(plugin->startingBackupWithEngine(engine.get()));
    EXPECT_TRUE(PSHomeScreenSyncActivity::showsSyncActivity());
    EXPECT_FALSE(plugin->endingBackupWithEngine(engine.get()));
    OBArray calls = PSHomeScreenSyncActivity::calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["Shows"], OBValue(true));
    EXPECT_EQ(calls[1]["Shows"], OBValue(false));
    EXPECT_EQ(calls[1]["Timeout"], OBValue(int64_t(3000)));
}

TEST_F(RKDaemonPluginTest, ARestoreWaitsForTheHomeScreenAndAnnouncesItsEndEvenWhenItFailed) {
    posted(RKRestoreStartedNotification);
    posted(RKRestoreEndedNotification);
    Ref<PSHomeScreenRestoreResponder> homeScreen = PSHomeScreenRestoreResponder::startOnQueue(obDispatchGetMainQueue());
    ASSERT_TRUE(homeScreen);
    Ref<RKPluginTestEngine> engine = restoreEngine(true);
    Ref<RKDaemonPlugin> plugin = RKDaemonPlugin::make();
    EXPECT_FALSE(plugin->preparingRestoreWithEngine(engine.get()));
    EXPECT_TRUE(plugin->restoreStarted());
    EXPECT_EQ(homeScreen->answered(), 1);
    EXPECT_TRUE(posted(RKRestoreStartedNotification));
    EXPECT_EQ(RKNotificationCenter::sharedNotificationCenter()->stateForNotification(std::string(RKRestoreStartedNotification)), 0u);
    Ref<OBError> failed = RKError::errorWithCode(RKErrorCodeDeviceWrite, "later failure");
    EXPECT_FALSE(plugin->endedRestoreWithEngine_error(engine.get(), failed.get()));
    EXPECT_TRUE(posted(RKRestoreEndedNotification));
    homeScreen->stop();
}

TEST_F(RKDaemonPluginTest, WithoutAnAnswerTheRestoreFailsAfterNinetySecondsAndAnnouncesNoEnd) {
    posted(RKRestoreEndedNotification);
    OBClock::shared().useManualTime();
    double start = OBClock::shared().now();
    Ref<RKPluginTestEngine> engine = restoreEngine(true);
    Ref<RKDaemonPlugin> plugin = RKDaemonPlugin::make();
    Ref<OBError> error = plugin->preparingRestoreWithEngine(engine.get());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), RKErrorCodeGeneral);
    EXPECT_NE(error->localizedDescription().find("Timeout waiting for Tilehome"), std::string::npos);
    EXPECT_GE(OBClock::shared().now() - start, 89.0);
    EXPECT_LE(OBClock::shared().now() - start, 90.0);
    EXPECT_EQ(RKNotificationCenter::sharedNotificationCenter()->stateForNotification(std::string(RKRestoreStartedNotification)), 0u);
    EXPECT_FALSE(plugin->endedRestoreWithEngine_error(engine.get(), error.get()));
    EXPECT_FALSE(posted(RKRestoreEndedNotification));
}

TEST_F(RKDaemonPluginTest, WithoutRebootNothingIsPostedOrAwaited) {
    posted(RKRestoreStartedNotification);
    posted(RKRestoreEndedNotification);
    Ref<RKPluginTestEngine> engine = restoreEngine(false);
    Ref<RKDaemonPlugin> plugin = RKDaemonPlugin::make();
    EXPECT_FALSE(plugin->preparingRestoreWithEngine(engine.get()));
    EXPECT_FALSE(plugin->endedRestoreWithEngine_error(engine.get(), nullptr));
    EXPECT_FALSE(posted(RKRestoreStartedNotification));
    EXPECT_FALSE(posted(RKRestoreEndedNotification));
}

TEST_F(RKDaemonPluginTest, AStateChangeIsPostedOnlyWhenTheStateDiffers) {
    RKNotificationCenter* center = RKNotificationCenter::sharedNotificationCenter();
    const std::string name = "com.example.state";
    center->setState_forNotification(5, name);
    posted(name);
    center->postNotification_ifStateChanged(name, 5);
    EXPECT_FALSE(posted(name));
    center->postNotification_ifStateChanged(name, 6);
    EXPECT_TRUE(posted(name));
    EXPECT_EQ(center->stateForNotification(name), 6u);
}

// A restore from the cloud service reaches a program that follows the restore state as the app does (a
// registration delivered on its main queue, reading the state word): under way while it runs and ends,
// then done, or no restore once it failed. A drive restore leaves the word alone.
TEST_F(RKDaemonPluginTest, ACloudRestoreAnnouncesItsStateToTheDevicesPrograms) {
    PSNotifyCenter* center = PSNotifyCenter::shared();
    int token = -1;
    std::vector<uint64_t> heard;
    ASSERT_EQ(center->registerDispatch(kRKManagerRestoreStateChangedNotification, &token, obDispatchGetMainQueue(), [&](int t) {
        uint64_t state = 99;
        center->getState(t, &state);
        heard.push_back(state);
    }), PSNotifyStatusOK);
    Ref<RKDaemonPlugin> plugin = RKDaemonPlugin::make();
    Ref<RKPluginTestEngine> drive = RKPluginTestEngine::make(1, 2);
    EXPECT_FALSE(plugin->startingRestoreWithEngine(drive.get()));
    OBTestPump::drain();
    EXPECT_TRUE(heard.empty()) << "a drive restore is no cloud restore";

    Ref<RKPluginTestEngine> cloud = RKPluginTestEngine::make(2, 2);
    ASSERT_TRUE(cloud->isServiceEngine());
    for (bool fails : {false, true}) {
        heard.clear();
        EXPECT_FALSE(plugin->startingRestoreWithEngine(cloud.get()));
        OBTestPump::drain();
        EXPECT_FALSE(plugin->endingRestoreWithEngine(cloud.get()));
        OBTestPump::drain();
        Ref<OBError> failure = fails ? RKError::errorWithCode(RKErrorCodeDeviceWrite, "failed") : nullptr;
        EXPECT_FALSE(plugin->endedRestoreWithEngine_error(cloud.get(), failure.get()));
        OBTestPump::drain();
        const std::vector<uint64_t> expected{1, 2, fails ? 0u : 3u};
        EXPECT_EQ(heard, expected) << (fails ? "failed" : "done");
    }
    center->cancel(token);
}
