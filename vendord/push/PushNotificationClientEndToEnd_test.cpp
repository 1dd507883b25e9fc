// A push client's kept messages end to end: one the daemon's private store can no longer read is skipped
// by 81, and the others are answered once.
#include "platform/system/PSApplicationRecord.h"
#include "vendord/push/PushEndToEndFixture.h"

#include <filesystem>

namespace {

class PushNotificationClientEndToEnd : public PushEndToEndFixture {
protected:
    void SetUp() override {
        startWithScenario("");
        // The client program is an installed application the messages may be for.
        ASSERT_TRUE(PSApplicationRecord::registerRecord(
            {{"BundleIdentifier", "com.orivane.goodclient"}, {"ApplicationType", "User"}, {"BundlePath", "/Applications/Good.app"}}));
    }
    std::string privateStore() {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path()))
            if (entry.path().filename() == "vendord_private.sqlitedb") return entry.path().string();
        return {};
    }
    std::string sql(const std::string& statement) { return OBTestProcess::run({"/usr/bin/sqlite3", privateStore(), statement}).output; }
    // A message for the client, kept for it once its dialog is confirmed.
    static void pushConfirmed(int64_t n) {
        const std::string body = "Message " + std::to_string(n);
        const std::string json = R"({"VSRemoteNotificationKeyClientIdentifier": "com.orivane.goodclient", "VSRemoteNotificationKeyActionType": 7, "VSRemoteNotificationKeyAlertBody": ")" +
                                 body + R"(", "n": )" + std::to_string(n) + "}";
        ASSERT_EQ(toolOutput("vyn-pushctl", {"send", "--env", "production", "--topic", "com.orivane.vendord", json}), "delivered\n");
        std::string alerts;
        ASSERT_TRUE(waitFor([&] { return (alerts = toolOutput("vyn-homescreen", {"alerts"})).find(body) != std::string::npos; })) << alerts;
        ASSERT_EQ(tool("vyn-homescreen", {"answer", alerts.substr(0, alerts.find_first_of("\t ")), "default"}).status, 0);
    }
};

TEST_F(PushNotificationClientEndToEnd, AnUnreadableKeptMessageIsSkippedAndTheOthersAnswered) {
    signInAndLoadTheBag();
    ASSERT_TRUE(waitFor([] { return toolOutput("vyn-pushctl", {"ports"}).find("topics com.orivane.vendord") != std::string::npos; }));
    ASSERT_EQ(OBTestProcess::run({good, "--timeout", "10", "push-client", "register"}).output, "registered\n");
    pushConfirmed(1);
    pushConfirmed(2);
    ASSERT_TRUE(waitFor([&] { return sql("SELECT COUNT(*) FROM \"PushNotification\"") == "2\n"; })) << privateStore();

    letTheDaemonExit();
    ASSERT_EQ(sql("UPDATE \"PushNotification\" SET \"userInfo\" = X'00FF' WHERE \"Z_PK\" = (SELECT MIN(\"Z_PK\") FROM \"PushNotification\")"), "");

    std::string popped = OBTestProcess::run({good, "--timeout", "10", "push-client", "pop"}).output;
    EXPECT_NE(popped.find("notifications 1\n"), std::string::npos) << popped;
    EXPECT_EQ(popped.find("Message 1"), std::string::npos) << popped;
    EXPECT_NE(popped.find("n = 2"), std::string::npos) << popped;
    EXPECT_EQ(OBTestProcess::run({good, "--timeout", "10", "push-client", "pop"}).output, "notifications 0\n") << "once";
    EXPECT_EQ(OBTestProcess::run({good, "--timeout", "10", "push-client", "unregister"}).output, "unregistered\n");
}

}  // namespace
