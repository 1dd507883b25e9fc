#include "vendord/push/PushNotificationDisplayOperation.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBLog.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSRemoteNotification.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/PSBulletinDataProvider.h"
#include "platform/system/PSBulletinService.h"
#include "platform/system/PSNotificationBehavior.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSSystemSound.h"
#include "platform/system/PSUserAlert.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/push/PushNotificationController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr char kClient[] = "com.example.Listener";

OBDictionary message(std::initializer_list<std::pair<std::string_view, OBValue>> values) {
    OBDictionary userInfo;
    for (const auto& [key, value] : values) userInfo.set(std::string(key), value);
    return userInfo;
}

// One root for the suite: the bulletin board and the notification centre are the process's.
class PushNotificationDisplayOperationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        PSNotifyCenter::setUsesInProcessHub(true);
        OBBundle::setMainBundle(OBBundle::bundleWithPath(VYN_BINARY_DIR "/bin/vendord.bundle"));
        root = new OBTemporaryDeviceRoot();
        root->makeFolder("/Applications/Listener.app");
        ASSERT_TRUE(PSApplicationRecord::registerRecord(
            OBDictionary{{"BundleIdentifier", OBValue(kClient)},
                         {"ApplicationType", OBValue("User")},
                         {"BundlePath", OBValue("/Applications/Listener.app")},
                         {std::string(PSApplicationRecordInfoKey),
                          OBValue(OBDictionary{{"OBBundleDisplayName", OBValue("Listener")},
                                               {"OBBundleURLTypes", OBValue(OBArray{OBValue(OBDictionary{
                                                                        {"OBBundleURLSchemes", OBValue(OBArray{OBValue("listener")})}})})}})}}));
    }
    static void TearDownTestSuite() {
        delete root;
        root = nullptr;
    }
    void TearDown() override {
        for (const auto& pending : PSUserAlert::pendingAlerts()) PSUserAlert::respondToAlert(pending.identifier, PSUserAlertResponseCancel, {});
        OBTestPump::runUntil([] { return PSUserAlert::pendingAlerts().empty(); });
        PSNotificationBehavior::sharedBehavior()->setActiveOverrideTypes(0);
        PSApplicationWorkspace::defaultWorkspace()->setBadgeValue_forBundleIdentifier(OBValue(), kClient);
        OBTestPump::drain();
    }

    static void display(const OBDictionary& userInfo) {
        Ref<PushNotificationDisplayOperation> operation = PushNotificationDisplayOperation::initWithNotificationUserInfo(userInfo);
        Ref<VIOperationQueue> queue = VIOperationQueue::make("display-test");
        queue->addOperation(operation.get());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
    }
    static OBValue badge() { return PSApplicationWorkspace::defaultWorkspace()->badgeValueForBundleIdentifier(kClient); }
    static std::optional<PSUserAlert::Pending> shownAlert() {
        if (!OBTestPump::runUntil([] { return !PSUserAlert::pendingAlerts().empty(); })) return std::nullopt;
        return PSUserAlert::pendingAlerts().front();
    }

    static inline OBTemporaryDeviceRoot* root = nullptr;
};

TEST_F(PushNotificationDisplayOperationTest, ClientRulesBulletinRulesAndTheClientOfDownloadKinds) {
    struct Case {
        int64_t action;
        bool requiresClient;
    } cases[] = {{0, true}, {1, false}, {2, false}, {6, false}, {7, true}, {10, true}, {15, false}, {16, true}, {17, false}, {18, true}, {-3, true}};
    for (const auto& c : cases)
        EXPECT_EQ(PushNotificationDisplayOperation::initWithNotificationUserInfo(
                      message({{VSRemoteNotificationKeyActionType, OBValue(c.action)}}))->requiresClientIdentifier(),
                  c.requiresClient)
            << c.action;

    struct Bulletin {
        std::string client;
        int64_t alertType;
        int64_t action;
        bool bulletin;
    } bulletins[] = {{kClient, 1, 7, true}, {kClient, 0, 1, true}, {kClient, 0, 18, true}, {kClient, 0, 7, false}, {"", 1, 1, false}};
    for (const auto& b : bulletins) {
        Ref<VSRemoteNotification> notification = VSRemoteNotification::initWithNotificationUserInfo(
            message({{VSRemoteNotificationKeyClientIdentifier, OBValue(b.client)},
                     {VSRemoteNotificationKeyAlertType, OBValue(b.alertType)},
                     {VSRemoteNotificationKeyActionType, OBValue(b.action)}}));
        EXPECT_EQ(PushNotificationDisplayOperation::_shouldUseBulletinBoardForNotification(notification.get()), b.bulletin)
            << b.client << " " << b.alertType << " " << b.action;
    }

    struct Kinds {
        OBArray kinds;
        std::string client;
    } kinds[] = {{{OBValue(VSDownloadKindEBook), OBValue(VSDownloadKindSoftwareApplication)}, "com.orivane.Gallimart"},
                 {{OBValue(VSDownloadKindEBook)}, "com.orivane.Folians"},
                 {{OBValue(VSDownloadKindMusic)}, "com.orivane.Pocketmart"},
                 {{OBValue("something else")}, ""}};
    for (const auto& k : kinds) EXPECT_EQ(PushNotificationDisplayOperation::_clientIdentifierForDownloadKinds(k.kinds), k.client);
}

TEST_F(PushNotificationDisplayOperationTest, BadgeAndSoundFollowTheMessageAndQuietModePlaysNothing) {
    std::string folder = PushNotificationController::soundFilesDirectoryPath();
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/chime.caf") << "chime";
    struct Case {
        std::string sound;
        std::string body;
        bool quiet;
        OBValue played;  // none: nothing played
        bool alert;
    } cases[] = {
        {"default", "", false, OBValue(int64_t(1015)), false},
        {"default", "Hello", false, OBValue(int64_t(1015)), true},
        {"chime.caf", "", false, OBValue("chime.caf"), false},
        {"../chime.caf", "", false, OBValue(int64_t(1015)), false},
        {"missing.caf", "", false, OBValue(int64_t(1015)), false},
        {"default", "", true, OBValue(), false},
        {"", "", false, OBValue(), false},
    };
    for (const auto& c : cases) {
        PSNotificationBehavior::sharedBehavior()->setActiveOverrideTypes(c.quiet ? uint64_t(PSNotificationBehaviorOverrideTypeQuiet) : uint64_t(0));
        size_t before = PSSystemSound::playedSounds().size();
        display(message({{VSRemoteNotificationKeyClientIdentifier, OBValue(kClient)},
                         {VSRemoteNotificationKeyActionType, OBValue(int64_t(12))},
                         {VSRemoteNotificationKeyBadgeValue, OBValue(int64_t(3))},
                         {VSRemoteNotificationKeySoundFileName, OBValue(c.sound)},
                         {VSRemoteNotificationKeyAlertBody, OBValue(c.body)}}));
        EXPECT_TRUE(OBTestPump::runUntil([] { return badge() == OBValue("3"); })) << c.sound;
        OBArray played = PSSystemSound::playedSounds();
        if (c.played.isNull()) {
            EXPECT_EQ(played.size(), before) << c.sound << " quiet " << c.quiet;
        } else {
            ASSERT_EQ(played.size(), before + 1) << c.sound;
            EXPECT_EQ(played.back()["Sound"], c.played) << c.sound;
            EXPECT_EQ(played.back()["Alert"].boolValue(), c.alert) << c.sound;
        }
        TearDown();
    }
}

TEST_F(PushNotificationDisplayOperationTest, MessagesForNoInstalledClientOrNoHandlerOrWithoutTheirSectionShowNothing) {
    const OBDictionary messages[] = {
        message({{VSRemoteNotificationKeyClientIdentifier, OBValue("com.example.NotInstalled")}, {VSRemoteNotificationKeyActionType, OBValue(int64_t(7))}}),
        message({{VSRemoteNotificationKeyClientIdentifier, OBValue(kClient)},
                 {VSRemoteNotificationKeyActionType, OBValue(int64_t(12))},
                 {VSRemoteNotificationKeyURLString, OBValue("nobody://here")}}),
        // Class 1 for a client with an alert type other than 1 has no section: not even the badge.
        message({{VSRemoteNotificationKeyClientIdentifier, OBValue(kClient)},
                 {VSRemoteNotificationKeyActionType, OBValue(int64_t(7))},
                 {VSRemoteNotificationKeyNotificationClass, OBValue(int64_t(1))}}),
    };
    for (OBDictionary userInfo : messages) {
        userInfo.set(std::string(VSRemoteNotificationKeyBadgeValue), OBValue(int64_t(5)));
        userInfo.set(std::string(VSRemoteNotificationKeySoundFileName), OBValue("default"));
        userInfo.set(std::string(VSRemoteNotificationKeyAlertBody), OBValue("Shown?"));
        size_t sounds = PSSystemSound::playedSounds().size();
        display(userInfo);
        OBTestPump::drain();
        EXPECT_TRUE(badge().isNull());
        EXPECT_EQ(PSSystemSound::playedSounds().size(), sounds);
        EXPECT_TRUE(PSUserAlert::pendingAlerts().empty());
    }
}

TEST_F(PushNotificationDisplayOperationTest, ADialogPerformsItsActionOnlyWhenTheUserConfirms) {
    for (uint64_t response : {uint64_t(PSUserAlertResponseCancel), uint64_t(PSUserAlertResponseDefault)}) {
        OBLogCapture log;
        display(message({{VSRemoteNotificationKeyClientIdentifier, OBValue(kClient)},
                         {VSRemoteNotificationKeyActionType, OBValue(int64_t(7))},
                         {VSRemoteNotificationKeyAlertBody, OBValue("New episodes")},
                         {VSRemoteNotificationKeyAlertOK, OBValue("View")}}));
        std::optional<PSUserAlert::Pending> alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->dictionary[PSUserAlertHeaderKey].stringValue(), "Listener") << "the application's name as title";
        EXPECT_EQ(alert->dictionary[PSUserAlertMessageKey].stringValue(), "New episodes");
        ASSERT_TRUE(PSUserAlert::respondToAlert(alert->identifier, response, {}));
        bool delivered = OBTestPump::runUntil([&] { return log.contains("Could not post client notification, no client: com.example.Listener"); },
                                              response == PSUserAlertResponseDefault ? 30 : 1);
        EXPECT_EQ(delivered, response == PSUserAlertResponseDefault) << response;
    }
}

TEST_F(PushNotificationDisplayOperationTest, ABulletinGoesToTheClientsSectionWithItsURLAndNoDialog) {
    display(message({{VSRemoteNotificationKeyClientIdentifier, OBValue(kClient)},
                     {VSRemoteNotificationKeyActionType, OBValue(int64_t(7))},
                     {VSRemoteNotificationKeyAlertType, OBValue(int64_t(1))},
                     {VSRemoteNotificationKeyAlertTitle, OBValue("Listen now")},
                     {VSRemoteNotificationKeyAlertBody, OBValue("A new album")},
                     {VSRemoteNotificationKeyURLString, OBValue("listener://album/7")}}));
    auto posted = [] {
        for (const auto& bulletin : PSBulletinService::allBulletins())
            if (bulletin[PSBulletinSectionIDKey].stringValue() == kClient) return std::optional<OBDictionary>(bulletin);
        return std::optional<OBDictionary>();
    };
    ASSERT_TRUE(OBTestPump::runUntil([&] { return posted().has_value(); }));
    OBDictionary bulletin = *posted();
    EXPECT_NE(OBValue(bulletin).description().find("Listen now"), std::string::npos);
    EXPECT_NE(OBValue(bulletin).description().find("A new album"), std::string::npos);
    EXPECT_NE(OBValue(bulletin).description().find("listener://album/7"), std::string::npos);
    EXPECT_TRUE(PSUserAlert::pendingAlerts().empty());
}

TEST_F(PushNotificationDisplayOperationTest, DaemonActionsRunWithoutAnyDialog) {
    Ref<VSAccount> account = VSAccount::make();
    account->setUniqueIdentifier(424242);
    account->setAccountName("listener@example.invalid");
    DaemonAccountStore::defaultStore()->addAccount(account);
    display(message({{VSRemoteNotificationKeyActionType, OBValue(int64_t(6))},
                     {VSRemoteNotificationKeyAccountIdentifier, OBValue(int64_t(424242))},
                     {VSRemoteNotificationKeyAccountCredit, OBValue("$4.00")}}));
    EXPECT_TRUE(OBTestPump::runUntil([] {
        Ref<VSAccount> stored = DaemonAccountStore::defaultStore()->accountWithUniqueIdentifier(424242);
        return stored && stored->creditsString() == "$4.00";
    }));

    DaemonServiceSeams::shared()->clearCalls();
    display(message({{VSRemoteNotificationKeyActionType, OBValue(int64_t(15))}}));
    EXPECT_EQ(DaemonServiceSeams::shared()->callsNamed("-[MediaContentTasteUpdateController updateMediaContentTasteWithRequest:completionHandler:]").size(), 1u);
    EXPECT_TRUE(PSUserAlert::pendingAlerts().empty());
}

}  // namespace
