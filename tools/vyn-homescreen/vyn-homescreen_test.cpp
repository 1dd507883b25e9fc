#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSApplicationLauncher.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationStateMonitor.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/PSApplicationWorkspaceObserver.h"
#include "platform/system/PSBulletinDataProvider.h"
#include "platform/system/PSBulletinSectionProxy.h"
#include "platform/system/PSBulletinService.h"
#include "platform/system/PSMultiUserManager.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSOnDemandResourcesService.h"
#include "platform/system/PSUserAlert.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <optional>

namespace {

std::string helper() { return std::string(VYN_HELPERS_DIR) + "/ps-appservices-helper"; }

// Everything the test process hears from the tool: workspace messages, cleared bulletins, a switch.
class Listener : public OBObject,
                 public PSApplicationWorkspaceObserver,
                 public PSBulletinDataProvider,
                 public PSUserSwitchStakeholder {
public:
    std::mutex lock;
    std::vector<std::string> heard;
    Ref<PSUserSwitchBlockingTask> task;
    void note(std::string what) {
        std::lock_guard<std::mutex> hold(lock);
        heard.push_back(std::move(what));
    }
    bool has(const std::string& what) {
        std::lock_guard<std::mutex> hold(lock);
        return std::find(heard.begin(), heard.end(), what) != heard.end();
    }
    void applicationInstallsDidPause(const OBArray& p) override { note("paused " + id(p)); }
    void applicationInstallsDidCancel(const OBArray& p) override { note("cancelled " + id(p)); }
    void applicationInstallsArePrioritized_arePaused(const OBArray& p, const OBArray& paused) override {
        note("prioritized " + id(p) + " paused " + (paused.empty() ? "none" : id(paused)));
    }
    std::string sectionIdentifier() const override { return "com.orivane.Music"; }
    void bulletinsClearedWithRecordIDs(const OBArray& ids) override { note("cleared " + ids[0].string()); }
    void willSwitchUser() override {
        task = PSMultiUserManager::sharedManager()->userSwitchBlockingTaskWithName_reason("test", "user is going to change");
        task->begin();
    }
    static std::string id(const OBArray& p) { return p[0].objectAs<PSApplicationProxy>()->applicationIdentifier(); }
    static void obRegister(OBRegistry& r) {
        r.def<Listener, OBObject>("VynHomescreenTestListener")
            .adopts("PSApplicationWorkspaceObserver")
            .adopts("PSBulletinDataProvider")
            .adopts("PSUserSwitchStakeholder")
            .exposed("applicationInstallsDidPause:", &Listener::applicationInstallsDidPause)
            .exposed("applicationInstallsDidCancel:", &Listener::applicationInstallsDidCancel)
            .exposed("applicationInstallsArePrioritized:arePaused:", &Listener::applicationInstallsArePrioritized_arePaused)
            .exposed("bulletinsClearedWithRecordIDs:", &Listener::bulletinsClearedWithRecordIDs);
    }
};

struct Homescreen : ::testing::Test {
    OBTemporaryDeviceRoot root;
    Ref<Listener> listener = make<Listener>();
    void SetUp() override {
        static bool registered = (Listener::obRegister(OBRegistry::shared()), true);
        (void)registered;
        PSNotifyCenter::setUsesInProcessHub(false);
    }
    OBTestProcess::Result tool(std::vector<std::string> args) {
        args.insert(args.begin(), VYN_HOMESCREEN_TOOL);
        return OBTestProcess::run(args);
    }
    std::string package(const std::string& identifier, const std::string& kind = "ok") {
        std::string path = root.path() + "/" + kind + ".zip";
        EXPECT_EQ(OBTestProcess::run({helper(), "make-package", path, identifier, kind}).status, 0);
        return path;
    }
};

}  // namespace

TEST_F(Homescreen, InstalledWithTheToolIsAnInstalledProxyHereAndHostilePackagesFail) {
    ASSERT_EQ(tool({"install", package("com.example.reader")}).status, 0);
    auto proxy = PSApplicationProxy::applicationProxyForIdentifier("com.example.reader");
    ASSERT_TRUE(proxy);
    EXPECT_TRUE(proxy->isInstalled());
    EXPECT_EQ(tool({"apps"}).output, "com.example.reader\tinstalled\ttype 1\n");
    EXPECT_EQ(tool({"install", package("com.example.bad", "parent")}).status, 1);
    EXPECT_EQ(tool({"install", root.path() + "/missing.zip"}).status, 1);
    EXPECT_EQ(tool({"install"}).status, 2);
    EXPECT_FALSE(PSApplicationProxy::applicationProxyForIdentifier_placeholder("com.example.bad", true));
}

TEST_F(Homescreen, TapsReachAnObserverInAnotherProcess) {
    PSApplicationWorkspace::defaultWorkspace()->addObserver(listener.get());
    std::string folder = root.makeFolder("/tmp/5.app");
    OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue(OBDictionary{{"OBBundleIdentifier", "com.example.auto"}}), folder + "/Info.plist",
        OBPropertyListBinaryFormat_v1_0, nullptr);
    ASSERT_EQ(tool({"install", folder, "--placeholder", "--type", "3"}).status, 0);
    EXPECT_EQ(tool({"apps"}).output, "com.example.auto\tplaceholder\ttype 3\t0/0 state 0\n");
    ASSERT_EQ(tool({"pause", "com.example.auto"}).status, 0);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return listener->has("paused com.example.auto"); }));
    EXPECT_EQ(tool({"apps"}).output, "com.example.auto\tplaceholder\ttype 3\t0/0 state 0 paused\n");
    ASSERT_EQ(tool({"prioritize", "com.example.auto"}).status, 0);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return listener->has("prioritized com.example.auto paused com.example.auto"); }));
    ASSERT_EQ(tool({"cancel", "com.example.auto"}).status, 0);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return listener->has("cancelled com.example.auto"); }));
    EXPECT_EQ(tool({"pause", "com.example.none"}).status, 1);
    PSApplicationWorkspace::defaultWorkspace()->removeObserver(listener.get());
}

TEST_F(Homescreen, AnAlertIsListedAndAnsweredByTheTool) {
    OBDictionary dictionary{{std::string(PSUserAlertHeaderKey), "Sign in to %@"},
                            {std::string(PSUserAlertMessageKey), "Password for %s"},
                            {std::string(PSUserAlertDefaultButtonTitleKey), "OK"},
                            {std::string(PSUserAlertOtherButtonTitleKey), "Later"},
                            {std::string(PSUserAlertTextFieldTitlesKey), OBArray{OBValue("Password")}}};
    auto alert = PSUserAlert::make(0, PSUserAlertLevelPlain, dictionary);
    std::optional<uint64_t> response;
    auto source = alert->runLoopSourceWithCallback([&](PSUserAlert*, uint64_t flags) { response = flags; });
    OBRunLoop::mainRunLoop()->addSource_forMode(source.get(), OBDefaultRunLoopMode);
    std::string id = std::to_string(alert->identifier());
    EXPECT_EQ(tool({"alerts"}).output, id + "\tSign in to %@\tPassword for %s\t[OK]\t[Later]\n");
    dictionary.set(std::string(PSUserAlertMessageKey), "Try again");
    ASSERT_TRUE(alert->update(0, PSUserAlertLevelPlain, dictionary));
    EXPECT_EQ(tool({"alerts"}).output, id + "\tSign in to %@\tTry again\t[OK]\t[Later]\n");
    ASSERT_EQ(tool({"answer", id, "other", "hunter2"}).status, 0);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return response.has_value(); }));
    EXPECT_EQ(*response, PSUserAlertResponseOther);
    EXPECT_EQ(alert->textValues(), std::vector<std::string>{"hunter2"});
    EXPECT_EQ(tool({"alerts"}).output, "");
    EXPECT_EQ(tool({"answer", id, "default"}).status, 1);

    auto cancelled = PSUserAlert::make(0, 0, dictionary);
    EXPECT_NE(tool({"alerts"}).output, "");
    cancelled->cancel();
    EXPECT_EQ(tool({"alerts"}).output, "");
    OBRunLoop::mainRunLoop()->removeSource_forMode(source.get(), OBDefaultRunLoopMode);
}

TEST_F(Homescreen, SwitchUserWaitsForAStakeholdersTask) {
    PSMultiUserManager::sharedManager()->setSharedDevice(true);
    PSMultiUserManager::sharedManager()->registerUserSwitchStakeholder(listener.get());
    OBTestProcess switching({VYN_HOMESCREEN_TOOL, "switch-user"});
    EXPECT_EQ(switching.readLine(), "waiting for 1 task(s)");
    EXPECT_EQ(::kill(switching.pid(), 0), 0);
    ASSERT_TRUE(listener->task);
    listener->task->end();
    EXPECT_EQ(switching.readLine(), "switched");
    EXPECT_EQ(switching.wait(), 0);
}

TEST_F(Homescreen, OnDemandProgressMovesWithTheTool) {
    auto progress = PSOnDemandResourcesService::sharedService()->applicationDownloadInitiated(
        "com.example.app", "42", "7", "", false, "8", "", 1, nullptr);
    ASSERT_TRUE(progress);
    std::atomic<int> changes{0};
    progress->setChangeHandler([&](PSOnDemandResourcesProgress*) { ++changes; });
    ASSERT_EQ(tool({"odr", "com.example.app", "0.25"}).status, 0);
    EXPECT_DOUBLE_EQ(progress->fractionCompleted(), 0.25);
    ASSERT_EQ(tool({"odr", "com.example.app", "done"}).status, 0);
    EXPECT_TRUE(progress->isFinished());
    EXPECT_TRUE(OBTestPump::runUntil([&] { return changes >= 2; }));
    EXPECT_EQ(tool({"odr", "com.example.other", "done"}).status, 1);
}

TEST_F(Homescreen, BulletinsAreListedAndAClearReachesTheProvider) {
    auto connection = PSBulletinService::connectionWithServiceName_queue("com.orivane.vendord.bulletinboard", nullptr);
    auto section = connection->addDataProvider(listener.get());
    ASSERT_TRUE(section->addBulletin_forDestinations({{std::string(PSBulletinRecordIDKey), "r1"},
                                                      {std::string(PSBulletinTitleKey), "New %@"},
                                                      {std::string(PSBulletinMessageKey), "100% free"}},
                                                     2));
    EXPECT_EQ(tool({"bulletins"}).output, "com.orivane.Music\tr1\tNew %@\t100% free\n");
    ASSERT_EQ(tool({"clear-bulletin", "com.orivane.Music", "r1"}).status, 0);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return listener->has("cleared r1"); }));
    EXPECT_EQ(tool({"bulletins"}).output, "");
    EXPECT_EQ(tool({"clear-bulletin", "com.orivane.Music", "r1"}).status, 1);
}

TEST_F(Homescreen, StateOfARunningApplication) {
    ASSERT_EQ(tool({"install", package("com.example.app")}).status, 0);
    EXPECT_EQ(tool({"state", "com.example.app", "16"}).status, 1);
    auto* launcher = PSApplicationLauncher::sharedLauncher();
    ASSERT_GT(launcher->openApplication_withOptions_error("com.example.app", {}, nullptr), 0);
    auto monitor = PSApplicationStateMonitor::make();
    ASSERT_EQ(tool({"state", "com.example.app", "16"}).status, 0);
    EXPECT_EQ(monitor->applicationStateForApplication("com.example.app"), PSApplicationStateBackgroundRunning);
    launcher->terminateApplication_reason_reportCrash_description("com.example.app", 0, false, "done");
    EXPECT_TRUE(OBTestPump::runUntil([&] { return monitor->applicationStateForApplication("com.example.app") == 0; }));
}
