// Application installs end to end: the daemon under the launcher, signed in to the store fixture, whose scenario
// sells an application (a zip of "Payload/Fixture.app" made when the fixture starts) and one whose package is not
// the application the store announces. A buy shows the placeholder on the home screen ("<id>.app", install type 1),
// the package is fetched, checked and installed, and the placeholder becomes the application; the wrong package
// fails its placeholder.
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSMultiUserManager.h"
#include "platform/system/PSOnDemandResourcesService.h"
#include "platform/testing/OBTestSQLiteFile.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/frame/VendordEndToEndFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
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
           {"itemId": 2004, "title": "Slow Two", "application": {"name": "SlowTwo", "bundleId": "com.example.slowtwo"}},
           {"itemId": 2005, "title": "With Resources", "application": {"name": "WithResources", "bundleId": "com.example.resources"},
            "metadata": {"VSDownloadMetadataKeySoftwareExternalVersionID": 9001}}]})";
        ASSERT_GT(startStore(scenario), 0) << storeFirstLine;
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
    void slowDown(const std::string& file, int seconds = 30) {
        ASSERT_EQ(OBTestProcess::run({"/usr/bin/curl", "-s", "-X", "POST", "-d",
                                      R"({"path": "/files/)" + file + R"(", "delay": )" + std::to_string(seconds) + "}", storeURL() + "/_fixture/fault"})
                      .status,
                  0);
    }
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

// The application's on-demand resources start with its download; their progress is a million units more on the
// placeholder, which also gets the store's icon (fetched once), and pause and resume with its install; the app
// installs once they are in.
TEST_F(ApplicationWorkspaceEndToEnd, OnDemandResourcesMoveThePlaceholderAndHoldTheInstallUntilDone) {
    ASSERT_NE(run({"sign-in", "--user", "reader@example.com", "--password", "fixture-password"}).find("type 3"), std::string::npos);
    // The package comes a little later, so its download is still under way when the resources start.
    slowDown("2005.ipa", 3);
    run({"buy", "--item", "2005", "--kind", "VSDownloadKindSoftwareApplication"});
    ASSERT_TRUE(waitFor([] { return !PSOnDemandResourcesService::downloadForBundleIdentifier("com.example.resources").empty(); }))
        << apps();
    OBDictionary started = PSOnDemandResourcesService::downloadForBundleIdentifier("com.example.resources");
    EXPECT_EQ(started["StoreItemIdentifier"].stringValue(), "2005");
    EXPECT_EQ(started["ExternalVersion"].stringValue(), "9001");
    // The start waits for the service's reply on the daemon's clock; past it the progress is followed.
    ASSERT_EQ(control({"advance", "6"}).status, 0);
    ASSERT_EQ(OBTestProcess::run({Bin + "vyn-homescreen", "odr", "com.example.resources", "0.25"}).status, 0);
    auto units = [] {
        std::string listed = apps();
        size_t at = listed.find("com.example.resources placeholder type 1 ");
        if (at == std::string::npos) return std::pair<long long, long long>{-1, -1};
        long long done = 0, total = 0;
        std::sscanf(listed.c_str() + at + std::strlen("com.example.resources placeholder type 1 "), "%lld/%lld", &done, &total);
        return std::pair{done, total};
    };
    ASSERT_TRUE(waitFor([&] {
        auto [done, total] = units();
        return total >= 1'000'000 && done >= 250'000 && done <= total - 750'000 && done - 250'000 == total - 1'000'000;
    }, 60)) << apps();
    EXPECT_TRUE(waitFor([] {
        auto proxy = PSApplicationProxy::applicationProxyForIdentifier_placeholder("com.example.resources", true);
        return proxy && proxy->isPlaceholder() && !proxy->iconsDictionary().empty();
    }, 30)) << "the store's icon on the placeholder";
    EXPECT_TRUE(apps().find("com.example.resources installed") == std::string::npos) << "the install waits for the resources";

    // Pausing the install on the home screen pauses its resources; resuming resumes them.
    auto paused = [] { return PSOnDemandResourcesProgress::progressForBundleIdentifier("com.example.resources")->isPaused(); };
    ASSERT_EQ(OBTestProcess::run({Bin + "vyn-homescreen", "pause", "com.example.resources"}).status, 0);
    EXPECT_TRUE(waitFor(paused, 30)) << "the resources paused with the install";
    ASSERT_EQ(OBTestProcess::run({Bin + "vyn-homescreen", "resume", "com.example.resources"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return !paused(); }, 30)) << "and resumed with it";

    ASSERT_EQ(OBTestProcess::run({Bin + "vyn-homescreen", "odr", "com.example.resources", "done"}).status, 0);
    EXPECT_TRUE(waitFor([] { return apps().find("com.example.resources installed type 1") != std::string::npos; }, 60)) << apps();
    std::string requests = OBTestProcess::run({"/usr/bin/curl", "-s", storeURL() + "/_fixture/requests"}).output;
    size_t fetches = 0;
    for (size_t at = requests.find("thumbnails\\/2005.png"); at != std::string::npos; at = requests.find("thumbnails\\/2005.png", at + 1)) ++fetches;
    EXPECT_EQ(fetches, 1u) << requests;
}

}  // namespace

namespace {

// The workspace runs one operation at a time: an application's on-demand start waits for the service's reply on
// the daemon's clock, so an install queued behind it stays pending until the clock moves.
class ApplicationWorkspaceUserSwitchEndToEnd : public ApplicationWorkspaceEndToEnd {
protected:
    // The application with resources is downloading and its start holds the workspace.
    void holdTheWorkspace() {
        ASSERT_NE(run({"sign-in", "--user", "reader@example.com", "--password", "fixture-password"}).find("type 3"), std::string::npos);
        slowDown("2005.ipa", 120);
        run({"buy", "--item", "2005", "--kind", "VSDownloadKindSoftwareApplication"});
        ASSERT_TRUE(waitFor([] { return !PSOnDemandResourcesService::downloadForBundleIdentifier("com.example.resources").empty(); }))
            << apps();
    }
    // A buy whose answer waits for its placeholder: it runs on in the background.
    std::unique_ptr<OBTestProcess> buyInTheBackground(const std::string& item, const std::string& bundle) {
        return std::make_unique<OBTestProcess>(std::vector<std::string>{good, "--timeout", "60", "buy", "--item", item, "--kind",
                                                                        "VSDownloadKindSoftwareApplication", "--bundle", bundle},
                                               root.path() + "/buy-" + item + ".out");
    }
    static std::vector<std::vector<std::string>> owed(const std::string& bundle) {
        return OBTestSQLiteFile(DownloadDatabaseSchema::databasePath(), true)
            .rows("SELECT expected_phase, retry_count FROM application_workspace_state WHERE bundle_id = '" + bundle + "'");
    }
};

TEST_F(ApplicationWorkspaceUserSwitchEndToEnd, AUserSwitchWaitsForAPendingInstallThenRemovesTheDownloadingPlaceholders) {
    holdTheWorkspace();
    slowDown("2004.ipa", 120);
    auto buying = buyInTheBackground("2004", "com.example.slowtwo");
    ASSERT_TRUE(waitFor([] { return !owed("com.example.slowtwo").empty(); }, 30));
    std::string output = root.path() + "/switch.out";
    OBTestProcess switching({Bin + "vyn-homescreen", "switch-user"}, output);
    auto switched = [&] {
        std::ifstream file(output);
        return std::string(std::istreambuf_iterator<char>(file), {}).find("switched") != std::string::npos;
    };
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_FALSE(switched()) << "the switch waits for the install pending when it began";
    ASSERT_EQ(control({"advance", "6"}).status, 0);
    EXPECT_TRUE(waitFor(switched, 60)) << "and goes on once it is done";
    switching.wait();
    // The store download is cancelled and its placeholder goes, its icon refresh too; the purchase still waiting
    // for the store's answer when the switch began is no store download yet and goes on.
    EXPECT_TRUE(waitFor([] { return apps().find("com.example.resources") == std::string::npos; }, 30))
        << "the switch removed the downloading application's placeholder\n" << apps();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(apps().find("com.example.resources"), std::string::npos) << "and nothing brought it back\n" << apps();
}

// SIGKILL between an application's import and its placeholder: another application's start holds the workspace, so
// the bought application's download row and its owed step are in while its placeholder waits; the daemon dies then.
// The next start installs the owed placeholder once. The buy itself was still under way (its answer waits for the
// placeholder), so that start also ends it as orphaned, cancelling its download: its placeholder goes again.
class ApplicationWorkspaceStateEndToEnd : public ApplicationWorkspaceUserSwitchEndToEnd {
protected:
    const std::vector<std::vector<std::string>> owedOnce{{"VSDownloadPhaseInstalling", "1"}};

    void killBetweenImportAndPlaceholder() {
        holdTheWorkspace();
        slowDown("2004.ipa", 120);
        auto buying = buyInTheBackground("2004", "com.example.slowtwo");
        ASSERT_TRUE(waitFor([&] { return owed("com.example.slowtwo") == owedOnce; }, 30));
        ASSERT_EQ(apps().find("com.example.slowtwo"), std::string::npos) << "the placeholder still waits\n" << apps();
        killDaemon();
        buying.reset();  // its answer would never come
        ASSERT_EQ(owed("com.example.slowtwo"), owedOnce) << "owed across the kill";
    }
    // Steps owed before a start are replayed: the clock moves on, then a client's message starts the daemon.
    void restart() {
        ASSERT_EQ(control({"advance", "2"}).status, 0);
        run({"accounts"});
    }
    // The placeholder folder the replay makes for the download ("<id>.app", named by the download id only).
    static std::string placeholderFolder() {
        return OBDeviceRoot::hostPath("/var/mobile/Library/Caches/com.orivane.vendord/AppPlaceholders/2.app/Info.plist");
    }
};

TEST_F(ApplicationWorkspaceStateEndToEnd, TheNextStartInstallsTheOwedPlaceholderOnce) {
    killBetweenImportAndPlaceholder();
    EXPECT_FALSE(std::filesystem::exists(placeholderFolder()));
    restart();
    EXPECT_TRUE(waitFor([] { return std::filesystem::exists(placeholderFolder()); }, 60)) << apps();
    EXPECT_TRUE(waitFor([] { return owed("com.example.slowtwo").empty(); }, 30)) << "the replayed step is done";
}

}  // namespace
