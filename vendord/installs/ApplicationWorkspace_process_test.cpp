// Application installs end to end: the daemon under the launcher, signed in to the store fixture, whose scenario
// sells an application (a zip of "Payload/Fixture.app" made when the fixture starts) and one whose package is not
// the application the store announces. A buy shows the placeholder on the home screen ("<id>.app", install type 1),
// the package is fetched, checked and installed, and the placeholder becomes the application; the wrong package
// fails its placeholder.
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/system/PSMultiUserManager.h"
#include "vendord/frame/VendordEndToEndFixture.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

class ApplicationWorkspaceEndToEnd : public VendordEndToEndFixture {
protected:
    void SetUp() override {
        std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"signInRequired": [],
 "accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
 "items": [{"itemId": 2001, "title": "Fixture App", "application": {"name": "Fixture", "bundleId": "com.example.fixtureapp", "version": "3"}},
           {"itemId": 2002, "title": "Impostor", "application": {"name": "Impostor", "bundleId": "com.example.impostor"},
            "metadata": {"VSDownloadMetadataKeyBundleIdentifier": "com.example.announced"}},
           {"itemId": 2003, "title": "Slow One", "application": {"name": "SlowOne", "bundleId": "com.example.slowone"}},
           {"itemId": 2004, "title": "Slow Two", "application": {"name": "SlowTwo", "bundleId": "com.example.slowtwo"}}]})";
        store = std::make_unique<OBTestProcess>(std::vector<std::string>{Bin + "store-fixture", "--set-bag-url", "--scenario", scenario});
        std::string line = store->readLine();
        ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
        base = line.substr(std::string("store-fixture: ").size());
        // The device is shared from the start: the daemon's workspace takes part in user switches.
        PSMultiUserManager::sharedManager()->setSharedDevice(true);
        VendordEndToEndFixture::SetUp();
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        OBDictionary entitlements{{"com.orivane.vendord.private", OBDictionary{{"PrivateDownloadKinds", OBArray{"ebook"}}}},
                                  {"com.orivane.vendord.purchase", true}};
        ASSERT_TRUE(registry->registerExecutable(good, "com.orivane.goodclient", "2.0", entitlements, nullptr));
    }
    void TearDown() override {
        launcher.reset();
        store.reset();
    }
    static std::string apps() { return homeScreenApps(); }
    std::string run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {good, "--timeout", "60"});
        return OBTestProcess::run(arguments).output;
    }

    // The slow packages take their time, so their downloads are still running when the test acts.
    void slowDown(const std::string& file) {
        ASSERT_EQ(OBTestProcess::run({"/usr/bin/curl", "-s", "-X", "POST", "-d", R"({"path": "/files/)" + file + R"(", "delay": 30})",
                                      base + "/_fixture/fault"}).status, 0);
    }

    std::unique_ptr<OBTestProcess> store;
    std::string base;
};

TEST_F(ApplicationWorkspaceEndToEnd, ABoughtApplicationShowsItsPlaceholderThenInstallsAndAWrongPackageFailsIt) {
    ASSERT_NE(run({"sign-in", "--user", "reader@example.com", "--password", "fixture-password"}).find("type 3"), std::string::npos);
    std::string bought = run({"buy", "--item", "2001", "--kind", "VSDownloadKindSoftwareApplication"});
    ASSERT_TRUE(waitFor([] { return apps().find("com.example.fixtureapp installed type 1") != std::string::npos; }))
        << bought << "\n" << apps();
    std::string answer = send(good, {"174", "1=\"com.example.fixtureapp\""});
    EXPECT_NE(answer.find("0 = 1;"), std::string::npos) << "message 174: the application is installed\n" << answer;
    answer = send(good, {"174", "1=\"\""});
    EXPECT_EQ(answer.find("0 = 1;"), std::string::npos) << answer;

    run({"buy", "--item", "2002", "--kind", "VSDownloadKindSoftwareApplication"});
    ASSERT_TRUE(waitFor([] { return apps().find("com.example.announced placeholder") != std::string::npos; })) << apps();
    EXPECT_TRUE(waitFor([] { return apps().find("com.example.impostor") == std::string::npos &&
                                    apps().find("com.example.announced placeholder type 1") != std::string::npos &&
                                    apps().find("state 4") != std::string::npos; }, 30))
        << apps();
}

TEST_F(ApplicationWorkspaceEndToEnd, ACancelOnTheHomeScreenAndAUserSwitchEndRunningAppDownloads) {
    ASSERT_NE(run({"sign-in", "--user", "reader@example.com", "--password", "fixture-password"}).find("type 3"), std::string::npos);
    slowDown("2003.ipa");
    slowDown("2004.ipa");
    run({"buy", "--item", "2003", "--kind", "VSDownloadKindSoftwareApplication"});
    ASSERT_TRUE(waitFor([] { return apps().find("com.example.slowone placeholder type 1") != std::string::npos; })) << apps();
    EXPECT_EQ(OBTestProcess::run({Bin + "vyn-homescreen", "cancel", "com.example.slowone"}).status, 0);
    EXPECT_TRUE(waitFor([] { return apps().find("com.example.slowone") == std::string::npos; }, 30)) << "the placeholder goes\n" << apps();

    run({"buy", "--item", "2004", "--kind", "VSDownloadKindSoftwareApplication"});
    ASSERT_TRUE(waitFor([] { return apps().find("com.example.slowtwo placeholder type 1") != std::string::npos; })) << apps();
    auto switched = OBTestProcess::run({Bin + "vyn-homescreen", "switch-user"});
    EXPECT_NE(switched.output.find("switched"), std::string::npos) << switched.output;
    EXPECT_TRUE(waitFor([] { return apps().find("com.example.slowtwo") == std::string::npos; }, 30)) << "the switch removed it\n" << apps();
}

}  // namespace
