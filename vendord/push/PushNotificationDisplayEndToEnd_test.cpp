// Push messages shown end to end: the daemon under the launcher with the real push service, the loopback
// store's alert sound, and the device's tools as the user sees the badge, the sound and the dialog.
#include "platform/system/PSApplicationRecord.h"
#include "vendord/frame/VendordEndToEndFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <fstream>

namespace {

constexpr char kClient[] = "com.orivane.goodclient";

class PushNotificationDisplayEndToEnd : public VendordEndToEndFixture {
protected:
    void SetUp() override {
        ::setenv("VYN_PUSHD", (Bin + "vyn-pushd").c_str(), 1);
        std::string chime = root.path() + "/chime.caf";
        std::ofstream(chime) << "a chime";
        std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "pw", "token": "tok-push"}],
                                       "signInRequired": [], "items": [], "files": {"chime.caf": ")"
                                << chime << R"("}, "services": {"pushNotifications": {"soundFiles": ["chime.caf"]}}})";
        store = std::make_unique<OBTestProcess>(std::vector<std::string>{Bin + "store-fixture", "--set-bag-url", "--scenario", scenario});
        std::string line = store->readLine();
        ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
        storePort = std::atoi(line.c_str() + line.rfind(':') + 1);
        VendordEndToEndFixture::SetUp();
        // The client program is an installed application the messages may be for.
        ASSERT_TRUE(PSApplicationRecord::registerRecord(
            {{"BundleIdentifier", kClient}, {"ApplicationType", "User"}, {"BundlePath", "/Applications/Good.app"}}));
    }
    static std::string tool(const std::string& name, std::vector<std::string> words) {
        words.insert(words.begin(), Bin + name);
        return OBTestProcess::run(words).output;
    }
    static std::string push(const std::string& json) {
        return tool("vyn-pushctl", {"send", "--env", "production", "--topic", "com.orivane.vendord", json});
    }
    // The alerts waiting ("vyn-homescreen alerts"), the first one's identifier.
    static std::string firstAlertIdentifier() {
        std::string alerts = tool("vyn-homescreen", {"alerts"});
        return alerts.substr(0, alerts.find_first_of("\t "));
    }

    std::unique_ptr<OBTestProcess> store;
    int storePort = 0;
};

TEST_F(PushNotificationDisplayEndToEnd, AnAlertGivesTheBadgeTheSoundAndTheDialogAndReachesItsClientOnceConfirmed) {
    const std::string account = R"(1={"uniqueIdentifier":1234567890,"accountName":"reader@example.com","secureToken":"tok-push","authenticated":true})";
    auto signedIn = httplib::Client("127.0.0.1", storePort)
                        .Post("/store/authenticateAccount", "orivaneId=reader%40example.com&password=pw", "application/x-www-form-urlencoded");
    ASSERT_TRUE(signedIn && signedIn->status == 200);
    ASSERT_NE(send(good, {"71", account, "2=true"}).find("1234567890"), std::string::npos);
    send(good, {"25"});
    const std::string sound = root.path() + "/var/mobile/Library/Caches/com.orivane.vendord/Zapcast_Sounds/chime.caf";
    ASSERT_TRUE(waitFor([&] {
        std::ifstream in(sound);
        std::string text;
        std::getline(in, text);
        return text == "a chime";
    })) << "the bag's sound is fetched after the bag load";
    ASSERT_TRUE(waitFor([] { return tool("vyn-pushctl", {"ports"}).find("topics com.orivane.vendord") != std::string::npos; }));
    EXPECT_EQ(OBTestProcess::run({good, "--timeout", "10", "push-client", "register"}).output, "registered\n");

    EXPECT_EQ(push(R"({"VSRemoteNotificationKeyClientIdentifier": "com.orivane.goodclient", "VSRemoteNotificationKeyActionType": 7,
                       "VSRemoteNotificationKeyAccountIdentifier": 1234567890, "VSRemoteNotificationKeyBadgeValue": 4,
                       "VSRemoteNotificationKeySoundFileName": "chime.caf", "VSRemoteNotificationKeyAlertBody": "New episodes",
                       "VSRemoteNotificationKeyAlertOK": "Listen"})"),
              "delivered\n");
    ASSERT_TRUE(waitFor([] { return tool("vyn-homescreen", {"alerts"}).find("New episodes") != std::string::npos; }));
    EXPECT_NE(tool("vyn-homescreen", {"alerts"}).find("[Listen]"), std::string::npos) << tool("vyn-homescreen", {"alerts"});
    EXPECT_NE(tool("vyn-homescreen", {"apps"}).find("badge 4"), std::string::npos) << tool("vyn-homescreen", {"apps"});
    EXPECT_EQ(tool("vyn-devicectl", {"sounds"}), "chime.caf\talert\n");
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
    ASSERT_TRUE(waitFor([] { return tool("vyn-homescreen", {"apps"}).find("badge 5") != std::string::npos; }));
    EXPECT_EQ(tool("vyn-devicectl", {"sounds"}), "chime.caf\talert\n");
}

}  // namespace
