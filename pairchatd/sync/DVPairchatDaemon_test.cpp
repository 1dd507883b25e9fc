// The daemon in this process against a real wrist-sim: paired syncs on a locked and an unlocked phone, the
// unlock that sends the waiting salt, the suggested-replies archive, the notification and the activities.
#include "DVPairchatDaemon.h"

#include "pairchatd/sync/DVPairchatTestSupport.h"
#include "pairchatd/sync/DVPemtoCryptographer.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/duomirror/DMRSyncCoordinator.h"
#include "platform/frameworks/peerlink/PeerlinkLink.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/system/PSLaunchSession.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSScheduledActivity.h"
#include "platform/system/PSUnixSocket.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <future>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace pairchattest;

namespace {

const OBData Salt = OBData::fromString("SECRET-SALT-0123");

class DVPairchatDaemonTest : public ::testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        grantThisProcess();
        daemon = DVPairchatDaemon::make();
    }
    void makeAnswerly() {
        std::filesystem::create_directories(DVPairchatDaemon::answerlyFolderPath() + "/en");
        std::ofstream(DVPairchatDaemon::answerlyFolderPath() + "/Replies.plist") << "replies";
        std::ofstream(DVPairchatDaemon::answerlyFolderPath() + "/en/Custom.txt") << "custom";
    }
    void beginSync(const std::string& session) {
        daemon->syncCoordinator()->syncEventArrived(OBValue(OBDictionary{{"Session", OBValue(session)}}));
    }
    // An activity of the test's own in the run state: its handler does nothing, so the test hands it to the daemon.
    static Ref<PSScheduledActivity> running(const std::string& name) {
        Ref<PSScheduledActivity> activity = PSScheduledActivity::registerActivity(name, OBValue(), nullptr, [](PSScheduledActivity*) {});
        PSScheduledActivity::deliver(name, PSScheduledActivityStateRun, OBValue());
        EXPECT_TRUE(OBTestPump::runUntil([&] { return activity->state() == PSScheduledActivityStateRun; }));
        return activity;
    }
    static std::string log() { return messagingLog(OBLog::programName()); }
    static bool logged(const std::string& text, size_t times = 1) { return occurrences(log(), text) >= times; }
    static size_t arrivalsOfType(int64_t type) {
        size_t n = 0;
        for (const auto& line : WristSim::arrivals()) n += line["type"].isNumber() && line["type"].longLongValue() == type;
        return n;
    }
    static size_t fileArrivals() {
        size_t n = 0;
        for (const auto& line : WristSim::arrivals()) n += line["fileName"].isString();
        return n;
    }
    static bool anyArchiveFolderLeft() {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(OBProcessInfo::processInfo()->temporaryDirectory(), error))
            if (entry.path().filename().string().starts_with("Chatbase-")) return true;
        return false;
    }

    OBTemporaryDeviceRoot root;
    WristSim sim;
    Ref<DVPairchatDaemon> daemon;
};

}  // namespace

TEST_F(DVPairchatDaemonTest, APairedSyncOnALockedPhoneWaitsOnceForTheUnlockToSendTheSalt) {
    addSalt(Salt);
    makeAnswerly();
    OBLogCapture capture;
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
    const int64_t before = PSLaunchSession::shared()->openTransactions();

    beginSync("first");
    ASSERT_TRUE(OBTestPump::runUntil([] { return logged("Finished syncing Answerly data during Duomirror"); }));
    EXPECT_TRUE(logged("[Duomirror] Waiting for unlock"));
    EXPECT_TRUE(daemon->waitingForUnlockToSyncDeviceSalt());
    // The archive went and the paired sync completed; no salt yet.
    auto lines = WristSim::arrivals();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["fileName"].string(), "Answerly.zip");
    EXPECT_EQ(OBTestProcess::run({"/bin/sh", "-c", "unzip -Z1 " + WristSim::keptFile(lines[0])}).output,
              "Replies.plist\nen/\nen/Custom.txt\n");
    EXPECT_EQ(lines[1]["syncDidComplete"].string(), "first");
    EXPECT_EQ(PSLaunchSession::shared()->openTransactions(), before + 1);
    EXPECT_FALSE(anyArchiveFolderLeft());

    beginSync("second");
    ASSERT_TRUE(OBTestPump::runUntil([] { return logged("Finished syncing Answerly data during Duomirror", 2); }));
    EXPECT_TRUE(logged("[Duomirror] Already awaiting unlock"));
    EXPECT_EQ(PSLaunchSession::shared()->openTransactions(), before + 1);

    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateUnlocked));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !daemon->waitingForUnlockToSyncDeviceSalt(); }));
    EXPECT_TRUE(logged("[Duomirror] Unlocked. Finished syncing device salt for Duomirror"));
    EXPECT_EQ(arrivalsOfType(0), 1u);
    EXPECT_EQ(PSLaunchSession::shared()->openTransactions(), before);

    // Another unlock with nothing waiting does nothing.
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateUnlocked));
    OBTestPump::runUntilIdle();
    EXPECT_EQ(arrivalsOfType(0), 1u);

    // The salt is in no log: neither the system log's records nor the messaging log's lines and events.
    const std::string hex = Salt.hexadecimalString();
    for (const auto& record : capture.records()) {
        EXPECT_EQ(record.message.find("SECRET"), std::string::npos) << record.message;
        EXPECT_EQ(record.message.find(hex), std::string::npos) << record.message;
    }
    for (const std::string& file : {log(), messagingEvents()}) {
        EXPECT_EQ(file.find("SECRET"), std::string::npos);
        EXPECT_EQ(file.find(hex), std::string::npos);
    }
}

TEST_F(DVPairchatDaemonTest, PairedSyncsOnAnUnlockedPhone) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* line;
        size_t salts;
        size_t files;
    };
    const Case cases[] = {
        {"no salt item: answered false silently", [] {}, "[Duomirror] Unlocked, syncing device salt", 0, 0},
        {"no Answerly folder", [] {}, "[AnswerlySync] No Answerly data yet; nothing to sync", 0, 0},
        {"Answerly is not a folder", [] {
             std::filesystem::create_directories(OBProcessInfo::processInfo()->libraryDirectory());
             std::ofstream(DVPairchatDaemon::answerlyFolderPath()) << "a file";
         },
         "[AnswerlySync] Error while attempting to zip up Answerly data", 0, 0},
        {"salt and folder", [&] {
             std::filesystem::remove(DVPairchatDaemon::answerlyFolderPath());
             addSalt(Salt);
             makeAnswerly();
         },
         "[Duomirror] Unlocked, syncing device salt", 1, 1},
    };
    size_t completed = 0;
    for (const Case& c : cases) {
        c.setUp();
        size_t salts = arrivalsOfType(0);
        size_t files = fileArrivals();
        beginSync(c.name);
        ++completed;
        ASSERT_TRUE(OBTestPump::runUntil([&] { return logged("Finished syncing Answerly data during Duomirror", completed); }))
            << c.name;
        EXPECT_TRUE(logged(c.line)) << c.name;
        EXPECT_EQ(arrivalsOfType(0) - salts, c.salts) << c.name;
        EXPECT_EQ(fileArrivals() - files, c.files) << c.name;
        EXPECT_EQ(WristSim::arrivals().back()["syncDidComplete"].string(), c.name) << c.name;
        EXPECT_FALSE(daemon->waitingForUnlockToSyncDeviceSalt());
    }
    EXPECT_FALSE(anyArchiveFolderLeft());
    EXPECT_FALSE(logged("Failed to read device salt"));  // a paired sync says nothing of a missing salt
}

TEST_F(DVPairchatDaemonTest, OnlyTheRemovalNotificationSendsARemovalRequest) {
    ASSERT_EQ(WristSim::control({"devices", "add", "Spare", "--inactive"}).status, 0);
    const OBValue events[] = {
        OBValue("com.orivane.TextInput.RemoveAllDynamicDictionariesNotification"),  // no dictionary
        OBValue(OBDictionary()),
        OBValue(OBDictionary{{"Notification", OBValue("com.orivane.other")}}),
        OBValue(OBDictionary{{"Notification", OBValue(int64_t(3))}}),
    };
    for (const OBValue& event : events) DVPairchatDaemon::handleNotificationEvent(event);
    EXPECT_TRUE(WristSim::arrivals().empty());
    EXPECT_EQ(log(), "");
    const OBValue removal(OBDictionary{{"Notification", OBValue(DVPairchatRemoveDynamicDictionariesNotification)}});
    DVPairchatDaemon::handleNotificationEvent(removal);
    DVPairchatDaemon::handleNotificationEvent(removal);
    EXPECT_EQ(arrivalsOfType(3), 4u);  // two devices, twice
    EXPECT_EQ(occurrences(messagingEvents(), "[pairchatd] Requesting removal of dynamic dictionaries"), 2u);
}

TEST_F(DVPairchatDaemonTest, TheDeviceSaltActivity) {
    daemon->registerForActivities();
    const std::string activity(DVPairchatDeviceSaltSyncActivity);
    PSScheduledActivity::deliver(activity, PSScheduledActivityStateCheckIn, OBValue(OBDictionary{{"Interval", OBValue(int64_t(86400))}}));
    ASSERT_TRUE(OBTestPump::runUntil([] { return logged("[DeviceSaltSync] Check-in, criteria: "); }));
    EXPECT_TRUE(logged("Interval"));
    EXPECT_FALSE(logged("Syncing device salt"));

    // Without the item: the failure line, then done.
    PSScheduledActivity::deliver(activity, PSScheduledActivityStateRun, OBValue());
    ASSERT_TRUE(OBTestPump::runUntil([] { return logged("[DeviceSaltSync] Finished syncing device salt"); }));
    EXPECT_TRUE(logged("[DeviceSaltSync] Failed to read device salt, or one hasn't been created yet"));
    EXPECT_EQ(arrivalsOfType(0), 0u);

    addSalt(Salt);
    PSScheduledActivity::deliver(activity, PSScheduledActivityStateRun, OBValue());
    ASSERT_TRUE(OBTestPump::runUntil([] { return logged("[DeviceSaltSync] Finished syncing device salt", 2); }));
    EXPECT_EQ(arrivalsOfType(0), 1u);
    EXPECT_EQ(occurrences(messagingEvents(), "Finished syncing device salt"), 2u);
    EXPECT_EQ(occurrences(messagingEvents(), "Syncing device salt"), 0u);  // not an event
}

// The daemon's handler given a running activity of the test's own (its queue never runs the handler again).
TEST_F(DVPairchatDaemonTest, TheAnswerlyActivityStaysInContinueUntilTheArchiveStepIsOver) {
    makeAnswerly();
    Ref<PSScheduledActivity> activity = running("answerly");
    daemon->answerlySyncActivityChanged(activity.get());
    // The archive step ends on the main queue, which has not run yet.
    EXPECT_EQ(activity->state(), PSScheduledActivityStateContinue);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return activity->state() == PSScheduledActivityStateDone; }));
    EXPECT_TRUE(logged("[AnswerlySync] Finished syncing Answerly data"));
    auto lines = WristSim::arrivals();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["fileName"].string(), "Answerly.zip");
    EXPECT_EQ(lines[0]["service"].string(), "com.orivane.private.corrix.messages");
    EXPECT_FALSE(anyArchiveFolderLeft());

    // Without the folder nothing is sent, and the activity is done all the same.
    std::filesystem::remove_all(DVPairchatDaemon::answerlyFolderPath());
    Ref<PSScheduledActivity> second = running("answerly.empty");
    daemon->answerlySyncActivityChanged(second.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return second->state() == PSScheduledActivityStateDone; }));
    EXPECT_TRUE(logged("[AnswerlySync] No Answerly data yet; nothing to sync"));
    EXPECT_EQ(WristSim::arrivals().size(), 1u);
}

// A refused move to continue does nothing; a refused move to done logs the failed-to-finish line.
TEST_F(DVPairchatDaemonTest, RefusedMoves) {
    addSalt(Salt);
    makeAnswerly();
    Ref<PSScheduledActivity> refused = running("refused.continue");
    refused->unregister();  // every move is refused from now on
    daemon->deviceSaltSyncActivityChanged(refused.get());
    EXPECT_TRUE(logged("[DeviceSaltSync] Syncing device salt"));
    EXPECT_EQ(arrivalsOfType(0), 0u);
    EXPECT_FALSE(logged("Finished syncing device salt"));
    EXPECT_FALSE(logged("Failed to finish"));

    // Answerly: continue granted, the activity gone before the archive step ends.
    Ref<PSScheduledActivity> answerly = running("refused.done.answerly");
    daemon->answerlySyncActivityChanged(answerly.get());
    EXPECT_EQ(answerly->state(), PSScheduledActivityStateContinue);
    answerly->unregister();
    ASSERT_TRUE(OBTestPump::runUntil([] { return logged("[AnswerlySync] Failed to finish wyre_activity after syncing Answerly data"); }));
    EXPECT_FALSE(logged("[AnswerlySync] Finished syncing Answerly data"));

    // Device salt: continue granted, the activity gone while the salt is read on the cryptographer's queue.
    Ref<PSScheduledActivity> salt = running("refused.done.salt");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    obDispatchAsync(DVPemtoCryptographer::sharedCryptographer()->dispatchQueue(), [released] { released.wait(); });
    std::thread handler([&] { daemon->deviceSaltSyncActivityChanged(salt.get()); });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return salt->state() == PSScheduledActivityStateContinue; }));
    salt->unregister();
    release.set_value();
    handler.join();
    EXPECT_TRUE(logged("[DeviceSaltSync] Failed to finish wyre_activity after syncing device salt"));
    EXPECT_EQ(arrivalsOfType(0), 1u);
}

// A paired device that takes the salt's request and never answers: the run waits out the reply deadline
// on the dispatch clock, the failed send is logged and the activity is done; the next run, with a device
// that answers, sends the salt.
TEST(DVPairchatDaemon, ASaltRunEndsWhenThePairedDeviceNeverAnswers) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    grantThisProcess();
    addSalt(Salt);
    Ref<DVPairchatDaemon> daemon = DVPairchatDaemon::make();
    const std::string devicePath = VSWyreChannel::socketPathForService(PeerlinkLinkServiceName);
    int listener = PSUnixSocket::listenAt(devicePath);
    ASSERT_GE(listener, 0);
    OBManualClockScope clock;
    OBLogCapture capture;

    Ref<PSScheduledActivity> silent = PSScheduledActivity::registerActivity("salt.silent", OBValue(), nullptr, [](PSScheduledActivity*) {});
    PSScheduledActivity::deliver("salt.silent", PSScheduledActivityStateRun, OBValue());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return silent->state() == PSScheduledActivityStateRun; }));
    std::thread handler([&] { daemon->deviceSaltSyncActivityChanged(silent.get()); });
    int device = -1;
    char byte;
    // The request arrives and is taken; no answer goes back.
    EXPECT_TRUE(OBTestPump::runUntil([&] {
        if (device < 0) device = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        return device >= 0 && ::recv(device, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 1;
    }));
    EXPECT_EQ(silent->state(), PSScheduledActivityStateContinue);
    OBTestPump::runFor(PeerlinkLinkReplyTimeout);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return silent->state() == PSScheduledActivityStateDone; }));
    // Without the deadline the run would wait for as long as the device stays: let it go, so the test ends either way.
    ::close(device);
    ::close(listener);
    ::unlink(devicePath.c_str());
    handler.join();
    EXPECT_TRUE(capture.contains("sendProtobufData failed - The paired device did not answer in time."));
    EXPECT_NE(messagingEvents().find("[DeviceSaltSync] Finished syncing device salt"), std::string::npos);

    WristSim sim;
    Ref<PSScheduledActivity> next = PSScheduledActivity::registerActivity("salt.next", OBValue(), nullptr, [](PSScheduledActivity*) {});
    PSScheduledActivity::deliver("salt.next", PSScheduledActivityStateRun, OBValue());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return next->state() == PSScheduledActivityStateRun; }));
    daemon->deviceSaltSyncActivityChanged(next.get());
    EXPECT_EQ(next->state(), PSScheduledActivityStateDone);
    std::vector<OBValue> arrivals = WristSim::arrivals();
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0]["type"].longLongValue(), 0);
}
