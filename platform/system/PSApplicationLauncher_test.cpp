#include "platform/system/PSApplicationLauncher.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSApplicationStateMonitor.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/PSLockedPropertyList.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <mutex>

namespace {

constexpr const char* App = "com.example.app";

std::string helper() { return std::string(VYN_HELPERS_DIR) + "/ps-appservices-helper"; }

struct PSApplicationLauncherTest : ::testing::Test {
    OBTemporaryDeviceRoot root;
    PSApplicationLauncher* launcher = PSApplicationLauncher::sharedLauncher();
    Ref<PSApplicationStateMonitor> monitor = PSApplicationStateMonitor::make();

    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(false);
        std::string package = root.path() + "/app.zip";
        ASSERT_EQ(OBTestProcess::run({helper(), "make-package", package, App, "ok"}).status, 0);
        ASSERT_TRUE(PSApplicationWorkspace::defaultWorkspace()->installApplication_withOptions_error(package, {}, nullptr));
    }
    void TearDown() override {
        launcher->terminateApplication_reason_reportCrash_description(App, 0, false, "test over");
        OBTestPump::runUntil([&] { return state() == 0; });
    }
    int64_t state() const { return monitor->applicationStateForApplication(App); }
    // What the launched application says it was started with.
    OBDictionary launched() const {
        std::string path = OBDeviceRoot::hostPath(std::string("/tmp/launched/") + App + ".plist");
        EXPECT_TRUE(OBTestPump::runUntil([&] { return std::filesystem::exists(path); }));
        OBValue v = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
        return v.isDictionary() ? v.dictionary() : OBDictionary();
    }
};

}  // namespace

TEST_F(PSApplicationLauncherTest, LaunchedInFrontReportsBackgroundAndReadsZeroAfterExit) {
    std::mutex lock;
    std::vector<int64_t> heard;
    monitor->updateInterestedBundleIdentifiers(std::vector<std::string>{App});
    monitor->setApplicationStateChangedHandler([&](const OBDictionary& change) {
        std::lock_guard<std::mutex> hold(lock);
        if (change[PSApplicationStateDisplayIDKey].string() == App) heard.push_back(change[PSApplicationStateKey].longLongValue());
    });
    Ref<OBError> error;
    pid_t pid = launcher->openApplication_withOptions_error(
        App, {{std::string(PSOpenApplicationOptionPayloadOptions), OBDictionary{{"page", int64_t(3)}}}}, &error);
    ASSERT_GT(pid, 0) << error->localizedDescription();
    OBDictionary request = launched();
    EXPECT_EQ(request["ProcessIdentifier"].longLongValue(), pid);
    EXPECT_EQ(request[PSLaunchRequestPayloadOptionsKey]["page"].longLongValue(), 3);
    EXPECT_EQ(state(), PSApplicationStateForegroundRunning);
    EXPECT_EQ(monitor->mostElevatedApplicationStateForPID(pid), PSApplicationStateForegroundRunning);
    EXPECT_EQ(monitor->applicationInfoForApplication(App)[PSApplicationStateProcessIDKey].longLongValue(), pid);
    EXPECT_EQ(monitor->valueForInfoPlistKey_forPID("OBBundleVersion", pid).string(), "7");

    ::kill(pid, SIGUSR1);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return state() == PSApplicationStateBackgroundRunning; }));
    EXPECT_TRUE(launcher->terminateApplication_reason_reportCrash_description(App, 1, false, "100% %s done"));
    EXPECT_TRUE(OBTestPump::runUntil([&] { return state() == 0; }));
    EXPECT_TRUE(OBTestPump::runUntil([&] {
        std::lock_guard<std::mutex> hold(lock);
        return heard == std::vector<int64_t>{8, 16, 0};
    }));
    monitor->invalidate();
}

TEST_F(PSApplicationLauncherTest, LaunchedSuspendedIsNotInFront) {
    pid_t pid = launcher->openApplication_withOptions_error(
        App, {{std::string(PSOpenApplicationOptionActivateSuspended), true}}, nullptr);
    ASSERT_GT(pid, 0);
    launched();
    EXPECT_EQ(state(), PSApplicationStateSuspended);
    EXPECT_FALSE(PSApplicationStateMonitor::isInFront(state()));
}

TEST_F(PSApplicationLauncherTest, AClaimedURLStartsItsClaimantWithIt) {
    ASSERT_GT(launcher->openURL_inApplication_options_error("vyntest://book?id=9", "", {}, nullptr), 0);
    EXPECT_EQ(launched()[PSLaunchRequestURLKey].string(), "vyntest://book?id=9");
    Ref<OBError> error;
    EXPECT_EQ(launcher->openURL_inApplication_options_error("unclaimed://x", "", {}, &error), 0);
    EXPECT_EQ(error->code(), PSOpenApplicationErrorNoSuchApplication);
}

TEST_F(PSApplicationLauncherTest, TerminationEndsOnlyTheProcessSeenForTheBundle) {
    EXPECT_FALSE(launcher->terminateApplication_reason_reportCrash_description(App, 0, false, "not running"));
    // Another program now has the number the application's process had.
    OBTestProcess other({helper(), "observe"});
    ASSERT_EQ(other.readLine(), "ready");
    PSApplicationStateMonitor::setApplicationState(App, PSApplicationStateForegroundRunning, other.pid());
    PSLockedPropertyList::update(OBDeviceRoot::hostPath("/var/mobile/Library/HomeScreen/ApplicationStates.plist"),
                                 [](OBDictionary& states) {
                                     OBDictionary entry = states[App].dictionary();
                                     entry.set("Start", entry["Start"].longLongValue() - 1);
                                     states.set(App, std::move(entry));
                                     return true;
                                 });
    EXPECT_EQ(state(), 0);
    EXPECT_FALSE(launcher->terminateApplication_reason_reportCrash_description(App, 0, false, "reused number"));
    EXPECT_EQ(::kill(other.pid(), 0), 0);
}

TEST_F(PSApplicationLauncherTest, TerminationAssertionFailsWith1WhileInFrontAndHoldsTheApplication) {
    ASSERT_GT(launcher->openApplication_withOptions_error(App, {}, nullptr), 0);
    launched();
    Ref<OBError> error;
    EXPECT_FALSE(launcher->acquireTerminationAssertion_error(App, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), PSOpenApplicationErrorDomain);
    EXPECT_EQ(error->code(), PSOpenApplicationErrorInFront);

    EXPECT_TRUE(launcher->suspendFrontApplication());
    EXPECT_EQ(state(), PSApplicationStateSuspended);
    auto assertion = launcher->acquireTerminationAssertion_error(App, nullptr);
    ASSERT_TRUE(assertion);
    EXPECT_TRUE(launcher->terminateApplication_reason_reportCrash_description(App, 0, false, "installing"));
    EXPECT_TRUE(OBTestPump::runUntil([&] { return state() == 0; }));
    error = nullptr;
    EXPECT_EQ(launcher->openApplication_withOptions_error(App, {}, &error), 0);
    EXPECT_EQ(error->code(), PSOpenApplicationErrorHeldByAssertion);
    assertion->invalidate();
    EXPECT_GT(launcher->openApplication_withOptions_error(App, {}, nullptr), 0);
}
