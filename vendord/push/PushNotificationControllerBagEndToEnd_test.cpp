// The store push under the launcher when the store's bag offers no push: the topics an earlier holder left
// on the daemon's port are withdrawn, and a registered client with a signed-in account opens nothing.
#include "vendord/push/PushEndToEndFixture.h"

namespace {

constexpr char kPort[] = "com.orivane.vendord.zpc";

class PushNotificationControllerBagEndToEnd : public PushEndToEndFixture {
protected:
    void SetUp() override { startWithScenario(R"("services": {"pushNotifications": false})"); }
    // The daemon's port line of `vyn-pushctl ports`, empty while it has none.
    static std::string portLine() {
        std::string ports = toolOutput("vyn-pushctl", {"ports"});
        size_t start = ports.find(std::string(kPort) + " ");
        return start == std::string::npos ? "" : ports.substr(start, ports.find('\n', start) - start);
    }
};

TEST_F(PushNotificationControllerBagEndToEnd, ABagWithoutPushLeavesTheDaemonsPortWithoutTopics) {
    // An earlier run left the daemon's topic on its port.
    {
        OBTestProcess earlier({Bin + "vyn-pushctl", "listen", "--env", "production", "--port", kPort, "--topics", "com.orivane.vendord"});
        ASSERT_EQ(earlier.readLine().rfind("token: ", 0), 0u);
    }
    ASSERT_TRUE(waitFor([] { return portLine() == std::string(kPort) + " production idle held 0 topics com.orivane.vendord"; })) << portLine();

    ASSERT_EQ(OBTestProcess::run({good, "--timeout", "10", "push-client", "register"}).output, "registered\n");
    signInAndLoadTheBag();
    EXPECT_TRUE(waitFor([] { return portLine() == std::string(kPort) + " production idle held 0 topics "; })) << portLine();
    EXPECT_EQ(OBTestProcess::run({good, "--timeout", "10", "push-client", "unregister"}).output, "unregistered\n");
}

}  // namespace
