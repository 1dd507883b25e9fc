// Push messages shown end to end: the daemon under the launcher with the real push service, the loopback
// store's alert sound, and the device's tools as the user sees the badge, the sound and the dialog.
#include "platform/system/PSApplicationRecord.h"
#include "vendord/push/PushEndToEndFixture.h"

namespace {

constexpr char kClient[] = "com.orivane.goodclient";

class PushNotificationDisplayEndToEnd : public PushEndToEndFixture {
protected:
    void SetUp() override {
        std::string chime = root.path() + "/chime.caf";
        std::ofstream(chime) << "a chime";
        startWithScenario(R"("files": {"chime.caf": ")" + chime + R"("}, "services": {"pushNotifications": {"soundFiles": ["chime.caf"]}})");
        // The client program is an installed application the messages may be for.
        ASSERT_TRUE(PSApplicationRecord::registerRecord(
            {{"BundleIdentifier", kClient}, {"ApplicationType", "User"}, {"BundlePath", "/Applications/Good.app"}}));
    }
    static std::string push(const std::string& json) {
        return toolOutput("vyn-pushctl", {"send", "--env", "production", "--topic", "com.orivane.vendord", json});
    }
    // The alerts waiting ("vyn-homescreen alerts"), the first one's identifier.
    static std::string firstAlertIdentifier() {
        std::string alerts = toolOutput("vyn-homescreen", {"alerts"});
        return alerts.substr(0, alerts.find_first_of("\t "));
    }
};

TEST_F(PushNotificationDisplayEndToEnd, AnAlertGivesTheBadgeTheSoundAndTheDialogAndReachesItsClientOnceConfirmedAndABulletinItsSection) {
    signInAndLoadTheBag();
    const std::string sound = root.path() + "/var/mobile/Library/Caches/com.orivane.vendord/Zapcast_Sounds/chime.caf";
    ASSERT_TRUE(waitFor([&] {
        std::ifstream in(sound);
        std::string text;
        std::getline(in, text);
        return text == "a chime";
    })) << "the bag's sound is fetched after the bag load";
    ASSERT_TRUE(waitFor([] { return toolOutput("vyn-pushctl", {"ports"}).find("topics com.orivane.vendord") != std::string::npos; }));
    EXPECT_EQ(OBTestProcess::run({good, "--timeout", "10", "push-client", "register"}).output, "registered\n");

    EXPECT_EQ(push(R"({"VSRemoteNotificationKeyClientIdentifier": "com.orivane.goodclient", "VSRemoteNotificationKeyActionType": 7,
                       "VSRemoteNotificationKeyAccountIdentifier": 1234567890, "VSRemoteNotificationKeyBadgeValue": 4,
                       "VSRemoteNotificationKeySoundFileName": "chime.caf", "VSRemoteNotificationKeyAlertBody": "New episodes",
                       "VSRemoteNotificationKeyAlertOK": "Listen"})"),
              "delivered\n");
    ASSERT_TRUE(waitFor([] { return toolOutput("vyn-homescreen", {"alerts"}).find("New episodes") != std::string::npos; }));
    EXPECT_NE(toolOutput("vyn-homescreen", {"alerts"}).find("[Listen]"), std::string::npos) << toolOutput("vyn-homescreen", {"alerts"});
    EXPECT_NE(toolOutput("vyn-homescreen", {"apps"}).find("badge 4"), std::string::npos) << toolOutput("vyn-homescreen", {"apps"});
    EXPECT_EQ(toolOutput("vyn-devicectl", {"sounds"}), "chime.caf\talert\n");
    EXPECT_EQ(OBTestProcess::run({good, "--timeout", "10", "push-client", "pop"}).output, "notifications 0\n") << "not before the user confirms";

    ASSERT_EQ(OBTestProcess::run({Bin + "vyn-homescreen", "answer", firstAlertIdentifier(), "default"}).status, 0);
    ASSERT_TRUE(waitFor([&] {
        std::string popped = OBTestProcess::run({good, "--timeout", "10", "push-client", "pop"}).output;
        return popped.find("notifications 1\n") != std::string::npos && popped.find("New episodes") != std::string::npos;
    }));
    EXPECT_EQ(OBTestProcess::run({good, "--timeout", "10", "push-client", "pop"}).output, "notifications 0\n") << "once";

    // In quiet mode the badge still changes and nothing sounds.
    ASSERT_EQ(OBTestProcess::run({Bin + "vyn-devicectl", "quiet", "on"}).status, 0);
    EXPECT_EQ(push(R"({"VSRemoteNotificationKeyClientIdentifier": "com.orivane.goodclient", "VSRemoteNotificationKeyActionType": 12,
                       "VSRemoteNotificationKeyBadgeValue": 5, "VSRemoteNotificationKeySoundFileName": "default"})"),
              "delivered\n");
    ASSERT_TRUE(waitFor([] { return toolOutput("vyn-homescreen", {"apps"}).find("badge 5") != std::string::npos; }));
    EXPECT_EQ(toolOutput("vyn-devicectl", {"sounds"}), "chime.caf\talert\n");

    // A notification-centre message becomes a bulletin of the client's section, with no dialog.
    EXPECT_EQ(push(R"({"VSRemoteNotificationKeyClientIdentifier": "com.orivane.goodclient", "VSRemoteNotificationKeyActionType": 7,
                       "VSRemoteNotificationKeyAlertType": 1, "VSRemoteNotificationKeyAlertTitle": "Fresh",
                       "VSRemoteNotificationKeyAlertBody": "A new album is out"})"),
              "delivered\n");
    ASSERT_TRUE(waitFor([] {
        std::string bulletins = toolOutput("vyn-homescreen", {"bulletins"});
        return bulletins.find("com.orivane.goodclient") != std::string::npos && bulletins.find("A new album is out") != std::string::npos;
    })) << toolOutput("vyn-homescreen", {"bulletins"});
    EXPECT_EQ(toolOutput("vyn-homescreen", {"alerts"}), "");
}

}  // namespace
