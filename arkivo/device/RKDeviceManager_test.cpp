#include "arkivo/device/RKDeviceManager.h"

#include "arkivo/drive/RKDeviceLinkDrive.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKExit.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/tetherix/TXHostConnection.h"
#include "platform/system/PSAccount.h"
#include "platform/system/PSAccountStore.h"
#include "platform/system/PSDeviceEraseService.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSPairgateService.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

OBDictionary named(const char* name, OBDictionary more = {}) {
    OBDictionary m{{"MessageName", OBValue(name)}};
    for (const auto& [k, v] : more) m.set(k, v);
    return m;
}

// One session of the agent in this process, checked in through the pairing service, with a
// host on a thread of its own that sends the messages and keeps the answers.
struct Session {
    OBTemporaryDeviceRoot root;
    std::vector<OBDictionary> messages;
    std::optional<std::string> disconnectReason;
    std::vector<std::optional<OBDictionary>> responses;  // none: the agent answered nothing
    std::optional<int> exitStatus;
    Ref<OBError> runError;
    std::function<void(RKDeviceManager&)> afterEachMessage;

    Session(std::vector<OBDictionary> m, std::optional<std::string> reason = std::nullopt)
        : messages(std::move(m)), disconnectReason(std::move(reason)) {
        PSNotifyCenter::setUsesInProcessHub(true);
    }

    Ref<RKDeviceManager> run() {
        RKSetExitHandler([this](int status) { exitStatus = status; });
        OBProcessInfo::processInfo()->setProgram("com.orivane.arkivo", OBProgramKind::Daemon);
        std::string error;
        Ref<PSPairgateService> service = PSPairgateService::make(&error);
        EXPECT_TRUE(service) << error;
        int pair[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        std::thread pairgate([&] { service->serveOneCheckIn("com.orivane.arkivo", pair[0], nullptr); });
        std::thread host([this, fd = pair[1]] {
            Ref<TXHostConnection> c = TXHostConnection::makeWithSocket(fd, nullptr);
            if (!c) return;
            for (const OBDictionary& m : messages) {
                c->sendMessage(m, nullptr);
                TXHostConnection::Event e = c->waitForMessage(nullptr);
                if (e.kind != TXHostConnection::Event::Kind::Message) {
                    responses.push_back(std::nullopt);
                    return;
                }
                responses.push_back(e.message);
            }
            c->disconnect(disconnectReason, nullptr);
            c->waitForMessage(nullptr);
        });
        Ref<RKDeviceManager> manager = RKDeviceManager::deviceManagerWithCheckinMethod(RKCheckinMethodPairgate);
        Ref<OBError> openError = manager->open();
        EXPECT_FALSE(openError) << (openError ? openError->description() : "");
        pairgate.join();
        ::close(pair[0]);
        runError = manager->run();
        manager->close();  // nothing ends this process: end the session for the host
        host.join();
        RKSetExitHandler(nullptr);
        return manager;
    }
    const OBDictionary& response(size_t i) const {
        static const OBDictionary none;
        return i < responses.size() && responses[i] ? *responses[i] : none;
    }
};

}  // namespace

TEST(RKDeviceManager, HelloFindsTheHighestCommonVersionAndNeverLowersIt) {
    Session s({named("Hello"),
               named("Hello", {{"SupportedProtocolVersions", OBValue::array({OBValue(1.0), OBValue(7)})}}),
               named("Hello", {{"SupportedProtocolVersions", OBValue::array({OBValue(2)})}}),
               named("Hello", {{"SupportedProtocolVersions", OBValue::array({OBValue(2.1), OBValue(2.0)})}}),
               named("Hello", {{"SupportedProtocolVersions", OBValue::array({OBValue(2.0)})}}),
               named("Hello", {{"SupportedProtocolVersions", OBValue::array({OBValue(9.0)})}})});
    OBLogCapture log;
    Ref<RKDeviceManager> manager = s.run();
    ASSERT_EQ(s.responses.size(), 6u);
    for (size_t i : {0, 1}) {
        EXPECT_EQ(s.response(i)["ErrorCode"].intValue(), 1);
        EXPECT_EQ(s.response(i)["ErrorDescription"].string(), "No common supported protocol version");
        EXPECT_FALSE(s.response(i).contains("ProtocolVersion"));
    }
    const double expected[] = {0, 0, 2.0, 2.1, 2.1, 2.1};
    for (size_t i = 2; i < 6; ++i) {
        EXPECT_EQ(s.response(i)["ErrorCode"].intValue(), 0) << i;
        EXPECT_TRUE(s.response(i)["ProtocolVersion"].isReal()) << i;
        EXPECT_EQ(s.response(i)["ProtocolVersion"].doubleValue(), expected[i]) << i;
        EXPECT_EQ(s.response(i)["UniqueDeviceID"], OBValue(RKDeviceUDID_Legacy())) << i;
        EXPECT_FALSE(s.response(i).contains("ErrorDescription"));
    }
    EXPECT_EQ(manager->protocolVersion(), 2.1);
    EXPECT_TRUE(log.contains("Using protocol version 2.1"));
    EXPECT_EQ(s.exitStatus, 0) << "the host left without a reason";
}

TEST(RKDeviceManager, AnUnknownMessageNameEndsTheSessionWithoutAnAnswer) {
    const OBDictionary cases[] = {named("Bogus"), named("hello"), OBDictionary{{"Other", OBValue(1)}},
                                  OBDictionary{{"MessageName", OBValue(7)}}};
    for (const OBDictionary& message : cases) {
        Session s({named("Hello", {{"SupportedProtocolVersions", OBValue::array({OBValue(2.0)})}}), message});
        s.run();
        ASSERT_EQ(s.responses.size(), 2u);
        EXPECT_TRUE(s.responses[0]);
        EXPECT_FALSE(s.responses[1]) << "no response to " << OBValue(message).description();
        ASSERT_TRUE(s.runError);
        EXPECT_EQ(s.runError->code(), 1);
        EXPECT_NE(s.runError->localizedDescription().find("Unknown message name received: "), std::string::npos);
        EXPECT_FALSE(s.exitStatus) << "run returned; the process did not end in a callback";
    }
}

TEST(RKDeviceManager, AHostLeavingWithAReasonEndsTheProcessWithStatusOne) {
    Session s({}, std::string("user cancelled"));
    OBLogCapture log;
    s.run();
    EXPECT_EQ(s.exitStatus, 1);
    EXPECT_TRUE(log.contains("Computer disconnected: user cancelled"));
}

TEST(RKDeviceManager, EachMessageBuildsItsOwnContextFromWhatItCarries) {
    Session s({});
    Ref<RKDeviceManager> m = RKDeviceManager::deviceManagerWithCheckinMethod(RKCheckinMethodPairgate);
    Ref<RKDriveSettingsContext> plain = m->_settingsContextWithSourceIdentifier_targetIdentifier_applicationIDs_options(
        OBValue(), OBValue("T"), OBValue(), OBValue());
    EXPECT_EQ(plain->options(), RKDriveSettingsContext::defaultSettingsContext()->options());
    EXPECT_FALSE(plain->sourceIdentifier());
    EXPECT_EQ(plain->targetIdentifier(), "T");
    EXPECT_FALSE(plain->applicationIDs());
    EXPECT_TRUE(plain->shouldRestoreAppWithID("com.any"));
    EXPECT_TRUE(obCast<RKDeviceLinkDrive>(plain->drive()));

    Ref<RKDriveSettingsContext> given = m->_settingsContextWithSourceIdentifier_targetIdentifier_applicationIDs_options(
        OBValue("S"), OBValue("T"), OBValue(OBArray{}),
        OBValue(OBDictionary{{"RestoreSystemFiles", OBValue(false)}, {"Extra", OBValue(1)}}));
    EXPECT_EQ(given->sourceIdentifier(), "S");
    EXPECT_FALSE(given->shouldRestoreAppWithID("com.any")) << "an empty set refuses every application";
    EXPECT_FALSE(given->shouldRestoreSystemFiles());
    EXPECT_EQ(given->options()["Extra"].intValue(), 1);
    EXPECT_EQ(given->options()["RestoreShouldReboot"], RKDriveSettingsContext::defaultSettingsContext()->options()["RestoreShouldReboot"]);
    EXPECT_NE(given->drive(), plain->drive()) << "every message gets a drive of its own";
}

// The tools reach the host's drive at once: a host that has none answers each with its error.
TEST(RKDeviceManager, ToolsWithoutADriveAreAnsweredWithTheDrivesError) {
    struct Case {
        OBDictionary message;
        const char* description;
        const char* action;
    };
    const Case cases[] = {
        {named("Extract", {{"SourceIdentifier", OBValue("S")}, {"Password", OBValue("pw")}}),
         "Error reading backup properties (This host has no drive)", "Action: Extract"},
        {named("Remove", {{"SourceIdentifier", OBValue("S")}}), "Error reading backup properties (This host has no drive)",
         "Action: Remove"},
        {named("Info", {{"SourceIdentifier", OBValue("S")}}), "This host has no drive", "Action: List"},
        {named("List", {{"SourceIdentifier", OBValue("S")}}), "Error reading backup properties (This host has no drive)",
         "Action: List"},
        {named("Unback", {{"SourceIdentifier", OBValue("S")}}), "Error reading backup properties (This host has no drive)",
         "Action: Unback"},
    };
    std::vector<OBDictionary> messages;
    for (const Case& c : cases) messages.push_back(c.message);
    Session s(messages);
    OBLogCapture log;
    s.run();
    ASSERT_EQ(s.responses.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NE(s.response(i)["ErrorCode"].intValue(), 0) << i;
        EXPECT_EQ(s.response(i)["ErrorDescription"].string(), cases[i].description) << i;
        if (cases[i].action) {
            EXPECT_TRUE(log.contains(cases[i].action)) << i;
        }
    }
    EXPECT_FALSE(log.contains("Action: Info"));
    EXPECT_FALSE(log.contains("pw")) << "a password never reaches the log";
    EXPECT_EQ(s.exitStatus, 0);
}

TEST(RKDeviceManager, RestoreWithoutSourceOrForAnotherDeviceIsTurnedDownBeforeSetup) {
    const OBDictionary cases[] = {
        named("Restore", {{"SourceIdentifier", OBValue("S")}, {"ApplicationIDs", OBValue::array({OBValue("com.a")})}}),
        named("Restore", {{"TargetIdentifier", OBValue(RKDeviceUDID_Legacy())}}),
        named("Restore", {{"SourceIdentifier", OBValue("")}, {"TargetIdentifier", OBValue(RKDeviceUDID_Legacy())}}),
    };
    Session s(std::vector<OBDictionary>(std::begin(cases), std::end(cases)));
    OBLogCapture log;
    s.run();
    ASSERT_EQ(s.responses.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(s.response(i)["ErrorCode"].intValue(), 21) << i;
    EXPECT_TRUE(log.contains("Action: Restore"));
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(RKFileSystemRepresentation(RKGetIncompleteRestoreDir())))
        << "nothing is set up for a request turned down";
}

TEST(RKDeviceManager, ExtractPassesOnlyThePasswordAndRestoreTheApplicationSet) {
    struct Case {
        OBDictionary message;
        std::function<void(const RKDriveSettingsContext&)> check;
    };
    const Case cases[] = {
        {named("Extract", {{"SourceIdentifier", OBValue("S")}, {"Password", OBValue("pw")}, {"DomainName", OBValue("D")}}),
         [](const RKDriveSettingsContext& c) {
             EXPECT_EQ(c.password(), "pw");
             EXPECT_EQ(c.options().size(), RKDriveSettingsContext::defaultSettingsContext()->options().size() + 1);
         }},
        {named("Extract", {{"SourceIdentifier", OBValue("S")}}),
         [](const RKDriveSettingsContext& c) {
             EXPECT_FALSE(c.password());
             EXPECT_EQ(c.options(), RKDriveSettingsContext::defaultSettingsContext()->options());
         }},
        {named("Restore", {{"SourceIdentifier", OBValue("S")}, {"TargetIdentifier", OBValue("T")}}),
         [](const RKDriveSettingsContext& c) {
             EXPECT_FALSE(c.applicationIDs());
             EXPECT_EQ(c.driveBackupDir(), "S");
         }},
        {named("Backup", {{"TargetIdentifier", OBValue("T")},
                          {"SourceIdentifier", OBValue("ignored")},
                          {"Options", OBValue(OBDictionary{{"Password", OBValue("b")}})}}),
         [](const RKDriveSettingsContext& c) {
             EXPECT_FALSE(c.sourceIdentifier());
             EXPECT_EQ(c.driveBackupDir(), "T");
             EXPECT_EQ(c.password(), "b");
         }},
    };
    for (const Case& c : cases) {
        OBAssertionCapture capture;  // "T" is not this device: the backup is refused
        Session s({c.message});
        Ref<RKDeviceManager> manager = s.run();
        ASSERT_TRUE(manager->lastSettingsContext()) << OBValue(c.message).description();
        c.check(*manager->lastSettingsContext());
    }
}

TEST(RKDeviceManager, ABackupRunsTheEngineAndAnswersItsError) {
    OBAssertionCapture capture;
    Session s({named("Backup", {{"TargetIdentifier", OBValue("T")}})});
    OBLogCapture log;
    s.run();
    ASSERT_EQ(s.responses.size(), 1u);
    EXPECT_EQ(s.response(0)["ErrorCode"].intValue(), 21);
    EXPECT_EQ(s.response(0)["ErrorDescription"].string().rfind("Backup target device ID T doesn't match", 0), 0u);
    EXPECT_TRUE(log.contains("Action: Backup"));
    EXPECT_EQ(capture.reports().size(), 1u);
}

TEST(RKDeviceManager, CloudBackupFollowsManagementAndTheAccount) {
    struct Case {
        const char* name;
        bool state;
        bool restricted;
        bool marker;
        int account;  // 0 none, 1 provisioned, 2 not provisioned
        int64_t code;
        const char* description;
        bool enabledAfter;
    };
    const Case cases[] = {
        {"restriction refuses turning on", true, true, false, 1, 22,
         "Cloud backups are disabled via management for this device", false},
        {"marker file refuses turning on", true, false, true, 1, 22,
         "Cloud backups are disabled via management for this device", false},
        {"turning off is never refused", false, true, true, 1, 0, "", false},
        {"no account", true, false, false, 0, 1, "No account exists", false},
        {"provisioned account is switched on", true, false, false, 1, 0, "", true},
        {"not provisioned", true, false, false, 2, 1, "The primary account is not provisioned for cloud backup", false},
    };
    for (const Case& c : cases) {
        Session s({named("EnableCloudBackup", {{"CloudBackupState", OBValue(c.state)}})});
        if (c.restricted) PSManagedSettings::setEffectiveBoolValue(PSFeatureCloudBackupAllowed, PSManagedBoolExplicitNo);
        if (c.marker) {
            OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath("/var/tmp"), true);
            OBData().writeToFile_atomically(OBDeviceRoot::hostPath("/var/tmp/MDMRefuseToEnableCloudBackups"), false);
        }
        if (c.account) {
            Ref<PSAccount> a = PSAccount::make("A1", std::string(PSAccountTypeOrivane), "Pat");
            a->setPrimary(true);
            if (c.account == 1) a->setProvisionedDataclasses({std::string(PSAccountDataclassBackup)});
            a->setEnabled_forDataclass(!c.state, PSAccountDataclassBackup);
            PSAccountStore::defaultStore()->saveAccount(a, nullptr);
        }
        s.run();
        EXPECT_EQ(s.response(0)["ErrorCode"].intValue(), c.code) << c.name;
        EXPECT_EQ(s.response(0)["ErrorDescription"].stringValue(), c.description) << c.name;
        if (Ref<PSAccount> after = PSAccountStore::defaultStore()->primaryOrivaneAccount()) {
            EXPECT_EQ(after->isEnabledForDataclass(PSAccountDataclassBackup), c.enabledAfter) << c.name;
        }
    }
}

TEST(RKDeviceManager, EraseGoesToTheEraseServiceAndItsFailureIsAnswered) {
    for (int result : {0, 5}) {
        Session s({named("EraseDevice")});
        PSDeviceEraseService::setResult(result);
        s.run();
        EXPECT_EQ(s.response(0)["ErrorCode"].intValue(), result ? 1 : 0);
        EXPECT_EQ(s.response(0)["ErrorDescription"].stringValue(), result ? "Failed to erase device" : "");
        OBArray requests = PSDeviceEraseService::recordedRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0]["ObliterationType"].string(), "ObliterateDataPartition");
        EXPECT_EQ(requests[0]["ObliterationMessage"].string(), "BackupRestore");
    }
}
