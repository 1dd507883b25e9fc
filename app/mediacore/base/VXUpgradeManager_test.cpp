/*
 * Drives an upgrade manager with a fake delegate and checks what it reports and when: the launch
 * first, the held URLs second, both once the tasks are over. The fixture builds a fresh manager
 * for each test, and the fake adds one line per message to a single list, so one comparison covers
 * content, count and order. Tests that need the upgrade to stay open hold a task on a pulse event,
 * make their calls, pulse it and pump until the delegate has heard.
 */
#include "app/mediacore/base/VXUpgradeManager.h"

#include "app/mediacore/base/VXApplication.h"
#include "app/mediacore/base/VXBlockUpgradeTask.h"
#include "app/mediacore/base/VXPulseEvent.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Stands where the application delegate will: it hands the launch to the manager and hears it back.
class TUpgradeOwner : public OBObject, public VXUpgradeManagerDelegate {
public:
    void upgradeManager_application_didFinishLaunchingWithOptions(VXUpgradeManager*, UXApplication* app,
                                                                  const OBDictionary& options) override {
        events.push_back("finish launching");
        finishedApp = app;
        finishedOptions = options;
        // The thread has to be noted during the call; afterwards nothing would tell where the
        // message arrived.
        onMainThread = OBThread::isMainThread();
    }
    // All URLs of one call go into one entry, so two URLs sent together read "open a b", while two
    // calls would leave two entries.
    void upgradeManager_openUrls(VXUpgradeManager*, const std::vector<Ref<OBURL>>& urls) override {
        std::string line = "open";
        for (auto& u : urls) line += " " + u->absoluteString();
        events.push_back(line);
    }
    std::vector<std::string> events;
    UXApplication* finishedApp = nullptr;
    OBDictionary finishedOptions;
    bool onMainThread = false;
};

// Adopts no protocol and registers no selectors, so the manager finds neither message on it.
class TSilentOwner : public OBObject {};

class VXUpgradeManagerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before every test, but the static's initializer runs once per process, so the
        // two classes are defined in the shared registry a single time.
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            r.def<TUpgradeOwner, OBObject>("TUpgradeOwner")
                .adopts("VXUpgradeManagerDelegate")
                .exposed("upgradeManager:application:didFinishLaunchingWithOptions:",
                         &TUpgradeOwner::upgradeManager_application_didFinishLaunchingWithOptions)
                .exposed("upgradeManager:openUrls:", &TUpgradeOwner::upgradeManager_openUrls);
            r.def<TSilentOwner, OBObject>("TSilentOwner");
            return true;
        }();
        (void)once;
        app = VXApplication::make();
        options.set("UXApplicationLaunchOptionsURLKey", OBValue("folians://bookid/1"));
        owner = make<TUpgradeOwner>();
        manager = VXUpgradeManager::makeWithApplicationDelegate_application_launchOptions(owner.get(), app.get(), options);
    }
    bool told() const { return !owner->events.empty(); }

    Ref<VXApplication> app;
    OBDictionary options;
    Ref<TUpgradeOwner> owner;
    Ref<VXUpgradeManager> manager;
};

}  // namespace

TEST_F(VXUpgradeManagerTest, WithNoTasksTheLaunchIsHandedBackAtOnce) {
    manager->startUpgradeTasks();
    // Checked before any pumping: with no task to wait for, the message arrives before
    // startUpgradeTasks returns.
    EXPECT_EQ(owner->events, std::vector<std::string>{"finish launching"});
    EXPECT_EQ(owner->finishedApp, app.get());
    EXPECT_EQ(owner->finishedOptions, options);
    OBTestPump::drain();
    EXPECT_EQ(owner->events.size(), 1u);  // told once
}

TEST_F(VXUpgradeManagerTest, TasksRunThenTheDelegateHearsTheLaunchAndTheURLsInOrder) {
    auto gate = VXPulseEvent::make();
    std::atomic<int> ran{0};
    // This task waits at the gate, so the upgrade is still open during the calls below. The
    // counter is atomic because the blocks run off the test's thread, which must stay free to
    // pulse the gate.
    ASSERT_TRUE(manager->addTask(VXBlockUpgradeTask::makeWithBlock([&] {
        gate->wait();
        ++ran;
    }).get()));
    ASSERT_TRUE(manager->addTask(VXBlockUpgradeTask::makeWithBlock([&] { ++ran; }).get()));
    manager->addPostUpgradeOpenUrl(OBURL::URLWithString("folians://bookid/1").get());
    manager->startUpgradeTasks();
    // Adds 100 rather than 1, so a late task that ran after all would show up as 102 instead of 2.
    auto late = VXBlockUpgradeTask::makeWithBlock([&] { ran += 100; });
    EXPECT_FALSE(manager->addTask(late.get()));
    // Unlike a task, a URL is still accepted after the start; it joins the one added before and
    // keeps its place behind it.
    manager->addPostUpgradeOpenUrl(OBURL::URLWithString("mdxs-books://store/2").get());
    OBTestPump::drain();
    EXPECT_FALSE(told());
    gate->pulse();
    OBTestPump::runUntil([&] { return owner->events.size() == 2; });
    EXPECT_EQ(owner->events, (std::vector<std::string>{"finish launching", "open folians://bookid/1 mdxs-books://store/2"}));
    EXPECT_TRUE(owner->onMainThread);
    EXPECT_EQ(ran.load(), 2);
    EXPECT_FALSE(late->isFinished() || late->isExecuting());
}

TEST_F(VXUpgradeManagerTest, CancelledTasksStillLetTheLaunchFinish) {
    auto gate = VXPulseEvent::make();
    std::atomic<bool> secondRan{false};
    auto first = VXBlockUpgradeTask::makeWithBlock([&] { gate->wait(); });
    auto second = VXBlockUpgradeTask::makeWithBlock([&] { secondRan = true; });
    // The dependency holds the second task back while the first waits at the gate, so the cancel
    // is certain to come before its block could run.
    second->addDependency(first.get());
    manager->addTask(first.get());
    manager->addTask(second.get());
    manager->startUpgradeTasks();
    manager->cancelUpgradeTasks();
    // The first task may already be inside its block, where a cancel does not end the wait; the
    // pulse lets it return.
    gate->pulse();
    OBTestPump::runUntil([&] { return told(); });
    EXPECT_EQ(owner->events, std::vector<std::string>{"finish launching"});  // no URL came: no second message
    EXPECT_FALSE(secondRan.load());
    EXPECT_TRUE(second->isCancelled());
}

TEST_F(VXUpgradeManagerTest, ADelegateThatAnswersNeitherMessageIsNotTold) {
    auto silent = make<TSilentOwner>();
    auto quiet = VXUpgradeManager::makeWithApplicationDelegate_application_launchOptions(silent.get(), app.get(), {});
    std::atomic<bool> ran{false};
    quiet->addTask(VXBlockUpgradeTask::makeWithBlock([&] { ran = true; }).get());
    quiet->addPostUpgradeOpenUrl(OBURL::URLWithString("folians://x").get());
    quiet->startUpgradeTasks();
    // The flag turns true inside the block, while the operation still counts as queued, so the
    // empty queue is awaited too. The drain that follows gives a stray message time to arrive.
    OBTestPump::runUntil([&] { return ran.load() && quiet->queue()->operationCount() == 0; });
    OBTestPump::drain();
    auto none = VXBlockUpgradeTask::makeWithBlock(nullptr);  // no block: runs and does nothing
    none->main();
    EXPECT_TRUE(ran.load());
}
