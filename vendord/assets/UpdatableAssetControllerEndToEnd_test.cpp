// Updatable assets end to end: the daemon under the launcher, the store fixture's versioned manifests,
// and the test clients' `assets` commands.
#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "vendord/frame/VendordEndToEndFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

namespace {

// Starts the store with one client and three manifest versions, then the daemon on Wi-Fi. The
// tests change the published version and compare what the test clients print with what the store
// recorded.
class UpdatableAssetControllerEndToEnd : public VendordEndToEndFixture {
protected:
    static constexpr const char* Client = "com.orivane.goodclient";

    void SetUp() override {
        // Set before the base SetUp runs, since that is what brings up the daemon.
        wakesOnBackgroundTasks = true;
        // The store first: the daemon reads the bag's address it writes.
        const std::string scenario = root.path() + "/scenario.json";
        // Version 1 has a.css with 3 bytes and b.bin with 1000. Version 2 changes a.css alone, to
        // 4 bytes, so b.bin stays at version 1. Version 3 gives a.css a digest the daemon is
        // expected to reject. Only version 1 states a poll interval.
        std::ofstream(scenario) << R"({"services": {"updatableAssets": {"clients": {"com.orivane.goodclient": {"inBag": )" << (clientInBag() ? "true" : "false")
                                << R"(, "manifests": [
            {"version": "1", "pollInterval": 600, "assets": [{"name": "a.css", "version": "1", "text": "one"},
                                                              {"name": "b.bin", "version": "1", "bytes": 1000}]},
            {"version": "2", "assets": [{"name": "a.css", "version": "2", "text": "two!", "absolute": true},
                                        {"name": "b.bin", "version": "1", "bytes": 1000}]},
            {"version": "3", "assets": [{"name": "a.css", "version": "3", "text": "three", "md5": "00000000000000000000000000000000"}]}]}}}}})";
        ASSERT_GT(startStore(scenario), 0) << storeFirstLine;
        VendordEndToEndFixture::SetUp();
        // Background refreshes wait for Wi-Fi, so neither the bag's refresh nor the client's job
        // would run without this.
        ASSERT_EQ(control({"condition", "network", "wifi"}).output, "OK\n");
    }
    // Puts the program, its time limit and the subcommand in front, so show() runs "<good>
    // --timeout 60 assets show com.orivane.goodclient". Only the printed output is returned; a
    // failure has to be seen in that text.
    std::string assets(const std::string& client, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {client, "--timeout", "60", "assets"});
        return OBTestProcess::run(arguments).output;
    }
    std::string show() { return assets(good, {"show", Client}); }
    // Makes the store serve this version from now on. The ASSERT leaves only this helper, so a
    // test goes on even after a failed publish.
    void publish(const std::string& version) {
        auto r = httplib::Client("127.0.0.1", storePort).Post("/_fixture/publish-assets", R"({"client": ")" + std::string(Client) + R"(", "version": ")" + version + "\"}",
                                                         "application/json");
        ASSERT_TRUE(r && r->status == 200);
    }
    // Gives an empty value when the store does not answer, so that a polling caller can simply try
    // again.
    OBValue state() {
        auto r = httplib::Client("127.0.0.1", storePort).Get("/_fixture/state");
        return r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr)["updatableAssets"] : OBValue();
    }

    // Called from SetUp, when the object is fully constructed, so a derived fixture's override
    // decides what the scenario says.
    virtual bool clientInBag() const { return true; }
};

// A client the bag does not name: only its job refreshes it again (a bag naming it would at every start).
class UpdatableAssetControllerJobEndToEnd : public UpdatableAssetControllerEndToEnd {
protected:
    // With no refresh coming from the bag, the job test can count the manifest requests exactly.
    bool clientInBag() const override { return false; }
};

}  // namespace

TEST_F(UpdatableAssetControllerEndToEnd, ARefreshFollowsTheManifestABadDigestKeepsTheCacheAndAClearEmptiesIt) {
    EXPECT_EQ(assets(good, {"refresh", Client}), "refresh error none\n");
    // Each asset line gives name, version and size: a.css is the 3 bytes of "one".
    EXPECT_EQ(show(), "manifest 1\nasset a.css 1 3\nasset b.bin 1 1000\n");
    // The daemon's first bag load named the client: it refreshed it once in the background too.
    ASSERT_TRUE(waitFor([&] { return state()["manifestRequests"].count() == 2; }, 60)) << OBValue(state()).description();

    publish("2");
    EXPECT_EQ(assets(good, {"refresh", Client}), "refresh error none\n");
    EXPECT_EQ(show(), "manifest 2\nasset a.css 2 4\nasset b.bin 1 1000\n");
    OBValue requests = state()["manifestRequests"];
    // Guards the index below. The refresh to version 2 was asked for after both requests for
    // version 1 had been seen, so it is the last entry; its 200 rather than 304 shows that the
    // date sent did not hide the new manifest.
    ASSERT_GE(requests.count(), 2u);
    EXPECT_FALSE(requests[requests.count() - 1]["ifModifiedSince"].string().empty()) << "the last manifest's date is sent back";
    EXPECT_EQ(requests[requests.count() - 1]["status"].longLongValue(), 200);

    publish("3");
    EXPECT_EQ(assets(good, {"refresh", Client}), "refresh error UpdateAssetsOperationErrorDomain 400\n");
    EXPECT_EQ(show(), "manifest 2\nasset a.css 2 4\nasset b.bin 1 1000\n") << "a failed update leaves the cache";

    // An unentitled client has no bag of the daemon: it names the manifest itself.
    std::string manifest = "http://127.0.0.1:" + std::to_string(storePort) + "/assets/" + Client + "/manifest.json";
    EXPECT_EQ(assets(evil, {"refresh", Client, "--manifest", manifest}), "refresh error VSErrorDomain 107\n");
    EXPECT_EQ(assets(evil, {"clear"}), "clear error VSErrorDomain 107\n");
    // Runs as the entitled client again, which shows that neither refused command touched its
    // cache.
    EXPECT_EQ(show(), "manifest 2\nasset a.css 2 4\nasset b.bin 1 1000\n");

    EXPECT_EQ(assets(good, {"clear"}), "clear error none\n");
    EXPECT_EQ(show(), "manifest none\n");
}

TEST_F(UpdatableAssetControllerJobEndToEnd, TheClientsJobRefreshesItAtTheManifestsPollIntervalOnTheLaunchersClock) {
    std::string manifest = "http://127.0.0.1:" + std::to_string(storePort) + "/assets/com.orivane.goodclient/manifest.json";
    EXPECT_EQ(assets(good, {"refresh", Client, "--manifest", manifest}), "refresh error none\n");
    EXPECT_EQ(show(), "manifest 1\nasset a.css 1 3\nasset b.bin 1 1000\n");
    // Published before the clock moves, so that a later change to version 2 can only come from the
    // job.
    publish("2");
    // The manifest asks for 600 seconds: the job's window opens an hour on, when the launcher wakes the daemon.
    ASSERT_EQ(control({"advance", "1800"}).output, "OK\n");
    EXPECT_EQ(show(), "manifest 1\nasset a.css 1 3\nasset b.bin 1 1000\n") << "not before the window";
    // 1800 + 1900 = 3700 seconds, just past the 3600 to which the manifest's 600 is raised.
    ASSERT_EQ(control({"advance", "1900"}).output, "OK\n");
    // Polling with show cannot cause the update itself: the call above left version 1 in place
    // with version 2 already published.
    ASSERT_TRUE(waitFor([&] { return show() == "manifest 2\nasset a.css 2 4\nasset b.bin 1 1000\n"; }, 90))
        << show() << control({"jobs", "com.orivane.vyn.vendord.background-task"}).output;
    OBValue requests = state()["manifestRequests"];
    // One request from the client's own refresh and one from the job, at index 1. It must be an
    // ASSERT because that index is read next.
    ASSERT_EQ(requests.count(), 2u) << requests.description();
    EXPECT_NE(requests[1]["userAgent"].string().find("goodclient"), std::string::npos) << "the job refreshes with the client's user agent";
}
