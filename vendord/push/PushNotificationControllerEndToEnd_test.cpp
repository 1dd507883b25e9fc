// The store push end to end: the daemon under the launcher (its manual clock), the real push service
// (vyn-pushd), the loopback store and the device's tools, with a copy of vendorctl as the client.
#include "platform/core/OBJSONSerialization.h"
#include "vendord/push/PushEndToEndFixture.h"

#include <filesystem>

namespace {

constexpr char kPort[] = "com.orivane.vendord.zpc";

class PushNotificationControllerEndToEnd : public PushEndToEndFixture {
protected:
    void SetUp() override {
        startWithScenario("");
        // The daemon's job as the device has it for push: a message held for its port starts it.
        const std::string waiting = std::string("com.orivane.push.waiting.") + kPort;
        OBDictionary job{{"Label", Label},
                         {"ProgramArguments", OBArray{Bin + "vendord"}},
                         {"Sockets", OBDictionary{{Label, Label + ".sock"}}},
                         {"IdleExitInterval", int64_t(20)},
                         {"LaunchEvents", OBDictionary{{"com.orivane.beaconry.matching",
                                                        OBDictionary{{waiting, OBDictionary{{"Notification", OBValue(waiting)}}}}}}}};
        launcher.reset();
        launcher = std::make_unique<OBTestServiceLauncher>(Bin, std::vector<OBValue>{OBValue(job)});
        ASSERT_TRUE(launcher->isReady());
    }
    // The store's record of the token posts.
    OBArray tokenPosts() {
        auto answer = httplib::Client("127.0.0.1", storePort).Get("/_fixture/state");
        if (!answer || answer->status != 200) return {};
        return OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(answer->body), 0, nullptr)["pushTokens"].array();
    }
    bool portIs(const std::string& line) { return toolOutput("vyn-pushctl", {"ports"}).find(line + "\n") != std::string::npos; }
};

TEST_F(PushNotificationControllerEndToEnd, TheDaemonPostsItsTokenForTheAccountAndAgainWhenTheNameOrTheTokenChanges) {
    signInAndLoadTheBag();
    ASSERT_TRUE(waitFor([&] { return tokenPosts().size() == 1; })) << "no token post";
    OBValue first = tokenPosts()[0];
    EXPECT_EQ(first["dsid"].longLongValue(), kReader);
    EXPECT_EQ(first["environment"].stringValue(), "production");
    EXPECT_EQ(first["tokenLength"].longLongValue(), 32);
    EXPECT_FALSE(first["guid"].stringValue().empty());
    EXPECT_TRUE(portIs(std::string(kPort) + " production live held 0 topics com.orivane.vendord"));

    ASSERT_EQ(tool("vyn-devicectl", {"set", "UserAssignedDeviceName", "\"Reading Room\""}).status, 0);
    ASSERT_TRUE(waitFor([&] { return tokenPosts().size() == 2; })) << "a new name posts again";
    EXPECT_EQ(tokenPosts()[1]["deviceName"].stringValue(), "Reading Room");

    ASSERT_EQ(tool("vyn-pushctl", {"rotate-token", "--env", "production", "--port", kPort}).status, 0);
    ASSERT_TRUE(waitFor([&] { return tokenPosts().size() == 3; })) << "a new token posts again";
    EXPECT_NE(tokenPosts()[2]["tokenDigest"].stringValue(), first["tokenDigest"].stringValue());

    // A client moves the device to another storefront (no account change): the token goes again, and the
    // store applications' launch snapshots of the old storefront go.
    const std::string snapshots = "/var/mobile/Library/Caches/Snapshots/com.orivane.Pocketmart";
    std::ofstream(root.makeFolder(snapshots) + "/Default.png") << "png";
    send(good, {"97", R"(1="143441-1,29")", "2=false"});
    ASSERT_TRUE(waitFor([&] { return tokenPosts().size() == 4; })) << "a storefront change posts again";
    EXPECT_EQ(tokenPosts()[3]["dsid"].longLongValue(), kReader);
    EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(OBDeviceRoot::hostPath(snapshots)); }));

    // A message sent while the daemon does not run is held for its port; the launcher starts it for the
    // waiting post and the message reaches it.
    letTheDaemonExit();
    EXPECT_EQ(tool("vyn-pushctl", {"send", "--env", "production", "--topic", "com.orivane.vendord", R"({"VSRemoteNotificationKeyActionType": 2})"}).output,
              "held\n");
    EXPECT_TRUE(waitFor([&] { return portIs(std::string(kPort) + " production live held 0 topics com.orivane.vendord"); }))
        << tool("vyn-pushctl", {"ports"}).output;

    // A client's own registration; its messages wait for it (none yet).
    EXPECT_EQ(OBTestProcess::run({good, "--timeout", "10", "push-client", "register"}).output, "registered\n");
    EXPECT_EQ(OBTestProcess::run({good, "--timeout", "10", "push-client", "pop"}).output, "notifications 0\n");
    EXPECT_EQ(OBTestProcess::run({evil, "--timeout", "10", "push-client", "pop"}).output, "notifications 0\n");
    EXPECT_EQ(OBTestProcess::run({good, "--timeout", "10", "push-client", "unregister"}).output, "unregistered\n");
}

}  // namespace
